/*
 * Checks the layout of one printed report page. The fixture turns report rows and sections into
 * report lines with AuswertungsSeiten, indexes them with ReportPageIndex, and asks BuildReportPage
 * for a single page on a fixed 20000-wide sheet. The returned PageItems are checked by text, kind
 * and position. Logical y grows upward, so everything below the sheet's top edge has a negative y.
 * The last tests draw items through DrawPageItems and DrawProductFooter into a RecordingCanvas and
 * check the fonts, the canvas state and where the product line runs. Build must come before Page,
 * because Page reads both the built lines and the index made from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "RecordingCanvas.h"
#include "TestSupport.h"
#include "evaluation/AuswertungsSeiten.h"
#include "view/DiagramPrintPage.h"
#include "view/ReportPage.h"

namespace {

// Decodes the literal as UTF-8 so that texts with ², ∑, ¯ or ¿ compare equal to the item texts.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// A section from station von to bis with lane width, factor k and unit price. Only an evaluated
// section gets the limit 40; an unevaluated one gets 0. Surface and mean speed are fixed so that
// tests can look for them on the page.
ABSCHNITT Section(int von, int bis, int breite, double k, double preis, bool auswerten = true) {
  ABSCHNITT s;
  s.start = von;
  s.ende = bis;
  s.breite = breite;
  s.grenzwert = auswerten ? 40 : 0;
  s.k = k;
  s.preis = preis;
  s.auswerten = auswerten;
  s.fahrbahn = QStringLiteral("SMA 11 S");
  s.vMittel = QStringLiteral("61.5");
  return s;
}

// An exceedance row as the list writes it.
QString Row(int station, int p, const char* remark = "", bool counted = true, double speed = 50.0) {
  // Fields are station, p, p², remark, counted flag, an empty field and the speed with one
  // decimal. For example, Row(200, 4) gives "<<<200|4|16||1||50.0>>>".
  return QStringLiteral("<<<%1|%2|%3|%4|%5||%6>>>")
      .arg(station)
      .arg(p)
      .arg(p * p)
      .arg(U(remark))
      .arg(counted ? 1 : 0)
      .arg(QString::number(speed, 'f', 1));
}

// The form on a sheet 20000 wide: L = 2000, R = 19000, T = -1000; without numbering the
// columns start at a = 5400 (station at 2400), then b = 6900, c = 8400, d = 9900.
constexpr LogicalRect kSheet{0, 0, 20000, -28700};
// kY0 = -1000 - 11900 = -12900 is the top of the first row. kYs = kY0 - 8600 = -21500 is the line
// of the section's sums, so the rows area is 8600 high.
constexpr int kL = 2000, kT = -1000, kA = 5400, kB = 6900, kC = 8400, kD = 9900;
constexpr int kY0 = kT - 11900, kYs = kY0 - 8600;

class ReportPageTest : public ::testing::Test {
 protected:
  // Rebuilds the index from the new lines each time, so a Page call after Build always reads the
  // current run.
  void Build(const QStringList& rows, const std::vector<ABSCHNITT>& sections) {
    AuswertungsEingabe eingabe;
    eingabe.berichtszeilen = rows;
    eingabe.abschnitte = sections;
    seiten.Build(eingabe);
    index = ReportPageIndex(seiten.GetLines());
  }
  // By default the job ends at the last indexed page. Passing a smaller maxPage makes that page
  // the job's last, and the totals and signatures move onto it.
  PageItems Page(int n, int maxPage = -1) const {
    return BuildReportPage(seiten.GetLines(), index, n, maxPage < 0 ? index.GetPageCount() : maxPage, kSheet,
                           input);
  }
  // Compares only the text, whatever the item's kind, and returns the first match.
  static const PageItem* Find(const PageItems& items, const QString& text) {
    for (const PageItem& item : items) {
      if (item.text == text) return &item;
    }
    return nullptr;
  }
  // The text that stands at a point; empty when none does.
  static QString TextAt(const PageItems& items, QPoint at) {
    for (const PageItem& item : items) {
      if (item.kind == PageItem::Kind::Text && item.at == at) return item.text;
    }
    return QString();
  }
  static bool Has(const PageItems& items, const char* utf8) { return Find(items, U(utf8)) != nullptr; }
  // A missing item is reported with its text, and (-1, -1) is returned so that the caller's
  // comparison fails rather than dereferencing null.
  static QPoint At(const PageItems& items, const char* utf8) {
    const PageItem* item = Find(items, U(utf8));
    EXPECT_NE(item, nullptr) << utf8;
    return item ? item->at : QPoint(-1, -1);
  }
  static QList<PageItem> OfKind(const PageItems& items, PageItem::Kind kind) {
    QList<PageItem> found;
    for (const PageItem& item : items) {
      if (item.kind == kind) found.append(item);
    }
    return found;
  }

  AuswertungsSeiten seiten;
  ReportPageIndex index;
  // The annex number "1" is what the first test finds in the title box.
  ReportPageInput input = [] {
    ReportPageInput in;
    in.anlagennummer = QStringLiteral("1");
    return in;
  }();
};

}  // namespace

// k 0.6, price 10.00, width 350 cm and p² 9 + 16 = 25 give a deduction of 525.00.
TEST_F(ReportPageTest, OneSectionOnOnePagePrintsSumsDeductionTotalsAndSignatures) {
  // The uncounted row of p = 10 must not enter the sum of 9 + 16.
  Build({Row(100, 3), Row(200, 4), Row(300, 10, "", false)}, {Section(0, 1000, 350, 0.6, 10.0)});
  input.statGes = QStringLiteral("61,5|3,2|5,2");
  const PageItems items = Page(1);

  const PageItem* annex = Find(items, "1");
  ASSERT_NE(annex, nullptr);
  EXPECT_EQ(annex->kind, PageItem::Kind::TextInRect) << "one section on one page: the annex number alone";
  // The annex box is the top-right corner of the frame, from R - 2000 to R and 500 below the title
  // line.
  EXPECT_EQ(annex->rect, (LogicalRect{19000 - 2000, kT - 500, 19000, kT - 1000}));

  // Sum texts stand 51 below the sums line kYs.
  EXPECT_EQ(At(items, "Teilstrecke Summe p²:"), QPoint(kL + 300, kYs - 51));
  const PageItem* sum = Find(items, "25");
  ASSERT_NE(sum, nullptr);
  // The p² sum is centred between columns b and c, under the p² column.
  EXPECT_EQ(sum->at, QPoint((kB + kC) / 2, kYs - 51));
  EXPECT_EQ(sum->hAlign, HAlign::Center);
  EXPECT_EQ(At(items, "Abzug [EUR]: "), QPoint(kC + 300, kYs - 51));
  // The deduction value stands 2600 right of column c, after its label at c + 300.
  EXPECT_EQ(At(items, "525.00"), QPoint(kC + 2600, kYs - 51));

  // The totals row lies 500 below the sums row: kYs - 51 - 500 = kYs - 551.
  EXPECT_EQ(At(items, "Gesamtstrecke:"), QPoint(kL + 300, kYs - 551));
  EXPECT_EQ(At(items, "∑ p² [mm]: 25       ∑ Abzüge [EUR]: 525.00       "), QPoint(kA + 100, kYs - 551));
  const PageItem* speed = Find(items, U("v [km/h]: 61,5"));
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->kind, PageItem::Kind::TextPair);
  // The bar is drawn as the second text of a pair, so that it stands over the v of the label.
  EXPECT_EQ(speed->second, U("¯"));

  // The signature block starts below the totals on the job's last page.
  EXPECT_EQ(At(items, "Prüfung durchgeführt, Institution:"), QPoint(kL + 300, kYs - 1051));
  EXPECT_EQ(At(items, "Für den Auftragnehmer:"), QPoint(kL + 300, kYs - 1051 - 1250));
  EXPECT_EQ(At(items, "Für den Auftraggeber:"), QPoint(kL + 300, kYs - 1051 - 2500));
}

// A k below 0.005 prints as "-" with no deduction on its page; the run's total holds only
// the deductions the pages print.
TEST_F(ReportPageTest, TheTotalOfDeductionsIsTheSumOfThePrintedOnes) {
  // Both sections hold p² of 9 + 16, so the total p² is 50. Only the first section has a printed
  // deduction.
  Build({Row(100, 3), Row(200, 4), Row(1100, 3), Row(1200, 4)},
        {Section(0, 1000, 350, 0.6, 10.0), Section(1000, 2000, 350, 0.004, 10.0)});
  ASSERT_EQ(index.GetPageCount(), 2);
  const PageItems first = Page(1);
  EXPECT_EQ(At(first, "525.00"), QPoint(kC + 2600, kYs - 51));
  const PageItems second = Page(2);
  // kL + 10500 at 54 below kT - 9400 is where the measurement data print factor k.
  EXPECT_EQ(TextAt(second, {kL + 10500, kT - 9400 - 54}), "-") << "Faktor k";
  EXPECT_FALSE(Has(second, "Abzug [EUR]: "));
  EXPECT_EQ(At(second, "∑ p² [mm]: 50       ∑ Abzüge [EUR]: 525.00       "), QPoint(kA + 100, kYs - 551));
}

TEST_F(ReportPageTest, UncountedRowsAreStruckThroughAndLeftOutOfTheSum) {
  Build({Row(100, 3), Row(200, 10, "", false)}, {Section(0, 1000, 350, 0.6, 10.0)});
  const PageItems items = Page(1);
  // Strike-through lines are horizontal and start 200 right of the frame's left edge. This tells
  // them apart from the form's rule lines.
  const QList<PageItem> strikes = [&] {
    QList<PageItem> found;
    for (const PageItem& line : OfKind(items, PageItem::Kind::Line)) {
      if (line.at.y() == line.to.y() && line.at.x() == kL + 200) found.append(line);
    }
    return found;
  }();
  ASSERT_EQ(strikes.size(), 1);
  // With one-line rows of 500, the second row starts at kY0 - 500, and its strike runs through the
  // middle, 250 lower.
  EXPECT_EQ(strikes[0].at, QPoint(kL + 200, kY0 - 500 - 250)) << "the second row";
  EXPECT_EQ(strikes[0].to, QPoint(kD - 200, kY0 - 500 - 250));
  EXPECT_TRUE(Has(items, "100")) << "the uncounted p² is printed";
  EXPECT_EQ(TextAt(items, {(kB + kC) / 2, kYs - 51}), "9") << "and the sum holds only the counted one";
  // Station 200 prints in km with four decimals and a decimal comma, in the station column at kA -
  // 3000.
  EXPECT_EQ(At(items, "0,0200"), QPoint(kA - 3000, kY0 - 550));
}

// A hand-edited counted field other than "1" counts in no sum, so its row is struck through too.
TEST_F(ReportPageTest, PrintedRowsAndSumsFollowOneRuleForCounted) {
  // The counted field is "2", so the first row enters no sum and its 9 is not expected as the
  // section's sum.
  Build({QStringLiteral("<<<100|3|9||2||50.0>>>"), Row(200, 4)}, {Section(0, 1000, 350, 0.6, 10.0)});
  const PageItems items = Page(1);
  EXPECT_TRUE(Has(items, "16")) << "the sum holds the second row only";
  int strikes = 0;
  for (const PageItem& line : OfKind(items, PageItem::Kind::Line)) {
    // The first row's strike stands at kY0 - 250, halfway down its 500.
    if (line.at == QPoint(kL + 200, kY0 - 250)) ++strikes;
  }
  EXPECT_EQ(strikes, 1);
}

TEST_F(ReportPageTest, RowsCarryStationValuesAndUpToThreeRemarkLines) {
  // A speed of -1 stands for no speed. The first remark has two lines plus a trailing token
  // between ¿ marks. The second remark has four lines. A section with k 0 and price 0 has no
  // deduction.
  Build({Row(1234, 2, "eins{{CRLF}}zwei¿1¿", true, -1.0), Row(2000, 3, "a{{CRLF}}b{{CRLF}}c{{CRLF}}d")},
        {Section(0, 5000, 300, 0.0, 0.0)});
  const PageItems items = Page(1);
  EXPECT_EQ(At(items, "0,1234"), QPoint(kA - 3000, kY0 - 50));
  EXPECT_EQ(At(items, "eins"), QPoint(kD + 300, kY0 - 50));
  EXPECT_EQ(At(items, "zwei"), QPoint(kD + 300, kY0 - 450))
      << "the print token after the remark is not printed";
  // Each further remark line adds 400 to the row's 500, so two lines take 900.
  EXPECT_EQ(At(items, "0,2000"), QPoint(kA - 3000, kY0 - 900 - 50)) << "a two-line row takes 900";
  // The third line of the second row stands at kY0 - 900 - 50 - 2 × 400 = kY0 - 900 - 850.
  EXPECT_EQ(At(items, "c"), QPoint(kD + 300, kY0 - 900 - 850));
  EXPECT_FALSE(Has(items, "d")) << "a fourth remark line is not printed";
  // With p = 2 the row's p² is 4, centred under the p² column.
  EXPECT_EQ(At(items, "4"), QPoint((kB + kC) / 2, kY0 - 50)) << "p² of 2 mm";
  EXPECT_FALSE(Has(items, "-1.0")) << "no speed prints empty";
  EXPECT_EQ(At(items, "50.0"), QPoint((kC + kD) / 2, kY0 - 900 - 50));
  EXPECT_FALSE(Has(items, "Abzug [EUR]: ")) << "k and price 0: no deduction";
  EXPECT_EQ(Find(items, U("Faktor k:")) != nullptr, true);
  EXPECT_EQ(At(items, "-"), QPoint(kL + 10500, kT - 9400 - 54)) << "k prints - without a deduction";
}

TEST_F(ReportPageTest, ExcludedRangesPrintTheirOtherEndAndDashes) {
  AuswertungsEingabe eingabe;
  eingabe.abschnitte = {Section(0, 5000, 300, 0.6, 10.0)};
  // An excluded range 1000–1500 with its remark prints as a row of its own, though the run has no
  // rows.
  eingabe.ausgeschlossen.append({1000, 1500, QStringLiteral("Schacht")});
  seiten.Build(eingabe);
  index = ReportPageIndex(seiten.GetLines());
  const PageItems items = Page(1);
  EXPECT_EQ(At(items, "0,1000"), QPoint(kA - 3000, kY0 - 50));
  // The range's other end follows the start 1300 further right.
  EXPECT_EQ(At(items, " - 0,1500"), QPoint(kA - 3000 + 1300, kY0 - 50));
  // The p column holds dashes instead of a value.
  EXPECT_EQ(At(items, "----"), QPoint((kA + kB) / 2, kY0 - 50));
  EXPECT_EQ(At(items, "Schacht"), QPoint(kD + 300, kY0 - 50));
}

TEST_F(ReportPageTest, NumberingMovesTheTableAndPrintsTheRunningNumber) {
  Build({Row(100, 3), Row(200, 4)}, {Section(0, 1000, 350, 0.6, 10.0)});
  // Numbering adds a running-number column at the left.
  input.nummerierung = true;
  const PageItems items = Page(1);
  // The station moves from kA - 3000 to kL + 800.
  EXPECT_EQ(At(items, "0,0100"), QPoint(kL + 800, kY0 - 50));
  const PageItem* number = Find(items, "2");
  ASSERT_NE(number, nullptr);
  // The second row's running number is right-aligned at kL + 600.
  EXPECT_EQ(number->at, QPoint(kL + 600, kY0 - 550));
  EXPECT_EQ(number->hAlign, HAlign::Right);
  EXPECT_EQ(At(items, "lfd."), QPoint(kL + 200, kT - 10400 - 51));
  // The heading over the value columns is centred between kA + 400 and kD + 400, because numbering
  // shifts the columns 400 to the right.
  EXPECT_EQ(At(items, "Überschreitung"), QPoint((kA + 400 + kD + 400) / 2, kT - 9900 - 51));
}

TEST_F(ReportPageTest, ASectionOverTwoPagesCarriesItsSumOver) {
  QStringList rows;
  // The rows area takes 8600 / 500 = 17 one-line rows. Eighteen rows of p² 4 leave one row for
  // page 2: the first page's subtotal is 68, and the second page carries 68 over and ends with 72.
  for (int i = 0; i < 18; ++i) rows << Row(100 + i, 2);
  Build(rows, {Section(0, 1000, 350, 0.6, 10.0)});
  ASSERT_EQ(index.GetPageCount(), 2);
  const PageItems first = Page(1);
  EXPECT_TRUE(Has(first, "Zwischensumme p²:"));
  EXPECT_FALSE(Has(first, "Abzug [EUR]: "));
  EXPECT_FALSE(Has(first, "Prüfung durchgeführt, Institution:"));
  EXPECT_FALSE(Has(first, "Gesamtstrecke:")) << "not the job's last page";
  // "1.1" and "1.2" are annex 1, section 1, page 1 and page 2.
  EXPECT_TRUE(Has(first, "1.1")) << "annex, section and page";
  EXPECT_TRUE(Has(first, "68")) << "17 rows of 4";

  const PageItems second = Page(2);
  EXPECT_EQ(At(second, "Übertrag p²:").x(), kL + 300);
  // The carried sum stands in column b, above the rows area of page 2.
  EXPECT_EQ(At(second, "68"), QPoint(kB + 300, kT - 11451));
  EXPECT_TRUE(Has(second, "72"));
  EXPECT_TRUE(Has(second, "Teilstrecke Summe p²:"));
  EXPECT_TRUE(Has(second, "1.2"));
  // Printing only page 1 makes it the job's last page.
  EXPECT_TRUE(Has(Page(1, 1), "Gesamtstrecke:"));
}

TEST_F(ReportPageTest, ASectionNotEvaluatedPrintsDashesAndNoRows) {
  // The first section holds the single row. The second, unevaluated section takes page 2 with no
  // rows.
  Build({Row(100, 3)}, {Section(0, 1000, 350, 0.6, 10.0), Section(1000, 2000, 350, 0.6, 10.0, false)});
  const PageItems items = Page(2);
  const PageItem* text = Find(items, U("Es erfolgt keine Auswertung für diesen Abschnitt."));
  ASSERT_NE(text, nullptr);
  // The notice stands opaque in the middle of the empty rows area, 1500 below its top.
  EXPECT_EQ(text->at, QPoint(kL + 5000, kY0 - 1500));
  EXPECT_TRUE(text->opaque);
  EXPECT_TRUE(Has(items, "SMA 11 S")) << "the surface prints";
  EXPECT_EQ(At(items, "Station 0,1000 km"), QPoint(kL + 4800, kT - 8400 - 51));
  EXPECT_TRUE(Has(items, "Teilstrecke Summe p²:"));
  // No "0" appears, so the unevaluated section prints no p² sum at all.
  EXPECT_FALSE(Has(items, "0")) << "no p² sum";
  EXPECT_TRUE(Has(items, "Prüfung durchgeführt, Institution:"));
  int dashes = 0;
  for (const PageItem& item : items) dashes += item.text == QLatin1String("-");
  // Lane width, speed, limit, k and price each print as a single dash.
  EXPECT_EQ(dashes, 5) << "lane width, speed, limit, k and price";
}

TEST_F(ReportPageTest, RowsOfASectionNotEvaluatedTakeNoPage) {
  QStringList rows;
  // All 40 rows lie in the unevaluated second section, from 1000 to 1039. They add no pages beyond
  // one page per section.
  for (int i = 0; i < 40; ++i) rows << Row(1000 + i, 2);
  Build(rows, {Section(0, 1000, 350, 0.6, 10.0), Section(1000, 2000, 350, 0.6, 10.0, false)});
  EXPECT_EQ(index.GetPageCount(), 2) << "one page per section";
}

TEST_F(ReportPageTest, HeadAndFootFieldsStandInTheirPlaces) {
  Build({}, {Section(0, 1000, 350, 0.6, 10.0)});
  // Fields get the texts F0, F1 and so on, so that each field's place can be found by its text.
  for (int i = 0; i < KopfFussTexte::kFelder; ++i) input.kopfFuss.felder[i] = QStringLiteral("F%1").arg(i);
  // A field that starts with "!" prints without the mark, in the bold value font.
  input.kopfFuss.felder[0] = QStringLiteral("!Stadt");
  // Field 10 keeps its "!" and prints in the plain value font.
  input.kopfFuss.felder[10] = QStringLiteral("!12.03.2024");
  const PageItems items = Page(1);
  const PageItem* bold = Find(items, "Stadt");
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->font, ReportFontRole::BoldValue);
  EXPECT_EQ(bold->at, QPoint(kL + 2500, kT - 1000 - 51));
  EXPECT_EQ(Find(items, U("!12.03.2024"))->font, ReportFontRole::Value) << "the date prints its !";
  const struct {
    const char* text;
    QPoint at;
  } places[] = {
      {"F3", {kL + 11400, kT - 1000 - 51}},     {"F5", {kL + 11400, kT - 2000 - 51}},
      {"F6", {kL + 3600, kT - 2500 - 51}},      {"F8", {kL + 3600, kT - 3500 - 51}},
      {"F23", {kL + 12300, kT - 4000 - 51}},    {"F24", {kL + 12300, kT - 4500 - 51}},
      {"F22", {kL + 3600, kT - 5000 - 51}},     {"F26", {kL + 3600, kT - 6400 - 51}},
      {"F13", {kL + 12300, kT - 6900 - 51}},    {"F14", {kL + 12300, kT - 7400 - 51}},
      {"F19", {kL + 14200, kYs - 1051 - 1750}},
  };
  for (const auto& place : places) EXPECT_EQ(At(items, place.text), place.at) << place.text;
  // The sections carry a mean speed, so field 25 is left off the page.
  EXPECT_FALSE(Has(items, "F25")) << "the run has speed data";
  // A section with no rows prints this notice in place of its rows.
  EXPECT_TRUE(Has(items, "Die  Messung  ergab  keine  Überschreitungen für diesen Abschnitt."));
}

TEST_F(ReportPageTest, StandardLineUnitAndLogoFollowTheRun) {
  Build({}, {Section(0, 1000, 350, 0.6, 10.0)});
  const struct {
    int variante;
    const char* line;
    const char* unit;
  } cases[] = {
      {0, "Diagrammauswertung nach TP Eben – Berührende Messungen (Ausgabe 2007)", "mm/4m"},
      {1, "Diagrammauswertung nach TP Eben – Berührende Messungen (Ausgabe 2017)", "mm/2m"},
      {2, "Diagrammauswertung nach RVS 11.06.62 – Ebenheitsmessung (Ausgabe 2012)", "mm/4m"},
      {6, "Diagrammauswertung nach TP Eben – Berührende Messungen (Ausgabe 2017)", "mm/2m"},
  };
  // The same input is reused, and only the variant changes between cases. Variant 6 prints the
  // same line and unit as variant 1.
  for (const auto& c : cases) {
    input.variante = c.variante;
    const PageItems items = Page(1);
    EXPECT_EQ(At(items, c.line), QPoint(kL + 300, kT - 500)) << c.variante;
    EXPECT_EQ(At(items, c.unit), QPoint(kL + 6550, kT - 9400 - 54)) << c.variante;
  }
  // Without the logo flag no Logo item is made.
  EXPECT_TRUE(OfKind(Page(1), PageItem::Kind::Logo).isEmpty());
  input.logo = true;
  const PageItems withLogo = Page(1);
  const QList<PageItem> logos = OfKind(withLogo, PageItem::Kind::Logo);
  ASSERT_EQ(logos.size(), 1);
  // The logo band spans 2200 to 18600, and its height is one sixth of that width.
  EXPECT_EQ(logos[0].rect, (LogicalRect{2200, -100, 18600, -100 - 16400 / 6}));
  EXPECT_EQ(At(withLogo, "Ebenheitsprüfung mit dem Planografen"), QPoint(kL + 300, kT - 2000 - 51))
      << "the frame moves down by the logo band";
}

// The unit price stands at R - 2050 after its label, which ends at R - 2200; a price that
// would reach the frame's bar (R - 50 to R) ends 100 short of it, and its label keeps 150
// before it. Widths here: 150 a character.
TEST_F(ReportPageTest, TheUnitPriceStaysInsideTheFrame) {
  // The right frame edge R = 19000, as on kSheet.
  constexpr int kR = 19000;
  const struct {
    double preis;
    bool measured;
    const char* text;
    int x;           // where the price starts
    int labelRight;  // where its label ends
  } cases[] = {
      {125.0, false, "125.00 EUR/m²", kR - 2050, kR - 2200},
      {99999.99, false, "99999.99 EUR/m²", kR - 2050, kR - 2200},
      {10.0, true, "10.00 EUR/m²", kR - 2050, kR - 2200},  // ends at R - 250
      {125.0, true, "125.00 EUR/m²", kR - 150 - 13 * 150, kR - 2250},
      {99999.99, true, "99999.99 EUR/m²", kR - 150 - 15 * 150, kR - 150 - 15 * 150 - 150},
  };
  // Measured width is 150 per character. "10.00 EUR/m²" has 12 characters, 1800 wide: from R -
  // 2050 it ends at R - 250, so it stays put. "125.00 EUR/m²" has 13 characters, 1950 wide, so it
  // would end at R - 100. It therefore starts at R - 150 - 1950, and its label ends 150 before
  // that, at R - 2250. Unmeasured prices stay at R - 2050.
  for (const auto& c : cases) {
    Build({Row(100, 3)}, {Section(0, 1000, 350, 0.6, c.preis)});
    // Clearing the measure first keeps a measured case from leaking into the next unmeasured one.
    input.textWidth = {};
    if (c.measured) {
      input.textWidth = [](ReportFontRole role, const QString& text) {
        EXPECT_EQ(role, ReportFontRole::Value);
        return int(text.size()) * 150;
      };
    }
    const PageItems items = Page(1);
    EXPECT_EQ(At(items, c.text), QPoint(c.x, kT - 9400 - 54)) << c.text << " measured " << c.measured;
    const PageItem* label = Find(items, U("Einheitspreis [WE/m²]:"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->at, QPoint(c.labelRight, kT - 9400 - 51)) << c.text << " measured " << c.measured;
    EXPECT_EQ(label->hAlign, HAlign::Right);
    // Only the price row moves; the length label above keeps R - 2200.
    EXPECT_EQ(At(items, "Länge [km]:").x(), kR - 2200) << "the labels above stay";
  }
}

TEST_F(ReportPageTest, DamagedReportLinesPrintWithDefaults) {
  QStringList lines;
  // Each row carries a 3000-character remark. 5000 such rows are far more than one page holds.
  for (int i = 0; i < 5000; ++i)
    lines << QStringLiteral("<<<%1|2|4|").arg(i) + QString(3000, u'x') + "|1||>>>";
  // The section end line repeats SUMMEPQ, has an empty key and a non-numeric BREITE. It has no
  // UNTERSCHRIFT item.
  lines << U("FF ABSCH_ENDE |SUMMEPQ=¿SUMMEPQ=3¿=¿KEINE_AUSWERTUNG¿BREITE=abc") << "ENDE";
  const ReportPageIndex damaged(lines);
  // The index finds one section end, so the lines make one page.
  ASSERT_EQ(damaged.GetPageCount(), 1);
  const PageItems items = BuildReportPage(lines, damaged, 1, 1, kSheet, input);
  EXPECT_TRUE(Has(items, "3")) << "a later item of the same key wins";
  EXPECT_TRUE(Has(items, "Zwischensumme p²:")) << "no UNTERSCHRIFT";
  int rows = 0;
  for (const PageItem& item : items) {
    // Rows are counted by texts in the station column below the top of the rows area.
    if (item.kind == PageItem::Kind::Text && item.at.x() == kA - 3000 && item.at.y() < kY0) {
      ++rows;
      EXPECT_GE(item.at.y(), kYs) << "rows stay inside their area";
    }
  }
  // Only the 8600 / 500 = 17 rows that fit the rows area are printed.
  EXPECT_EQ(rows, 8600 / 500);
  // Both a page past the count and an empty report give no items.
  EXPECT_TRUE(BuildReportPage(lines, damaged, 2, 1, kSheet, input).isEmpty());
  EXPECT_TRUE(BuildReportPage({}, ReportPageIndex(QStringList()), 1, 1, kSheet, input).isEmpty());
}

// The form's rule lines and thick frames, as the form gives them: one section on one page,
// the job's last, without numbering and with one counted row (nothing struck through).
TEST_F(ReportPageTest, RuleLinesAndThickFramesStandWhereTheFormHasThem) {
  Build({Row(100, 3)}, {Section(0, 1000, 350, 0.6, 10.0)});
  const PageItems items = Page(1);
  // The frame's bottom lies 27500 below its top.
  constexpr int kR = 19000, kBottom = kT - 27500;
  // A line by its two ends, the lower-left one first, whichever way it was drawn.
  const auto segment = [](QPoint from, QPoint to) {
    // Orders each segment's ends, so that the comparison ignores which way a line was drawn.
    const bool swap = std::pair(to.x(), to.y()) < std::pair(from.x(), from.y());
    return swap ? std::pair(to, from) : std::pair(from, to);
  };
  const auto h = [&](int x1, int x2, int y) { return segment({x1, y}, {x2, y}); };
  const auto v = [&](int x, int y1, int y2) { return segment({x, y1}, {x, y2}); };
  // y1 is the top of the table head, and y2 is the rule 500 below it. yEnd, 1000 further down,
  // closes the head. rowsEnd equals kYs.
  const int y1 = kT - 9900, y2 = y1 - 500, yEnd = y2 - 1000, rowsEnd = kY0 - 8600;
  QList<std::pair<QPoint, QPoint>> expected = {
      // Title and annex box, order data, measurement data.
      v(kR - 2000, kT, kT - 1000), h(kL, kR, kT - 1000), h(kL, kR, kT - 2500),
      v(kL + 8700, kT - 1000, kT - 2500), h(kL, kR, kT - 4000), v(kL + 8700, kT - 4000, kT - 6000),
      h(kL + 8700, kR, kT - 5000), h(kL, kR, kT - 6000), h(kL, kR, kT - 6900),
      v(kL + 8700, kT - 6900, kT - 7900), h(kL, kR, kT - 7400), h(kL, kR, kT - 7900), h(kL, kR, kT - 8900),
      h(kL, kR, kT - 9400),
      // Table head.
      v(kA, y1, y2), v(kD, y1, y2), h(kA, kD, y2), v(kA, y2, yEnd), v(kB, y2, yEnd), v(kC, y2, yEnd),
      v(kD, y2, yEnd), h(kL, kR, yEnd),
      // Rows area and sums.
      v(kA, kY0, rowsEnd), v(kB, kY0, rowsEnd), v(kC, kY0, rowsEnd), v(kD, kY0, rowsEnd), h(kL, kR, kY0),
      h(kL, kR, kYs), v(kB, kYs, kYs - 500), v(kC, kYs, kYs - 500), h(kL, kR, kYs - 500)};
  QList<std::pair<QPoint, QPoint>> drawn;
  for (const PageItem& line : OfKind(items, PageItem::Kind::Line)) drawn.append(segment(line.at, line.to));
  const auto order = [](const std::pair<QPoint, QPoint>& a, const std::pair<QPoint, QPoint>& b) {
    return std::tuple(a.first.x(), a.first.y(), a.second.x(), a.second.y()) <
           std::tuple(b.first.x(), b.first.y(), b.second.x(), b.second.y());
  };
  // Sorting both lists compares them as multisets: drawing order does not matter, but a missing or
  // repeated line does.
  std::sort(expected.begin(), expected.end(), order);
  std::sort(drawn.begin(), drawn.end(), order);
  EXPECT_EQ(drawn, expected);

  const QList<PageItem> frame = OfKind(items, PageItem::Kind::Rectangle);
  ASSERT_EQ(frame.size(), 1);
  EXPECT_EQ(frame[0].rect, (LogicalRect{kL, kT, kR, kBottom}));

  // Thick frames: rows 14 to 19 with the bar between the two stretches, and the totals row.
  const auto box = [](int left, int top, int right, int bottom) {
    // Normalises a rectangle so that left ≤ right and top ≥ bottom, since y grows upward.
    return LogicalRect{std::min(left, right), std::max(top, bottom), std::max(left, right),
                       std::min(top, bottom)};
  };
  // The thick frame runs from kT - 6900 to kT - 9900. Its bar lies at kT - 8400 and is 50 thick,
  // 25 each side.
  const int top = kT - 6900, bottom = kT - 9900, bar = kT - 8400;
  QList<LogicalRect> thick = {box(kL, top, kR, top - 50),
                              box(kL, top, kL + 50, bottom),
                              box(kR, top, kR - 50, bottom),
                              box(kL, bottom, kR, bottom + 50),
                              box(kL, bar - 25, kR, bar + 25),
                              box(kL, kYs - 1000, kR, kYs - 1050),
                              box(kL, kYs - 1000, kL + 50, kYs - 500),
                              box(kR, kYs - 1000, kR - 50, kYs - 500),
                              box(kL, kYs - 500, kR, kYs - 450)};
  QList<LogicalRect> filled;
  for (const PageItem& item : OfKind(items, PageItem::Kind::FilledRect))
    filled.append(box(item.rect.left, item.rect.top, item.rect.right, item.rect.bottom));
  const auto byCorner = [](const LogicalRect& a, const LogicalRect& b) {
    return std::tuple(a.left, a.top, a.right, a.bottom) < std::tuple(b.left, b.top, b.right, b.bottom);
  };
  std::sort(thick.begin(), thick.end(), byCorner);
  std::sort(filled.begin(), filled.end(), byCorner);
  EXPECT_EQ(filled, thick);
}

// The product line stands at the frame's lower left corner and runs up its left edge, all of
// it on the sheet.
TEST_F(ReportPageTest, TheProductLineRunsUpTheFramesEdgeOnTheSheet) {
  Build({Row(100, 3)}, {Section(0, 1000, 350, 0.6, 10.0)});
  const PageItems items = Page(1);
  const QList<PageItem> product = OfKind(items, PageItem::Kind::ProductLine);
  ASSERT_EQ(product.size(), 1);
  // This kB is the frame's bottom and hides the column constant kB inside this test.
  constexpr int kB = kT - 27500;
  EXPECT_EQ(product[0].at, QPoint(kL, kB));
  RecordingCanvas canvas;
  // The reported point and pairOffset are passed to DrawProductFooter as the page would pass them.
  DrawProductFooter(canvas, product[0].at.x(), product[0].at.y(), product[0].pairOffset,
                    QStringLiteral("4.5.49.0"));
  ASSERT_EQ(canvas.ops.size(), 1);
  const RecordedOp& line = canvas.ops[0];
  const QPoint start = line.points[0];
  ASSERT_EQ(line.state.align.horizontal, HAlign::Left) << "the text starts at its point";
  // Escapement is in tenths of a degree; it is turned into radians for cos and sin.
  const double angle = line.state.font.escapement / 10.0 * M_PI / 180.0;
  const int length = canvas.TextExtent(line.text).width();
  // The text's end is its start plus its width turned by the font's angle.
  const QPoint end = start + QPoint(qRound(length * std::cos(angle)), qRound(length * std::sin(angle)));
  EXPECT_EQ(start, QPoint(kL - 60, kB)) << "just left of the frame's corner";
  EXPECT_EQ(end.x(), start.x()) << "along the frame's left edge";
  EXPECT_GT(end.y(), kB) << "up the edge";
  EXPECT_LT(end.y(), kT) << "within the frame's height";
  // kSheet.bottom is -28700, so the text ends on the sheet.
  EXPECT_GE(end.y(), kSheet.bottom);
}

TEST(ReportPageItems, DrawnInTheirFontsAndTheCanvasLeftAsItWas) {
  PageItems items;
  PageItem title;
  title.text = QStringLiteral("Titel");
  title.font = ReportFontRole::Title;
  title.at = {100, -200};
  items << title;
  PageItem pair;
  pair.kind = PageItem::Kind::TextPair;
  pair.text = U("Mittlere Geschw. v [km/h]:");
  pair.second = U("¯");
  pair.pairOffset = 17;
  pair.font = ReportFontRole::Label;
  pair.at = {1000, -500};
  items << pair;
  PageItem frame;
  frame.kind = PageItem::Kind::FilledRect;
  frame.rect = {0, 0, 50, -100};
  items << frame;

  // The painter draws nothing, so the canvas records only the title, the pair's two texts and the
  // filled rectangle: four operations.
  struct NoPainter : PageItemPainter {
    void DrawLogo(Canvas&, const LogicalRect&) override {}
    void DrawProductLine(Canvas&, int, int, int) override {}
  } painter;
  RecordingCanvas canvas;
  DrawPageItems(canvas, items, painter);
  // After drawing, the canvas is back in its default state; fonts and brushes set for items do not
  // stay behind.
  EXPECT_EQ(canvas.State(), CanvasState());
  ASSERT_EQ(canvas.ops.size(), 4);
  EXPECT_EQ(canvas.ops[0].state.font.face, QStringLiteral("Times New Roman"));
  EXPECT_EQ(canvas.ops[0].state.font.weight, 800);
  EXPECT_EQ(canvas.ops[0].state.font.height, 350);
  EXPECT_EQ(canvas.ops[1].state.font.weight, 500);
  EXPECT_EQ(canvas.ops[2].text, U("¯"));
  // The second text of a pair stands pairOffset × 175 right of the first, which puts it over the v
  // of the label.
  EXPECT_EQ(canvas.ops[2].points[0], QPoint(1000 + 17 * 175, -500)) << "over the v";
  EXPECT_EQ(canvas.ops[3].state.brush, CanvasBrush::Solid(0));
}
