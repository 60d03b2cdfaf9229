#include "evaluation/AuswertungsSeiten.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/Conversions.h"
#include "app/TextHelpers.h"

using namespace Berichtszeile;

namespace {

QString FormatLong(long long value) {
  return QString::number(value);
}

// A row of one section, with the key it is sorted by.
struct SortEntry {
  int key;
  QString text;
};

void SortEntries(std::vector<SortEntry>& entries, bool descending) {
  if (descending) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SortEntry& a, const SortEntry& b) { return a.key > b.key; });
  } else {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
  }
}

// Positions of a list of items ordered by a station, for finding those of a section
// by binary search instead of a pass over all of them per section.
class StationIndex {
 public:
  void Add(int station, int position) { m_entries.emplace_back(station, position); }
  // Stable, so positions with equal stations stay in their order.
  void Sort() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  // Positions whose station lies in [low, high), by station.
  template <typename Visit>
  void ForEachIn(long long low, long long high, Visit visit) const {
    auto it = std::partition_point(m_entries.begin(), m_entries.end(),
                                   [low](const auto& e) { return e.first < low; });
    for (; it != m_entries.end() && it->first < high; ++it) visit(it->second);
  }

 private:
  std::vector<std::pair<int, int>> m_entries;
};

class ReportBuilder {
 public:
  explicit ReportBuilder(const AuswertungsEingabe& eingabe) : m_in(eingabe), m_nummern(eingabe.abschnitte) {
    const QStringList& rows = m_in.berichtszeilen;
    m_rowStations.reserve(rows.size());
    for (int j = 0; j < rows.size(); ++j) {
      const int station = intval(GetBerichtsfeld(rows[j], 0, 0));
      m_rowStations.push_back(station);
      m_rows.Add(station, j);
    }
    m_rows.Sort();
    for (int r = 0; r < m_in.ausgeschlossen.size(); ++r) {
      m_rangeLows.Add(m_in.ausgeschlossen[r].GetLow(), r);
      m_rangeHighs.Add(m_in.ausgeschlossen[r].GetHigh(), r);
    }
    m_rangeLows.Sort();
    m_rangeHighs.Sort();
  }

  QStringList SectionLines() const {
    QStringList lines;
    lines.reserve(m_in.berichtszeilen.size() + static_cast<qsizetype>(m_in.abschnitte.size()));
    for (const ABSCHNITT& section : m_in.abschnitte) {
      std::vector<SortEntry> entries;
      AddRowsOf(section, entries);
      AddRangesOf(section, entries);
      SortEntries(entries, section.start > section.ende);
      for (SortEntry& entry : entries) lines.append(std::move(entry.text));
      lines.append(kSectionEndLine);
    }
    return lines;
  }

 private:
  void Find(int station, int& nummer, int& breite) const {
    if (m_in.findAbschnitt) {
      m_in.findAbschnitt(station, nummer, breite);
    } else {
      m_nummern.Find(station, nummer, breite);
    }
  }

  // Rows with low <= station < high, in input order among equal stations.
  void AddRowsOf(const ABSCHNITT& section, std::vector<SortEntry>& entries) const {
    m_rows.ForEachIn(section.GetLow(), section.GetHigh(), [&](int j) {
      int nummer = 0, breite = 0;
      Find(m_rowStations[j], nummer, breite);
      const QString& row = m_in.berichtszeilen[j];
      entries.push_back({GetRowKey(row), row + SectionGroup(nummer, breite, j + 1)});
    });
  }

  // A range belongs to the section when one of its ends lies strictly inside it; the rows
  // follow in the order of the ranges.
  void AddRangesOf(const ABSCHNITT& section, std::vector<SortEntry>& entries) const {
    const long long low = section.GetLow(), high = section.GetHigh();
    std::vector<int> belonging;
    m_rangeLows.ForEachIn(low + 1, high, [&belonging](int r) { belonging.push_back(r); });
    m_rangeHighs.ForEachIn(low + 1, high, [&belonging](int r) { belonging.push_back(r); });
    std::sort(belonging.begin(), belonging.end());
    belonging.erase(std::unique(belonging.begin(), belonging.end()), belonging.end());
    const bool rising = section.start < section.ende;
    for (int r : belonging) {
      const BEREICH_OHNE_ERKENNUNG_DATEN& range = m_in.ausgeschlossen[r];
      const int first = rising ? range.GetLow() : range.GetHigh();
      const int other = rising ? range.GetHigh() : range.GetLow();
      entries.push_back({first, RangeRow(first, range.bemerkung, other)});
    }
  }

