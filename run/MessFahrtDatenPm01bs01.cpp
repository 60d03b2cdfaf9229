// The tab-separated "PM01BS01" file with its seven header lines, and the plain file
// that names street and start kilometre and then lists station and value.
#include "app/Conversions.h"
#include "app/Scan.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "run/MessFahrtDaten.h"

namespace {

// Lines 3 to 7 begin with these labels, in this order.
const char* const kKopfLabels[] = {"Dienststelle", "Abteilung", "Pruefer", "Str.-Typ", "Str.-Nr."};
constexpr qsizetype kFirstLabelLine = 2;
constexpr qsizetype kFirstDataLine = 7;
constexpr qsizetype kDataFields = 6;

// Empty trailing fields are not counted, so a row padded with tabs but holding fewer than six real
// fields is skipped.
QString WithoutTrailingTabs(const QString& line) {
  qsizetype end = line.size();
  while (end > 0 && line[end - 1] == u'\t') --end;
  return line.left(end);
}

}  // namespace

bool CMessFahrtDaten::ReadPm01bs01() {
  if (m_rawLines.isEmpty() || !m_rawLines[0].contains(QLatin1String("PM01BS01"))) return false;
  int day = 0, month = 0, year = 0, hour = 0, minute = 0;
  // value() gives an empty string past the end, so a one-line file fails here.
  if (Scan(m_rawLines.value(1), "%2d.%2d.%4d %2d:%2d", &day, &month, &year, &hour, &minute) != 5) {
    return false;
  }
  QString kopf = QString(m_rawLines[1]).replace(QLatin1Char('\t'), QLatin1Char(' ')) + kStoredFieldSeparator;
  qsizetype lineIndex = kFirstLabelLine;
  for (const char* label : kKopfLabels) {
    const QString line = m_rawLines.value(lineIndex++);
    if (!line.startsWith(QLatin1String(label))) return false;
    kopf += TrimWhite(line.mid(qstrlen(label))) + kStoredFieldSeparator;
  }

  std::vector<MESSUNG> points;
  for (qsizetype i = kFirstDataLine; i < m_rawLines.size(); ++i) {
    const QStringList fields = WithoutTrailingTabs(m_rawLines[i]).split(QLatin1Char('\t'));
    if (fields.size() < kDataFields) continue;
    const QString& valueText = fields[0];
    // Fields 1 to 3 are not read. The station is in kilometres, and "1.25" becomes 12500.
    const QString& stationText = fields[4];
    const QString& widthText = fields[5];
    const QString comment = TrimWhite(fields.value(6));
    // A row without a station would put a point at station 0 and stretch the run.
    if (!HoldsNumber(stationText)) continue;
    const double mm = StrToDouble(valueText);
    const double dm = StrToDouble(stationText) * 1000.0 * 10.0;
    const double cm = StrToDouble(widthText) * 100.0;
    if (!FitsInt(mm * 10.0) || !FitsInt(dm)) continue;

    MESSUNG point;
    point.SetWertMm(mm);
    point.station = RoundToInt(dm);
    point.SetBreiteCm(cm);
    point.SetKommentar(comment);
    points.push_back(point);
    // Each row that became a point is rewritten as value, station, width and trimmed comment,
    // tab-separated.
    m_rawLines[i] = valueText + QLatin1Char('\t') + stationText + QLatin1Char('\t') + widthText +
                    QLatin1Char('\t') + comment;
  }
  if (points.empty()) return false;
  m_grenzwert = 0;
  m_kopfdaten = kopf;
  TakePoints(std::move(points));
  return true;
}

bool CMessFahrtDaten::ReadStrasseStartKm() {
  if (m_rawLines.size() < 2 || !m_rawLines[0].startsWith(QLatin1String("Strasse:")) ||
      !m_rawLines[1].startsWith(QLatin1String("Start-Km:"))) {
    return false;
  }
  std::vector<MESSUNG> points;
  for (qsizetype i = 2; i < m_rawLines.size(); ++i) {
    double km = 0.0, mm = 0.0;
    if (Scan(CommaToPoint(m_rawLines[i]), "%lf%lf", &km, &mm) != 2) continue;
    if (!FitsInt(km * 10000.0) || !FitsInt(mm * 10.0)) continue;
    MESSUNG point;
    point.SetWertMm(mm);
    point.station = RoundToInt(km * 10000.0);
    points.push_back(point);
  }
  if (points.empty()) return false;
  m_grenzwert = 0;
  TakePoints(std::move(points));
  return true;
}
