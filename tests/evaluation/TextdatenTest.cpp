/*
 * Checks the defaults of text and range-text records and their decimetre-to-metre conversion. It
 * checks how a group outside the colour table falls back to group 0. It also checks that a range
 * without detection holds both of its ends, whichever order von and bis come in.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "evaluation/Textdaten.h"
#include "run/BereichOhneErkennungDaten.h"

TEST(Textdaten, NewRecordsAndMetres) {
  TEXTDATEN text;
  EXPECT_EQ(text.station, 0);
  EXPECT_EQ(text.ausgangsstation, 0);
  EXPECT_TRUE(text.text.isEmpty());
  EXPECT_EQ(text.gruppe, 0);
  text.station = -125;
  // -125 dm gives -12.5 m.
  EXPECT_DOUBLE_EQ(text.GetStationM(), -12.5);
  const BEREICHSTEXTDATEN range;
  EXPECT_EQ(range.gruppe, 0);
  EXPECT_TRUE(range.text.isEmpty());
}

// The group indexes a table of six colours; a stored group outside it draws as group 0.
TEST(Textdaten, GroupsOutsideTheColourTableDrawAsGroupZero) {
  // Each pair is a stored group and the colour group expected for it. 0 to 5 keep their value,
  // while 6, -1 and a huge group give 0.
  const std::pair<int, int> cases[] = {{0, 0}, {5, 5}, {3, 3}, {6, 0}, {-1, 0}, {1000000, 0}};
  for (const auto& [gruppe, farbe] : cases) {
    TEXTDATEN text;
    text.gruppe = gruppe;
    BEREICHSTEXTDATEN range;
    range.gruppe = gruppe;
    EXPECT_EQ(text.GetFarbgruppe(), farbe) << gruppe;
    EXPECT_EQ(range.GetFarbgruppe(), farbe) << gruppe;
  }
}

TEST(BereichOhneErkennung, BothEndsBelongInEitherOrder) {
  BEREICH_OHNE_ERKENNUNG_DATEN range;
  EXPECT_TRUE(range.bemerkung.isEmpty());
  range.von = 300;
  range.bis = 200;
  EXPECT_EQ(range.GetLow(), 200);
  EXPECT_EQ(range.GetHigh(), 300);
  // Both ends count as inside. Each pass swaps von and bis, so every station is checked with the
  // ends in both orders.
  const std::pair<int, bool> cases[] = {{199, false}, {200, true}, {250, true}, {300, true}, {301, false}};
  for (const auto& [station, inside] : cases) {
    EXPECT_EQ(range.Contains(station), inside) << station;
    std::swap(range.von, range.bis);
    EXPECT_EQ(range.Contains(station), inside) << station;
  }
}
