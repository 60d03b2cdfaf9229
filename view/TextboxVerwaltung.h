#pragma once

#include <QPoint>
#include <array>

// Places the text boxes of one strip in three lanes below the zero line, so that boxes in a
// lane keep their distance and each covers its anchor where it can.
class CTextboxVerwaltung {
 public:
  static constexpr int kLanes = 3;
  static constexpr int kGap = 100;

  // Lanes start at startX; no box placed in a lane may end beyond xLimit.
  void Init(int startX, int xLimit, double zoomFactor);
  // The top left corner of a box of width w for the anchor x a. A box that fits no lane goes
  // over lane 0.
  QPoint FindPlace(int w, int a);

  int LaneY(int lane) const { return m_laneY[lane]; }
  long long FreeX(int lane) const { return m_freeX[lane]; }

 private:
  std::array<int, kLanes> m_laneY{};
  std::array<long long, kLanes> m_freeX{};
  int m_xLimit = 0;
};
