#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "SpeedReference.h"
#include "TestSupport.h"
#include "app/Conversions.h"
#include "evaluation/AbschnittListe.h"
#include "evaluation/AutoAbschnitte.h"
#include "evaluation/SpeedStatistics.h"
#include "run/MessFahrtDaten.h"

namespace {

struct Punkt {
  int station;
  double speed = -1.0;
  int breite = 0;
  int grenzwert = -1;
};

void Fill(CMessFahrtDaten& run, const std::vector<Punkt>& punkte) {
  std::vector<MESSUNG> points;
  for (const Punkt& p : punkte) {
    MESSUNG point;
    point.station = p.station;
    point.geschwindigkeit = p.speed;
    point.breite = p.breite;
    point.grenzwert = p.grenzwert;
    points.push_back(point);
  }
  run.SetAllPoints(std::move(points));
  run.ResetRangeAndRebuild();
}

// Stations 0, 10, 20, ... with the given speeds.
void FillSpeeds(CMessFahrtDaten& run, const std::vector<double>& speeds) {
  std::vector<Punkt> punkte;
  for (size_t i = 0; i < speeds.size(); ++i) punkte.push_back({static_cast<int>(i) * 10, speeds[i]});
  Fill(run, punkte);
}

QString Group(int start, int limit = 0) {
  Abschnitt section;
  section.von = start;
  section.grenzwert = limit;
  return u'[' + section.ToString() + u']';
}

std::vector<std::pair<int, int>> Stretches(const AbschnittListe& list) {
  std::vector<std::pair<int, int>> result;
  for (const Abschnitt& section : list.Sections()) result.emplace_back(section.von, section.bis);
  return result;
}

using Stats = std::array<QString, 3>;
Stats StatsOf(const Abschnitt& section) {
  return {section.mittlereGeschwindigkeit, section.standardabweichung, section.varK};
}

}  // namespace

TEST(AbschnittListe, ParsingAndNormalisation) {
  using S = std::vector<std::pair<int, int>>;
  struct Case {
    const char* what;
    QString text;
    int runStart, runEnd;
    S sections;
    std::vector<int> limits;
  };
  const Case cases[] = {
      {"empty value", "", 0, 1000, {}, {}},
      {"an empty group hides the groups behind it",
       Group(0, 40) + "[]" + Group(500, 50),
       0,
       1000,
       {{0, 1000}},
       {40}},
      {"zero-length section on a rising run is removed",
       Group(0, 40) + Group(500, 41) + Group(500, 42),
       0,
       1000,
       {{0, 500}, {500, 1000}},
       {40, 42}},
      {"start below a narrowed range is raised",
       Group(0, 40) + Group(600, 41),
       200,
       1000,
       {{200, 600}, {600, 1000}},
       {40, 41}},
      {"two starts below the range: the first one vanishes",
       Group(0, 40) + Group(100, 41) + Group(500, 42),
       200,
       1000,
       {{200, 500}, {500, 1000}},
       {41, 42}},
      {"falling run keeps zero length and lowers starts",
       Group(1100, 40) + Group(1000, 41),
       1000,
       0,
       {{1000, 1000}, {1000, 0}},
       {40, 41}},
      {"start beyond the narrowed end runs backwards",
       Group(0) + Group(500) + Group(800),
       0,
       700,
       {{0, 500}, {500, 700}, {800, 700}},
       {0, 0, 0}},
      {"text outside groups is ignored", "x" + Group(0, 40) + "y", 0, 100, {{0, 100}}, {40}},
  };
  for (const Case& c : cases) {
    AbschnittListe list;
    list.FromString(c.text, c.runStart, c.runEnd);
    EXPECT_EQ(Stretches(list), c.sections) << c.what;
    for (int i = 0; i < list.GetCount() && i < static_cast<int>(c.limits.size()); ++i) {
      EXPECT_EQ(list.GetAt(i).grenzwert, c.limits[i]) << c.what << " #" << i;
    }
    EXPECT_EQ(list.IsAscending(), c.runStart < c.runEnd) << c.what;
    // The written text reads back to the same list.
    AbschnittListe again;
    again.FromString(list.ToString(), c.runStart, c.runEnd);
    EXPECT_EQ(again.ToString(), list.ToString()) << c.what;
    EXPECT_EQ(Stretches(again), c.sections) << c.what;
  }
}

