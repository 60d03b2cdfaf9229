#include <gtest/gtest.h>

#include <QMap>

#include "TestSupport.h"
#include "app/Conversions.h"
#include "app/TextHelpers.h"
#include "evaluation/AuswertungsSeiten.h"
#include "run/UeberschreitungsListe.h"

namespace {

// Test texts are written in UTF-8 with "¿" for the item separator 0xBF.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QStringList UList(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines) list.append(U(line));
  return list;
}

ABSCHNITT Section(int von, int bis, int breite, int grenzwert, double k, double preis, bool auswerten = true,
                  const char* surface = "", const char* speed = "", const char* varK = "") {
  ABSCHNITT s;
  s.start = von;
  s.ende = bis;
  s.breite = breite;
  s.grenzwert = auswerten ? grenzwert : 0;
  s.k = k;
  s.preis = preis;
  s.auswerten = auswerten;
  s.fahrbahn = U(surface);
  s.vMittel = U(speed);
  s.varK = U(varK);
  return s;
}

QStringList Build(const AuswertungsEingabe& input, int* pages = nullptr) {
  AuswertungsSeiten report;
  report.Build(input);
  if (pages) *pages = report.GetPageCount();
  return report.GetLines();
}

QStringList PageLines(const QStringList& lines) {
  QStringList pages;
  for (const QString& line : lines) {
    if (IsSeitenzeile(line)) pages.append(line);
  }
  return pages;
}

QMap<QString, QString> Data(const QString& pageLine) {
  QMap<QString, QString> map;
  ParsePageData(pageLine, map);
  return map;
}

// An exceedance row as the exceedance list writes it.
QString Row(int station, int p, const char* remark = "", bool counted = true, const char* speed = "40.0") {
  return "<<<" + QString::number(station) + "|" + QString::number(p) + "|" + QString::number(p * p) + "|" +
         U(remark) + "|" + (counted ? "1" : "0") + "||" + U(speed) + ">>>";
}

// Two sections with rows in no particular order: a three-line remark, an uncounted row,
// a typed "|" and "<>" in remarks, an excluded range that begins at an exceedance's
// station, one that overlaps the second section's end and one that covers the whole run.
AuswertungsEingabe TwoSections(bool falling) {
  // The falling run is the rising one mirrored at 2000.
  const auto at = [falling](int station) { return falling ? 4000 - station : station; };
  AuswertungsEingabe in;
  in.abschnitte = {Section(at(1000), at(2000), 350, 40, 0.6, 10.0, true, "AC 11 DS", "42.5", "3.1"),
                   Section(at(2000), at(3000), 300, 30, 0.8, 12.5, true, "SMA 8 S", "38.0")};
  in.berichtszeilen = {
      Row(at(2500), 3, "Kante¿1¿", true, "38.5"),
      Row(at(1700), 2, "Riss{{CRLF}}quer{{CRLF}}2 cm¿1¿", true, "41.0"),
      Row(at(1100), 1, "", true, "-1.0"),
      Row(at(1300), 3, "Flicken %3C5%7C6%3E{{CRLF}}alt¿¿", false, "39.5"),
      Row(at(1200), 2, "a{{CRLF}}b{{CRLF}}c¿¿"),
      Row(at(1500), 4, "1{{CRLF}}2{{CRLF}}3{{CRLF}}4¿¿", true, "40.2"),
      Row(at(1600), 1, "x{{CRLF}}y{{CRLF}}z¿¿", true, "40.4"),
      Row(at(1800), 2, "Welle{{CRLF}}lang{{CRLF}}flach¿¿", true, "40.6"),
      Row(at(2000), 1, "", true, "37.0"),
      Row(falling ? 1001 : 2999, 2, "", true, "36.0"),
  };
  in.ausgeschlossen = {{at(1520), at(1500), "Schacht|Deckel{{CRLF}}hoch"},
                       {at(3100), at(2950), "Bruecke"},
                       {at(900), at(3500), "ganz"}};
  return in;
}

}  // namespace

