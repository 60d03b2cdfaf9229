/*
 * Splits a label's width into up to 100 colour bands that step linearly from the start colour
 * toward the end colour, for the caller to paint left to right.
 */
#include "app/GradientBand.h"

#include <algorithm>

#include "platform/ColorRef.h"

namespace {

constexpr int kMaxBands = 100;

struct Channel {
  int value;  // in 1/256
  int step;

  // Channels count in 1/256 so that small per-band steps still add up; the step truncates toward
  // zero.
  Channel(int start, int end, int bands) : value(start * 256), step((end - start) * 256 / bands) {}
  int Whole() const { return value / 256; }
};

}  // namespace

std::vector<GradientBand> GradientBands(int left, int width, ColorRef startColor, ColorRef endColor) {
  std::vector<GradientBand> bands;
  // A label without width has nothing to paint; the band width would divide by zero.
  if (width <= 0) return bands;
  const int count = std::min(kMaxBands, width);
  const int bandWidth = width / count;
  Channel red(RedOf(startColor), RedOf(endColor), count);
  Channel green(GreenOf(startColor), GreenOf(endColor), count);
  Channel blue(BlueOf(startColor), BlueOf(endColor), count);
  bands.reserve(count);
  for (int i = 0; i < count; ++i) {
    const int bandLeft = left + i * bandWidth;
    // The last band takes the remainder: width 250 gives 100 bands 2 wide, the last running from
    // left + 198 to left + 250.
    const int bandRight = i == count - 1 ? left + width : bandLeft + bandWidth;
    bands.push_back({bandLeft, bandRight, RgbColor(red.Whole(), green.Whole(), blue.Whole())});
    red.value += red.step;
    green.value += green.step;
    blue.value += blue.step;
  }
  return bands;
}