  const AuswertungsEingabe& m_in;
  AbschnittNummern m_nummern;
  std::vector<int> m_rowStations;
  StationIndex m_rows;
  StationIndex m_rangeLows;
  StationIndex m_rangeHighs;
};

// One pass: a row that no longer fits its page starts the next one. A page never starts
// empty, so a row taller than a page cannot make pages without end. The rows of a section
// that is not evaluated are not printed, so they take no place.
QStringList BreakPages(const QStringList& lines, const std::vector<ABSCHNITT>& sections) {
  QStringList paged;
  paged.reserve(lines.size() + lines.size() / 16 + 1);
  int height = 0;
  size_t section = 0;
  for (const QString& line : lines) {
    if (IsSeitenzeile(line)) {
      height = 0;
      ++section;
    } else if (section < sections.size() && !sections[section].auswerten) {
      // listed, but not printed
    } else {
      const int rowHeight = GetZeilenhoehe(line);
      if (height > 0 && height + rowHeight > AuswertungsSeiten::kSeitenhoehe) {
        paged.append(kSectionBreakLine);
        height = 0;
      }
      height += rowHeight;
    }
    paged.append(line);
  }
  return paged;
}

class PageData {
 public:
  explicit PageData(const std::vector<ABSCHNITT>& sections) : m_sections(sections) {}

  // Appends the items to every page line; returns the number of pages.
  int Fill(QStringList& lines) {
    int pages = 0;
    for (QString& line : lines) {
      if (line == kEndLine) continue;
      if (!IsSeitenzeile(line)) {
        TakeRow(line);
        continue;
      }
      ++pages;
      line += Items(line == kSectionEndLine);
      m_rowsSeen = false;
    }
    return pages;
  }

 private:
  const ABSCHNITT& Current() const { return m_sections[std::min(m_current, m_sections.size() - 1)]; }

  void TakeRow(const QString& row) {
    m_rowsSeen = true;
    // Rows of a section that is not evaluated are not printed, so they count in no sum either.
    if (!Current().auswerten) return;
    if (!IsGezaehlt(row)) return;
    const long long pQuadrat = intval(GetBerichtsfeld(row, 0, 2));
    m_sectionSum += pQuadrat;
    m_grandSum += pQuadrat;
  }

  QString Items(bool sectionEnds) {
    const ABSCHNITT& section = Current();
    QString items;
    const auto item = [&items](const QString& key, const QString& value) { AppendItem(items, key, value); };
    item(Seitendaten::kSummePQ, FormatLong(m_sectionSum));
    item(Seitendaten::kSummePQGesamt, FormatLong(m_grandSum));
    if (m_carry >= 0) item(Seitendaten::kSummePQUebertrag, FormatLong(m_carry));
    item(Seitendaten::kVon, FormatInt(section.start));
    item(Seitendaten::kBis, FormatInt(section.ende));
    item(Seitendaten::kPreis, PreisText(section));
    item(Seitendaten::kFaktorK, FaktorKText(section));
    item(Seitendaten::kGrenzwert, FormatFixed(section.grenzwert, 1));
    item(Seitendaten::kLaenge, FormatLong(std::abs(static_cast<long long>(section.ende) - section.start)));
    item(Seitendaten::kBreite, FormatInt(section.breite));
    item(Seitendaten::kFahrbahnOberflaeche, section.fahrbahn);
    item(Seitendaten::kMittlereGeschwindigkeit, section.vMittel);
    if (!section.varK.isEmpty()) item(Seitendaten::kVarK, section.varK);
    item(Seitendaten::kKeineUeberschreitungszeilen, m_rowsSeen ? QStringLiteral("0") : QStringLiteral("1"));
    item(Seitendaten::kKeineAuswertung, section.auswerten ? QStringLiteral("0") : QStringLiteral("1"));
    const QString nurEinAbschnitt = QStringLiteral("1");
    if (!sectionEnds) {
      item(Seitendaten::kLfdNrAbschnitt, FormatInt(m_finished + 1));
      if (m_sections.size() <= 1) item(Seitendaten::kNurEinAbschnitt, nurEinAbschnitt);
      ++m_pageInSection;
      item(Seitendaten::kLfdNrSeiteImAbschnitt, FormatInt(m_pageInSection));
      item(Seitendaten::kNurEineSeiteImAbschnitt, QStringLiteral("0"));
      m_carry = m_sectionSum;
      return items;
    }
    ++m_finished;
    item(Seitendaten::kLfdNrAbschnitt, FormatInt(m_finished));
    if (m_sections.size() <= 1) item(Seitendaten::kNurEinAbschnitt, nurEinAbschnitt);
    ++m_pageInSection;
    item(Seitendaten::kLfdNrSeiteImAbschnitt, FormatInt(m_pageInSection));
    item(Seitendaten::kNurEineSeiteImAbschnitt,
         m_pageInSection > 1 ? QStringLiteral("0") : QStringLiteral("1"));
    m_pageInSection = 0;
    if (DeductionApplies(section)) {
      const QString abzug = Deduction(section);
      item(Seitendaten::kAbzug, abzug);
      // The total adds the printed texts, so it equals the sum of the printed deductions.
      m_deductionTotal += numval(abzug);
    }
    if (m_deductionTotal > 0.0) item(Seitendaten::kAbzugGesamt, FormatFixed(m_deductionTotal, 2));
    item(Seitendaten::kUnterschrift, QStringLiteral("1"));
    m_sectionSum = 0;
    m_current = m_finished;
    m_carry = -1;
    return items;
  }

