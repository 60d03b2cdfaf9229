#pragma once

// Colour values as records, the profile and ".zi4" files keep them: 0x00BBGGRR, red in
// the low byte.
constexpr int WinColor(int red, int green, int blue) {
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}
constexpr int WinColorRed(int color) {
  return color & 0xFF;
}
constexpr int WinColorGreen(int color) {
  return (color >> 8) & 0xFF;
}
constexpr int WinColorBlue(int color) {
  return (color >> 16) & 0xFF;
}
