#pragma once

#include <map>
#include <vector>

#include "run/Messung.h"

// Points every decimetre from one station to another (either direction) at a background
// value, with the given values at some stations.
inline std::vector<MESSUNG> Profile(int from, int to, int background, const std::map<int, int>& values,
                                    double speed = -1.0) {
  std::vector<MESSUNG> points;
  const int step = from <= to ? 1 : -1;
  for (int s = from;; s += step) {
    MESSUNG p;
    p.station = s;
    const auto hit = values.find(s);
    p.wert = hit == values.end() ? background : hit->second;
    p.geschwindigkeit = speed;
    points.push_back(p);
    if (s == to) break;
  }
  return points;
}
