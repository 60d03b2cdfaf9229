#include "evaluation/PeakDetection.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <utility>

#include "app/Conversions.h"

void PeakList::RemoveCleared() {
  erase(std::remove_if(begin(), end(), [](const WERTEPAAR& peak) { return peak.IsCleared(); }), end());
}

SectionPointFinder::SectionPointFinder(std::span<const MESSUNG> points) : m_points(points) {
  bool rising = true, falling = true;
  for (size_t i = 1; i < points.size(); ++i) {
    rising = rising && points[i - 1].station <= points[i].station;
    falling = falling && points[i - 1].station >= points[i].station;
  }
  m_order = rising ? 1 : falling ? -1 : 0;
  if (m_order != 0) return;
  m_byStation.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) m_byStation.emplace_back(points[i].station, static_cast<int>(i));
  std::sort(m_byStation.begin(), m_byStation.end());
}

std::vector<int> SectionPointFinder::Find(int low, int high) const {
  std::vector<int> found;
  if (low >= high) return found;
  if (m_order == 0) {
    auto it = std::lower_bound(m_byStation.begin(), m_byStation.end(), std::make_pair(low, 0));
    for (; it != m_byStation.end() && it->first < high; ++it) found.push_back(it->second);
    // Found by station; the section wants them in run order.
    std::sort(found.begin(), found.end());
    return found;
  }
  auto first = m_points.begin(), last = m_points.end();
  if (m_order > 0) {
    first = std::partition_point(first, last, [low](const MESSUNG& p) { return p.station < low; });
    last = std::partition_point(first, last, [high](const MESSUNG& p) { return p.station < high; });
  } else {
    first = std::partition_point(first, last, [high](const MESSUNG& p) { return p.station >= high; });
    last = std::partition_point(first, last, [low](const MESSUNG& p) { return p.station >= low; });
  }
  for (auto it = first; it != last; ++it) found.push_back(static_cast<int>(it - m_points.begin()));
  return found;
}

