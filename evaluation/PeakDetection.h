#pragma once

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "run/Auswertungsvariante.h"
#include "run/Messung.h"
#include "run/StationRanges.h"

// One candidate peak.
struct WERTEPAAR {
  MESSUNG messung;  // value, station and speed of the point
  int p = 0;        // rounded excess, whole mm
  int index = 0;    // position in the section's point list
  int zelle1m = 0;
  int zelle2m = 0;
  bool verworfen = false;

  // A flag rather than a zero value, so a peak of value 0 (limit below 0) is never mistaken for a discarded
  // one.
  void Clear() { verworfen = true; }
  bool IsCleared() const { return verworfen; }
  bool IsNotLowerThan(const WERTEPAAR& other) const { return messung.wert >= other.messung.wert; }
  void SetWert(const MESSUNG& point) { messung.wert = point.wert; }
};

class PeakList : public std::vector<WERTEPAAR> {
 public:
  void RemoveCleared();
};

// The displayed points of a run, indexed once so that each section finds its points
// without walking the whole run, whatever order the stations have.
class SectionPointFinder {
 public:
  explicit SectionPointFinder(std::span<const MESSUNG> points);
  // Positions of the points with low <= station < high, in run order.
  std::vector<int> Find(int low, int high) const;
  std::span<const MESSUNG> Points() const { return m_points; }

 private:
  std::span<const MESSUNG> m_points;
  int m_order = 0;  // +1 rising, -1 falling, 0 neither
  // Stations in neither order: (station, position) sorted by station.
  std::vector<std::pair<int, int>> m_byStation;
};

struct ErkennungsParameter {
  int variante = 1;
  double varianteMaxMm = 0.5;               // trough limit, mm
  int trennwert = 0;                        // separation value, 1/10 mm
  StationRanges ausgeschlossen;             // excluded ranges, ends included
  std::function<int(int)> seiteVonStation;  // diagram page of a station
};

struct ErkannteUeberschreitung {
  int station = 0;
  int wert = 0;
  int p = 0;
  double geschwindigkeit = -1.0;
  int seite = 0;
};

// The exceedances of one evaluated section from start to end (dm, run direction) with its limit.
std::vector<ErkannteUeberschreitung> DetectPeaks(const SectionPointFinder& points, int start, int end,
                                                 int limit, const ErkennungsParameter& parameter);
