// The rules of the section list editor and of the editor of one section.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "evaluation/AbschnittEditor.h"

namespace {

// Sections starting at the given metres, on a run from start to end (metres).
AbschnittListe Sections(std::initializer_list<int> startsMeter, int laufAnfang, int laufEnde) {
  // Each section carries only its start, taken from metres into tenths; FromString sets the ends
  // from the run bounds, which are also given in tenths.
  QString text;
  for (int start : startsMeter) {
    Abschnitt section;
    section.von = start * 10;
    text += u'[' + section.ToString() + u']';
  }
  AbschnittListe list;
  list.FromString(text, laufAnfang * 10, laufEnde * 10);
  return list;
}

TEST(AbschnittEditor, RowTextsShowTheSectionAndNothingAfterNeinForAnUnevaluatedOne) {
  Abschnitt section;
  section.FromString("1000|350|40|10|1.50|2.00|1|SMA 8 S|55.0|3.0|5.5");
  section.bis = 2500;
  // The columns are start, end, evaluate flag, width, limit, K, price, surface, mean and VarK; the
  // deviation "3.0" has no column.
  EXPECT_EQ(AbschnittZeilenTexte(section),
            (QStringList{"100.0", "250.0", "ja", "350", "4.0", "1.50", "2.00", "SMA 8 S", "55.0", "5.5"}));
  section.bewerten = false;
  EXPECT_EQ(AbschnittZeilenTexte(section),
            (QStringList{"100.0", "250.0", "nein", "", "", "", "", "", "", ""}));
  section.bewerten = true;
  section.grenzwert = 0;
  // A limit of 0 on an evaluated section still shows as "0.0", not as blank.
  EXPECT_EQ(AbschnittZeilenTexte(section)[4], "0.0");
}

struct GrenzenCase {
  int row;
  std::optional<std::pair<double, double>> expected;
};

TEST(AbschnittEditor, EditBoundsLieBetweenTheNeighbours) {
  const AbschnittListe rising = Sections({0, 100, 200, 300}, 0, 500);
  const AbschnittListe falling = Sections({500, 300, 100}, 500, 0);
  // Row 0 has no bounds because it is the first section; row 3, the last, is bounded above by the
  // run end, 500; rows 4 and -1 lie outside the list.
  const GrenzenCase risingCases[] = {{0, std::nullopt},
                                     {2, std::pair{100.0, 300.0}},
                                     {3, std::pair{200.0, 500.0}},
                                     {4, std::nullopt},
                                     {-1, std::nullopt}};
  for (const GrenzenCase& c : risingCases) {
    const auto bounds = EditGrenzen(rising, c.row, 500.0);
    ASSERT_EQ(bounds.has_value(), c.expected.has_value()) << c.row;
    if (bounds) {
      EXPECT_EQ(bounds->unten, c.expected->first) << c.row;
      EXPECT_EQ(bounds->oben, c.expected->second) << c.row;
    }
  }
  const auto last = EditGrenzen(falling, 2, 0.0);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->unten, 0.0);
  // On a falling run the lower bound is the run end, 0, and the upper one the previous start, 300,
  // so unten stays below oben.
  EXPECT_EQ(last->oben, 300.0);
  const PositionsGrenzen neu = NeuGrenzen(500.0, 0.0);
  // The whole run, given as 500 to 0, comes back ordered as 0 to 500.
  EXPECT_EQ(neu.unten, 0.0);
  EXPECT_EQ(neu.oben, 500.0);
}

TEST(AbschnittEditor, APositionAtABoundIsRefusedWithBothBounds) {
  const PositionsGrenzen bounds{100.0, 300.0};
  // The bounds are exclusive: 100.1 is accepted while 100.0 is refused.
  for (double ok : {100.1, 200.0, 299.9}) EXPECT_FALSE(PruefePosition(ok, bounds)) << ok;
  for (double refused : {100.0, 300.0, 0.0, 301.0}) {
    EXPECT_EQ(PruefePosition(refused, bounds),
              QString::fromUtf8("Der Wert für die Position muss zwischen 100.0 m und 300.0 m liegen!"))
        << refused;
  }
}

struct EinfuegeCase {
  double position;
  int expected;
};

TEST(AbschnittEditor, ANewSectionGoesBeforeTheFirstStartBeyondItInRunDirection) {
  const AbschnittListe rising = Sections({0, 100, 200}, 0, 500);
  // A position equal to a start, such as 100, goes after that section: the index is the first
  // start that lies strictly beyond it.
  for (const EinfuegeCase& c : {EinfuegeCase{150.0, 2}, {50.0, 1}, {250.0, 3}, {100.0, 2}}) {
    EXPECT_EQ(EinfuegePosition(rising, c.position, true), c.expected) << c.position;
  }
  const AbschnittListe falling = Sections({500, 300, 100}, 500, 0);
  for (const EinfuegeCase& c : {EinfuegeCase{200.0, 2}, {400.0, 1}, {50.0, 3}, {300.0, 2}}) {
    EXPECT_EQ(EinfuegePosition(falling, c.position, false), c.expected) << c.position;
  }
  // An empty list inserts at 0.
  EXPECT_EQ(EinfuegePosition(AbschnittListe(), 10.0, true), 0);
}