TEST(AbschnittListe, EmptyListWritesAnEmptyText) {
  AbschnittListe list;
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.ToString(), "");
  list.FromString(Group(0) + Group(100), 0, 200);
  ASSERT_EQ(list.GetCount(), 2);
  // Parsing again replaces the list.
  list.FromString(Group(50), 0, 200);
  EXPECT_EQ(Stretches(list), (std::vector<std::pair<int, int>>{{50, 200}}));
}

TEST(AbschnittListe, IsStationEvaluated) {
  AbschnittListe list;
  list.FromString("[0|300||10|||1][100|300||10|||0][300|300||10|||1]", 0, 500);
  const std::pair<int, bool> cases[] = {{-5, true},   {0, true},   {99, true},  {100, false},
                                        {299, false}, {300, true}, {499, true}, {600, true}};
  for (const auto& [station, evaluated] : cases) {
    EXPECT_EQ(list.IsStationEvaluated(station), evaluated) << station;
    EXPECT_EQ(BewertungsTest(list).IsStationEvaluated(station), evaluated) << station;
  }
}

// The prepared test must answer like the plain walk over the sections, also for lists
// that are not normalised: overlapping, backwards and zero-length sections.
TEST(AbschnittListe, PreparedTestAnswersLikeThePlainWalk) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> station(-50, 250);
  for (int round = 0; round < 200; ++round) {
    AbschnittListe list;
    const int count = round % 7;
    for (int i = 0; i < count; ++i) {
      Abschnitt section;
      section.von = station(random);
      section.bis = random() % 4 == 0 ? section.von : station(random);
      section.bewerten = random() % 2 == 0;
      list.Add(section);
    }
    const BewertungsTest test(list);
    for (int s = -60; s <= 260; ++s) {
      ASSERT_EQ(test.IsStationEvaluated(s), list.IsStationEvaluated(s))
          << "round " << round << " station " << s;
    }
  }
}

TEST(SpeedStatistics, MeanDeviationAndVarK) {
  struct Case {
    const char* what;
    std::vector<double> speeds;
    Stats expected;
  };
  const Case cases[] = {
      {"three speeds", {50, 52, 54}, {"52.0", "2.0", "3.8"}},
      {"points without speed do not count", {-1, 50, -1, 52, 54, -1}, {"52.0", "2.0", "3.8"}},
      {"one speed is not enough", {-1, 50, -1}, {"", "", ""}},
      {"speeds that sum to 0", {0, 0, 0}, {"", "", ""}},
      {"equal speeds", {60, 60, 60, 60}, {"60.0", "0.0", "0.0"}},
      {"an overflowing speed is left out", {50, HUGE_VAL, 52, 54}, {"52.0", "2.0", "3.8"}},
      // The mean is the sum of the speeds in point order divided by their count, printed
      // with one decimal: a mean that lies on a half rounds as that quotient does.
      {"mean on a half, rounded up", {72.2, 66.1, 75.8, 56.1}, {"67.6", "8.6", "12.8"}},
      {"mean on a half, rounded down", {99.9, 37.1, 34.6, 81.8}, {"63.3", "32.6", "51.5"}},
      {"another mean on a half", {30.2, 64.2, 44.2, 40}, {"44.7", "14.3", "32.0"}},
  };
  for (const Case& c : cases) {
    CMessFahrtDaten run;
    FillSpeeds(run, c.speeds);
    Abschnitt whole;
    whole.mittlereGeschwindigkeit = "old";
    ComputeSpeedStatsAll(run, whole, nullptr);
    EXPECT_EQ(StatsOf(whole), c.expected) << c.what;
    EXPECT_EQ(whole.ersterPunkt, 0) << c.what;
    EXPECT_EQ(whole.endPunkt, static_cast<int>(c.speeds.size())) << c.what;
  }
}

