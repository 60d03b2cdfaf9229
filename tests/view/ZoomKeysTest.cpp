/*
 * Checks that ZoomStepOfKey turns a key press, given as its Qt key, Shift state, keypad flag and
 * native scan and virtual key codes, into a zoom step of +1, -1 or 0 for each kind of native
 * keyboard. Where native codes are known the physical key decides, not the character it yields:
 * German Shift++ gives an asterisk yet steps +1, while US Shift+8 also gives an asterisk and steps
 * 0. With NativeKeyboard::None only the Qt key counts, so + and = step +1 and _ steps -1. An xkb
 * press whose scan code is 0 does not step on an asterisk.
 */
#include <gtest/gtest.h>

#include <Qt>

#include "view/ZoomKeys.h"

namespace {

// xkb key codes (X11 and Wayland): the place of a key on the board.
constexpr quint32 kDigit8 = 17, kDigit0 = 19, kUsMinus = 20, kUsEqual = 21, kDePlus = 35, kDeMinus = 61,
                  kKeypadAsterisk = 63, kKeypadMinus = 82, kKeypadPlus = 86;
// Windows key codes.
constexpr quint32 kVkDigit0 = 0x30, kVkDigit1 = 0x31, kVkDigit8 = 0x38, kVkAdd = 0x6B, kVkSubtract = 0x6D,
                  kVkOemPlus = 0xBB, kVkOemMinus = 0xBD;

// One expectation; what names the case in a failure message, and step is the result expected: +1,
// -1, or 0 for no zoom step.
struct Case {
  const char* what;
  NativeKeyboard keyboard;
  ZoomKeyPress press;
  int step;
};

// The xkb cases leave virtualKey at 0 and rely on the scan code alone; keypad stays false unless a
// case passes it.
ZoomKeyPress Press(int key, bool shift, quint32 scanCode, quint32 virtualKey = 0, bool keypad = false) {
  ZoomKeyPress press;
  press.key = key;
  press.shift = shift;
  press.keypad = keypad;
  press.nativeScanCode = scanCode;
  press.nativeVirtualKey = virtualKey;
  return press;
}

}  // namespace

// The Windows cases carry a virtual key as well as a scan code. Swiss Shift+1 yields Key_Plus yet
// steps 0 because its virtual key is a digit, while German Shift++ yields Key_Asterisk and still
// steps +1 through VK_OEM_PLUS.
TEST(ZoomKeys, TheMainAndKeypadKeysOnAnyLayoutWithOrWithoutShift) {
  const auto xkb = NativeKeyboard::Xkb;
  const auto win = NativeKeyboard::Windows;
  const auto none = NativeKeyboard::None;
  const Case cases[] = {
      {"US =", xkb, Press(Qt::Key_Equal, false, kUsEqual), +1},
      {"US Shift+= gives +", xkb, Press(Qt::Key_Plus, true, kUsEqual), +1},
      {"US -", xkb, Press(Qt::Key_Minus, false, kUsMinus), -1},
      {"US Shift+- gives _", xkb, Press(Qt::Key_Underscore, true, kUsMinus), -1},
      {"US Shift+8 gives *", xkb, Press(Qt::Key_Asterisk, true, kDigit8), 0},
      {"German +", xkb, Press(Qt::Key_Plus, false, kDePlus), +1},
      {"German Shift++ gives *", xkb, Press(Qt::Key_Asterisk, true, kDePlus), +1},
      {"German -", xkb, Press(Qt::Key_Minus, false, kDeMinus), -1},
      {"German Shift+- gives _", xkb, Press(Qt::Key_Underscore, true, kDeMinus), -1},
      {"German Shift+0 gives =", xkb, Press(Qt::Key_Equal, true, kDigit0), 0},
      {"French 8 gives _", xkb, Press(Qt::Key_Underscore, false, kDigit8), 0},
      {"keypad +", xkb, Press(Qt::Key_Plus, false, kKeypadPlus, 0, true), +1},
      {"keypad -", xkb, Press(Qt::Key_Minus, false, kKeypadMinus, 0, true), -1},
      {"keypad *", xkb, Press(Qt::Key_Asterisk, false, kKeypadAsterisk, 0, true), 0},
      {"keypad * with Shift", xkb, Press(Qt::Key_Asterisk, true, kKeypadAsterisk, 0, true), 0},
      {"a", xkb, Press(Qt::Key_A, false, 38), 0},

      {"Windows US =", win, Press(Qt::Key_Equal, false, 13, kVkOemPlus), +1},
      {"Windows German Shift++", win, Press(Qt::Key_Asterisk, true, 27, kVkOemPlus), +1},
      {"Windows Shift+-", win, Press(Qt::Key_Underscore, true, 12, kVkOemMinus), -1},
      {"Windows keypad +", win, Press(Qt::Key_Plus, false, 78, kVkAdd, true), +1},
      {"Windows keypad -", win, Press(Qt::Key_Minus, false, 74, kVkSubtract, true), -1},
      {"Windows Shift+1 gives + (Swiss)", win, Press(Qt::Key_Plus, true, 2, kVkDigit1), 0},
      {"Windows US Shift+8", win, Press(Qt::Key_Asterisk, true, 9, kVkDigit8), 0},
      {"Windows German Shift+0", win, Press(Qt::Key_Equal, true, 11, kVkDigit0), 0},

      {"no native codes: +", none, Press(Qt::Key_Plus, true, 0), +1},
      {"no native codes: =", none, Press(Qt::Key_Equal, false, 0), +1},
      {"no native codes: Shift+_", none, Press(Qt::Key_Underscore, true, 0), -1},
      {"no native codes: Shift+* of an unknown key", none, Press(Qt::Key_Asterisk, true, 0), 0},
      {"xkb without a key code: Shift+*", xkb, Press(Qt::Key_Asterisk, true, 0), 0},
  };
  // Every case is checked, even after an earlier one fails, and a failure names the case.
  for (const Case& c : cases) EXPECT_EQ(ZoomStepOfKey(c.press, c.keyboard), c.step) << c.what;
}