TEST(AbschnittEditor, TheFieldsShowTheTokensInMetresAndMillimetres) {
  AbschnittWerte werte;
  werte.abschnittText = "1505|350||10|1.5|2.00|1||55.0|3.0|5.5";
  AbschnittWerteAusText(werte, "AC 11 D S");
  // The position token 1505 is in tenths and reads as 150.5 m; the empty limit reads as "0.0" and
  // the spare token 10 as "1.0".
  EXPECT_EQ(werte.position, "150.5");
  EXPECT_EQ(werte.breite, "350");
  EXPECT_EQ(werte.grenzwert, "0.0");
  EXPECT_EQ(werte.reserve, "1.0");
  EXPECT_EQ(werte.faktorK, "1.5");
  EXPECT_TRUE(werte.auswerten);
  EXPECT_EQ(werte.fahrbahn, "AC 11 D S");  // the run's own when the section has none
  EXPECT_EQ(werte.mittlereGeschwindigkeit, "55.0");
  EXPECT_EQ(werte.varK, "5.5");

  AbschnittWerte neu;
  neu.abschnittText = werte.abschnittText;
  neu.positionLeer = true;
  AbschnittWerteAusText(neu, "");
  // A new section shows an empty position, whatever its copied text holds.
  EXPECT_EQ(neu.position, "");
  AbschnittWerte erster;
  erster.abschnittText = werte.abschnittText;
  erster.ersterAbschnitt = true;
  erster.ersterAbschnittPosition = "0.0";
  AbschnittWerteAusText(erster, "");
  // The first section shows ersterAbschnittPosition instead of its token.
  EXPECT_EQ(erster.position, "0.0");

  // A stored position beyond the range of numbers shows as 0, as it reads.
  AbschnittWerte jenseits;
  jenseits.abschnittText = "1e999|350|1e999||||1";
  AbschnittWerteAusText(jenseits, "");
  EXPECT_EQ(jenseits.position, "0.0");
  EXPECT_EQ(jenseits.grenzwert, "0.0");
}

struct NormalizeCase {
  const char* typed;
  // A pointer to a member lets one table drive several different fields.
  QString AbschnittWerte::*field;
  const char* shown;
};

TEST(AbschnittEditor, LeavingAFieldGivesItsFixedDecimals) {
  const NormalizeCase cases[] = {
      {"4", &AbschnittWerte::grenzwert, "4.0"},      {"1,5", &AbschnittWerte::faktorK, "1.50"},
      {" 150 ", &AbschnittWerte::position, "150.0"}, {"", &AbschnittWerte::einheitspreis, ""},
      {"349.6", &AbschnittWerte::breite, "350"},     {"abc", &AbschnittWerte::grenzwert, "0.0"},
      {"1e309", &AbschnittWerte::position, "0.0"},   {"1e309", &AbschnittWerte::einheitspreis, "0.00"},
  };
  for (const NormalizeCase& c : cases) {
    AbschnittWerte werte;
    werte.*c.field = c.typed;
    NormalizeAbschnittWerte(werte);
    EXPECT_EQ(werte.*c.field, c.shown) << c.typed;
  }
}

TEST(AbschnittEditor, TheTextFromTheFieldsKeepsTheSpareValueAndTheStatistics) {
  AbschnittWerte werte;
  werte.abschnittText = "1000|350|40|10|1.50|2.00|1|SMA 8 S|55.0|3.0|5.5";
  AbschnittWerteAusText(werte, "");
  werte.position = "120.0";
  werte.grenzwert = "4";
  NormalizeAbschnittWerte(werte);
  // The position "120.0" and the limit "4" become the tokens 1200 and 40; the spare token and the
  // statistics pass through.
  EXPECT_EQ(AbschnittWerteZuText(werte), "1200|350|40|10|1.50|2.00|1|SMA 8 S|55.0|3.0|5.5");
  werte.auswerten = false;
  werte.grenzwert = "0.0";
  EXPECT_EQ(AbschnittWerteZuText(werte), "1200|350|0|10|1.50|2.00|0|SMA 8 S|55.0|3.0|5.5");
  // Separators typed into a text cannot shift the tokens or end the group.
  werte.fahrbahn = "A|B]";
  Abschnitt read;
  // The '|' and ']' typed into the surface are written as other characters, so the text reads back
  // with the same tokens and VarK is still 5.5.
  read.FromString(AbschnittWerteZuText(werte));
  EXPECT_EQ(read.fahrbahnoberflaeche, W("A\xA6") + "B)");
  EXPECT_EQ(read.varK, "5.5");
}

TEST(AbschnittEditor, SurfaceChoiceOffersStandardAndTheTableWithoutItsFirstEntry) {
  const QStringList texts = FahrbahnAuswahlTexte();
  // There are 54 entries: Standard plus the surface table without its first entry.
  ASSERT_EQ(texts.size(), 54);
  EXPECT_EQ(texts[0], "Standard");
  EXPECT_EQ(texts[1], "AC 16 D S");
  EXPECT_EQ(texts[53], "SMA 16 LA");
  EXPECT_EQ(FahrbahnAuswahl("AC 16 D S"), 1);
  EXPECT_EQ(FahrbahnAuswahl("Eigener Belag"), 0);
  // Unknown names, "-" among them, select Standard, index 0, and choice 0 gives the run's own
  // surface.
  EXPECT_EQ(FahrbahnAuswahl("-"), 0);
  EXPECT_EQ(FahrbahnFuerAuswahl(0, "SMA 8 S"), "SMA 8 S");
  EXPECT_EQ(FahrbahnFuerAuswahl(1, "SMA 8 S"), "AC 16 D S");
}

TEST(AbschnittEditor, ClickedStationButtonsShowMetres) {
  // Clicked stations are in tenths: "1234" gives "<   123.4", an empty one gives no text, and
  // "-50" gives "-5.0".
  EXPECT_EQ(KlickKnopfText("1234"), "<   123.4");
  EXPECT_EQ(KlickKnopfText(""), "");
  EXPECT_EQ(KlickPosition("-50"), "-5.0");
}

}  // namespace