TEST(SpeedStatistics, PointIndexesAreClamped) {
  CMessFahrtDaten run;
  FillSpeeds(run, {50, 52, 54});
  Abschnitt section;
  section.ersterPunkt = -4;
  section.endPunkt = 99;
  ComputeSpeedStats(run, section, nullptr);
  EXPECT_EQ(section.ersterPunkt, 0);
  EXPECT_EQ(section.endPunkt, 3);
  EXPECT_EQ(section.mittlereGeschwindigkeit, "52.0");
  section.ersterPunkt = 2;
  section.endPunkt = 1;
  ComputeSpeedStats(run, section, nullptr);
  EXPECT_EQ(section.mittlereGeschwindigkeit, "");
}

// The whole-run statistics with the section list leave out points of sections that are
// not evaluated.
TEST(SpeedStatistics, SectionsNotEvaluatedDoNotCount) {
  CMessFahrtDaten run;
  FillSpeeds(run, {50, 52, 54, 90, 95, 99});  // stations 0 .. 50
  AbschnittListe list;
  list.FromString("[0|300||10|||1][30|300||10|||0]", 0, 51);
  Abschnitt whole;
  ComputeSpeedStatsAll(run, whole, &list);
  EXPECT_EQ(StatsOf(whole), (Stats{"52.0", "2.0", "3.8"}));
  ComputeSpeedStatsAll(run, whole, nullptr);
  EXPECT_EQ(whole.mittlereGeschwindigkeit, "73.3");
}

TEST(SpeedStatistics, StationsMapToPointIndexes) {
  CMessFahrtDaten run;
  FillSpeeds(run, {50, 52, 54, 56, 58});  // stations 0, 10, 20, 30, 40
  struct Case {
    int start, end;
    int first, endIndex;
    const char* mean;
  };
  const Case cases[] = {
      {0, 20, 0, 2, "51.0"},    // end index exclusive: the point at 20 belongs to the next section
      {20, 41, 2, 5, "56.0"},   // a rising section's end beyond the points runs to the last point
      {5, 25, 0, 2, "51.0"},    // stations between points take the pair's first point
      {100, 200, -1, 5, ""},    // a rising section wholly beyond the points has no statistics
      {100, 20, 0, 2, "51.0"},  // a backwards section's start beyond the points counts from point 0
      {30, 10, 3, 1, ""},       // backwards over the points: nothing lies between
  };
  for (const Case& c : cases) {
    Abschnitt section;
    section.von = c.start;
    section.bis = c.end;
    section.mittlereGeschwindigkeit = "old";
    ComputeSpeedStatsForStations(run, section);
    EXPECT_EQ(section.ersterPunkt, c.first) << c.start << ".." << c.end;
    EXPECT_EQ(section.endPunkt, c.endIndex) << c.start << ".." << c.end;
    EXPECT_EQ(section.mittlereGeschwindigkeit, c.mean) << c.start << ".." << c.end;
  }
}

TEST(SpeedStatistics, TooFewPointsKeepTheTexts) {
  CMessFahrtDaten run;
  FillSpeeds(run, {50});
  Abschnitt section;
  section.von = 0;
  section.bis = 10;
  section.mittlereGeschwindigkeit = "kept";
  ComputeSpeedStatsForStations(run, section);
  EXPECT_EQ(section.mittlereGeschwindigkeit, "kept");
  AbschnittListe list;
  list.Add(section);
  list.ComputeSpeedStatsForStations(run);
  EXPECT_EQ(list.GetAt(0).mittlereGeschwindigkeit, "kept");
}

namespace {

// The mapping as a walk over the point pairs, one station at a time.
int WalkToIndex(const std::vector<MESSUNG>& points, int station) {
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i) {
    const int here = points[i].station;
    if (here == station) return i;
    if (i + 1 == n) break;
    const int next = points[i + 1].station;
    if (next == station) return i + 1;
    if (std::min(here, next) <= station && station <= std::max(here, next)) return i;
  }
  return -1;
}

}  // namespace

