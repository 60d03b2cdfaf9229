/*
 * Compares AuswertungsSeiten::Build with a reference report that PlainReport assembles from the
 * same AuswertungsEingabe. PlainReport gathers each section's rows with SectionRows, closes the
 * section with an 'FF ABSCH_ENDE |' line, inserts page breaks with BreakPagesFromTheTop, appends
 * 'ENDE', and then has AddPageData append key=value items to every FF line. The random test builds
 * chained sections, exceedances with remarks and excluded ranges, then demands identical lines and
 * a page count equal to the number of FF lines.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "TestSupport.h"
#include "app/Conversions.h"
#include "app/TextHelpers.h"
#include "evaluation/AuswertungsSeiten.h"
#include "run/UeberschreitungsListe.h"

// The builder finds a section's rows and ranges through sorted indexes and breaks pages in
// one pass. Here the report is built the slow, plain way - every row tested against every
// section, a bubble sort, page breaking that starts again from the top after each break -
// and both must give the same lines on many random runs.
namespace {

// Ends each key=value item appended to an FF line; PageText escapes it as %BF so a value cannot
// end an item early.
const QChar kItemEnd(u'¿');

// Formats through C snprintf so rounding matches printf formatting, e.g. 107.751 with %.2f gives
// 107.75.
QString Printf(const char* format, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return QString::fromLatin1(buffer);
}

// Escapes character by character, so 'AC=11' becomes 'AC%3D11' and '42%5' becomes '42%255', and
// values cannot be taken for item syntax.
QString PageText(const QString& text) {
  QString value;
  for (const QChar ch : text) {
    if (ch == u'%')
      value += QStringLiteral("%25");
    else if (ch == u'=')
      value += QStringLiteral("%3D");
    else if (ch == kItemEnd)
      value += QStringLiteral("%BF");
    else
      value += ch;
  }
  return value;
}

// Needs a non-empty list. Direction comes from the first start against the last end; the result is
// the first index from 1 whose start reaches the station in that direction, with the width of the
// section before it, else the last number. Rising starts 0, 1000, 2000: station 1500 gives number
// 2 and the width of 0-based section 1, station 1000 gives number 1.
void PlainFind(const std::vector<ABSCHNITT>& sections, int station, int& nummer, int& breite) {
  const int n = static_cast<int>(sections.size());
  const bool rising = sections.front().start < sections.back().ende;
  for (int i = 1; i < n; ++i) {
    if ((rising && sections[i].start >= station) || (!rising && station >= sections[i].start)) {
      nummer = i;
      breite = sections[i - 1].breite;
      return;
    }
  }
  nummer = n;
  breite = sections[n - 1].breite;
}

// Field of the first <<<...>>> group in a row, split at '|'; field 0 is the station.
QString FirstGroupField(const QString& row, int field) {
  return GetFieldByChar(GetEnclosedText(row, "<<<", ">>>", 0), u'|', field);
}

// Each row whose station lies in the section's half-open span gets a group holding section number,
// width and the row's 1-based position among all report rows.
QStringList SectionRows(const AuswertungsEingabe& in, const ABSCHNITT& section) {
  QStringList rows;
  const int low = std::min(section.start, section.ende), high = std::max(section.start, section.ende);
  for (int j = 0; j < in.berichtszeilen.size(); ++j) {
    const int station = intval(FirstGroupField(in.berichtszeilen[j], 0));
    if (low <= station && station < high) {
      int nummer = 0, breite = 0;
      PlainFind(in.abschnitte, station, nummer, breite);
      rows.append(in.berichtszeilen[j] + QStringLiteral("<<<%1|%2|%3>>>").arg(nummer).arg(breite).arg(j + 1));
    }
  }
  for (const BEREICH_OHNE_ERKENNUNG_DATEN& range : in.ausgeschlossen) {
    const int lo = std::min(range.von, range.bis), hi = std::max(range.von, range.bis);
    // A range joins only when an end lies strictly inside the section, so one that merely touches
    // or fully spans it is left out; its row starts at the end met first in the direction of
    // travel and has field 4 as 1 with 0 in field 2, adding nothing to sums.
    if (!((low < lo && lo < high) || (low < hi && hi < high))) continue;
    const bool rising = section.start < section.ende;
    rows.append("<<<" + QString::number(rising ? lo : hi) + "|0|0|" + EscapeBerichtsfeld(range.bemerkung) +
                "|1|" + QString::number(rising ? hi : lo) + "||{{BOK}}>>><<<0|0|0>>>");
  }
  const bool descending = section.start > section.ende;
  // Bubble sort swaps only on a strict key difference, so equal keys keep their order and
  // exceedance rows stay ahead of range rows with the same key.
  for (int pass = 0; pass < rows.size(); ++pass) {
    for (int j = 0; j + 1 < rows.size(); ++j) {
      const int left = GetRowKey(rows[j]), right = GetRowKey(rows[j + 1]);
      if (descending ? left < right : left > right) rows.swapItemsAt(j, j + 1);
    }
  }
  return rows;
}

// The rows of a section that is not evaluated are not printed and take no place.
void BreakPagesFromTheTop(QStringList& lines, const std::vector<ABSCHNITT>& sections) {
  // Each insertion restarts the scan from the first line with height 0, so every break is placed
  // knowing all earlier ones.
  for (bool inserted = true; inserted;) {
    inserted = false;
    int height = 0;
    size_t section = 0;
    for (int i = 0; i < lines.size() && !inserted; ++i) {
      // Any FF line, an inserted break included, starts a new page; only section ends move on to
      // the next section's evaluation flag.
      if (lines[i].startsWith("FF ")) {
        height = 0;
        if (lines[i].startsWith("FF ABSCH_ENDE")) ++section;
      } else if (section < sections.size() && !sections[section].auswerten) {
        continue;
      } else if (height + GetZeilenhoehe(lines[i]) > 8600) {
        lines.insert(i, "FF ABSCH_UMBRUCH |");
        inserted = true;
      } else {
        height += GetZeilenhoehe(lines[i]);
      }
    }
  }
}

// Page data as the rules give them, with the rows of a section that is not evaluated
// counting in no sum and no deduction, and a deduction of zero never written "-0.00".
void AddPageData(const std::vector<ABSCHNITT>& sections, QStringList& lines) {
  // carry stays -1 until a section breaks a page, grandSum runs across all sections, and total
  // adds each deduction as its rounded text.
  long long carry = -1, sectionSum = 0, grandSum = 0;
  double total = 0.0;
  int finished = 0, page = 0;
  bool rowsSeen = false;
  size_t current = 0;
  for (QString& line : lines) {
    if (line == "ENDE") continue;
    // Taken before current advances, so a section's end line still reports that section.
    const ABSCHNITT& s = sections[current];
    if (!line.startsWith("FF ")) {
      rowsSeen = true;
      // Only rows whose first group has field 4 equal to 1 in an evaluated section add field 2 to
      // the sums.
      if (s.auswerten && FirstGroupField(line, 4) == "1") {
        sectionSum += intval(FirstGroupField(line, 2));
        grandSum += intval(FirstGroupField(line, 2));
      }
      continue;
    }
    QString items;
    const auto add = [&items](const char* key, const QString& value) {
      items += QLatin1String(key) + u'=' + value + kItemEnd;
    };
    add("SUMMEPQ", QString::number(sectionSum));
    add("SUMMEPQGES", QString::number(grandSum));
    if (carry >= 0) add("SUMMEPQ_UEBERTRAG", QString::number(carry));
    add("VON", QString::number(s.start));
    add("BIS", QString::number(s.ende));
    add("PREIS", Printf("%.2f", s.preis));
    add("FAKTORK", Printf("%.2f", s.k));
    add("GRENZWERT", Printf("%.1f", s.grenzwert));
    add("LAENGE", QString::number(std::llabs(static_cast<long long>(s.ende) - s.start)));
    add("BREITE", QString::number(s.breite));
    add("FAHRBAHNOB", PageText(s.fahrbahn));
    add("MGESCHW", PageText(s.vMittel));
    if (!s.varK.isEmpty()) add("VARK", PageText(s.varK));
    add("KEINE_UEBERSCHREITUNGSZEILEN", rowsSeen ? "0" : "1");
    add("KEINE_AUSWERTUNG", s.auswerten ? "0" : "1");
    const bool ends = line == "FF ABSCH_ENDE |";
    if (ends) ++finished;
    // An end line carries the number of the section it closes; a break line carries the number of
    // the section still running, one past those finished.
    add("LFDNR_ABSCHNITT", QString::number(ends ? finished : finished + 1));
    if (sections.size() <= 1) add("NUR_EIN_ABSCHNITT", "1");
    ++page;
    add("LFDNR_SEITE_IM_ABSCHNITT", QString::number(page));
    add("NUR_EINE_SEITE_IM_ABSCHNITT", ends && page == 1 ? "1" : "0");
    if (!ends) {
      carry = sectionSum;
    } else {
      page = 0;
      // The deduction needs rows since the last FF line, an evaluated section and a positive
      // factor and price: sum 12, width 350, k 0.35, price 7.33 give 12 × 3.5 × 0.35 × 7.33 =
      // 107.751, written 107.75.
      if (rowsSeen && s.auswerten && s.k > 0.0001 && s.preis > 0.0001) {
        double value = static_cast<double>(sectionSum) * (s.breite / 100.0) * s.k * s.preis;
        // A width of -25 with a sum of 0 yields -0.0, which compares equal to 0.0, so this
        // assignment replaces it with positive zero before formatting.
        if (value == 0.0) value = 0.0;
        const QString abzug = Printf("%.2f", value);
        add("ABZUG", abzug);
        total += numval(abzug);
      }
      if (total > 0.0) add("ABZUGGES", Printf("%.2f", total));
      add("UNTERSCHRIFT", "1");
      sectionSum = 0;
      // After the last section's end, current stays on that section, keeping sections[current] in
      // range for the lines that follow.
      if (static_cast<size_t>(finished) < sections.size()) current = finished;
      carry = -1;
    }
    rowsSeen = false;
    line += items;
  }
}

// Every section, evaluated or not, contributes its rows and an end line; 'ENDE' is appended after
// page breaking so it takes no height, and AddPageData skips it.
QStringList PlainReport(const AuswertungsEingabe& in) {
  QStringList lines;
  for (const ABSCHNITT& section : in.abschnitte) {
    lines += SectionRows(in, section);
    lines.append("FF ABSCH_ENDE |");
  }
  BreakPagesFromTheTop(lines, in.abschnitte);
  lines.append("ENDE");
  if (!in.abschnitte.empty()) AddPageData(in.abschnitte, lines);
  return lines;
}

}  // namespace

TEST(AuswertungsSeiten, SameLinesAsThePlainWayOnRandomRuns) {
  // A fixed seed makes every round reproducible, so a reported round number identifies its input.
  std::mt19937 random(20240611);
  const auto between = [&random](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
  const char* const remarks[] = {"",
                                 "Riss\xBF"
                                 "1\xBF",
                                 "a{{CRLF}}b\xBF\xBF",
                                 "1{{CRLF}}2{{CRLF}}3",
                                 "1{{CRLF}}2{{CRLF}}3{{CRLF}}4",
                                 "x|y<z>%",
                                 "{{CRLF}}"};
  int pageBreaks = 0;
  for (int round = 0; round < 2000; ++round) {
    AuswertungsEingabe in;
    // Sections run either upward from 0 or downward from 5000 in steps of up to 1500, which may be
    // zero.
    const bool falling = between(0, 1);
    int station = falling ? 5000 : 0;
    for (int i = between(0, 4); i > 0; --i) {
      ABSCHNITT s;
      // Now and then a start out of order, as a hand-edited section text may hold it.
      s.start = between(0, 6) == 0 ? between(0, 5000) : station;
      station += (falling ? -1 : 1) * between(0, 1500);
      // Widths are multiples of 100 shifted by -25, 0 or 25, so a width of -25 can occur.
      s.breite = between(0, 4) * 100 + between(-1, 1) * 25;
      s.auswerten = between(0, 3) != 0;
      s.grenzwert = s.auswerten ? between(10, 60) : 0;
      s.k = between(0, 3) * 0.35;
      s.preis = between(0, 3) * 7.33;
      s.fahrbahn = between(0, 1) ? "AC=11" : "";
      s.vMittel = between(0, 1) ? "42%5" : "";
      s.varK = between(0, 1) ? W("3\xBF"
                                 "1")
                             : "";
      in.abschnitte.push_back(s);
    }
    // Each section ends where the next starts and the last ends at the final running station, so
    // out-of-order starts can make sections overlap or run the other way.
    for (size_t i = 0; i + 1 < in.abschnitte.size(); ++i) in.abschnitte[i].ende = in.abschnitte[i + 1].start;
    if (!in.abschnitte.empty()) in.abschnitte.back().ende = station;
    // The builder looks sections up with the same PlainFind as the reference, so both give rows
    // the same number and width.
    in.findAbschnitt = [&in](int at, int& nummer, int& breite) {
      PlainFind(in.abschnitte, at, nummer, breite);
    };

    CUeberschreitungsListe list;
    for (int j = between(0, 200); j > 0; --j) {
      const int at = between(-100, 5100);
      list.Add(at, 50, between(0, 9), between(-1, 60) + 0.25, 1, between(0, 4) != 0);
      if (between(0, 1)) list.SetBemerkung(QString::number(at), W(remarks[between(0, 6)]));
    }
    UEBERSCHREITUNG first;
    if (between(0, 1)) list.GetAt(0, first);  // sorted or in the order of adding
    list.GetBerichtszeilen(in.berichtszeilen);
    for (int j = between(0, 5); j > 0; --j) {
      const int von = between(-100, 5100);
      // Range ends may lie on either side of the start or equal it.
      in.ausgeschlossen.append({von, von + between(-800, 800), W(remarks[between(0, 6)])});
    }

    AuswertungsSeiten report;
    report.Build(in);
    const QStringList expected = PlainReport(in);
    ASSERT_EQ(report.GetLines(), expected) << "round " << round;
    // Each FF line, break or section end, counts as one page.
    ASSERT_EQ(report.GetPageCount(), static_cast<int>(expected.filter(QRegularExpression("^FF ")).size()))
        << "round " << round;
    pageBreaks += static_cast<int>(expected.filter("FF ABSCH_UMBRUCH |").size());
  }
  EXPECT_GT(pageBreaks, 1000);  // the runs are long enough to break pages
}