TEST(AuswertungsSeiten, TwoSectionsRising) {
  int pages = 0;
  const QStringList lines = Build(TwoSections(false), &pages);
  const QStringList expected = UList({
      "<<<1100|1|1||1||-1.0>>><<<1|350|3>>>",
      "<<<1200|2|4|a{{CRLF}}b{{CRLF}}c¿¿|1||40.0>>><<<1|350|5>>>",
      "<<<1300|3|9|Flicken %3C5%7C6%3E{{CRLF}}alt¿¿|0||39.5>>><<<1|350|4>>>",
      "<<<1500|4|16|1{{CRLF}}2{{CRLF}}3{{CRLF}}4¿¿|1||40.2>>><<<1|350|6>>>",
      "<<<1500|0|0|Schacht%7CDeckel{{CRLF}}hoch|1|1520||{{BOK}}>>><<<0|0|0>>>",
      "<<<1600|1|1|x{{CRLF}}y{{CRLF}}z¿¿|1||40.4>>><<<1|350|7>>>",
      "<<<1700|2|4|Riss{{CRLF}}quer{{CRLF}}2 cm¿1¿|1||41.0>>><<<1|350|2>>>",
      // 500 + 1300 + 900 + 1300 + 900 + 1300 + 1300 = 7500: the next 1300 breaks the page.
      "FF ABSCH_UMBRUCH |SUMMEPQ=26¿SUMMEPQGES=26¿VON=1000¿BIS=2000¿PREIS=10.00¿FAKTORK=0.60¿"
      "GRENZWERT=40.0¿LAENGE=1000¿BREITE=350¿FAHRBAHNOB=AC 11 DS¿MGESCHW=42.5¿VARK=3.1¿"
      "KEINE_UEBERSCHREITUNGSZEILEN=0¿KEINE_AUSWERTUNG=0¿LFDNR_ABSCHNITT=1¿LFDNR_SEITE_IM_ABSCHNITT=1¿"
      "NUR_EINE_SEITE_IM_ABSCHNITT=0¿",
      "<<<1800|2|4|Welle{{CRLF}}lang{{CRLF}}flach¿¿|1||40.6>>><<<1|350|8>>>",
      "FF ABSCH_ENDE |SUMMEPQ=30¿SUMMEPQGES=30¿SUMMEPQ_UEBERTRAG=26¿VON=1000¿BIS=2000¿PREIS=10.00¿"
      "FAKTORK=0.60¿GRENZWERT=40.0¿LAENGE=1000¿BREITE=350¿FAHRBAHNOB=AC 11 DS¿MGESCHW=42.5¿VARK=3.1¿"
      "KEINE_UEBERSCHREITUNGSZEILEN=0¿KEINE_AUSWERTUNG=0¿LFDNR_ABSCHNITT=1¿LFDNR_SEITE_IM_ABSCHNITT=2¿"
      "NUR_EINE_SEITE_IM_ABSCHNITT=0¿ABZUG=630.00¿ABZUGGES=630.00¿UNTERSCHRIFT=1¿",
      // On a rising run the station of the boundary opens the second section, while the
      // section number beside it counts it to the first.
      "<<<2000|1|1||1||37.0>>><<<1|350|9>>>",
      "<<<2500|3|9|Kante¿1¿|1||38.5>>><<<2|300|1>>>",
      "<<<2950|0|0|Bruecke|1|3100||{{BOK}}>>><<<0|0|0>>>",
      "<<<2999|2|4||1||36.0>>><<<2|300|10>>>",
      "FF ABSCH_ENDE |SUMMEPQ=14¿SUMMEPQGES=44¿VON=2000¿BIS=3000¿PREIS=12.50¿FAKTORK=0.80¿"
      "GRENZWERT=30.0¿LAENGE=1000¿BREITE=300¿FAHRBAHNOB=SMA 8 S¿MGESCHW=38.0¿"
      "KEINE_UEBERSCHREITUNGSZEILEN=0¿KEINE_AUSWERTUNG=0¿LFDNR_ABSCHNITT=2¿LFDNR_SEITE_IM_ABSCHNITT=1¿"
      "NUR_EINE_SEITE_IM_ABSCHNITT=1¿ABZUG=420.00¿ABZUGGES=1050.00¿UNTERSCHRIFT=1¿",
      "ENDE",
  });
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(pages, 3);
}

