/*
 * Checks peak detection over a measurement run. DetectPeaks is given a SectionPointFinder built on
 * the run's points, a section from a start to an end station, a limit and ErkennungsParameter, and
 * returns the exceedances in that section with station, value, grade and page. The variant number
 * switches rules on, as the predicate table records: rounding of the grade, one peak per 2-m cell,
 * merging of neighbouring cells, proximity rules, troughs and excluded ranges. Further tests check
 * that the finder returns section points in run order, that StationRanges tests membership of any
 * range, and what WERTEPAAR copies and compares.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "Profiles.h"
#include "evaluation/PeakDetection.h"

namespace {

// Only station, value and grade are compared, so whole result vectors can be checked with
// EXPECT_EQ; the stream operator prints them on failure.
struct Expected {
  int station, wert, p;
  bool operator==(const Expected& o) const { return station == o.station && wert == o.wert && p == o.p; }
};

std::ostream& operator<<(std::ostream& os, const Expected& e) {
  return os << "(" << e.station << ", " << e.wert << ", p" << e.p << ")";
}

// The variant picks the rules, and start and end bound the section with the end station itself
// left out. The trailing fields default to no separation value, a 0.5 mm trough limit and no
// excluded ranges, so most cases give only seven fields.
struct Case {
  const char* name;
  int variant;
  std::vector<MESSUNG> points;
  int start, end, limit;
  std::vector<Expected> expected;
  int separation = 0;
  double troughMm = 0.5;
  std::vector<std::pair<int, int>> excluded = {};
};

std::vector<Expected> Detect(const Case& c) {
  ErkennungsParameter parameter;
  parameter.variante = c.variant;
  parameter.varianteMaxMm = c.troughMm;
  parameter.trennwert = c.separation;
  parameter.ausgeschlossen = c.excluded;
  // One page per 1000 stations, so station 2500 falls on page 3; pages are not compared by
  // Expected.
  parameter.seiteVonStation = [](int station) { return station / 1000 + 1; };
  SectionPointFinder finder(c.points);
  std::vector<Expected> result;
  for (const ErkannteUeberschreitung& e : DetectPeaks(finder, c.start, c.end, c.limit, parameter)) {
    result.push_back({e.station, e.wert, e.p});
  }
  return result;
}

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Detect(c), c.expected) << c.name << " (variant " << c.variant << ")";
}

// Points in the given order, as station and value pairs.
std::vector<MESSUNG> Points(std::initializer_list<std::pair<int, int>> stationValues) {
  std::vector<MESSUNG> points;
  for (const auto& [station, wert] : stationValues) {
    MESSUNG p;
    p.station = station;
    p.wert = wert;
    points.push_back(p);
  }
  return points;
}

// Values 4, 5 and 6 above a limit of 40, which separate the roundings.
const std::map<int, int> kIsolated44_45_46 = {{100, 44}, {200, 45}, {300, 46}};

}  // namespace

TEST(PeakDetection, VariantTests) {
  using namespace Auswertungsvariante;
  // Rows are variants 0 to 6 and columns follow the commented order. For example, variant 3
  // answers true to IsTpEben2017 and IsMerge1mMode, and variant 6 to IsTpEben2017, IsMerge2mMode
  // and IsMuldenMode.
  const bool table[7][7] = {
      // 2007, 2017, mm4m, merge1m, merge2m, mulden, rvs
      {1, 0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 1}, {0, 1, 0, 1, 0, 0, 0},
      {0, 1, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 1, 0},
  };
  for (int v = 0; v < 7; ++v) {
    const bool got[7] = {IsTpEben2007(v),  IsTpEben2017(v), IsMm4mMode(v), IsMerge1mMode(v),
                         IsMerge2mMode(v), IsMuldenMode(v), IsRvs(v)};
    for (int t = 0; t < 7; ++t) EXPECT_EQ(got[t], table[v][t]) << "variant " << v << " test " << t;
  }
}

TEST(PeakDetection, CandidatesAndRounding) {
  // The grade is the excess over the limit in tens. Variant 1 rounds half up, so 45 and 55 over 40
  // give 1 and 2. Variant 0 rounds half down, dropping 45 at grade 0 and giving 55 grade 1. With
  // limit 0, the value 4 drops out the same way. A plateau reports its first point.
  RunCases({
      {"fewer than three points", 1, Profile(0, 1, 0, {{0, 90}}), 0, 2, 40, {}},
      {"peaks on the first and last point", 1, Profile(0, 10, 0, {{0, 90}, {10, 90}}), 0, 11, 40, {}},
      {"rounding half up",
       1,
       Profile(0, 400, 0, kIsolated44_45_46),
       0,
       400,
       40,
       {{200, 45, 1}, {300, 46, 1}}},
      {"rounding half down", 0, Profile(0, 400, 0, kIsolated44_45_46), 0, 400, 40, {{300, 46, 1}}},
      {"rounding down RVS", 2, Profile(0, 400, 0, kIsolated44_45_46), 0, 400, 40, {{300, 46, 1}}},
      {"excess 14 and 15 up",
       1,
       Profile(0, 400, 0, {{100, 54}, {200, 55}}),
       0,
       400,
       40,
       {{100, 54, 1}, {200, 55, 2}}},
      {"excess 14 and 15 down",
       0,
       Profile(0, 400, 0, {{100, 54}, {200, 55}}),
       0,
       400,
       40,
       {{100, 54, 1}, {200, 55, 1}}},
      {"plateau of two", 1, Profile(0, 10, 30, {{5, 50}, {6, 50}}), 0, 11, 40, {{5, 50, 1}}},
      {"plateau on a slope",
       1,
       Profile(0, 10, 30, {{4, 50}, {5, 60}, {6, 60}, {7, 40}}),
       0,
       11,
       40,
       {{5, 60, 2}}},
      {"limit 0 takes every positive maximum",
       1,
       Profile(0, 100, 0, {{30, 30}, {60, 15}, {80, 4}}),
       0,
       100,
       0,
       {{30, 30, 3}, {60, 15, 2}}},
      {"the upper end is not in the section", 1, Profile(0, 100, 0, {{99, 80}}), 0, 99, 40, {}},
  });
}

TEST(PeakDetection, ExcludedRanges) {
  // Excluded ranges include both ends and may be given in either order. {149, 100} removes 100 and
  // {200, 240} removes 200, while ranges one station short keep all four peaks.
  const auto points = Profile(0, 300, 0, {{100, 80}, {150, 80}, {200, 80}, {250, 80}});
  RunCases({
      {"ends of the range included",
       1,
       points,
       0,
       300,
       40,
       {{150, 80, 4}, {250, 80, 4}},
       0,
       0.5,
       {{149, 100}, {200, 240}}},
      {"one decimetre outside stays",
       1,
       points,
       0,
       300,
       40,
       {{100, 80, 4}, {150, 80, 4}, {200, 80, 4}, {250, 80, 4}},
       0,
       0.5,
       {{101, 149}, {201, 249}}},
  });
}

TEST(PeakDetection, OnePerTwoMetreCell) {
  // 10 and 15 share cell 0; 25 and 28 share cell 1.
  const auto equal = Profile(0, 60, 0, {{10, 70}, {15, 70}, {25, 60}, {28, 90}});
  for (int variant = 0; variant <= 6; ++variant) {
    // Variants 3, 4 and 6 merge neighbouring cells, so only 28 stays, and the Mm4m variants 0 and
    // 2 keep only 28 as well. Variants 1 and 5 keep 10, the earlier of the equal peaks, plus 28
    // over 25.
    const std::vector<Expected> expected =
        variant == 3 || variant == 4 || variant == 6 ? std::vector<Expected>{{28, 90, 5}}
        : Auswertungsvariante::IsMm4mMode(variant)   ? std::vector<Expected>{{28, 90, 5}}
                                                     : std::vector<Expected>{{10, 70, 3}, {28, 90, 5}};
    RunCases({{"equal peaks keep the earlier", variant, equal, 0, 60, 40, expected}});
  }
}

TEST(PeakDetection, NeighbourCellMerging) {
  // 2-m cells 0, 1, 2, 3 from the section start 0.
  const auto fourCells = Profile(0, 100, 0, {{5, 50}, {25, 90}, {45, 70}, {65, 30}});
  // 1-m cells 1 and 2, which lie in 2-m cells 0 and 1.
  const auto oneMetre = Profile(0, 60, 0, {{15, 60}, {25, 70}});
  // Variants 4 and 6 merge across neighbouring 2-m cells until only 90 is left of the chain 50,
  // 90, 70, 30. In the variant 4 case, 15 and 45 lie in 2-m cells 0 and 2, which are not
  // neighbours, so both stay. On a falling section cells count down from 100, so 95 is in cell 0
  // and 75 in cell 1.
  RunCases({
      {"2-m cells merge in sweeps", 4, fourCells, 0, 100, 20, {{25, 90, 7}}},
      {"variant 6 merges 2-m cells too", 6, fourCells, 0, 100, 20, {{25, 90, 7}}},
      {"variant 1 keeps neighbours",
       1,
       fourCells,
       0,
       100,
       20,
       {{5, 50, 3}, {25, 90, 7}, {45, 70, 5}, {65, 30, 1}}},
      {"1-m neighbours merge in variant 3", 3, oneMetre, 0, 60, 40, {{25, 70, 3}}},
      {"variant 1 keeps 1-m neighbours", 1, oneMetre, 0, 60, 40, {{15, 60, 2}, {25, 70, 3}}},
      {"variant 4 keeps 1-m neighbours in neighbouring 2-m cells only",
       4,
       Profile(0, 80, 0, {{15, 60}, {45, 70}}),
       0,
       80,
       40,
       {{15, 60, 2}, {45, 70, 3}}},
      {"falling section counts cells downward",
       4,
       Profile(100, 0, 0, {{95, 50}, {75, 90}, {55, 70}, {35, 30}}),
       100,
       0,
       20,
       {{75, 90, 7}}},
  });
}

TEST(PeakDetection, Troughs) {
  // Above 5 from 100 to 169, the point at 170 is 5: a 70-dm trough.
  std::map<int, int> longTrough;
  // A value above the 0.5 mm trough limit, i.e. above 5, opens a window, and the next point at or
  // below it closes the window. A window longer than 60 dm keeps only its highest peak: 100 to 170
  // drops 60 at 120.
  for (int s = 100; s < 170; ++s) longTrough[s] = 10;
  longTrough[120] = 60;
  longTrough[150] = 80;
  longTrough[170] = 5;
  std::map<int, int> shortTrough = longTrough;
  // Lowering 160 to 169 closes the window at 160, 60 dm after it opened, so it is no trough.
  for (int s = 160; s < 170; ++s) shortTrough[s] = 5;
  std::map<int, int> highLimit = longTrough;  // with T = 12 the 10s are no trough
  // A second long trough from 200 to 279 with two peaks, and a short one from 400 to 449.
  std::map<int, int> threeTroughs = longTrough;
  // The second trough keeps 90 at 210 and drops 70 at 260. The third is only 50 dm long and keeps
  // both of its peaks.
  for (int s = 200; s < 280; ++s) threeTroughs[s] = 10;
  threeTroughs[210] = 90;
  threeTroughs[260] = 70;
  for (int s = 400; s < 450; ++s) threeTroughs[s] = 10;
  threeTroughs[410] = 50;
  threeTroughs[430] = 60;
  // With the section ending at 169, the point at 170 lies outside it and the window never closes.
  // On a rising section the length keeps its sign, so a window from 200 back to 120 measures -80
  // and is no trough. On a falling one the distance counts: 170 to 100 gives 70.
  RunCases({
      {"long trough keeps its maximum", 5, Profile(0, 300, 0, longTrough), 0, 300, 40, {{150, 80, 4}}},
      {"variant 6 too", 6, Profile(0, 300, 0, longTrough), 0, 300, 40, {{150, 80, 4}}},
      {"each trough keeps its own maximum",
       5,
       Profile(0, 500, 0, threeTroughs),
       0,
       500,
       40,
       {{150, 80, 4}, {210, 90, 5}, {410, 50, 1}, {430, 60, 2}}},
      {"60 dm is not longer than 6 m",
       5,
       Profile(0, 300, 0, shortTrough),
       0,
       300,
       40,
       {{120, 60, 2}, {150, 80, 4}}},
      {"variant 1 has no trough rule",
       1,
       Profile(0, 300, 0, longTrough),
       0,
       300,
       40,
       {{120, 60, 2}, {150, 80, 4}}},
      {"trough limit 1.2 mm",
       5,
       Profile(0, 300, 0, highLimit),
       0,
       300,
       40,
       {{120, 60, 2}, {150, 80, 4}},
       0,
       1.2},
      {"a trough open at the end changes nothing",
       5,
       Profile(0, 169, 0, longTrough),
       0,
       169,
       40,
       {{120, 60, 2}, {150, 80, 4}}},
      {"falling section measures the trough as a distance",
       5,
       Profile(300, 0, 0, longTrough),
       300,
       0,
       40,
       {{150, 80, 4}}},
      // Stations that step back: the trough 100 to 170 holds the peak at 150 found after it closed.
      {"a trough takes its peaks by station",
       5,
       Points({{0, 0}, {100, 10}, {110, 60}, {120, 10}, {170, 0}, {150, 80}, {160, 0}, {190, 0}}),
       0,
       200,
       40,
       {{150, 80, 4}}},
      {"on equal values the earlier in the run stays, not the lower station",
       5,
       Points({{0, 0}, {100, 10}, {150, 80}, {160, 10}, {200, 0}, {110, 80}, {120, 0}, {300, 0}}),
       0,
       301,
       40,
       {{150, 80, 4}}},
      {"a window stepping back on a rising section is no trough",
       5,
       Points({{0, 0}, {200, 10}, {190, 60}, {185, 10}, {150, 80}, {140, 10}, {120, 0}, {300, 0}}),
       0,
       301,
       40,
       {{190, 60, 2}, {150, 80, 4}}},
      {"falling section takes its trough's peaks by station",
       5,
       Points({{200, 0}, {170, 10}, {160, 60}, {150, 10}, {100, 0}, {120, 80}, {110, 0}, {10, 0}}),
       200,
       0,
       40,
       {{120, 80, 4}}},
  });
}

// The trough rule read plainly, trough by trough over all peaks, against the detection on runs
// whose stations wander back and forth; variant 1 gives the peaks the rule starts from.
TEST(PeakDetection, TroughRuleAsReadPlainlyOnWanderingStations) {
  // Random runs alternate between rising and falling. 2 in 20 values are dips of 0 to 5 that close
  // a window, 4 in 20 are 41 to 90 and lie above the limit, and the rest, 6 to 12, keep a window
  // open. One step in ten goes back up to 39 stations; the others go forward 1 to 5.
  std::mt19937 random(20240312u);
  for (int run = 0; run < 3000; ++run) {
    const bool falling = run % 2 == 1;
    const int direction = falling ? -1 : 1;
    std::vector<MESSUNG> points(10 + random() % 150);
    int station = 0;
    // Mostly above the trough limit with a dip now and then; now and then a step back.
    for (MESSUNG& point : points) {
      point.station = station;
      const unsigned kind = random() % 20;
      point.wert = static_cast<int>(kind < 2   ? random() % 6
                                    : kind < 6 ? 41 + random() % 50
                                               : 6 + random() % 7);
      station += direction *
                 (random() % 10 == 0 ? -static_cast<int>(random() % 40) : 1 + static_cast<int>(random() % 5));
    }
    // A section from -2000 to 2000, or reversed, holds every point, since at most 159 points move
    // at most 5 stations each.
    const int start = falling ? 2000 : -2000;
    Case c{"wandering", 1, points, start, -start, 40, {}};
    std::vector<Expected> peaks = Detect(c);
    std::vector<bool> discarded(peaks.size(), false);
    // Replays the trough rule: the window starts at the first point above 5 and ends at the next
    // point at or below 5.
    bool open = false;
    int windowStart = 0;
    for (const MESSUNG& point : points) {
      if (!open) {
        open = point.wert > 5;
        windowStart = point.station;
        continue;
      }
      if (point.wert > 5) continue;
      open = false;
      const int length = point.station - windowStart;
      // Rising runs keep the signed length, so a window that ends below where it began is never a
      // trough. Falling runs use the distance, and either must exceed 60.
      if ((falling ? std::abs(length) : length) <= 60) continue;
      const int low = std::min(windowStart, point.station), high = std::max(windowStart, point.station);
      int best = -1;
      // Peaks inside the window's station span compete in run order, and only a strictly higher
      // one takes over, so the earlier of equal values stays. A peak discarded by one trough takes
      // no part in later ones.
      for (size_t i = 0; i < peaks.size(); ++i) {
        if (discarded[i] || peaks[i].station < low || peaks[i].station > high) continue;
        if (best < 0 || peaks[i].wert > peaks[best].wert) {
          if (best >= 0) discarded[best] = true;
          best = static_cast<int>(i);
        } else {
          discarded[i] = true;
        }
      }
    }
    std::vector<Expected> expected;
    for (size_t i = 0; i < peaks.size(); ++i)
      if (!discarded[i]) expected.push_back(peaks[i]);
    // Variant 5 must give exactly the variant-1 peaks minus those discarded; ASSERT stops at the
    // first run that differs.
    c.variant = 5;
    ASSERT_EQ(Detect(c), expected) << "run " << run;
  }
}

TEST(PeakDetection, ProximityAndNeighbourCellsOfTheOlderRules) {
  // Variant 0 keeps only the higher of peaks 15 dm apart. It merges 30 and 50, which lie in
  // neighbouring 2-m cells, unless the low point at 40 separates them. Variant 2 with separation
  // value 10 keeps both, and equal values keep the earlier one.
  RunCases({
      {"15 dm apart", 0, Profile(0, 100, 0, {{30, 50}, {45, 60}}), 0, 100, 40, {{45, 60, 2}}},
      {"20 dm apart merge in neighbouring cells",
       0,
       Profile(0, 100, 10, {{30, 50}, {50, 60}}),
       0,
       100,
       40,
       {{50, 60, 2}}},
      {"20 dm apart separated by a low point",
       0,
       Profile(0, 100, 10, {{30, 50}, {40, 0}, {50, 60}}),
       0,
       100,
       40,
       {{30, 50, 1}, {50, 60, 2}}},
      {"separation value from the parameters",
       2,
       Profile(0, 100, 10, {{30, 50}, {50, 60}}),
       0,
       100,
       40,
       {{30, 50, 1}, {50, 60, 2}},
       10},
      {"the earlier wins on equal values",
       0,
       Profile(0, 100, 10, {{30, 60}, {50, 60}}),
       0,
       100,
       40,
       {{30, 60, 2}}},
      {"three close peaks",
       0,
       Profile(0, 200, 0, {{119, 70}, {121, 60}, {140, 80}}),
       0,
       200,
       40,
       {{119, 70, 3}, {140, 80, 4}}},
      // 121 falls to 119; the walk goes on with the pair after it, so 140 is never held
      // against 121 (which it lies 19 dm from and is lower than).
      {"the pair walk skips past a discarded peak",
       0,
       Profile(0, 200, 0, {{119, 70}, {121, 60}, {140, 50}}),
       0,
       200,
       40,
       {{119, 70, 3}, {140, 50, 1}}},
      {"variant 1 keeps close peaks",
       1,
       Profile(0, 100, 0, {{30, 50}, {45, 60}}),
       0,
       100,
       40,
       {{30, 50, 1}, {45, 60, 2}}},
      {"falling section merges neighbouring cells",
       0,
       Profile(100, 0, 10, {{70, 50}, {50, 60}}),
       100,
       0,
       40,
       {{50, 60, 2}}},
  });
}

TEST(PeakDetection, PagesComeFromTheLookup) {
  // This lookup replaces Detect's, so 500 falls on page 1 and 2500 on page 2.
  Case c{"pages", 1, Profile(0, 3000, 0, {{500, 80}, {2500, 80}}), 0, 3000, 40, {}};
  ErkennungsParameter parameter;
  parameter.seiteVonStation = [](int station) { return station < 2000 ? 1 : 2; };
  SectionPointFinder finder(c.points);
  const auto found = DetectPeaks(finder, 0, 3000, 40, parameter);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].seite, 1);
  EXPECT_EQ(found[1].seite, 2);
}

// Whatever order the stations have, a section gets its points in run order, as a walk
// over the whole run would give them.
TEST(PeakDetection, SectionPointsInRunOrder) {
  // Concatenating profiles gives runs whose stations turn back, repeat or restart lower.
  const auto joined = [](std::initializer_list<std::vector<MESSUNG>> parts) {
    std::vector<MESSUNG> points;
    for (const auto& part : parts) points.insert(points.end(), part.begin(), part.end());
    return points;
  };
  const std::vector<std::vector<MESSUNG>> runs = {
      Profile(0, 100, 0, {}),
      Profile(100, 0, 0, {}),
      joined({Profile(0, 50, 0, {}), Profile(60, 40, 0, {})}),
      joined({Profile(0, 30, 0, {}), Profile(30, 10, 0, {}), Profile(10, 60, 0, {})}),
      joined({Profile(50, 50, 0, {}), Profile(50, 50, 0, {}), Profile(20, 80, 0, {})}),
      {},
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    const SectionPointFinder finder(runs[r]);
    // Every half-open section [low, high), including empty ones where low equals high and ones
    // reaching past the run, must yield the same indices, in run order, as a plain walk over the
    // run.
    for (int low = -5; low <= 105; low += 5) {
      for (int high = low; high <= 110; high += 7) {
        std::vector<int> walked;
        for (size_t i = 0; i < runs[r].size(); ++i) {
          if (runs[r][i].station >= low && runs[r][i].station < high) walked.push_back(static_cast<int>(i));
        }
        ASSERT_EQ(finder.Find(low, high), walked) << "run " << r << " [" << low << ", " << high << ")";
      }
    }
  }
}

TEST(PeakDetection, StationRangesAsAnyOfTheRanges) {
  // Ranges may be reversed, overlapping, nested, adjacent or single stations. Both constructors
  // must agree with an inclusive check of each range at every station from -10 to 70.
  const std::vector<std::vector<std::pair<int, int>>> cases = {
      {},
      {{30, 20}},
      {{10, 20}, {15, 40}, {60, 50}},
      {{10, 50}, {20, 30}},         // nested
      {{10, 20}, {21, 30}},         // side by side
      {{40, 40}, {-5, 0}, {5, 5}},  // single stations
  };
  for (const auto& ranges : cases) {
    const StationRanges merged(ranges);
    BereichOhneErkennungListe list;
    for (const auto& [from, to] : ranges) list.append({from, to, QString()});
    const StationRanges fromList(list);
    for (int station = -10; station <= 70; ++station) {
      bool inside = false;
      for (const auto& [from, to] : ranges)
        inside = inside || (std::min(from, to) <= station && station <= std::max(from, to));
      EXPECT_EQ(merged.Contains(station), inside) << ranges.size() << " ranges, station " << station;
      EXPECT_EQ(fromList.Contains(station), inside) << ranges.size() << " ranges, station " << station;
    }
  }
}

TEST(PeakDetection, PeakRecordTakesOnlyTheValueOfAPoint) {
  // SetWert copies only the value of a point; the peak keeps its station 120, speed 40.0 and grade
  // 3.
  WERTEPAAR peak;
  peak.messung.station = 120;
  peak.messung.geschwindigkeit = 40.0;
  peak.p = 3;
  MESSUNG point;
  point.wert = 57;
  point.station = 999;
  point.geschwindigkeit = 80.0;
  peak.SetWert(point);
  EXPECT_EQ(peak.messung.wert, 57);
  EXPECT_EQ(peak.messung.station, 120);
  EXPECT_EQ(peak.messung.geschwindigkeit, 40.0);
  EXPECT_EQ(peak.p, 3);

  WERTEPAAR lower;
  lower.messung.wert = 56;
  // IsNotLowerThan compares values, so 57 is not lower than 56. After taking 57, the lower record
  // counts as not lower than an equal one.
  EXPECT_TRUE(peak.IsNotLowerThan(lower));
  EXPECT_FALSE(lower.IsNotLowerThan(peak));
  lower.SetWert(point);
  EXPECT_TRUE(lower.IsNotLowerThan(peak));
}
