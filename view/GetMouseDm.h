#pragma once

#include <array>
#include <optional>

#include "platform/Canvas.h"
#include "view/Skalierung.h"

// The strips drawn on the page shown last, for turning a mouse point into a station. Rectangles
// are in the canvas's absolute logical coordinates, where mouse points arrive.
class CGetMouseDm {
 public:
  static constexpr int kMaxStrips = 3;

  void Reset();
  // A fourth and later registration is counted but not kept.
  void AddStreifen(const LogicalRect& rect, int startStation, int endStation);
  // The station under (x, y): the first registered strip whose rectangle holds the point (left
  // and top edges inside, right and bottom edges outside); nothing between and beside strips.
  std::optional<int> GetStation(int x, int y);

  int GetCount() const { return m_count; }

 private:
  Skalierung m_scale;
  std::array<int, kMaxStrips> m_startStation{};
  std::array<int, kMaxStrips> m_endStation{};
  std::array<LogicalRect, kMaxStrips> m_rect{};
  int m_count = 0;
};
