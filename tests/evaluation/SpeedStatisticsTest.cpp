#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "SpeedReference.h"
#include "TestSupport.h"
#include "evaluation/Abschnitt.h"
#include "evaluation/SpeedStatistics.h"

namespace {

using Figures = std::array<QString, 3>;

Figures FiguresOf(const Abschnitt& section) {
  return {section.mittlereGeschwindigkeit, section.standardabweichung, section.varK};
}

Abschnitt Stretch(int first, int end) {
  Abschnitt section;
  section.ersterPunkt = first;
  section.endPunkt = end;
  section.mittlereGeschwindigkeit = "old";
  return section;
}

// Fills every stretch at once and each one on its own walk, and expects the same texts
// and point indexes.
void ExpectWalkFigures(const std::vector<MESSUNG>& points, std::vector<Abschnitt> sections,
                       const std::string& what) {
  const SpeedStatistics statistics(points);
  std::vector<Abschnitt> walked = sections;
  for (Abschnitt& section : walked) statistics.Fill(section);
  std::vector<Abschnitt*> all;
  for (Abschnitt& section : sections) all.push_back(&section);
  statistics.FillAll(all);
  for (size_t j = 0; j < sections.size(); ++j) {
    ASSERT_EQ(FiguresOf(sections[j]), FiguresOf(walked[j]))
        << what << ": stretch " << walked[j].ersterPunkt << ".." << walked[j].endPunkt;
    ASSERT_EQ(sections[j].ersterPunkt, walked[j].ersterPunkt) << what;
    ASSERT_EQ(sections[j].endPunkt, walked[j].endPunkt) << what;
  }
}

std::vector<MESSUNG> Points(int count, const std::function<double(int)>& speedAt) {
  std::vector<MESSUNG> points(count);
  for (int i = 0; i < count; ++i) {
    points[i].station = i;
    points[i].geschwindigkeit = speedAt(i);
  }
  return points;
}

std::vector<Abschnitt> RandomStretches(std::mt19937& random, int points, int count) {
  std::vector<Abschnitt> sections;
  for (int j = 0; j < count; ++j) {
    const int first = static_cast<int>(random() % (points + 40)) - 20;
    // Mostly long stretches, some short ones and some backwards.
    const int length = static_cast<int>(random() % 4 == 0 ? random() % 300 : 200 + random() % (points + 200));
    sections.push_back(Stretch(first, random() % 10 == 0 ? first - length : first + length));
  }
  return sections;
}

}  // namespace

// The running sums give the figures of the walk in point order, to the printed decimal,
// also where a mean or deviation lies on or next to a rounding boundary of the print.
TEST(SpeedStatistics, RunningSumsGiveTheFiguresOfTheWalk) {
  struct Run {
    const char* what;
    std::function<double(std::mt19937&, int)> speed;
  };
  const Run runs[] = {
      {"speeds with one decimal, some points without",
       [](std::mt19937& r, int) {
         return r() % 10 == 0 ? -1.0 : std::round((20 + r() % 1000 / 10.0) * 10) / 10;
       }},
      // Few distinct speeds put many means exactly on a half of the last printed decimal.
      {"means on halves", [](std::mt19937& r, int) { return 50.0 + r() % 2 / 10.0; }},
      {"means near halves", [](std::mt19937& r, int) { return 50.0 + r() % 4 * 0.05; }},
      {"equal speeds", [](std::mt19937&, int) { return 60.0; }},
      {"mostly standing still", [](std::mt19937& r, int) { return r() % 50 == 0 ? 0.1 : 0.0; }},
      {"no speeds", [](std::mt19937&, int) { return -1.0; }},
      {"any double", [](std::mt19937& r, int) { return std::uniform_real_distribution<double>(0, 300)(r); }},
      {"huge and tiny speeds",
       [](std::mt19937& r, int i) { return i % 97 == 0   ? 1e300
                                           : i % 89 == 0 ? 1e-300
                                                         : 40.0 + r() % 7; }},
  };
  for (const Run& run : runs) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      std::mt19937 random(seed);
      const int count = 3000 + static_cast<int>(random() % 2000);
      const std::vector<MESSUNG> points = Points(count, [&](int i) { return run.speed(random, i); });
      ExpectWalkFigures(points, RandomStretches(random, count, 300), run.what);
    }
  }
}

// Sections whose starts alternate between two stations overlap one another; each pair
// of them gives the figures of its own walk.
TEST(SpeedStatistics, OverlappingSectionsGiveTheFiguresOfTheWalk) {
  std::mt19937 random(17);
  const std::vector<MESSUNG> points = Points(5000, [&](int) { return 30.0 + random() % 300 / 10.0; });
  std::vector<Abschnitt> sections;
  for (int j = 0; j < 200; ++j) sections.push_back(j % 2 == 0 ? Stretch(0, 4000) : Stretch(4000, 0));
  for (int j = 0; j < 200; ++j) sections.push_back(Stretch(j, 4000 + j));
  ExpectWalkFigures(points, sections, "overlapping");
}

// The stations of sections map to point indexes and the sections get the figures of
// their points, all sections at once. Station i is point i here, so a station inside the
// run is its own index; one beyond it stands for the run's end the section runs to.
TEST(SpeedStatistics, FillForStationsMapsStationsAndFillsEverySection) {
  std::mt19937 random(5);
  constexpr int kPoints = 4000;
  const std::vector<MESSUNG> points = Points(kPoints, [&](int) { return 30.0 + random() % 300 / 10.0; });
  std::vector<Abschnitt> sections;
  for (int j = 0; j < 100; ++j) {
    Abschnitt section;
    section.von = j % 2 == 0 ? 0 : 2500;
    section.bis = j % 2 == 0 ? 2500 : 0;
    sections.push_back(section);
  }
  for (int j = 0; j < 100; ++j) {
    Abschnitt section;
    section.von = static_cast<int>(random() % 4400) - 200;
    section.bis = static_cast<int>(random() % 4400) - 200;
    section.mittlereGeschwindigkeit = "old";
    sections.push_back(section);
  }
  SpeedStatistics::FillForStations(points, sections);

  const auto indexOf = [](int station) { return station >= 0 && station < kPoints ? station : -1; };
  int filled = 0;
  for (const Abschnitt& section : sections) {
    const std::string where = std::to_string(section.von) + ".." + std::to_string(section.bis);
    int first = indexOf(section.von);
    int end = indexOf(section.bis);
    if (section.von < section.bis && end < 0) end = kPoints;
    if (section.von >= section.bis && first < 0) first = 0;
    EXPECT_EQ(section.ersterPunkt, first) << where;
    EXPECT_EQ(section.endPunkt, end) << where;
    if (first < 0 || end < 0) {
      EXPECT_EQ(FiguresOf(section), (Figures{"", "", ""})) << where;
      continue;
    }
    // A section whose end comes before its start holds no points.
    ExpectTwoPassFigures(section, points, first, end);
    if (!section.mittlereGeschwindigkeit.isEmpty()) ++filled;
  }
  EXPECT_GT(filled, 80);
}
