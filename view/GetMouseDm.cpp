/*
 * Registers the strip rectangles of a page with their station ranges and maps a point to a
 * station. The point's offset from the left edge of the first strip that holds it is scaled across
 * that strip's range. Reset zeroes the count and the rectangles before a page registers anew.
 */
#include "view/GetMouseDm.h"

#include <algorithm>

#include "app/Conversions.h"

void CGetMouseDm::Reset() {
  m_count = 0;
  m_rect.fill(LogicalRect{});
}

void CGetMouseDm::AddStreifen(const LogicalRect& rect, int startStation, int endStation) {
  ++m_count;
  if (m_count > kMaxStrips) return;
  const int slot = m_count - 1;
  m_rect[slot] = rect;
  m_startStation[slot] = startStation;
  m_endStation[slot] = endStation;
}

std::optional<int> CGetMouseDm::GetStation(int x, int y) {
  for (int slot = 0; slot < kMaxStrips; ++slot) {
    const LogicalRect& stored = m_rect[slot];
    // Stored corners may come in either order, so the test uses normalised edges.
    const int left = std::min(stored.left, stored.right);
    const int right = std::max(stored.left, stored.right);
    const int top = std::min(stored.top, stored.bottom);
    const int bottom = std::max(stored.top, stored.bottom);
    if (x < left || x >= right || y < top || y >= bottom) continue;
    m_scale.Init(stored.right - stored.left, m_startStation[slot], m_endStation[slot]);
    return TruncToInt(m_scale.PixelToValue(x - stored.left));
  }
  return std::nullopt;
}