TEST(AuswertungsSeiten, TwoSectionsFalling) {
  int pages = 0;
  const QStringList lines = Build(TwoSections(true), &pages);
  const QStringList expected = UList({
      "<<<2900|1|1||1||-1.0>>><<<1|350|3>>>",
      "<<<2800|2|4|a{{CRLF}}b{{CRLF}}c¿¿|1||40.0>>><<<1|350|5>>>",
      "<<<2700|3|9|Flicken %3C5%7C6%3E{{CRLF}}alt¿¿|0||39.5>>><<<1|350|4>>>",
      "<<<2500|4|16|1{{CRLF}}2{{CRLF}}3{{CRLF}}4¿¿|1||40.2>>><<<1|350|6>>>",
      // A falling section meets a range at its higher end first.
      "<<<2500|0|0|Schacht%7CDeckel{{CRLF}}hoch|1|2480||{{BOK}}>>><<<0|0|0>>>",
      "<<<2400|1|1|x{{CRLF}}y{{CRLF}}z¿¿|1||40.4>>><<<1|350|7>>>",
      "<<<2300|2|4|Riss{{CRLF}}quer{{CRLF}}2 cm¿1¿|1||41.0>>><<<1|350|2>>>",
      "FF ABSCH_UMBRUCH |SUMMEPQ=26¿SUMMEPQGES=26¿VON=3000¿BIS=2000¿PREIS=10.00¿FAKTORK=0.60¿"
      "GRENZWERT=40.0¿LAENGE=1000¿BREITE=350¿FAHRBAHNOB=AC 11 DS¿MGESCHW=42.5¿VARK=3.1¿"
      "KEINE_UEBERSCHREITUNGSZEILEN=0¿KEINE_AUSWERTUNG=0¿LFDNR_ABSCHNITT=1¿LFDNR_SEITE_IM_ABSCHNITT=1¿"
      "NUR_EINE_SEITE_IM_ABSCHNITT=0¿",
      "<<<2200|2|4|Welle{{CRLF}}lang{{CRLF}}flach¿¿|1||40.6>>><<<1|350|8>>>",
      // Falling, the boundary station is the lower end of the first section and stays in it.
      "<<<2000|1|1||1||37.0>>><<<1|350|9>>>",
      "FF ABSCH_ENDE |SUMMEPQ=31¿SUMMEPQGES=31¿SUMMEPQ_UEBERTRAG=26¿VON=3000¿BIS=2000¿PREIS=10.00¿"
      "FAKTORK=0.60¿GRENZWERT=40.0¿LAENGE=1000¿BREITE=350¿FAHRBAHNOB=AC 11 DS¿MGESCHW=42.5¿VARK=3.1¿"
      "KEINE_UEBERSCHREITUNGSZEILEN=0¿KEINE_AUSWERTUNG=0¿LFDNR_ABSCHNITT=1¿LFDNR_SEITE_IM_ABSCHNITT=2¿"
      "NUR_EINE_SEITE_IM_ABSCHNITT=0¿ABZUG=651.00¿ABZUGGES=651.00¿UNTERSCHRIFT=1¿",
      "<<<1500|3|9|Kante¿1¿|1||38.5>>><<<2|300|1>>>",
      "<<<1050|0|0|Bruecke|1|900||{{BOK}}>>><<<0|0|0>>>",
      "<<<1001|2|4||1||36.0>>><<<2|300|10>>>",
      "FF ABSCH_ENDE |SUMMEPQ=13¿SUMMEPQGES=44¿VON=2000¿BIS=1000¿PREIS=12.50¿FAKTORK=0.80¿"
      "GRENZWERT=30.0¿LAENGE=1000¿BREITE=300¿FAHRBAHNOB=SMA 8 S¿MGESCHW=38.0¿"
      "KEINE_UEBERSCHREITUNGSZEILEN=0¿KEINE_AUSWERTUNG=0¿LFDNR_ABSCHNITT=2¿LFDNR_SEITE_IM_ABSCHNITT=1¿"
      "NUR_EINE_SEITE_IM_ABSCHNITT=1¿ABZUG=390.00¿ABZUGGES=1041.00¿UNTERSCHRIFT=1¿",
      "ENDE",
  });
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(pages, 3);
}

