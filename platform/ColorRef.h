#pragma once

#include <QtGlobal>

// Windows colour value 0x00BBGGRR: red in the low byte. Records, the profile and ".zi4" files
// keep colours in this form; only the drawing turns them into real colours.
using ColorRef = quint32;

constexpr ColorRef RgbColor(int red, int green, int blue) {
  return ColorRef(red & 0xFF) | ColorRef(green & 0xFF) << 8 | ColorRef(blue & 0xFF) << 16;
}
constexpr int RedOf(ColorRef color) {
  return int(color & 0xFF);
}
constexpr int GreenOf(ColorRef color) {
  return int((color >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef color) {
  return int((color >> 16) & 0xFF);
}
