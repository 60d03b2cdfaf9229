#pragma once

#include "platform/Canvas.h"

// Every drawing function holds one of these for its whole run: it leaves the canvas to its
// caller exactly as it found it, and draws text without a background box by default.
class DcZustand {
 public:
  explicit DcZustand(Canvas& canvas) : canvas_(canvas) {
    canvas_.Save();
    canvas_.SetBkMode(BkMode::Transparent);
  }
  ~DcZustand() { canvas_.Restore(); }
  DcZustand(const DcZustand&) = delete;
  DcZustand& operator=(const DcZustand&) = delete;

 private:
  Canvas& canvas_;
};
