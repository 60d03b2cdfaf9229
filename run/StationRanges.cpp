/*
 * Each range is first put in low-to-high order. The ranges are then sorted, and overlapping or
 * touching ranges are merged into one sorted, disjoint list, which Contains searches with
 * upper_bound.
 */
#include "run/StationRanges.h"

#include <algorithm>

StationRanges::StationRanges(const std::vector<std::pair<int, int>>& ranges) {
  Merge(ranges);
}

StationRanges::StationRanges(const BereichOhneErkennungListe& ranges) {
  std::vector<std::pair<int, int>> pairs;
  pairs.reserve(ranges.size());
  for (const BEREICH_OHNE_ERKENNUNG_DATEN& range : ranges) pairs.emplace_back(range.von, range.bis);
  Merge(std::move(pairs));
}

void StationRanges::Merge(std::vector<std::pair<int, int>> ranges) {
  for (auto& [from, to] : ranges) {
    // Ends in either order are accepted: (20, 5) is stored as (5, 20).
    if (from > to) std::swap(from, to);
  }
  std::sort(ranges.begin(), ranges.end());
  m_merged.clear();
  for (const auto& range : ranges) {
    // Ranges that share an end merge: (0, 10) and (10, 20) become (0, 20), while (0, 10) and (11,
    // 20) stay apart.
    if (!m_merged.empty() && range.first <= m_merged.back().second) {
      // The max keeps the farther end when one range lies inside another: (0, 50) followed by (10,
      // 20) stays (0, 50).
      m_merged.back().second = std::max(m_merged.back().second, range.second);
    } else {
      m_merged.push_back(range);
    }
  }
}

bool StationRanges::Contains(int station) const {
  const auto after =
      std::upper_bound(m_merged.begin(), m_merged.end(), station,
                       [](int value, const std::pair<int, int>& range) { return value < range.first; });
  // upper_bound finds the first range that starts after the station, and only the range before it
  // can hold the station. For example, with (0, 20) and (30, 40), station 25 lands before (30,
  // 40), and 25 > 20 gives false.
  return after != m_merged.begin() && station <= std::prev(after)->second;
}