namespace {

// Candidates: local maxima above the limit, their excess rounded to whole millimetres.
PeakList Candidates(std::span<const MESSUNG> section, int limit, const ErkennungsParameter& parameter) {
  PeakList peaks;
  const long long roundingUp = Auswertungsvariante::IsTpEben2017(parameter.variante) ? 5 : 4;
  for (size_t j = 1; j + 1 < section.size(); ++j) {
    const MESSUNG& point = section[j];
    const int v = point.wert;
    if (v <= limit) continue;
    // On a plateau only its first point qualifies.
    if (!(v > section[j - 1].wert && v >= section[j + 1].wert)) continue;
    const long long excess = static_cast<long long>(v) - limit;
    const long long rounded = (excess + roundingUp) / 10 * 10;
    if (rounded <= 0) continue;
    if (parameter.ausgeschlossen.Contains(point.station)) continue;
    WERTEPAAR peak;
    peak.messung.wert = v;
    peak.messung.station = point.station;
    peak.messung.geschwindigkeit = point.geschwindigkeit;
    peak.p = ClampToInt(rounded / 10);
    peak.index = static_cast<int>(j);
    peaks.push_back(peak);
  }
  return peaks;
}

void ComputeCells(PeakList& peaks, int sectionStart) {
  for (WERTEPAAR& peak : peaks) {
    const long long offset = static_cast<long long>(peak.messung.station) - sectionStart;
    peak.zelle1m = ClampToInt(offset / 10);
    peak.zelle2m = ClampToInt(offset / 20);
  }
}

// Keeps the higher of two peaks (the earlier on equal values); returns the one kept.
WERTEPAAR* KeepHigher(WERTEPAAR* best, WERTEPAAR* challenger) {
  if (challenger->messung.wert > best->messung.wert) {
    best->Clear();
    return challenger;
  }
  challenger->Clear();
  return best;
}

void OnePerTwoMetreCell(PeakList& peaks) {
  WERTEPAAR* best = nullptr;
  int groupCell = 0;
  for (WERTEPAAR& peak : peaks) {
    if (best != nullptr && peak.zelle2m == groupCell) {
      best = KeepHigher(best, &peak);
    } else {
      best = &peak;
      groupCell = peak.zelle2m;
    }
  }
  peaks.RemoveCleared();
}

void OneAmongNeighbourCells(PeakList& peaks, bool oneMetreCells) {
  const auto cellOf = [oneMetreCells](const WERTEPAAR& peak) {
    return oneMetreCells ? peak.zelle1m : peak.zelle2m;
  };
  for (int sweep = 0; sweep < 3; ++sweep) {
    bool joined = false;
    WERTEPAAR* best = nullptr;
    int anchor = 0;
    for (WERTEPAAR& peak : peaks) {
      // The anchor stays the cell of the group's first peak, whichever peak is the best.
      if (best != nullptr && std::abs(static_cast<long long>(cellOf(peak)) - anchor) <= 1) {
        joined = true;
        best = KeepHigher(best, &peak);
      } else {
        best = &peak;
        anchor = cellOf(peak);
      }
    }
    if (!joined) return;
    peaks.RemoveCleared();
  }
}

// The peaks ordered by station, so that a trough finds its members by station even where the
// stations step back. A discarded peak is skipped for good, which keeps every trough's work to
// the peaks it discards plus one.
class PeaksByStation {
 public:
  explicit PeaksByStation(PeakList& peaks) : m_peaks(peaks), m_order(peaks.size()), m_next(peaks.size() + 1) {
    std::iota(m_order.begin(), m_order.end(), 0);
    const auto byStation = [&peaks](int a, int b) {
      return peaks[a].messung.station < peaks[b].messung.station;
    };
    if (!std::is_sorted(m_order.begin(), m_order.end(), byStation))
      std::stable_sort(m_order.begin(), m_order.end(), byStation);
    std::iota(m_next.begin(), m_next.end(), size_t{0});
  }

  // Among the peaks with low <= station <= high, the greatest stays (the earliest in the run on
  // equal values) and every other is discarded.
  void KeepGreatest(int low, int high) {
    const auto first = std::partition_point(m_order.begin(), m_order.end(),
                                            [&](int i) { return m_peaks[i].messung.station < low; });
    const auto last =
        std::partition_point(first, m_order.end(), [&](int i) { return m_peaks[i].messung.station <= high; });
    const size_t from = static_cast<size_t>(first - m_order.begin());
    const size_t to = static_cast<size_t>(last - m_order.begin());
    size_t best = to;
    for (size_t k = Live(from); k < to; k = Live(k + 1)) {
      if (best == to || Greater(m_order[k], m_order[best])) best = k;
    }
    for (size_t k = Live(from); k < to; k = Live(k + 1)) {
      if (k == best) continue;
      m_peaks[m_order[k]].Clear();
      m_next[k] = k + 1;
    }
  }

 private:
  bool Greater(int a, int b) const {
    const int va = m_peaks[a].messung.wert, vb = m_peaks[b].messung.wert;
    return va > vb || (va == vb && a < b);
  }

  // The first rank from k on whose peak is not discarded.
  size_t Live(size_t k) {
    while (m_next[k] != k) {
      m_next[k] = m_next[m_next[k]];  // halves the path for the next look
      k = m_next[k];
    }
    return k;
  }

