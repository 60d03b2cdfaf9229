// A text capture of the protocol the device prints for a measuring run: header
// lines, a limit line, a scale line and one row per point with a text diagram.
#include "app/Conversions.h"
#include "app/Scan.h"
#include "app/TextHelpers.h"
#include "run/MessFahrtDaten.h"

namespace {

const QString kSkala = QStringLiteral("-10   0  +10  +20  +30");
const QString kSpSpalten = QStringLiteral("Sp1   Sp2    Sp3");
const QString kKontrollpruefung = QStringLiteral("Planograf - Kontrollpruefung");
constexpr qsizetype kSpSpaltenLines = 40;
constexpr qsizetype kKopfLines = 50;
// The date and time in the line below "Messfahrt".
constexpr qsizetype kDateLength = 8;
constexpr qsizetype kTimeAt = 19;
constexpr qsizetype kTimeLength = 5;

// Labels at the beginning of a header line, and the protocol text each fills.
struct Label {
  const char* text;
  int index;
};
constexpr int kVomIndex = 1;
constexpr Label kLabels[] = {
    {"MESSUNG NR.", 0}, {"vom", kVomIndex}, {"Dienststelle", 2}, {"Abteilung", 3},
    {"Pruefer", 4},     {"Str.-Typ", 5},    {"Str.-Nr.", 6},
};

qsizetype FirstLineContaining(const QStringList& lines, const QString& text) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].contains(text)) return i;
  }
  return -1;
}

}  // namespace

bool CMessFahrtDaten::ReadDruckprotokoll() {
  const qsizetype lineCount = m_rawLines.size();
  qsizetype scaleLine = -1;
  for (qsizetype i = 0; i < lineCount && scaleLine < 0; ++i) {
    const QString& line = m_rawLines[i];
    if (line.contains(kKontrollpruefung)) return false;
    // Captures of other formats are no protocols.
    const bool otherCapture = line.contains(QLatin1String("Datum:")) || line.contains(QLatin1String("file"));
    if (i == 0 && otherCapture) return false;
    if (line.contains(kSkala)) scaleLine = i;
  }
  const qsizetype limitLine = FirstLineContaining(m_rawLines, QStringLiteral("Grenzwert"));
  int runLimit = 0;
  if (limitLine < 0 || !ParseProtokollGrenzwert(m_rawLines[limitLine], runLimit)) return false;
  for (qsizetype i = 0; i < qMin(lineCount, kSpSpaltenLines); ++i) {
    if (m_rawLines[i].contains(kSpSpalten)) {
      m_ablehnungsMeldung = QStringLiteral(u"FEHLER\r\nDieses Dateiformat wird nicht unterstützt!");
      return false;
    }
  }

  std::vector<MESSUNG> points;
  for (qsizetype i = (scaleLine >= 0 ? scaleLine : limitLine) + 1; i < lineCount; ++i) {
    MESSUNG point;
    QString comment;
    if (!ParseProtokollZeile(m_rawLines[i], point.wert, point.station, point.bemerkung, comment)) continue;
    point.kommentar = TrimWhite(comment);
    // Rows at one station are one point: the highest value, and the text of a remarked row.
    if (!points.empty() && points.back().station == point.station) {
      points.back().MergeMaxWert(point);
      if (point.bemerkung && !point.kommentar.isEmpty()) points.back().SetKommentar(point.kommentar);
    } else {
      points.push_back(point);
    }
  }
  // A last row at station 0 is no measuring point.
  if (!points.empty() && points.back().station == 0) points.pop_back();
  if (points.empty()) return false;

  std::array<QString, kProtokollTexte> texts;
  QString messfahrtDate;
  const qsizetype kopfEnd = qMin(kKopfLines, scaleLine >= 0 ? scaleLine : lineCount);
  for (qsizetype i = 0; i < kopfEnd; ++i) {
    const QString line = TrimLeftWhite(m_rawLines[i]);
    for (const Label& label : kLabels) {
      if (!line.startsWith(QLatin1String(label.text))) continue;
      texts[label.index] = TrimWhite(line.mid(qstrlen(label.text)));
    }
    if (line.startsWith(QLatin1String("Messfahrt")) && i + 1 < lineCount) {
      const QString& next = m_rawLines[i + 1];
      messfahrtDate = next.left(kDateLength) + QLatin1Char(' ') + next.mid(kTimeAt, kTimeLength);
    }
  }
  if (texts[kVomIndex].isEmpty()) texts[kVomIndex] = messfahrtDate;

  m_protokollTexte = texts;
  m_grenzwert = runLimit;
  TakePoints(std::move(points));
  return true;
}

bool CMessFahrtDaten::ParseProtokollGrenzwert(const QString& line, int& limit) {
  QString digits = line;
  for (QChar& ch : digits) {
    if (!IsDigit(ch)) ch = QLatin1Char(' ');
  }
  if (TrimWhite(digits).isEmpty()) return false;
  // "4,5 mm" is read as its two digit groups: whole millimetres and tenths.
  int millimetres = 0, tenths = 0;
  if (Scan(digits, "%d%d", &millimetres, &tenths) != 2) millimetres = tenths = 0;
  const long long limitTenths = millimetres * 10LL + tenths;
  limit = FitsInt(static_cast<double>(limitTenths)) ? static_cast<int>(limitTenths) : 0;
  return true;
}

bool CMessFahrtDaten::ParseProtokollZeile(const QString& line, int& value, int& station, bool& remark,
                                          QString& comment) {
  QString row = line;
  remark = false;
  const qsizetype star = row.indexOf(QLatin1Char('*'));
  if (star >= 1) {
    row[star] = QLatin1Char(' ');
    remark = true;
  }
  // Both numbers must be there: a text line is no point at station 0.
  int rest = 0;
  if (Scan(row, "%d%d%n", &value, &station, &rest) != 2) return false;
  while (rest < row.size() && (row[rest] == u' ' || row[rest] == u'\t')) ++rest;
  comment = row.mid(rest);
  return true;
}
