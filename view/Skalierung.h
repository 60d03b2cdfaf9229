#pragma once

// A linear axis: value min at position 0, value max at position length. min may be larger than
// max (a descending run's station axis).
struct Skalierung {
  double length = 0.0;
  double min = 0.0;
  double max = 0.0;

  void Init(int axisLength, double minValue, double maxValue);
  // Truncated toward zero; 0 on an axis without extent.
  int ValueToPixel(double value) const;
  // ValueToPixel kept within +-2^28, far off any page: a wild measured value on the value or
  // speed axis can then be negated and offset without overflow.
  int ValueToHeight(double value) const;
  // min on an axis without extent.
  double PixelToValue(int position) const;
};
