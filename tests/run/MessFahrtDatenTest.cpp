/*
 * Tests for CMessFahrtDaten and MESSUNG. They cover value conversions, how an Anpassung string and
 * mirroring renumber stations, the full range and the displayed range, corrections that change
 * only the displayed points, per-line access to the raw file text, and speed counting. The helpers
 * build small IMEXPORT001 runs from station lists. Further helpers read back the stations of all
 * points, or of the points that fall inside the current range. Most tests load one run, call one
 * setter or step, and compare the station or value lists.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <vector>

#include "MarkerFiles.h"
#include "RawLines.h"
#include "TestSupport.h"
#include "run/MessFahrtDaten.h"

namespace {

// A run of IMEXPORT001 points at the given stations (dm); values count up from 1 mm.
// With speed, every point gets 50 km/h, as a run file with a speed column gives it.
void LoadStations(CMessFahrtDaten& run, const std::vector<int>& stations, bool withSpeed = false) {
  // The header line declares ';' as the field separator, and the "***" lines enclose the records.
  // The last "***" must be present, or the run is declined.
  QByteArray text = "IMEXPORT001 FELDTRENNER=;\r\n***\r\n";
  int mm = 1;
  for (int dm : stations)
    text += QByteArray::number(mm++) + ";" + QByteArray::number(dm / 10000.0, 'f', 4) + ";3.5;\r\n";
  text += "***\r\n";
  run.LoadFromBytes(text);
  ASSERT_TRUE(run.IsLoaded());
  // The record format written here has no speed field, so speeds are set afterwards on the stored
  // points.
  if (!withSpeed) return;
  std::vector<MESSUNG> points = run.GetAllPoints();
  for (MESSUNG& point : points) point.geschwindigkeit = 50.0;
  run.SetAllPoints(std::move(points));
  // Rebuilding after SetAllPoints lets the displayed points and the speed count see the new
  // speeds. The speed tests below depend on this.
  run.ResetRangeAndRebuild();
}

std::vector<int> AllStations(const CMessFahrtDaten& run) {
  std::vector<int> stations;
  for (const MESSUNG& p : run.GetAllPoints()) stations.push_back(p.station);
  return stations;
}

// Indexes 0 to GetCount()-1 cover only the points inside the current von/bis range, in file order.
std::vector<int> DisplayedStations(const CMessFahrtDaten& run) {
  std::vector<int> stations;
  for (int i = 0; i < run.GetCount(); ++i) stations.push_back(run.GetStation(i));
  return stations;
}

// Includes `to` when a step lands on it, and counts down for a negative step. For example,
// Range(2000, 1000, -10) gives 101 stations. A step of 0 never ends.
std::vector<int> Range(int from, int to, int step) {
  std::vector<int> r;
  for (int s = from; step > 0 ? s <= to : s >= to; s += step) r.push_back(s);
  return r;
}

}  // namespace

// wert holds tenths of a mm, rounded half away from zero: 1.25 gives 12.5, which becomes 13, and
// -1.25 gives -13, read back as -1.3. The limit is not rounded the same way: 0.57 mm gives 5, not
// 6.
TEST(Messung, ValueConversions) {
  MESSUNG p;
  p.SetWertMm(1.25);
  EXPECT_EQ(p.wert, 13);
  p.SetWertMm(-1.25);
  EXPECT_EQ(p.wert, -13);
  EXPECT_DOUBLE_EQ(p.GetWertMm(), -1.3);

  CMessFahrtDaten run;
  run.SetGrenzwertMm(0.57);
  EXPECT_EQ(run.GetGrenzwert(), 5);
  run.SetGrenzwertMm(4.3);
  EXPECT_EQ(run.GetGrenzwert(), 43);
}

// Blanks and tabs around the text are trimmed. Only a non-empty result sets bemerkung, so an
// all-blank comment leaves both fields empty.
TEST(Messung, CommentSetsTheRemarkOnlyWhenNotEmpty) {
  MESSUNG p;
  p.SetKommentar(
      W("  R\xC3\xBC"
        "ckbau \t"));
  EXPECT_EQ(p.kommentar, W("R\xFC"
                           "ckbau"));
  EXPECT_TRUE(p.bemerkung);
  MESSUNG q;
  q.SetKommentar("   ");
  EXPECT_FALSE(q.bemerkung);
  EXPECT_TRUE(q.kommentar.isEmpty());
}

// MergeMaxWert keeps the larger value. SetKorrigiert copies the station and adds the correction:
// -3 + 10 = 7.
TEST(Messung, MergeCorrectAndClamp) {
  MESSUNG a, b;
  a.wert = 5;
  b.wert = 7;
  a.MergeMaxWert(b);
  EXPECT_EQ(a.wert, 7);
  MESSUNG c;
  c.station = 42;
  c.wert = -3;
  MESSUNG d;
  d.SetKorrigiert(c, 10);
  EXPECT_EQ(d.wert, 7);
  EXPECT_EQ(d.station, 42);
  c.ClampNegativeToZero();
  EXPECT_EQ(c.wert, 0);
}

TEST(MessFahrtDaten, AdjustmentShiftsAndMirrors) {
  struct Case {
    const char* name;
    std::vector<int> stations;
    const char* anpassung;
    bool spiegeln;
    std::vector<int> expected;
    int shift;
  };
  // An Anpassung is "start;direction". The first point moves to start, and later points keep their
  // distances, going up for direction 1 and down otherwise. The shift is the old first station
  // minus the new one, for example 100 - (-20) = 120. With an empty string and mirroring, the
  // point order is reversed, the stations stay and the shift is 0.
  const Case cases[] = {
      {"rising kept rising", {1000, 1010, 1020}, "0;1", false, {0, 10, 20}, 1000},
      {"rising mirrored", {1000, 1010, 1020}, "500;0", false, {500, 490, 480}, 500},
      {"falling mirrored to rising", Range(2000, 1000, -10), "0;1", false, Range(0, 1000, 10), 2000},
      {"missing direction counts as falling", {0, 10, 20}, "100", false, {100, 90, 80}, -100},
      {"single point counts as falling", {70}, "5;1", false, {5}, 65},
      {"reversal alone", {0, 10, 30}, "", true, {30, 10, 0}, 0},
      {"signed start with blanks", {100, 110}, " -20;1", false, {-20, -10}, 120},
  };
  for (const Case& c : cases) {
    CMessFahrtDaten run;
    LoadStations(run, c.stations);
    run.SetAnpassung(c.anpassung);
    run.SetSpiegeln(c.spiegeln);
    run.ApplyAnpassung();
    EXPECT_EQ(AllStations(run), c.expected) << c.name;
    EXPECT_EQ(run.GetStationShift(), c.shift) << c.name;
  }
}

TEST(MessFahrtDaten, ReversalRecomputesTheRange) {
  CMessFahrtDaten run;
  LoadStations(run, {0, 10, 30});
  run.SetSpiegeln(true);
  run.ApplyAnpassung();
  // For a falling run, von is one above the first station and bis is the last station: 30 + 1 = 31
  // and 0.
  EXPECT_EQ(run.GetVon(), 31);
  EXPECT_EQ(run.GetBis(), 0);
}

TEST(MessFahrtDaten, FullRange) {
  struct Case {
    std::vector<int> stations;
    int von, bis;
  };
  // The end beyond the highest station is one dm past it, as in 1000 giving 1001. A single point
  // counts as falling, so it gives 51, 50. An empty run gives 1, 0 and overwrites the -7 inputs.
  const Case cases[] = {
      {Range(0, 1000, 10), 0, 1001}, {Range(1000, 0, -10), 1001, 0}, {{50}, 51, 50}, {{}, 1, 0}};
  for (const Case& c : cases) {
    CMessFahrtDaten run;
    if (!c.stations.empty()) LoadStations(run, c.stations);
    int von = -7, bis = -7;
    run.GetFullRange(von, bis);
    EXPECT_EQ(von, c.von);
    EXPECT_EQ(bis, c.bis);
  }
}

TEST(MessFahrtDaten, DisplayedRangeIsInclusiveAndCorrected) {
  CMessFahrtDaten run;
  LoadStations(run, {90, 100, 150, 200, 201});
  // Both ends are inclusive here, so 100 and 200 are shown and 90 and 201 are not. The first shown
  // point is the second loaded one, so it has value 2 mm, which is wert 20.
  run.SetMessstellenVonBis(100, 200);
  EXPECT_EQ(DisplayedStations(run), (std::vector<int>{100, 150, 200}));
  EXPECT_EQ(run.GetMessung(0).wert, 20);
  run.SetMesswertkorrektur(-5);
  EXPECT_EQ(run.GetMessung(0).wert, 15);
  EXPECT_EQ(run.GetAllPoints()[1].wert, 20) << "the correction never changes all points";

  run.SetMessstellenVonBis(200, 100);  // falling range takes the same points
  EXPECT_EQ(DisplayedStations(run), (std::vector<int>{100, 150, 200}));
  EXPECT_FALSE(run.IsAscending());
}

TEST(MessFahrtDaten, DisplayedPointsFollowTheRunWhereverTheRangeFallsAndAfterAShift) {
  struct Case {
    const char* name;
    std::vector<int> stations;
    int von, bis, correction;
    std::vector<int> shown;
  };
  // In the gap case, points 50 and 60 lie outside 0 to 20 and are skipped, while 0, 10 and 20 stay
  // in file order.
  const Case cases[] = {
      {"one stretch", {0, 10, 20, 30}, 10, 20, 0, {10, 20}},
      {"a gap: points outside the range between points inside", {0, 50, 10, 60, 20}, 0, 20, 0, {0, 10, 20}},
      {"a corrected stretch", {0, 10, 20, 30}, 10, 20, 3, {10, 20}},
      {"nothing inside", {0, 10}, 100, 200, 0, {}},
  };
  for (const Case& c : cases) {
    CMessFahrtDaten run;
    LoadStations(run, c.stations);
    run.SetMessstellenVonBis(c.von, c.bis);
    run.SetMesswertkorrektur(c.correction);
    EXPECT_EQ(DisplayedStations(run), c.shown) << c.name;
    // A shift moves the displayed points once, with all points.
    run.ShiftStations(5);
    std::vector<int> shifted = c.shown;
    for (int& station : shifted) station += 5;
    EXPECT_EQ(DisplayedStations(run), shifted) << c.name;
    if (!c.shown.empty()) {
      // Loaded values are whole mm, so their wert is a multiple of 10 and the last digit is the
      // correction alone: 20 + 3 = 23, which gives 3.
      EXPECT_EQ(run.GetMessung(0).wert % 10, c.correction) << c.name;
    }
  }
}

TEST(MessFahrtDaten, GettersOutOfRangeGiveDefaults) {
  CMessFahrtDaten run;
  LoadStations(run, {10, 20});
  run.ResetRangeAndRebuild();
  EXPECT_EQ(run.GetStation(2), 0);
  EXPECT_FALSE(run.HasBemerkung(5));
  EXPECT_TRUE(run.GetKommentar(5).isEmpty());
  // An index past the count gives -1 for the limit and the speed, while station getters give 0.
  const MESSUNG none = run.GetMessung(9);
  EXPECT_EQ(none.grenzwert, -1);
  EXPECT_DOUBLE_EQ(none.geschwindigkeit, -1.0);
  int station = 1, before = 1;
  QString comment;
  // Both outputs are set to 0, not left at their input of 1.
  run.GetStationUndAusgangsstation(7, station, before, comment);
  EXPECT_EQ(station, 0);
  EXPECT_EQ(before, 0);
}

TEST(MessFahrtDaten, StationBeforeShiftFollowsTheDisplayedPoint) {
  CMessFahrtDaten run;
  LoadStations(run, {1000, 1010, 1020, 1030});
  run.SetAnpassung("0;1");
  run.ApplyAnpassung();
  run.SetMessstellenVonBis(10, 20);
  for (int i = 0; i < run.GetCount(); ++i) {
    int station = 0, before = 0;
    QString comment;
    run.GetStationUndAusgangsstation(i, station, before, comment);
    EXPECT_EQ(station, run.GetStation(i));
    // "0;1" shifted every station down by 1000, so the station before the shift is the displayed
    // station + 1000.
    EXPECT_EQ(before, station + 1000);
  }
}

TEST(MessFahrtDaten, ShiftMovesPointsAndRange) {
  CMessFahrtDaten run;
  LoadStations(run, {0, 10});
  run.ResetRangeAndRebuild();
  run.ShiftStations(100);
  EXPECT_EQ(AllStations(run), (std::vector<int>{100, 110}));
  EXPECT_EQ(DisplayedStations(run), (std::vector<int>{100, 110}));
  EXPECT_EQ(run.GetVon(), 100);
  // bis follows the one-past-the-end rule: 110 + 1 = 111.
  EXPECT_EQ(run.GetBis(), 111);
}

TEST(MessFahrtDaten, ReverseDirectionKeepsTheSpan) {
  CMessFahrtDaten run;
  LoadStations(run, {100, 150, 400});
  run.ReverseDirection();
  // The values come back in reverse order, and the distances between neighbouring stations reverse
  // from 50, 250 to 250, 50. The span of 300 is kept.
  EXPECT_EQ(AllStations(run), (std::vector<int>{-100, 150, 200}));
  const std::vector<int> values{3, 2, 1};
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(run.GetAllPoints()[i].wert, values[i] * 10);
}

// The viewer asks for one raw line at a time: each must be the line the whole list holds,
// across the runs of header texts and records of a marker file, and after another file was
// read into the same run.
TEST(MessFahrtDaten, EachRawLineIsTheLineOfTheFileReadLast) {
  const auto fixture = [](const char* name) {
    QFile file(QStringLiteral(RILVAN_FIXTURES "/") + QLatin1String(name));
    // An unreadable fixture gives empty bytes, and the load assertion below then fails for that
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {
      {"IMEXPORT001", QByteArray(kSmallImexport)},
      {"PM01BS02", SmallPm01bs02()},
      {"PM01BS01", fixture("pm01bs01.txt")},
      {"street and start km", fixture("strasse_startkm.txt")},
  };
  const auto expectLinesOf = [](const CMessFahrtDaten& run, const QStringList& lines, const char* what) {
    ASSERT_EQ(run.GetRawLineCount(), lines.size()) << what;
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(run.GetRawLine(i), lines[i]) << what << " line " << i;
      text += lines[i] + QLatin1Char('\n');
    }
    // Indexes -1 and the count give a null QString, not an empty line.
    EXPECT_TRUE(run.GetRawLine(-1).isNull()) << what;
    EXPECT_TRUE(run.GetRawLine(lines.size()).isNull()) << what;
    // RawText must equal every line followed by '\n', the last line included.
    EXPECT_EQ(RawText(run), text) << what;
  };
  for (const auto& file : files) {
    CMessFahrtDaten fresh;
    fresh.LoadFromBytes(file.bytes);
    ASSERT_TRUE(fresh.IsLoaded()) << file.name;
    const QStringList lines = RawLines(fresh);
    // Each file must yield more than two lines, so the check reaches past the header and marker
    // lines.
    ASSERT_GT(lines.size(), 2) << file.name;
    expectLinesOf(fresh, lines, file.name);

    // The same file read into a run that held another one, and after the points were cleared.
    for (const auto& before : files) {
      CMessFahrtDaten reused;
      reused.LoadFromBytes(before.bytes);
      (void)RawText(reused);
      (void)reused.GetRawLine(1);
      reused.LoadFromBytes(file.bytes);
      expectLinesOf(reused, lines, file.name);
      // Clear empties the points but keeps the raw lines of the file read last.
      reused.Clear();
      expectLinesOf(reused, lines, file.name);
    }
  }
}

TEST(MessFahrtDaten, SpeedDataNeedsSixDisplayedPointsWithSpeed) {
  CMessFahrtDaten run;
  LoadStations(run, Range(0, 40, 10), true);
  // Five displayed points with speed are not enough, and six are.
  EXPECT_EQ(run.GetSpeedCount(), 5);
  EXPECT_FALSE(run.HasSpeedData());

  LoadStations(run, Range(0, 50, 10), true);
  EXPECT_EQ(run.GetSpeedCount(), 6);
  EXPECT_TRUE(run.HasSpeedData());
  // Only the displayed points count.
  run.SetMessstellenVonBis(10, 51);
  EXPECT_EQ(run.GetSpeedCount(), 5);
  EXPECT_FALSE(run.HasSpeedData());

  // Reloading without speeds into the same run brings the count back to 0.
  LoadStations(run, Range(0, 50, 10));
  EXPECT_EQ(run.GetSpeedCount(), 0);
  EXPECT_FALSE(run.HasSpeedData());
}