TEST(AuswertungsSeiten, OneSectionWithoutExceedances) {
  AuswertungsEingabe in;
  in.abschnitte = {Section(100, 600, 350, 40, 0.6, 10.0)};
  int pages = 0;
  const QStringList lines = Build(in, &pages);
  EXPECT_EQ(lines, UList({"FF ABSCH_ENDE |SUMMEPQ=0¿SUMMEPQGES=0¿VON=100¿BIS=600¿PREIS=10.00¿FAKTORK=0.60¿"
                          "GRENZWERT=40.0¿LAENGE=500¿BREITE=350¿FAHRBAHNOB=¿MGESCHW=¿"
                          "KEINE_UEBERSCHREITUNGSZEILEN=1¿KEINE_AUSWERTUNG=0¿LFDNR_ABSCHNITT=1¿"
                          "NUR_EIN_ABSCHNITT=1¿LFDNR_SEITE_IM_ABSCHNITT=1¿NUR_EINE_SEITE_IM_ABSCHNITT=1¿"
                          "UNTERSCHRIFT=1¿",
                          "ENDE"}));
  EXPECT_EQ(pages, 1);
}

TEST(AuswertungsSeiten, NoSectionGivesOnlyTheEndLine) {
  AuswertungsEingabe in;
  in.berichtszeilen = {Row(100, 2)};
  int pages = -1;
  EXPECT_EQ(Build(in, &pages), QStringList{"ENDE"});
  EXPECT_EQ(pages, 0);
}

// Deductions: 25 × 3.5 × 0.6 × 10 = 525.00. A k or price at or below 0.0001 writes no
// deduction and leaves the total as it was; so does one that its page prints as 0.00, where
// the page shows no deduction either. Above that the deduction takes k and price unrounded.
TEST(AuswertungsSeiten, DeductionNeedsFactorAndPrice) {
  struct Case {
    double k, preis;
    const char* abzug;  // nullptr: none
  };
  const Case cases[] = {
      {0.6, 10.0, "525.00"},   {0.0, 10.0, nullptr},   {0.6, 0.0, nullptr},
      {0.0001, 10.0, nullptr}, {0.6, 0.0001, nullptr}, {0.00011, 10000.0, nullptr},
      {0.004, 10.0, nullptr},  {0.6, 0.004, nullptr},  {0.006, 10.0, "5.25"},
  };
  for (const Case& c : cases) {
    AuswertungsEingabe in;
    // A first section with a deduction of 35.00 makes the running total visible.
    in.abschnitte = {Section(0, 100, 350, 40, 1.0, 1.0), Section(100, 200, 350, 40, c.k, c.preis),
                     Section(200, 300, 100, 40, 1.0, 1.0)};
    in.berichtszeilen = {Row(50, 1), Row(50, 3), Row(50, 3), Row(150, 3), Row(160, 4), Row(250, 1)};
    const QStringList pages = PageLines(Build(in));
    ASSERT_EQ(pages.size(), 3);
    const auto middle = Data(pages[1]);
    EXPECT_EQ(middle.value("SUMMEPQ"), "25");
    EXPECT_EQ(middle.value("FAKTORK"), FormatFixed(c.k, 2));
    EXPECT_EQ(middle.value("PREIS"), FormatFixed(c.preis, 2));
    EXPECT_EQ(middle.contains("ABZUG"), c.abzug != nullptr) << c.k << " " << c.preis;
    const double abzug = c.abzug ? StrToDouble(c.abzug) : 0.0;
    if (c.abzug) {
      EXPECT_EQ(middle.value("ABZUG"), c.abzug);
    }
    EXPECT_EQ(middle.value("ABZUGGES"), FormatFixed(66.5 + abzug, 2));
    EXPECT_EQ(Data(pages[2]).value("ABZUGGES"), FormatFixed(66.5 + abzug + 1.0, 2));
  }
}

