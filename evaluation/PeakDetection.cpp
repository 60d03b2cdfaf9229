#include "evaluation/PeakDetection.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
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

void OnePerTrough(PeakList& peaks, std::span<const MESSUNG> section, double troughLimitMm) {
  const int threshold = TruncToInt(troughLimitMm * 10.0);
  bool open = false;
  int windowStart = 0;
  size_t firstPeak = 0;  // peaks before this one lie before the current window
  for (size_t j = 0; j < section.size(); ++j) {
    const MESSUNG& point = section[j];
    if (!open) {
      if (point.wert > threshold) {
        open = true;
        windowStart = point.station;
      }
      continue;
    }
    if (point.wert > threshold) continue;
    open = false;
    const int low = std::min(windowStart, point.station), high = std::max(windowStart, point.station);
    // The trough's length is a distance, so a falling section is measured like a rising one.
    if (static_cast<long long>(high) - low > 60) {
      WERTEPAAR* best = nullptr;
      for (size_t i = firstPeak; i < peaks.size() && peaks[i].index <= static_cast<int>(j); ++i) {
        WERTEPAAR& peak = peaks[i];
        if (peak.IsCleared() || peak.messung.station < low || peak.messung.station > high) continue;
        best = best == nullptr ? &peak : KeepHigher(best, &peak);
      }
    }
    while (firstPeak < peaks.size() && peaks[firstPeak].index <= static_cast<int>(j)) ++firstPeak;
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
  if (Auswertungsvariante::IsMuldenMode(variant)) OnePerTrough(peaks, section, parameter.varianteMaxMm);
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
