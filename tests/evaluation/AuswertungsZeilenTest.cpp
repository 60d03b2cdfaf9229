// The rows of the evaluation dialog and what its keys and editors write into the exceedance list.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "evaluation/AuswertungsZeilen.h"
#include "run/UeberschreitungsListe.h"

namespace {

using Art = LISTENZEILE::Art;
// The item separator of a stored remark, which holds the remark text, then the print token, then a
// trailing separator; the tests assemble and compare stored remarks with it.
const QString kSep = W("\xBF");

// Sections of 100 m: section 1 below 1000 dm, section 2 from there on; width 350 cm.
void FindBy100m(int station, int& nummer, int& breite) {
  // Stations are in decimetres, so 1000 is the 100 m mark: 999 lies in section 1 and 1000 in
  // section 2.
  nummer = station >= 1000 ? 2 : 1;
  breite = 350;
}

// Stations are added in the order given, each with measured value 25, p 2, speed 55.0 and counted;
// the field meanings follow from the texts checked in ExceedanceAndRangeRowsCarryTheirTexts.
CUeberschreitungsListe List(std::initializer_list<int> stations, bool rising = true) {
  CUeberschreitungsListe list;
  list.SetAufsteigend(rising);
  for (int station : stations) list.Add(station, 25, 2, 55.0, -999, true);
  return list;
}

BereichOhneErkennungListe Ranges(std::initializer_list<std::pair<int, int>> ends) {
  BereichOhneErkennungListe ranges;
  // A range's remark is "B" plus its start, and its index in this list is what a range row reports
  // as kBereichIndex.
  for (auto [von, bis] : ends) ranges.append({von, bis, QStringLiteral("B%1").arg(von)});
  return ranges;
}

// Each row as "E<station key>", "B<range index>" or "-".
QString Shape(const std::vector<LISTENZEILE>& rows) {
  // For example, "E100 B0 E500 -" is two exceedances with range 0 between them, closing its
  // section with a separator.
  QStringList shape;
  for (const LISTENZEILE& row : rows) {
    switch (row.art) {
      case Art::Ueberschreitung:
        shape << "E" + row.texte[LISTENZEILE::kStationKey];
        break;
      case Art::Bereich:
        shape << "B" + row.texte[LISTENZEILE::kBereichIndex];
        break;
      case Art::Trenner:
        shape << "-";
        break;
    }
  }
  return shape.join(' ');
}

// One case: stations in the order added, the run's direction, the excluded ranges and the expected
// shape.
struct ShapeCase {
  const char* what;
  std::vector<int> stations;
  bool rising;
  BereichOhneErkennungListe ranges;
  const char* expected;
};

TEST(AuswertungsZeilen, RowsFollowTheExceedancesWithSeparatorsAndRangesInTheirPlace) {
  // In the falling case the section changes between 1200 and 500, so a separator follows E1200;
  // range 1 (1500..1400) lies before 1200 in run order and opens the rows; range 0 (20..10) comes
  // after E100. No exceedances means no rows at all, even with a range.
  const ShapeCase cases[] = {
      {"two sections", {100, 500, 1200}, true, {}, "E100 E500 - E1200 -"},
      {"no exceedances", {}, true, Ranges({{10, 20}}), ""},
      {"range at an exceedance's station", {100, 500}, true, Ranges({{500, 520}}), "E100 B0 E500 -"},
      {"range at the previous station", {100, 500}, true, Ranges({{100, 120}}), "B0 E100 E500 -"},
      {"before the first and after the last",
       {100, 500},
       true,
       Ranges({{600, 700}, {10, 20}}),
       "B1 E100 E500 B0 -"},
      {"falling run",
       {1200, 500, 100},
       false,
       Ranges({{20, 10}, {1500, 1400}, {700, 600}}),
       "B1 E1200 - B2 E500 E100 B0 -"},
      {"falling run, ends in either order", {500, 100}, false, Ranges({{200, 300}}), "E500 B0 E100 -"},
      {"ranges in run order", {900}, true, Ranges({{300, 310}, {100, 110}}), "B1 B0 E900 -"},
  };
  // Built inline because the case holds its stations in a vector.
  for (const ShapeCase& c : cases) {
    CUeberschreitungsListe list;
    list.SetAufsteigend(c.rising);
    for (int station : c.stations) list.Add(station, 25, 2, 55.0, -999, true);
    EXPECT_EQ(Shape(BuildAuswertungsZeilen(list, c.ranges, FindBy100m)), c.expected) << c.what;
  }
}

TEST(AuswertungsZeilen, ExceedanceAndRangeRowsCarryTheirTexts) {
  CUeberschreitungsListe list;
  // The arguments are station, measured value, p, speed, page and counted; a speed of -1.0 prints
  // empty and an uncounted row turns grey.
  list.Add(1234, 25, 3, -1.0, 4, false);
  list.Add(1300, 25, 3, 0.0, 4, true);
  // A speed of 62.34 shows with one decimal as "62.3", while 0.0 at 1300 shows empty like -1.0.
  list.Add(1400, 25, 3, 62.34, 4, true);
  list.SetBemerkung("1234", "Riss{{CRLF}}links" + kSep + "1" + kSep);
  const std::vector<LISTENZEILE> rows = BuildAuswertungsZeilen(list, Ranges({{1250, 1280}}), FindBy100m);
  ASSERT_EQ(Shape(rows), "E1234 B0 E1300 E1400 -");
  const auto& e = rows[0].texte;
  EXPECT_EQ(e[LISTENZEILE::kBemerkung], "Riss{{CRLF}}links");
  EXPECT_EQ(e[LISTENZEILE::kDruck], "1");
  EXPECT_EQ(e[LISTENZEILE::kBeruecksichtigt], "0");
  EXPECT_EQ(e[LISTENZEILE::kNummer], "1");
  EXPECT_EQ(e[LISTENZEILE::kSeite], "4");
  // 1234 dm shows as 123.4 m, and 350 cm as 3.50 m.
  EXPECT_EQ(e[LISTENZEILE::kStation], "123.4");
  EXPECT_EQ(e[LISTENZEILE::kBreite], "3.50");
  EXPECT_EQ(e[LISTENZEILE::kMesswert], "2.5");
  EXPECT_EQ(e[LISTENZEILE::kP], "3");
  EXPECT_EQ(e[LISTENZEILE::kPQuadrat], "9");
  EXPECT_EQ(e[LISTENZEILE::kGeschwindigkeit], "");
  EXPECT_EQ(rows[2].texte[LISTENZEILE::kGeschwindigkeit], "");
  EXPECT_EQ(rows[3].texte[LISTENZEILE::kGeschwindigkeit], "62.3");
  EXPECT_TRUE(rows[0].IsGrau());
  EXPECT_FALSE(rows[2].IsGrau());
  // Column 8 shows the remark with each {{CRLF}} as a space.
  EXPECT_EQ(AnzeigeText(rows[0], 8), "Riss links");
  EXPECT_EQ(AnzeigeText(rows[0], 0), "1");

  // The range starts at 1250, between 1234 and 1300, so it stands there; FindBy100m gives 1250
  // section 2, it shows both ends in metres, "--" for p and an empty flag.
  const auto& b = rows[1].texte;
  EXPECT_EQ(b[LISTENZEILE::kBereichIndex], "0");
  EXPECT_EQ(b[LISTENZEILE::kBemerkung], "B1250");
  EXPECT_EQ(b[LISTENZEILE::kNummer], "2");
  EXPECT_EQ(b[LISTENZEILE::kStation], "125.0 - 128.0");
  EXPECT_EQ(b[LISTENZEILE::kStationKey], "1250");
  EXPECT_EQ(b[LISTENZEILE::kP], "--");
  EXPECT_EQ(b[LISTENZEILE::kBeruecksichtigt], "");
  EXPECT_TRUE(rows[1].IsGrau());
  // The closing separator row is grey as well.
  EXPECT_TRUE(rows[4].IsGrau());
}

class AuswertungsZeilenEdit : public ::testing::Test {
 protected:
  // Rows are E100 B0 E200 - E1200 -, with range 150..160 between 100 and 200.
  AuswertungsZeilenEdit() : list(List({100, 200, 1200})) {
    list.SetBemerkung("100", "erste" + kSep + "1");
    rows = BuildAuswertungsZeilen(list, Ranges({{150, 160}}), FindBy100m);
    // E100 B0 E200 - E1200 -
  }
  CUeberschreitungsListe list;
  std::vector<LISTENZEILE> rows;
};

TEST_F(AuswertungsZeilenEdit, F7ActsOnExceedanceRowsOnly) {
  ASSERT_EQ(Shape(rows), "E100 B0 E200 - E1200 -");
  const std::vector<LISTENZEILE> before = rows;
  // Row -1, the first row, the range row, both separators and row 6 past the end are all refused
  // and left unchanged.
  for (int row : {-1, 0, 1, 3, 5, 6}) {
    EXPECT_FALSE(CopyFromRowAbove(rows, row, list)) << "row " << row << ": first, or no exceedance";
    if (row >= 0 && row < static_cast<int>(rows.size())) {
      EXPECT_EQ(rows[static_cast<size_t>(row)].texte, before[static_cast<size_t>(row)].texte) << row;
    }
  }
  // A refused copy writes nothing into the list either.
  EXPECT_EQ(list.GetBemerkung("150"), "");
}

// Whatever kind of row stands above is copied: an exceedance its texts, a range its remark with an
// empty flag and token, a blank row empty texts.
TEST_F(AuswertungsZeilenEdit, F7CopiesFromWhateverRowStandsAboveAndStoresTheRemarkAtOnce) {
  struct Case {
    const char* what;
    bool withRange;
    int row;
    const char* key;
    QString remark, flag, token, stored;
  };
  // With the range, row 2 is E200 below B0 and row 4 is E1200 below a separator; the stored remark
  // "alt" is overwritten by an empty one.
  const Case cases[] = {
      {"below an exceedance", false, 1, "200", "erste", "0", "1", "erste" + kSep + "1"},
      {"below a range", true, 2, "200", "B150", "", "", "B150" + kSep},
      {"below a blank row", true, 4, "1200", "", "", "", ""},
  };
  for (const Case& c : cases) {
    CUeberschreitungsListe edited = List({100, 200, 1200});
    edited.SetBemerkung("100", "erste" + kSep + "1");
    edited.SetBemerkung("1200", "alt" + kSep);
    std::vector<LISTENZEILE> zeilen = BuildAuswertungsZeilen(
        edited, c.withRange ? Ranges({{150, 160}}) : BereichOhneErkennungListe{}, FindBy100m);
    // Row 0 is marked uncounted so that the first case shows the flag being copied.
    zeilen[0].texte[LISTENZEILE::kBeruecksichtigt] = "0";
    ASSERT_TRUE(CopyFromRowAbove(zeilen, c.row, edited)) << c.what;
    const auto& t = zeilen[static_cast<size_t>(c.row)].texte;
    EXPECT_EQ(t[LISTENZEILE::kBemerkung], c.remark) << c.what;
    EXPECT_EQ(t[LISTENZEILE::kBeruecksichtigt], c.flag) << c.what;
    EXPECT_EQ(t[LISTENZEILE::kDruck], c.token) << c.what;
    EXPECT_EQ(edited.GetBemerkung(c.key), c.stored) << c.what << ": stored at once";
  }
}

TEST_F(AuswertungsZeilenEdit, TheEditorsResultStaysInTheRowAndOnlyExceedanceRowsTakeIt) {
  // The separator byte and square brackets in the editor's text are replaced, giving "neu ? (x)",
  // so typed text cannot add an item; true sets the token to "1".
  EXPECT_TRUE(SetZeilenBemerkung(rows[2], W("neu \xBF [x]"), true));
  EXPECT_EQ(rows[2].texte[LISTENZEILE::kBemerkung], "neu ? (x)");
  EXPECT_EQ(rows[2].texte[LISTENZEILE::kDruck], "1");
  EXPECT_EQ(list.GetBemerkung("200"), "") << "the list takes it when the dialog is closed";
  // False leaves the token empty, and the list keeps its stored remark until the dialog closes.
  EXPECT_TRUE(SetZeilenBemerkung(rows[0], "", false));
  EXPECT_EQ(rows[0].texte[LISTENZEILE::kDruck], "");
  EXPECT_EQ(list.GetBemerkung("100"), "erste" + kSep + "1");
  for (int row : {1, 3, 5}) {
    // Range and separator rows refuse the editor's text and keep their own.
    EXPECT_FALSE(SetZeilenBemerkung(rows[row], "fremd", true)) << row;
    EXPECT_EQ(rows[row].texte[LISTENZEILE::kBemerkung], row == 1 ? "B150" : "") << row;
  }
}

TEST_F(AuswertungsZeilenEdit, ClosingWritesFlagsAndRemarksOfExceedanceRowsOnly) {
  rows[2].texte[LISTENZEILE::kBeruecksichtigt] = "0";
  rows[2].texte[LISTENZEILE::kBemerkung] = "zwei";
  // An empty flag leaves the record's counted flag as it was, so 1200 stays counted.
  rows[4].texte[LISTENZEILE::kBeruecksichtigt] = "";  // unchanged when empty
  ZeilenZurueckschreiben(rows, list);
  UEBERSCHREITUNG record;
  // GetAt counts in list order: index 1 is station 200, index 2 is 1200.
  ASSERT_TRUE(list.GetAt(1, record));
  EXPECT_FALSE(record.beruecksichtigt);
  ASSERT_TRUE(list.GetAt(2, record));
  EXPECT_TRUE(record.beruecksichtigt);
  // Each exceedance row is written back as text, separator, token and separator, with an empty
  // token for 200.
  EXPECT_EQ(list.GetBemerkung("200"), "zwei" + kSep + kSep);
  EXPECT_EQ(list.GetBemerkung("100"), "erste" + kSep + "1" + kSep);
  EXPECT_EQ(list.GetBemerkung("150"), "") << "range rows write no remark";
}

// Refilling without the range moves E200 from row 2 to row 1, and the pending flag and remark
// follow it there.
TEST_F(AuswertungsZeilenEdit, PendingFlagsAndRemarksCarryOverARefill) {
  rows[2].texte[LISTENZEILE::kBeruecksichtigt] = "0";
  ASSERT_TRUE(SetZeilenBemerkung(rows[2], "zwei", true));
  std::vector<LISTENZEILE> refilled = BuildAuswertungsZeilen(list, {}, FindBy100m);
  UebernimmOffeneAenderungen(rows, refilled);
  ASSERT_EQ(Shape(refilled), "E100 E200 - E1200 -");
  EXPECT_EQ(refilled[1].texte[LISTENZEILE::kBeruecksichtigt], "0");
  EXPECT_EQ(refilled[1].texte[LISTENZEILE::kBemerkung], "zwei");
  EXPECT_EQ(refilled[1].texte[LISTENZEILE::kDruck], "1");
  // Row 0 has no pending edit, so it keeps the list's values: counted and "erste".
  EXPECT_EQ(refilled[0].texte[LISTENZEILE::kBeruecksichtigt], "1");
  EXPECT_EQ(refilled[0].texte[LISTENZEILE::kBemerkung], "erste");
}

}  // namespace