// A section that is not evaluated prints neither its rows nor its sums nor a deduction;
// it used to add its deduction to the run's total all the same, and its p² to the run's
// sum, so that neither total was the sum of what the pages show.
TEST(AuswertungsSeiten, SectionNotEvaluatedAddsNothingToTheTotals) {
  AuswertungsEingabe in;
  in.abschnitte = {Section(0, 100, 100, 40, 1.0, 1.0), Section(100, 200, 350, 40, 0.6, 10.0, false, "OB"),
                   Section(200, 300, 100, 40, 1.0, 1.0)};
  // Rows left from an earlier recognition, before the section's evaluation was switched off.
  in.berichtszeilen = {Row(50, 2), Row(150, 5), Row(250, 3)};
  const QStringList pages = PageLines(Build(in));
  ASSERT_EQ(pages.size(), 3);
  const auto off = Data(pages[1]);
  EXPECT_EQ(off.value("KEINE_AUSWERTUNG"), "1");
  EXPECT_EQ(off.value("GRENZWERT"), "0.0");
  EXPECT_EQ(off.value("FAHRBAHNOB"), "OB");
  EXPECT_EQ(off.value("KEINE_UEBERSCHREITUNGSZEILEN"), "0");
  EXPECT_EQ(off.value("SUMMEPQ"), "0");
  EXPECT_EQ(off.value("SUMMEPQGES"), "4");
  EXPECT_FALSE(off.contains("ABZUG"));
  EXPECT_EQ(off.value("ABZUGGES"), "4.00");
  EXPECT_EQ(off.value("UNTERSCHRIFT"), "1");
  const auto last = Data(pages[2]);
  EXPECT_EQ(last.value("SUMMEPQGES"), "13");
  EXPECT_EQ(last.value("ABZUG"), "9.00");
  EXPECT_EQ(last.value("ABZUGGES"), "13.00");
}

// A row's height follows the lines of its remark: 17 one-line rows fill a page (8500),
// the 18th starts the next one with the first page's sum carried over.
TEST(AuswertungsSeiten, PageBreaks) {
  struct Case {
    const char* name;
    std::vector<const char*> remarks;
    std::vector<int> rowsPerPage;
  };
  const auto many = [](int n, const char* remark) { return std::vector<const char*>(n, remark); };
  std::vector<const char*> exact = many(9, "a{{CRLF}}b¿¿");  // 8100
  exact.push_back("");                                       // 8600: still fits
  std::vector<const char*> over = exact;
  over.push_back("");
  const Case cases[] = {
      {"17 rows", many(17, ""), {17}},
      {"18 rows", many(18, "x¿1¿"), {17, 1}},
      {"35 rows", many(35, ""), {17, 17, 1}},
      {"two lines", many(10, "a{{CRLF}}b¿¿"), {9, 1}},
      {"three lines", many(7, "a{{CRLF}}b{{CRLF}}c¿¿"), {6, 1}},
      {"five lines count as three", many(7, "1{{CRLF}}2{{CRLF}}3{{CRLF}}4{{CRLF}}5¿¿"), {6, 1}},
      {"exactly full", exact, {10}},
      {"one more", over, {10, 1}},
  };
  for (const Case& c : cases) {
    AuswertungsEingabe in;
    in.abschnitte = {Section(0, 10000, 350, 40, 0.6, 10.0)};
    for (size_t i = 0; i < c.remarks.size(); ++i)
      in.berichtszeilen.append(Row(100 + 10 * i, 1, c.remarks[i]));
    int pages = 0;
    const QStringList lines = Build(in, &pages);
    std::vector<int> rowsPerPage;
    int rows = 0;
    QStringList pageLines;
    for (const QString& line : lines) {
      if (IsSeitenzeile(line)) {
        rowsPerPage.push_back(rows);
        pageLines.append(line);
        rows = 0;
      } else if (line != "ENDE") {
        ++rows;
      }
    }
    EXPECT_EQ(rowsPerPage, c.rowsPerPage) << c.name;
    EXPECT_EQ(pages, static_cast<int>(c.rowsPerPage.size())) << c.name;
    for (int p = 0; p < pageLines.size(); ++p) {
      const auto data = Data(pageLines[p]);
      const bool last = p + 1 == pageLines.size();
      EXPECT_EQ(pageLines[p].startsWith("FF ABSCH_ENDE |"), last) << c.name;
      EXPECT_EQ(data.value("LFDNR_SEITE_IM_ABSCHNITT"), QString::number(p + 1)) << c.name;
      EXPECT_EQ(data.value("NUR_EINE_SEITE_IM_ABSCHNITT"), pageLines.size() == 1 ? "1" : "0") << c.name;
      EXPECT_EQ(data.value("SUMMEPQ_UEBERTRAG", "none"),
                p == 0 ? "none" : Data(pageLines[p - 1]).value("SUMMEPQ"))
          << c.name;
      EXPECT_EQ(data.contains("ABZUG"), last) << c.name;
    }
  }
}

