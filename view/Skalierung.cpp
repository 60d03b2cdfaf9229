/*
 * Converts between axis values and positions on a linear scale; Init must set length and ends
 * first, and PixelToValue undoes ValueToPixel's scaling.
 */
#include "view/Skalierung.h"

#include <algorithm>

#include "app/Conversions.h"

void Skalierung::Init(int axisLength, double minValue, double maxValue) {
  length = axisLength;
  min = minValue;
  max = maxValue;
}

int Skalierung::ValueToPixel(double value) const {
  if (max == min) return 0;
  // Example: length 1000, min 0, max 50 gives 20 per unit, so value 12.5 maps to 250.
  return TruncToInt((value - min) * (length / (max - min)));
}

int Skalierung::ValueToHeight(double value) const {
  constexpr int kFar = 1 << 28;
  return std::clamp(ValueToPixel(value), -kFar, kFar);
}

double Skalierung::PixelToValue(int position) const {
  if (max == min || length == 0.0) return min;
  return position / (length / (max - min)) + min;
}