  PeakList& m_peaks;
  std::vector<int> m_order;    // list positions by station
  std::vector<size_t> m_next;  // rank to look at next; itself while its peak is not discarded
};

void OnePerTrough(PeakList& peaks, std::span<const MESSUNG> section, bool fallingSection,
                  double troughLimitMm) {
  const int threshold = MmToZehntel(troughLimitMm);
  PeaksByStation byStation(peaks);
  bool open = false;
  int windowStart = 0;
  for (const MESSUNG& point : section) {
    if (!open) {
      if (point.wert > threshold) {
        open = true;
        windowStart = point.station;
      }
      continue;
    }
    if (point.wert > threshold) continue;
    open = false;
    const long long length = static_cast<long long>(point.station) - windowStart;
    // On a falling section the trough's length is a distance; on a rising one a window that
    // steps back is no trough.
    if ((fallingSection ? std::abs(length) : length) > 60)
      byStation.KeepGreatest(std::min(windowStart, point.station), std::max(windowStart, point.station));
  }
  peaks.RemoveCleared();
}

void Proximity(PeakList& peaks) {
  bool any = false;
  for (size_t i = 0; i + 1 < peaks.size();) {
    WERTEPAAR& a = peaks[i];
    WERTEPAAR& b = peaks[i + 1];
    if (std::abs(static_cast<long long>(a.messung.station) - b.messung.station) >= 20) {
      ++i;
      continue;
    }
    any = true;
    if (a.IsNotLowerThan(b)) {
      b.Clear();
      i += 2;
    } else {
      a.Clear();
      ++i;
    }
  }
  if (any) peaks.RemoveCleared();
}

void NeighbourTwoMetreCells(PeakList& peaks, std::span<const MESSUNG> section, int sectionStart,
                            int separation) {
  const auto cell = [sectionStart](const WERTEPAAR& peak) {
    return (static_cast<long long>(peak.messung.station) - sectionStart) / 20;
  };
  for (size_t i = 0; i + 1 < peaks.size();) {
    WERTEPAAR& a = peaks[i];
    WERTEPAAR& b = peaks[i + 1];
    // Neighbours in either direction: on a falling section the cells count downward.
    if (std::abs(cell(b) - cell(a)) != 1) {
      ++i;
      continue;
    }
    bool separated = false;
    for (int j = a.index + 1; j < b.index && !separated; ++j) separated = section[j].wert <= separation;
    if (separated) {
      ++i;
    } else if (a.IsNotLowerThan(b)) {
      b.Clear();
      i += 2;
    } else {
      a.Clear();
      ++i;
    }
  }
  peaks.RemoveCleared();
}

}  // namespace

std::vector<ErkannteUeberschreitung> DetectPeaks(const SectionPointFinder& points, int start, int end,
                                                 int limit, const ErkennungsParameter& parameter) {
  const std::vector<int> positions = points.Find(std::min(start, end), std::max(start, end));
  std::vector<MESSUNG> section;
  section.reserve(positions.size());
  for (int i : positions) section.push_back(points.Points()[i]);

  PeakList peaks = Candidates(section, limit, parameter);
  ComputeCells(peaks, start);
  OnePerTwoMetreCell(peaks);
  const int variant = parameter.variante;
  if (Auswertungsvariante::IsMerge2mMode(variant)) OneAmongNeighbourCells(peaks, false);
  if (Auswertungsvariante::IsMerge1mMode(variant)) OneAmongNeighbourCells(peaks, true);
  if (Auswertungsvariante::IsMuldenMode(variant))
    OnePerTrough(peaks, section, end < start, parameter.varianteMaxMm);
  if (Auswertungsvariante::IsMm4mMode(variant)) {
    Proximity(peaks);
    NeighbourTwoMetreCells(peaks, section, start, parameter.trennwert);
  }

  std::vector<ErkannteUeberschreitung> found;
  found.reserve(peaks.size());
  for (const WERTEPAAR& peak : peaks) {
    ErkannteUeberschreitung entry;
    entry.station = peak.messung.station;
    entry.wert = peak.messung.wert;
    entry.p = peak.p;
    entry.geschwindigkeit = peak.messung.geschwindigkeit;
    entry.seite = parameter.seiteVonStation ? parameter.seiteVonStation(peak.messung.station) : 0;
    found.push_back(entry);
  }
  return found;
}