// Both ends of a range are tested strictly inside the section.
TEST(AuswertungsSeiten, ExcludedRangesOfASection) {
  struct Case {
    int von, bis;
    bool listed;
  };
  const Case cases[] = {
      {1000, 2000, false},  // coincides with the section
      {900, 2100, false},   // covers it
      {900, 1000, false},   // touches its start from outside
      {900, 1001, true},    // overlaps its start by its upper end
      {1999, 2100, true},   // overlaps its end by its lower end
      {2000, 2100, false},  // begins at its end
      {1400, 1200, true},   // inside, written backwards
  };
  for (const Case& c : cases) {
    AuswertungsEingabe in;
    in.abschnitte = {Section(1000, 2000, 350, 40, 0.6, 10.0)};
    in.ausgeschlossen = {{c.von, c.bis, "B"}};
    const QStringList lines = Build(in);
    EXPECT_EQ(lines.size(), c.listed ? 3 : 2) << c.von << ".." << c.bis;
    if (c.listed) {
      EXPECT_EQ(lines[0], QStringLiteral("<<<%1|0|0|B|1|%2||{{BOK}}>>><<<0|0|0>>>")
                              .arg(std::min(c.von, c.bis))
                              .arg(std::max(c.von, c.bis)));
      // A section holding only excluded ranges has rows, so it has a deduction, of 0.
      EXPECT_EQ(Data(lines[1]).value("ABZUG"), "0.00");
    } else {
      EXPECT_FALSE(Data(lines[0]).contains("ABZUG"));
    }
  }
}

// What a user types into a remark of an exceedance or an excluded range cannot shift the
// fields of its row, end its group, make it an excluded-range row or a page line, or
// disturb the page's sums; reading the row back gives the remark as typed.
TEST(AuswertungsSeiten, TypedRemarksStayInsideTheirField) {
  const char* const typed[] = {"a|b|c", "<<<5|5|25>>>", "{{BOK}}", "FF ABSCH_ENDE |SUMMEPQ=9",
                               "100 %", "ENDE",         "a>>><<<1"};
  for (const char* text : typed) {
    CUeberschreitungsListe list;
    list.Add(150, 60, 2, 40.0, 1, true);
    list.SetBemerkung("150", CUeberschreitungsListe::BuildBemerkung(U(text), "1", true));
    AuswertungsEingabe in;
    list.GetBerichtszeilen(in.berichtszeilen);
    in.abschnitte = {Section(100, 200, 350, 40, 0.6, 10.0)};
    in.ausgeschlossen = {{160, 170, U(text)}};
    const QStringList lines = Build(in);
    ASSERT_EQ(lines.size(), 4) << text;
    EXPECT_FALSE(IsBereichszeile(lines[0])) << text;
    EXPECT_EQ(GetBerichtsfeld(lines[0], 0, 4), "1") << text;
    EXPECT_EQ(GetBerichtsfeld(lines[0], 0, 6), "40.0") << text;
    EXPECT_EQ(GetBerichtsfeld(lines[0], 1, 2), "1") << text;
    EXPECT_EQ(GetBerichtsbemerkung(lines[0]), U(text) + U("¿1¿")) << text;
    EXPECT_TRUE(IsBereichszeile(lines[1])) << text;
    EXPECT_EQ(GetBerichtsfeld(lines[1], 0, 5), "170") << text;
    EXPECT_EQ(GetBerichtsbemerkung(lines[1]), U(text)) << text;
    EXPECT_EQ(Data(lines[2]).value("SUMMEPQ"), "4") << text;
    EXPECT_EQ(lines[3], "ENDE");
  }
}

// Section texts are typed as well; a "=" or "¿" in them used to cut the page data short.
TEST(AuswertungsSeiten, SectionTextsStayInsideTheirItem) {
  AuswertungsEingabe in;
  in.abschnitte = {Section(0, 100, 350, 40, 0.6, 10.0, true, "AC=11¿¿x", "50 %25", "a=b")};
  in.berichtszeilen = {Row(50, 1)};
  const auto data = Data(PageLines(Build(in)).value(0));
  EXPECT_EQ(data.value("FAHRBAHNOB"), U("AC=11¿¿x"));
  EXPECT_EQ(data.value("MGESCHW"), "50 %25");
  EXPECT_EQ(data.value("VARK"), "a=b");
  EXPECT_EQ(data.value("ABZUG"), "21.00");
  EXPECT_EQ(data.value("UNTERSCHRIFT"), "1");
}

