#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "run/AbschnittsDaten.h"

namespace {

// Sections as the editing state builds them: each ends where the next begins.
std::vector<ABSCHNITT> Sections(const std::vector<int>& starts, int end) {
  std::vector<ABSCHNITT> records;
  for (size_t i = 0; i < starts.size(); ++i) {
    ABSCHNITT record;
    record.start = starts[i];
    record.ende = i + 1 < starts.size() ? starts[i + 1] : end;
    record.breite = 100 * static_cast<int>(i + 1);
    records.push_back(record);
  }
  return records;
}

// The query as the editing state defines it: one pass over the starts of sections 2 to n.
std::pair<int, int> Reference(const std::vector<ABSCHNITT>& records, int station) {
  const int n = static_cast<int>(records.size());
  const bool rising = records.front().start < records.back().ende;
  for (int i = 1; i < n; ++i) {
    const int s = records[i].start;
    if ((rising && s >= station) || (!rising && station >= s)) return {i, records[i - 1].breite};
  }
  return {n, records[n - 1].breite};
}

std::pair<int, int> Found(const AbschnittNummern& nummern, int station) {
  int nummer = -7, breite = -7;
  nummern.Find(station, nummer, breite);
  return {nummer, breite};
}

}  // namespace

TEST(AbschnittNummern, AnswersAsTheEditingStateDoes) {
  struct Layout {
    const char* name;
    std::vector<int> starts;
    int end;
  };
  const Layout layouts[] = {
      {"one section", {100}, 600},
      {"rising", {100, 300, 450, 451}, 600},
      {"falling", {600, 300, 200}, 100},
      // Starts out of order, as a hand-edited stored text may hold them.
      {"rising, starts out of order", {0, 400, 200, 500, 300}, 600},
      {"falling, starts out of order", {600, 200, 400, 100}, 0},
      {"equal starts", {100, 300, 300, 300}, 600},
  };
  for (const Layout& layout : layouts) {
    const std::vector<ABSCHNITT> records = Sections(layout.starts, layout.end);
    const AbschnittNummern nummern(records);
    for (int station = -50; station <= 700; ++station) {
      ASSERT_EQ(Found(nummern, station), Reference(records, station)) << layout.name << " at " << station;
    }
  }
}

TEST(AbschnittNummern, Boundaries) {
  const AbschnittNummern falling(Sections({600, 300}, 100));
  EXPECT_EQ(Found(falling, 450), std::make_pair(1, 100));
  EXPECT_EQ(Found(falling, 300), std::make_pair(1, 100));
  EXPECT_EQ(Found(falling, 299), std::make_pair(2, 200));
  const AbschnittNummern rising(Sections({100, 300}, 600));
  EXPECT_EQ(Found(rising, 300), std::make_pair(1, 100));
  EXPECT_EQ(Found(rising, 301), std::make_pair(2, 200));
  EXPECT_EQ(Found(rising, 50), std::make_pair(1, 100));
  EXPECT_EQ(Found(rising, 9999), std::make_pair(2, 200));
  // No section at all: a section number that reads nothing outside the list.
  EXPECT_EQ(Found(AbschnittNummern({}), 100), std::make_pair(1, 0));
}

TEST(ABSCHNITT, LowAndHighWhicheverWayItRuns) {
  ABSCHNITT record;
  record.start = 600;
  record.ende = 100;
  EXPECT_EQ(record.GetLow(), 100);
  EXPECT_EQ(record.GetHigh(), 600);
  ABSCHNITT copy = record;
  copy.start = 50;
  EXPECT_EQ(copy.GetLow(), 50);
  EXPECT_EQ(copy.GetHigh(), 100);
}
