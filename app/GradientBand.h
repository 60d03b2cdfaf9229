#pragma once

#include <vector>

#include "platform/ColorRef.h"

// One vertical band of a label's colour gradient: from left up to right (exclusive).
struct GradientBand {
  int left = 0;
  int right = 0;
  ColorRef color = 0;

  bool operator==(const GradientBand&) const = default;
};

// The bands of a horizontal gradient from startColor to endColor over width pixels
// starting at left: min(100, width) bands of width / count pixels, the last one reaching
// the right edge. Each channel steps by (end - start) * 256 / count in 1/256 units, so
// the last band stops one step short of the end colour. No width gives no bands.
std::vector<GradientBand> GradientBands(int left, int width, ColorRef startColor, ColorRef endColor);
