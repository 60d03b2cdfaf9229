// The two semicolon files that begin with a date and time line: five columns with the
// lane width ("Position;Abweichung;Breite"), or four without.
#include "app/Conversions.h"
#include "app/Scan.h"
#include "app/TextHelpers.h"
#include "run/MessFahrtDaten.h"

namespace {

const QString kSpaltenKopf = QStringLiteral("Position;Abweichung;Breite");

// The header lines, trimmed and joined by ", ", without a separator at the end.
QString JoinHeaderLines(const QStringList& lines) {
  QString joined;
  for (const QString& line : lines) {
    const QString trimmed = TrimWhite(line);
    if (!trimmed.isEmpty()) joined += trimmed + QStringLiteral(", ");
  }
  qsizetype end = joined.size();
  while (end > 0 && (joined[end - 1] == u',' || joined[end - 1] == u' ')) --end;
  return joined.left(end);
}

}  // namespace

bool CMessFahrtDaten::ReadPositionAbweichungBreite() {
  return ReadDatiert(5);
}

bool CMessFahrtDaten::ReadDatiertVierspaltig() {
  return ReadDatiert(4);
}

bool CMessFahrtDaten::ReadDatiert(int fieldCount) {
  const bool withWidth = fieldCount == 5;
  // Header lines stand right below the date line: up to line 7, or line 6 without widths.
  const qsizetype lastHeaderLine = withWidth ? 6 : 5;
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (m_rawLines.isEmpty() ||
      Scan(m_rawLines[0], "%2d.%2d.%4d %2d:%2d:%2d", &day, &month, &year, &hour, &minute, &second) != 6) {
    return false;
  }

  QStringList headerLines{m_rawLines[0]};
  std::vector<MESSUNG> points;
  for (qsizetype i = 1; i < m_rawLines.size(); ++i) {
    const QString row = CommaToPoint(m_rawLines[i]);
    const QStringList fields = row.split(QLatin1Char(';'));
    if (fields.size() != fieldCount) {
      if (i <= lastHeaderLine && !(withWidth && row.contains(kSpaltenKopf))) headerLines.append(row);
      continue;
    }
    // A column heading or a row without a station is no measurement, not one at station 0.
    // An empty value is a measurement of 0: the row keeps its remark.
    if (!HoldsNumber(fields[0])) continue;
    if (!HoldsNumber(fields[1]) && !TrimWhite(fields[1]).isEmpty()) continue;
    const double dm = numval(fields[0]) * 10.0;
    const double mm = numval(fields[1]);
    const double cm = withWidth ? numval(fields[2]) * 100.0 : 0.0;
    if (!FitsInt(dm) || !FitsInt(mm * 10.0)) continue;

    MESSUNG point;
    point.station = RoundToInt(dm);
    point.SetWertMm(mm);
    point.SetBreiteCm(cm);
    point.bemerkung = fields[fieldCount - 2] == QLatin1String("1");
    point.kommentar = fields[fieldCount - 1];
    points.push_back(point);
  }
  if (points.empty()) return false;
  m_grenzwert = 0;
  m_kopfdaten = JoinHeaderLines(headerLines);
  TakePoints(std::move(points));
  return true;
}
