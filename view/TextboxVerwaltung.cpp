/*
 * Places text boxes in three lanes, each tracking its next free x. A box takes the first lane that
 * is free at its anchor and fits before the limit. If no lane qualifies, it is placed over lane 0.
 */
#include "view/TextboxVerwaltung.h"

#include "app/Conversions.h"

void CTextboxVerwaltung::Init(int startX, int xLimit, double zoomFactor) {
  m_xLimit = xLimit;
  m_freeX.fill(startX);
  m_laneY = {TruncToInt(-1600 * zoomFactor), TruncToInt(-2133 * zoomFactor), TruncToInt(-2666 * zoomFactor)};
}

QPoint CTextboxVerwaltung::FindPlace(int w, int a) {
  for (int lane = 0; lane < kLanes; ++lane) {
    long long& free = m_freeX[lane];
    if (a < free || free + w > m_xLimit) continue;
    long long x = free;
    // The box is pulled right to end at its anchor: with free x 1000, width 500 and anchor 2000, x
    // becomes 1500 and the lane is free again from 2100.
    if (x + w < a) x = static_cast<long long>(a) - w;
    free = x + w + kGap;
    return QPoint(ClampToInt(x), m_laneY[lane]);
  }
  long long x = m_freeX[0];
  if (x + w < a) x = static_cast<long long>(a) - w;
  m_freeX[0] = x + w + kGap;
  m_freeX[1] = x - kGap;
  return QPoint(ClampToInt(x), m_laneY[0]);
}
