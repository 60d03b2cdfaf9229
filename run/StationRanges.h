#pragma once

#include <utility>
#include <vector>

#include "run/BereichOhneErkennungDaten.h"

// Closed station ranges, their ends in either order, merged once so that a station is
// looked up by binary search however many ranges a run has.
class StationRanges {
 public:
  StationRanges() = default;
  // Implicit, so that a list of (from, to) pairs can stand where ranges are asked for.
  StationRanges(const std::vector<std::pair<int, int>>& ranges);
  explicit StationRanges(const BereichOhneErkennungListe& ranges);
  bool Contains(int station) const;

 private:
  void Merge(std::vector<std::pair<int, int>> ranges);
  std::vector<std::pair<int, int>> m_merged;  // (low, high), sorted and disjoint
};
