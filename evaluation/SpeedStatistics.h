#pragma once

#include <span>
#include <vector>

#include "run/Messung.h"

class Abschnitt;
class BewertungsTest;

// Speed statistics of sections over a run's displayed points. Which points count is
// decided once, so a walk over many sections asks the test once per point.
class SpeedStatistics {
 public:
  // Every point with a speed counts; with a test, only points at evaluated stations.
  explicit SpeedStatistics(std::span<const MESSUNG> points, const BewertungsTest* test = nullptr);

  // Clamps the section's point indexes to the points and fills its mean, standard
  // deviation and VarK from the counted points first <= i < end; empties them when
  // fewer than two points count or the counted speeds sum to 0.
  void Fill(Abschnitt& section) const;

  // Fill for many sections at once, at a cost independent of their lengths: linear in
  // the points plus the sections, however much the sections overlap. The figures are
  // those of Fill.
  void FillAll(const std::vector<Abschnitt*>& sections) const;

  // Maps each section's start and end station to point indexes, then fills as above.
  // Needs at least two points.
  static void FillForStations(std::span<const MESSUNG> points, std::span<Abschnitt> sections);

 private:
  std::span<const MESSUNG> m_points;
  std::vector<bool> m_counts;
};

// For each station the index of the first point pair i, i + 1 whose stations enclose
// it (both ends included): i when it equals station i, i + 1 when it equals station
// i + 1 only, else i. -1 when no pair encloses it.
std::vector<int> FindPointIndexes(std::span<const MESSUNG> points, const std::vector<int>& stations);
