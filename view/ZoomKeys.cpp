#include "view/ZoomKeys.h"

#include <Qt>

namespace {

// Windows key codes of the keypad's and the main "+" and "-" keys; the main ones follow the
// layout, wherever it puts them.
constexpr quint32 kVkAdd = 0x6B;
constexpr quint32 kVkSubtract = 0x6D;
constexpr quint32 kVkOemPlus = 0xBB;
constexpr quint32 kVkOemMinus = 0xBD;

// The xkb key codes of the digit row "1" to "0".
constexpr quint32 kXkbFirstDigit = 10;
constexpr quint32 kXkbLastDigit = 19;

int StepOfVirtualKey(quint32 virtualKey) {
  switch (virtualKey) {
    case kVkAdd:
    case kVkOemPlus:
      return +1;
    case kVkSubtract:
    case kVkOemMinus:
      return -1;
    default:
      return 0;
  }
}

bool InDigitRow(quint32 xkbKeyCode) {
  return xkbKeyCode >= kXkbFirstDigit && xkbKeyCode <= kXkbLastDigit;
}

}  // namespace

int ZoomStepOfKey(const ZoomKeyPress& press, NativeKeyboard keyboard) {
  if (keyboard == NativeKeyboard::Windows && press.nativeVirtualKey != 0)
    return StepOfVirtualKey(press.nativeVirtualKey);
  switch (press.key) {
    case Qt::Key_Plus:
      return +1;
    case Qt::Key_Minus:
      return -1;
    // Layouts that print "+" only with Shift print "=" without it on the same key.
    case Qt::Key_Equal:
      return !press.shift && !press.keypad ? +1 : 0;
    // With Shift the "-" key prints "_" on nearly every layout.
    case Qt::Key_Underscore:
      return press.shift && !press.keypad ? -1 : 0;
    // Layouts with a key of its own for "+" print "*" on it with Shift; so does the "8" of the
    // digit row on others, told apart by the key's place.
    case Qt::Key_Asterisk:
      return press.shift && !press.keypad && keyboard == NativeKeyboard::Xkb && press.nativeScanCode != 0 &&
                     !InDigitRow(press.nativeScanCode)
                 ? +1
                 : 0;
    default:
      return 0;
  }
}
