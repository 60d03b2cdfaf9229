#pragma once

#include <QtGlobal>

// How the keyboard reports a key beyond Qt's key code.
enum class NativeKeyboard {
  None,     // no native codes to rely on
  Windows,  // the native virtual key is a Windows key code
  Xkb,      // the native scan code is an xkb key code (X11, Wayland): the key's place on the board
};

// One key press as the run window sees it.
struct ZoomKeyPress {
  int key = 0;  // Qt::Key
  bool shift = false;
  bool keypad = false;
  quint32 nativeScanCode = 0;
  quint32 nativeVirtualKey = 0;
};

// +1 for the "+" keys (the keypad's and the main one), -1 for the "-" keys, 0 for any other key.
// The main keys count with or without Shift, whatever they print with it on the user's layout.
int ZoomStepOfKey(const ZoomKeyPress& press, NativeKeyboard keyboard);
