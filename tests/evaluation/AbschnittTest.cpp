/*
 * Exercises Abschnitt's eleven-token, pipe-separated text form, its defaults, the tolerant reading
 * of short or malformed tokens, the display texts derived from its integer fields and the station
 * span it covers. ToString and FromString must reproduce each other's text, while bis lives
 * outside the text, so reading text never touches it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "TestSupport.h"
#include "app/TextHelpers.h"
#include "evaluation/Abschnitt.h"

namespace {

// Starts from a default-constructed section, so the tests see exactly what FromString writes over
// the defaults.
Abschnitt FromText(const QString& text) {
  Abschnitt section;
  section.FromString(text);
  return section;
}

}  // namespace

TEST(Abschnitt, Defaults) {
  const Abschnitt section;
  EXPECT_EQ(section.von, 0);
  EXPECT_EQ(section.grenzwert, 0);
  EXPECT_EQ(section.reserve, 10);
  EXPECT_TRUE(section.bewerten);
  EXPECT_TRUE(section.faktorK.isEmpty());
  // Token 2 is empty because a zero limit is written as an empty token, and token 6 is the
  // evaluation flag written as 1.
  EXPECT_EQ(section.ToString(), "0|0||10|||1||||");
}

TEST(Abschnitt, TextFormRoundTrip) {
  Abschnitt section;
  section.von = -1250;
  section.bis = 4000;
  section.breite = 350;
  section.grenzwert = 40;
  section.reserve = 7;
  section.faktorK = "0.60";
  section.einheitspreis = "12.50";
  section.bewerten = false;
  section.fahrbahnoberflaeche = W("Asphaltdeckschicht \xC4");
  section.mittlereGeschwindigkeit = "52.0";
  section.standardabweichung = "2.0";
  section.varK = "3.8";
  const QString text = section.ToString();
  // Tokens run von, breite, grenzwert, reserve, faktorK, einheitspreis, the flag as 0 or 1, then
  // surface, mean speed, standard deviation and varK; bis is not written.
  EXPECT_EQ(text, W("-1250|350|40|7|0.60|12.50|0|Asphaltdeckschicht \xC4|52.0|2.0|3.8"));

  Abschnitt back;
  back.bis = 99;  // not part of the text: it keeps its value
  back.FromString(text);
  EXPECT_EQ(back.ToString(), text);
  EXPECT_EQ(back.bis, 99);
  EXPECT_EQ(back.von, -1250);
  EXPECT_FALSE(back.bewerten);
}

TEST(Abschnitt, ReadingTokens) {
  // Missing tokens read as empty: 0 for numbers and "not evaluated" for t6.
  const Abschnitt six = FromText("100|300|45|10|1.00|2.00");
  EXPECT_EQ(six.von, 100);
  EXPECT_EQ(six.grenzwert, 45);
  EXPECT_EQ(six.einheitspreis, "2.00");
  EXPECT_FALSE(six.bewerten);
  EXPECT_TRUE(six.mittlereGeschwindigkeit.isEmpty());
  EXPECT_TRUE(six.varK.isEmpty());

  // An empty reserve token reads as 0, not the default 10, so every token present overwrites its
  // field; the mm text of a zero limit is still 0.0 although token 2 would be empty.
  const Abschnitt noSpare = FromText("0|300|||||1");
  EXPECT_EQ(noSpare.reserve, 0);
  EXPECT_EQ(noSpare.grenzwert, 0);
  EXPECT_EQ(noSpare.GetGrenzwertMmText(), "0.0");
  EXPECT_TRUE(noSpare.bewerten);

  // Integer tokens take their leading digits and saturate instead of wrapping.
  const Abschnitt odd = FromText(" -20m|abc|99999999999|7.9|||2");
  EXPECT_EQ(odd.von, -20);
  EXPECT_EQ(odd.breite, 0);
  EXPECT_EQ(odd.grenzwert, std::numeric_limits<int>::max());
  EXPECT_EQ(odd.reserve, 7);
  EXPECT_TRUE(odd.bewerten);
}

// GetGrenzwertText is the plain integer but empty for zero and negative limits, and it equals
// token 2 of ToString; the mm text divides by ten with one decimal, so 125 gives 12.5 and -1 gives
// -0.1.
TEST(Abschnitt, LimitTexts) {
  const std::tuple<int, const char*, const char*> cases[] = {
      // limit, GetGrenzwertText (t2), GetGrenzwertMmText
      {40, "40", "4.0"},
      {0, "", "0.0"},
      {-1, "", "-0.1"},
      {125, "125", "12.5"},
  };
  for (const auto& [limit, token, mm] : cases) {
    Abschnitt section;
    section.grenzwert = limit;
    EXPECT_EQ(section.GetGrenzwertText(), token) << limit;
    EXPECT_EQ(section.GetGrenzwertMmText(), mm) << limit;
    EXPECT_EQ(GetFieldByChar(section.ToString(), '|', 2), token) << limit;
  }
}

// Stations show divided by ten with one decimal, 12345 as 1234.5 and -5 as -0.5, while the width
// stays a plain integer.
TEST(Abschnitt, ColumnTexts) {
  Abschnitt section;
  section.von = 12345;
  section.bis = -5;
  section.breite = 375;
  EXPECT_EQ(section.GetVonText(), "1234.5");
  EXPECT_EQ(section.GetBisText(), "-0.5");
  EXPECT_EQ(section.GetBreiteText(), "375");
}

// A typed text cannot end its token, its group or the stored line.
TEST(Abschnitt, TypedTextsKeepTheStoredFormIntact) {
  Abschnitt section;
  section.fahrbahnoberflaeche = "SMA [neu] | 0/8\r\nalt";
  section.faktorK = "1]";
  section.varK = "[x";
  const QString text = section.ToString();
  // Ten separators mean exactly eleven tokens, so the bar inside the surface did not split it; on
  // reading back, brackets return as parentheses, CR and LF as spaces, the bar as another
  // character, and the flag in token 6 is still found in its place.
  EXPECT_EQ(text.count(u'|'), 10);
  EXPECT_FALSE(text.contains(u'[') || text.contains(u']') || text.contains(u'\r') || text.contains(u'\n'));
  const Abschnitt back = FromText(text);
  EXPECT_EQ(back.fahrbahnoberflaeche, W("SMA (neu) \xA6 0/8  alt"));
  EXPECT_EQ(back.faktorK, "1)");
  EXPECT_EQ(back.varK, "(x");
  EXPECT_TRUE(back.bewerten);
}

// The table shows a half-open span from the lower to the higher station in either direction: 400
// lies inside both 800..400 and 400..800, 800 inside neither, and a section of zero length holds
// no station.
TEST(Abschnitt, ContainsStation) {
  const std::tuple<int, int, int, bool> cases[] = {
      // start, end, station, contained
      {800, 400, 400, true},  {800, 400, 800, false}, {800, 400, 600, true},
      {800, 400, 399, false}, {400, 800, 400, true},  {400, 800, 800, false},
      {400, 800, 799, true},  {400, 800, 801, false}, {500, 500, 500, false},
  };
  for (const auto& [start, end, station, contained] : cases) {
    Abschnitt section;
    section.von = start;
    section.bis = end;
    EXPECT_EQ(section.ContainsStation(station), contained) << start << ".." << end << " @" << station;
  }
}