  // A section that is not evaluated prints no deduction, so none enters the total.
  bool DeductionApplies(const ABSCHNITT& section) const {
    return m_rowsSeen && section.auswerten && IsAbzugGezeigt(PreisText(section), FaktorKText(section));
  }

  static QString PreisText(const ABSCHNITT& section) { return FormatFixed(section.preis, 2); }
  static QString FaktorKText(const ABSCHNITT& section) { return FormatFixed(section.k, 2); }

  QString Deduction(const ABSCHNITT& section) const {
    double value = static_cast<double>(m_sectionSum) * (section.breite / 100.0) * section.k * section.preis;
    if (value == 0.0) value = 0.0;  // no "-0.00"
    return FormatFixed(value, 2);
  }

  const std::vector<ABSCHNITT>& m_sections;
  size_t m_current = 0;
  int m_finished = 0;
  int m_pageInSection = 0;
  long long m_sectionSum = 0;
  long long m_grandSum = 0;
  long long m_carry = -1;
  double m_deductionTotal = 0.0;
  bool m_rowsSeen = false;
};

}  // namespace

void AuswertungsSeiten::Build(const AuswertungsEingabe& eingabe) {
  QStringList lines = BreakPages(ReportBuilder(eingabe).SectionLines(), eingabe.abschnitte);
  lines.append(kEndLine);
  m_pageCount = eingabe.abschnitte.empty() ? 0 : PageData(eingabe.abschnitte).Fill(lines);
  m_lines = std::move(lines);
}

int GetRowKey(const QString& text) {
  if (!text.startsWith(kGroupOpen)) return 0;
  const qsizetype begin = kGroupOpen.size();
  qsizetype end = begin;
  if (end < text.size() && (text[end] == u'+' || text[end] == u'-')) ++end;
  while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
  return intval(text.mid(begin, end - begin));
}

void SortRows(QStringList& rows, bool descending) {
  std::vector<SortEntry> entries;
  entries.reserve(rows.size());
  for (QString& row : rows) entries.push_back({GetRowKey(row), std::move(row)});
  SortEntries(entries, descending);
  rows.clear();
  for (SortEntry& entry : entries) rows.append(std::move(entry.text));
}

int GetZeilenhoehe(const QString& row) {
  const int lines = CountFieldsBySeparator(GetBerichtsbemerkung(row), kStoredLineBreak);
  return lines <= 1 ? 500 : lines == 2 ? 900 : 1300;
}

bool IsAbzugGezeigt(const QString& preis, const QString& faktorK) {
  constexpr double kKleinsterBetrag = 0.0001;  // k or price at or below it: no deduction
  return numval(preis) > kKleinsterBetrag && numval(faktorK) > kKleinsterBetrag;
}
