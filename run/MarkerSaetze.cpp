/*
 * Stores the lines of a marker-file run compactly and builds their texts on demand. Each data
 * record keeps three ints. Its numbers as read are kept only when dividing the ints does not give
 * them back bit for bit, and its comment only when it is non-empty. Both side tables stay sorted
 * because records are numbered in append order. Two Zeilen sequences keep the file order of raw
 * lines and export rows as runs of texts and records, which RawLine, ExportText and ExportRows
 * walk.
 */
#include "run/MarkerSaetze.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "app/Conversions.h"
#include "platform/LargePages.h"

const QString MarkerSaetze::kSeparatorToken = QStringLiteral("_S_");
const QString MarkerSaetze::kDecimalToken = QStringLiteral("_D_");

namespace {

// The three numbers of an export row, with placeholders for separator and decimal sign.
QString ExportNumbers(double mm, double km, double m) {
  // Example: 1.5, 0.1234 and 3 give "1_D_500000_S_0_D_123400_S_3_D_000000_S_"; ExportText resolves
  // the tokens.
  const QString& separator = MarkerSaetze::kSeparatorToken;
  QString row =
      FormatFixed(mm, 6) + separator + FormatFixed(km, 6) + separator + FormatFixed(m, 6) + separator;
  row.replace(QLatin1Char('.'), MarkerSaetze::kDecimalToken);
  return row;
}

// The same bits: -0.0 is written with its sign, so it is not 0.0 here.
bool Same(double a, double b) {
  // Comparing bits rather than using == also treats a NaN as equal to itself.
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

template <typename Table>
auto FindRecord(const Table& table, int record) {
  const auto it = std::lower_bound(table.begin(), table.end(), record,
                                   [](const auto& entry, int wanted) { return entry.first < wanted; });
  // The binary search needs the table sorted by record; a record not in it gives end().
  return it != table.end() && it->first == record ? it : table.end();
}

}  // namespace

void MarkerSaetze::Zeilen::Clear() {
  m_runs.clear();
  m_texts.clear();
  m_size = 0;
}

void MarkerSaetze::Zeilen::AppendText(const QString& text) {
  const int index = static_cast<int>(m_texts.size());
  m_texts.append(text);
  // A text extends the last run only when that run holds texts and ends just before it; a record
  // in between starts a new run.
  if (!m_runs.empty() && !m_runs.back().record && m_runs.back().first + m_runs.back().count == index) {
    ++m_runs.back().count;
  } else {
    // The run records m_size, the position of its first line among all lines, which At searches
    // on.
    m_runs.push_back({false, index, 1, m_size});
  }
  ++m_size;
}

void MarkerSaetze::Zeilen::AppendRecord(int record) {
  if (!m_runs.empty() && m_runs.back().record && m_runs.back().first + m_runs.back().count == record) {
    ++m_runs.back().count;
  } else {
    m_runs.push_back({true, record, 1, m_size});
  }
  ++m_size;
}

void MarkerSaetze::Clear() {
  m_saetze.clear();
  // shrink_to_fit releases the record storage of a large run instead of keeping its capacity.
  m_saetze.shrink_to_fit();
  m_zahlen.clear();
  m_kommentare.clear();
  m_rawLines.Clear();
  m_exportRows.Clear();
}

void MarkerSaetze::Reserve(qsizetype records) {
  m_saetze.reserve(static_cast<size_t>(records));
  AdviseLargePagesFor(m_saetze);
}

void MarkerSaetze::AppendRecord(double mm, double km, double m, const MESSUNG& point) {
  const int record = static_cast<int>(m_saetze.size());
  m_saetze.push_back({point.wert, point.station, point.breite});
  // Example: mm 1.5 with wert 15 gives back 1.5, so nothing is kept; only numbers the units cannot
  // reproduce are stored.
  if (!Same(mm, point.wert / 10.0) || !Same(km, point.station / 10000.0) || !Same(m, point.breite / 100.0)) {
    m_zahlen.push_back({record, {mm, km, m}});
  }
  if (!point.kommentar.isEmpty()) m_kommentare.push_back({record, point.kommentar.Text()});
  m_rawLines.AppendRecord(record);
  m_exportRows.AppendRecord(record);
}

QString MarkerSaetze::Kommentar(int record) const {
  const auto it = FindRecord(m_kommentare, record);
  return it == m_kommentare.end() ? QString() : it->second;
}

QString MarkerSaetze::ReadableLine(int record) const {
  const Satz& satz = m_saetze[record];
  // Value, station and width from their units with 2, 4 and 2 decimals, then the comment. Example:
  // wert 153, station 12345 and breite 350 print as 15.3, 1.2345 and 3.5.
  return FormatFixed(satz.wert / 10.0, 2) + QLatin1Char(' ') + FormatFixed(satz.station / 10000.0, 4) +
         QLatin1Char(' ') + FormatFixed(satz.breite / 100.0, 2) + QLatin1Char(' ') + Kommentar(record);
}

QString MarkerSaetze::ExportRow(int record) const {
  const auto it = FindRecord(m_zahlen, record);
  if (it != m_zahlen.end())
    return ExportNumbers(it->second[0], it->second[1], it->second[2]) + Kommentar(record);
  const Satz& satz = m_saetze[record];
  return ExportNumbers(satz.wert / 10.0, satz.station / 10000.0, satz.breite / 100.0) + Kommentar(record);
}

QString MarkerSaetze::RawLine(qsizetype index) const {
  // The bounds are checked here because At assumes an index inside the lines.
  if (index < 0 || index >= m_rawLines.Size()) return QString();
  return m_rawLines.At(
      index, [](const QString& text) { return text; }, [&](int record) { return ReadableLine(record); });
}

QString MarkerSaetze::ExportText(bool decimalComma, const QString& separator) const {
  QString text = QStringLiteral("IMEXPORT001 FELDTRENNER=") + separator;
  // Applies to the header only: a tab separator is written as the word TABULATOR.
  text.replace(QLatin1Char('\t'), QStringLiteral("TABULATOR"));
  text += QStringLiteral("\r\n");
  const QString decimal = decimalComma ? QStringLiteral(",") : QStringLiteral(".");
  // The source file's first line is left out: the new first line takes its place.
  qsizetype index = 0;
  const auto append = [&](QString row) {
    // Counts every export row, text or record, so the first one is skipped whatever its kind.
    if (index++ == 0) return;
    // The decimal token is replaced first, so a separator text that contains "_D_" is not turned
    // into a decimal sign.
    row.replace(kDecimalToken, decimal);
    row.replace(kSeparatorToken, separator);
    text += row;
    text += QStringLiteral("\r\n");
  };
  m_exportRows.ForEach([&](const QString& row) { append(row); },
                       [&](int record) { append(ExportRow(record)); });
  return text;
}

QStringList MarkerSaetze::ExportRows() const {
  QStringList rows;
  rows.reserve(m_exportRows.Size());
  // These rows keep their placeholders and include the first row, unlike ExportText.
  m_exportRows.ForEach([&](const QString& text) { rows.append(text); },
                       [&](int record) { rows.append(ExportRow(record)); });
  return rows;
}
