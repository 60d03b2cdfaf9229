#include "evaluation/SpeedStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/Conversions.h"
#include "evaluation/Abschnitt.h"
#include "evaluation/AbschnittListe.h"

namespace {

// A speed that a file gave as an overflowing number would spoil every sum after it.
bool Counts(const MESSUNG& point, const BewertungsTest* test) {
  return point.HasSpeed() && std::isfinite(point.geschwindigkeit) &&
         (test == nullptr || test->IsStationEvaluated(point.station));
}

}  // namespace

SpeedStatistics::SpeedStatistics(const std::vector<MESSUNG>& points, const BewertungsTest* test)
    : m_points(points), m_counts(points.size()) {
  for (size_t i = 0; i < points.size(); ++i) m_counts[i] = Counts(points[i], test);
}

void SpeedStatistics::Fill(Abschnitt& section) const {
  const int n = static_cast<int>(m_points.size());
  const int first = std::clamp(section.ersterPunkt, 0, n);
  const int end = std::clamp(section.endPunkt, 0, n);
  section.ersterPunkt = first;
  section.endPunkt = end;
  // Summed in point order, in double: the printed decimal of a mean on a half depends on it.
  double sum = 0.0;
  int counted = 0;
  for (int i = first; i < end; ++i) {
    if (!m_counts[i]) continue;
    sum += m_points[i].geschwindigkeit;
    ++counted;
  }
  if (sum <= 0.0 || counted <= 1) {
    section.ClearStatistik();
    return;
  }
  const double mean = sum / counted;
  double squares = 0.0;
  for (int i = first; i < end; ++i) {
    if (!m_counts[i]) continue;
    const double deviation = m_points[i].geschwindigkeit - mean;
    squares += deviation * deviation;
  }
  const double deviation = std::sqrt(squares / (counted - 1));
  section.mittlereGeschwindigkeit = FormatFixed(mean, 1);
  section.standardabweichung = FormatFixed(deviation, 1);
  section.varK = FormatFixed(deviation * 100.0 / mean, 1);
}

void SpeedStatistics::FillForStations(const std::vector<MESSUNG>& points, std::span<Abschnitt> sections) {
  const int n = static_cast<int>(points.size());
  if (n <= 1) return;
  std::vector<int> stations;
  stations.reserve(sections.size() * 2);
  for (const Abschnitt& section : sections) {
    stations.push_back(section.von);
    stations.push_back(section.bis);
  }
  const std::vector<int> indexes = FindPointIndexes(points, stations);
  const SpeedStatistics statistics(points);
  for (size_t j = 0; j < sections.size(); ++j) {
    Abschnitt& section = sections[j];
    int first = indexes[2 * j];
    int end = indexes[2 * j + 1];
    // A station beyond the points stands for the run's end the section runs to.
    if (section.von < section.bis) {
      if (end < 0) end = n;
    } else if (first < 0) {
      first = 0;
    }
    section.ersterPunkt = first;
    section.endPunkt = end;
    if (first < 0 || end < 0) {
      section.ClearStatistik();
    } else {
      statistics.Fill(section);
    }
  }
}

std::vector<int> FindPointIndexes(const std::vector<MESSUNG>& points, const std::vector<int>& stations) {
  const size_t count = stations.size();
  std::vector<int> result(count, -1);
  if (points.size() < 2 || count == 0) return result;

  // The stations in ascending order; each pair of points then takes the stations that
  // lie between its two stations and are not taken yet, and a "next free" chain skips
  // taken ones, so every station is taken once and the pairs are walked once.
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&stations](size_t a, size_t b) { return stations[a] < stations[b]; });
  std::vector<int> sorted(count);
  for (size_t p = 0; p < count; ++p) sorted[p] = stations[order[p]];
  std::vector<size_t> nextFree(count + 1);
  std::iota(nextFree.begin(), nextFree.end(), size_t{0});
  const auto findFree = [&nextFree](size_t p) {
    size_t root = p;
    while (nextFree[root] != root) root = nextFree[root];
    while (nextFree[p] != root) p = std::exchange(nextFree[p], root);
    return root;
  };

  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const int here = points[i].station;
    const int next = points[i + 1].station;
    const int low = std::min(here, next);
    const int high = std::max(here, next);
    size_t p =
        findFree(static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), low) - sorted.begin()));
    while (p < count && sorted[p] <= high) {
      const int station = sorted[p];
      const bool onlyNext = station != here && station == next;
      result[order[p]] = static_cast<int>(onlyNext ? i + 1 : i);
      nextFree[p] = p + 1;
      p = findFree(p + 1);
    }
  }
  return result;
}