TEST(AuswertungsSeiten, SectionNumbersComeFromTheLookup) {
  AuswertungsEingabe in;
  in.abschnitte = {Section(0, 100, 350, 40, 0.6, 10.0)};
  in.berichtszeilen = {Row(10, 1), Row(20, 1)};
  in.findAbschnitt = [](int station, int& nummer, int& breite) {
    nummer = station / 10;
    breite = 77;
  };
  const QStringList lines = Build(in);
  EXPECT_EQ(lines.value(0), "<<<10|1|1||1||40.0>>><<<1|77|1>>>");
  EXPECT_EQ(lines.value(1), "<<<20|1|1||1||40.0>>><<<2|77|2>>>");
}

TEST(AuswertungsSeiten, LineAccess) {
  AuswertungsSeiten report;
  EXPECT_EQ(report.GetPageCount(), 0);
  EXPECT_EQ(report.GetLine(0), "");
  report.Build(TwoSections(false));
  EXPECT_EQ(report.GetLine(report.GetLineCount() - 1), "ENDE");
  EXPECT_EQ(report.GetLine(report.GetLineCount()), "");
  EXPECT_EQ(report.GetLine(-1), "");
  // A second build replaces the first.
  AuswertungsEingabe one;
  one.abschnitte = {Section(0, 100, 350, 40, 0.6, 10.0)};
  report.Build(one);
  EXPECT_EQ(report.GetLineCount(), 2);
  EXPECT_EQ(report.GetPageCount(), 1);
}

TEST(AuswertungsSeiten, RowKeyAndSort) {
  const std::pair<const char*, int> keys[] = {
      {"<<<1234|x", 1234}, {"<<<-12|x", -12}, {"<<<+7>>>", 7}, {"<<< 5|", 0},
      {"<<<12abc", 12},    {"x<<<5", 0},      {"", 0},         {"<<<99999999999|", 2147483647},
  };
  for (const auto& [text, key] : keys) EXPECT_EQ(GetRowKey(text), key) << text;

  QStringList rows{"<<<5|a", "<<<3|b", "<<<5|c", "<<<1|d", "<<<3|e"};
  SortRows(rows, false);
  EXPECT_EQ(rows, (QStringList{"<<<1|d", "<<<3|b", "<<<3|e", "<<<5|a", "<<<5|c"}));
  SortRows(rows, true);
  EXPECT_EQ(rows, (QStringList{"<<<5|a", "<<<5|c", "<<<3|b", "<<<3|e", "<<<1|d"}));
}

TEST(AuswertungsSeiten, RowHeightByRemarkLines) {
  const std::pair<const char*, int> cases[] = {
      {"", 500},
      {"eins¿1¿", 500},
      {"eins{{CRLF}}zwei¿¿", 900},
      {"1{{CRLF}}2{{CRLF}}3¿¿", 1300},
      {"1{{CRLF}}2{{CRLF}}3{{CRLF}}4{{CRLF}}5¿¿", 1300},
      {"{{CRLF}}", 900},
  };
  for (const auto& [remark, height] : cases) {
    EXPECT_EQ(GetZeilenhoehe(Row(100, 1, remark)), height) << remark;
  }
  EXPECT_EQ(GetZeilenhoehe("<<<1|0|0|a{{CRLF}}b|1|5||{{BOK}}>>><<<0|0|0>>>"), 900);
  EXPECT_EQ(GetZeilenhoehe("kaputt"), 500);
}

TEST(AuswertungsSeiten, ParsePageDataTakesKeysUpToTheFirstEmptyItem) {
  QMap<QString, QString> map;
  ParsePageData(U("FF ABSCH_ENDE |A=1¿B=x=y¿A=2¿C=¿¿D=4¿"), map);
  EXPECT_EQ(map, (QMap<QString, QString>{{"A", "2"}, {"B", "x"}, {"C", ""}}));
}
