/*
 * Tests the conversions behind the text list dialogs. NormalizeListStation turns a typed station
 * into the one-decimal text shown once the field is left. FreieTexteAusEintraegen turns the rows
 * back into records in decimetres. FreieTexteAlsEintraege, NormalizeFreieTextStationen and
 * MessfahrtStation derive the measuring-run column from the station, either with a plain offset or
 * with a StationsUmrechnung.
 */
#include <gtest/gtest.h>

#include <limits>

#include "evaluation/TextListenWerte.h"

TEST(TextListenWerteTest, TypedStationsAreNormalisedAndStoredAsDecimetres) {
  struct Case {
    const char* typed;
    const char* shown;  // after leaving the field
    int dm;             // stored at OK
  };
  // "0,05" rounds up to 0.1 m, stored as 1 dm. "1e400" overflows a double and reads as 0. "1e300"
  // fits a double but not an int, so it is stored as the int maximum; its shown text is not
  // checked.
  const Case cases[] = {
      {"12,5", "12.5", 125},
      {" 12.5 ", "12.5", 125},
      {"1;5", "1.5", 15},
      {"1:5", "1.5", 15},
      {"-3,4", "-3.4", -34},
      {"7", "7.0", 70},
      {"abc", "0.0", 0},
      {"12 m", "12.0", 120},
      {"0,05", "0.1", 1},
      {"1e400", "0.0", 0},
      {"1e300", nullptr, std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases) {
    const QString shown = NormalizeListStation(QString::fromLatin1(c.typed));
    if (c.shown) {
      EXPECT_EQ(shown, c.shown) << c.typed;
    }
    // A single row holding only the typed station, the text "t" and group 1.
    const QList<TEXTDATEN> list = FreieTexteAusEintraegen({{QString::fromLatin1(c.typed), {}, {}, "t", 1}});
    ASSERT_EQ(list.size(), 1) << c.typed;
    EXPECT_EQ(list[0].station, c.dm) << c.typed;
  }
  EXPECT_EQ(NormalizeListStation("  "), "") << "an empty station stays empty";
  // A blank station yields no record at all.
  EXPECT_TRUE(FreieTexteAusEintraegen({{" ", {}, {}, "t", 1}}).isEmpty());
}

TEST(TextListenWerteTest, TheMeasuringRunColumnFollowsTheStation) {
  // With an offset of 12.0, 1000 dm gives station "100.0" and run column "112.0". The station -50
  // dm shows as "-5.0".
  TextListenEintraege eintraege = FreieTexteAlsEintraege({{1000, 0, "a", 0}, {-50, 0, "b", 0}}, 12.0);
  EXPECT_EQ(eintraege[0].messfahrt, "112.0");
  EXPECT_EQ(eintraege[1].station, "-5.0");
  eintraege[0].station = "50,25";
  eintraege[1].station = "";
  NormalizeFreieTextStationen(eintraege, 12.0);
  EXPECT_EQ(eintraege[0].station, "50.2");
  EXPECT_EQ(eintraege[0].messfahrt, "62.2");
  // Row 1's station is emptied, so its run column keeps -5.0 + 12.0 = 7.0.
  EXPECT_EQ(eintraege[1].messfahrt, "7.0") << "an emptied station keeps the column as it was";
  EXPECT_EQ(MessfahrtStation("10,5", 2.0), "12.5");
  EXPECT_EQ(MessfahrtStation("", 2.0), "");

  // A run mirrored by its adjustment: the file's stations run the other way.
  const StationsUmrechnung gespiegelt(-1, 150.0);
  eintraege = FreieTexteAlsEintraege({{490, 0, "a", 0}}, gespiegelt);
  EXPECT_EQ(eintraege[0].messfahrt, "101.0");
  eintraege[0].station = "48";
  NormalizeFreieTextStationen(eintraege, gespiegelt);
  EXPECT_EQ(eintraege[0].messfahrt, "102.0");
  EXPECT_EQ(MessfahrtStation("50,1", gespiegelt), "99.9");
}