// Stations of real runs go back and forth and repeat; the one-pass mapping must find
// the same point as the walk for every station.
TEST(SpeedStatistics, OnePassMappingMatchesTheWalk) {
  std::mt19937 random(11);
  for (int round = 0; round < 100; ++round) {
    std::vector<MESSUNG> points(2 + round % 30);
    int station = static_cast<int>(random() % 100);
    for (MESSUNG& point : points) {
      station += static_cast<int>(random() % 21) - 6;
      point.station = station;
    }
    std::vector<int> queries;
    for (int q = -20; q < 400; q += 3) queries.push_back(q);
    const std::vector<int> found = FindPointIndexes(points, queries);
    for (size_t q = 0; q < queries.size(); ++q) {
      ASSERT_EQ(found[q], WalkToIndex(points, queries[q])) << "round " << round << " station " << queries[q];
    }
  }
}

// Long runs and ranges far from the start, filled all at once so that long ranges take
// their figures from the running sums, give what two passes in long double give, to the
// printed decimal.
TEST(SpeedStatistics, LongRangesAgreeWithTwoPasses) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> speed(20.0, 120.0);
  std::vector<MESSUNG> points(20000);
  for (MESSUNG& point : points)
    point.geschwindigkeit = random() % 10 == 0 ? -1.0 : std::round(speed(random) * 10) / 10;
  std::vector<std::pair<int, int>> ranges(300);
  std::vector<Abschnitt> sections(ranges.size());
  std::vector<Abschnitt*> all;
  for (size_t j = 0; j < ranges.size(); ++j) {
    auto& [first, end] = ranges[j];
    first = static_cast<int>(random() % points.size());
    end = static_cast<int>(random() % points.size());
    if (first > end) std::swap(first, end);
    sections[j].ersterPunkt = first;
    sections[j].endPunkt = end;
    all.push_back(&sections[j]);
  }
  SpeedStatistics(points).FillAll(all);

  int longRanges = 0;
  for (size_t j = 0; j < ranges.size(); ++j) {
    const auto [first, end] = ranges[j];
    if (end - first >= 1000) ++longRanges;
    ExpectTwoPassFigures(sections[j], points, first, end);
  }
  EXPECT_GT(longRanges, 200) << "most ranges are long enough for the running sums";
}

TEST(AutoAbschnitte, OneSectionPerStretchOfEqualWidthAndLimit) {
  CMessFahrtDaten run;
  Fill(run, {{0, 50, 350}, {10, 52, 350}, {20, 54, 400}, {30, 60, 400}, {40, 70, 400}});
  Abschnitt whole;
  AbschnittListe list;
  list.Add(Abschnitt());  // emptied first
  BuildAutoAbschnitte(run, whole, list);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetLaufAnfang(), 0);
  EXPECT_EQ(list.GetLaufEnde(), 41);
  EXPECT_EQ(Stretches(list), (std::vector<std::pair<int, int>>{{0, 20}, {20, 41}}));
  EXPECT_EQ(list.GetAt(0).breite, 350);
  EXPECT_EQ(list.GetAt(1).breite, 400);
  EXPECT_EQ(list.GetAt(0).grenzwert, -1);  // no point limits: the document puts the run limit in
  EXPECT_EQ(list.GetAt(0).GetGrenzwertText(), "");
  // The statistics cover indexes 0 to 2 and 2 to 4: the first point of the next stretch is included.
  EXPECT_EQ(list.GetAt(0).ersterPunkt, 0);
  EXPECT_EQ(list.GetAt(0).endPunkt, 3);
  EXPECT_EQ(StatsOf(list.GetAt(0)), (Stats{"52.0", "2.0", "3.8"}));
  EXPECT_EQ(list.GetAt(1).ersterPunkt, 2);
  EXPECT_EQ(list.GetAt(1).endPunkt, 5);
  EXPECT_EQ(list.GetAt(1).mittlereGeschwindigkeit, "61.3");
  EXPECT_EQ(whole.mittlereGeschwindigkeit, "57.2");
  EXPECT_EQ(list.ToString(), "[0|350||10|||1||52.0|2.0|3.8][20|400||10|||1||61.3|8.1|13.2]");
}

