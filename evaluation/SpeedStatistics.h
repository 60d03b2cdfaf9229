#pragma once

#include <span>
#include <vector>

#include "run/Messung.h"

class Abschnitt;
class BewertungsTest;

// Speed statistics of sections over a run's displayed points. Running sums over the
// points are prepared once, so each section then costs the same whatever its length
// and however many sections overlap.
class SpeedStatistics {
 public:
  // Every point with a speed counts; with a test, only points at evaluated stations.
  explicit SpeedStatistics(const std::vector<MESSUNG>& points, const BewertungsTest* test = nullptr);

  // Clamps the section's point indexes to the points and fills its mean, standard
  // deviation and VarK from the counted points first <= i < end; empties them when
  // fewer than two points count or no counted speed is above 0.
  void Fill(Abschnitt& section) const;

  // Maps each section's start and end station to point indexes, then fills as above.
  // Needs at least two points.
  static void FillForStations(const std::vector<MESSUNG>& points, std::span<Abschnitt> sections);

 private:
  std::vector<int> m_counted;   // counted points before index i
  std::vector<int> m_positive;  // counted points with a speed above 0 before index i
  // Sums of (speed - reference) and its square before index i. The reference, one of
  // the speeds, keeps the squares small, so the variance does not cancel away.
  std::vector<long double> m_sum;
  std::vector<long double> m_squares;
  long double m_reference = 0.0L;
};

// For each station the index of the first point pair i, i + 1 whose stations enclose
// it (both ends included): i when it equals station i, i + 1 when it equals station
// i + 1 only, else i. -1 when no pair encloses it.
std::vector<int> FindPointIndexes(const std::vector<MESSUNG>& points, const std::vector<int>& stations);