TEST(AutoAbschnitte, Variants) {
  struct Case {
    const char* what;
    std::vector<Punkt> punkte;
    std::vector<std::pair<int, int>> sections;
    int runStart, runEnd;
  };
  const Case cases[] = {
      {"only the last point differs", {{0, -1, 350}, {10, -1, 350}, {20, -1, 400}}, {{0, 21}}, 0, 21},
      {"a point limit opens a section",
       {{0, -1, 350, 40}, {10, -1, 350, 50}, {20, -1, 350, 50}},
       {{0, 10}, {10, 21}},
       0,
       21},
      {"falling run: starts one beyond",
       {{40, -1, 350}, {30, -1, 350}, {20, -1, 400}, {10, -1, 400}},
       {{41, 21}, {21, 10}},
       41,
       10},
      {"one point", {{50, -1, 300}}, {{51, 50}}, 51, 50},
  };
  for (const Case& c : cases) {
    CMessFahrtDaten run;
    Fill(run, c.punkte);
    Abschnitt whole;
    AbschnittListe list;
    BuildAutoAbschnitte(run, whole, list);
    EXPECT_EQ(Stretches(list), c.sections) << c.what;
    EXPECT_EQ(list.GetLaufAnfang(), c.runStart) << c.what;
    EXPECT_EQ(list.GetLaufEnde(), c.runEnd) << c.what;
  }
}

TEST(AutoAbschnitte, NoPoints) {
  CMessFahrtDaten run;
  Abschnitt whole;
  whole.von = 99;
  whole.mittlereGeschwindigkeit = "old";
  AbschnittListe list;
  list.Add(Abschnitt());
  BuildAutoAbschnitte(run, whole, list);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(whole.ToString(), Abschnitt().ToString());
}

TEST(AbschnittListe, EditingRecomputesTheStatistics) {
  CMessFahrtDaten run;
  FillSpeeds(run, {50, 52, 54, 80, 90, 100});  // stations 0 .. 50
  AbschnittListe list;
  list.FromString(Group(0), 0, 51);
  list.ComputeSpeedStatsForStations(run);
  EXPECT_EQ(list.GetAt(0).mittlereGeschwindigkeit, "71.0");

  Abschnitt second;
  second.von = 30;
  list.InsertAt(run, 5, second);  // beyond the count: appended
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(0).bis, 30);
  EXPECT_EQ(StatsOf(list.GetAt(0)), (Stats{"52.0", "2.0", "3.8"}));
  EXPECT_EQ(list.GetAt(1).mittlereGeschwindigkeit, "90.0");

  list.SetAt(run, 1, "40|300||10|||0");
  EXPECT_EQ(list.GetAt(0).bis, 40);
  EXPECT_EQ(list.GetAt(0).mittlereGeschwindigkeit, "59.0");
  EXPECT_FALSE(list.GetAt(1).bewerten);

  list.SetAt(run, 7, "0");  // outside the list: nothing happens
  list.RemoveAt(run, -1);
  EXPECT_EQ(list.GetCount(), 2);

  list.RemoveAt(run, 1);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0).bis, 51);
  EXPECT_EQ(list.GetAt(0).mittlereGeschwindigkeit, "71.0");
}

// A run whose lane width changes every other point gets a section per two points;
// reading the sections and their statistics back must stay linear in the number of points.
TEST(AbschnittListe, ManySectionsOnALongRun) {
  constexpr int kPoints = 100000;
  std::vector<Punkt> punkte;
  for (int i = 0; i < kPoints; ++i) punkte.push_back({i * 10, 50.0 + i % 3, 300 + (i / 2) % 2});
  CMessFahrtDaten run;
  Fill(run, punkte);
  Abschnitt whole;
  AbschnittListe automatic;
  BuildAutoAbschnitte(run, whole, automatic);
  ASSERT_EQ(automatic.GetCount(), kPoints / 2);

  AbschnittListe list;
  list.FromString(automatic.ToString(), run.GetVon(), run.GetBis());
  list.ComputeSpeedStatsForStations(run);
  EXPECT_EQ(Stretches(list), Stretches(automatic));
  // Read back, a section's statistics cover its own two points only.
  EXPECT_EQ(StatsOf(list.GetAt(0)), (Stats{"50.5", "0.7", "1.4"}));
  Abschnitt all;
  ComputeSpeedStatsAll(run, all, &list);
  EXPECT_EQ(all.mittlereGeschwindigkeit, "51.0");
}
