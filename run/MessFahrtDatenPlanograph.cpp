// The "PLANOGRAPH: Meßdatensätze;" file: station and value rows and a limit line.
#include "app/Conversions.h"
#include "app/Scan.h"
#include "platform/Cp1252.h"
#include "run/MessFahrtDaten.h"

// Every line, the first included, is tried as "km;mm;" with commas read as points, so "0,5;1,2;"
// gives station 5000 and value 1.2 mm. A line that is no row may instead set the run limit, and
// the last limit line read wins.
bool CMessFahrtDaten::ReadPlanograph() {
  static const QString kKennung =
      Cp1252::Decode(QByteArrayLiteral("PLANOGRAPH: Me\xDF"
                                       "datens\xE4tze;"));
  // The first line must begin with the decoded identifier, or the file is left to the next reader.
  if (m_rawLines.isEmpty() || !m_rawLines[0].startsWith(kKennung)) return false;
  int runLimit = 0;
  std::vector<MESSUNG> points;
  for (const QString& line : m_rawLines) {
    const QString row = CommaToPoint(line);
    double km = 0.0, mm = 0.0;
    if (Scan(row, "%lf;%lf;", &km, &mm) == 2) {
      if (!FitsInt(km * 10000.0) || !FitsInt(mm * 10.0)) continue;
      MESSUNG point;
      point.station = RoundToInt(km * 10000.0);
      point.SetWertMm(mm);
      points.push_back(point);
      continue;
    }
    double limitMm = 0.0;
    if (Scan(row, "Grenzwert [mm]:;%lf;", &limitMm) == 1 && FitsInt(limitMm * 10.0)) {
      runLimit = MmToZehntel(limitMm);
    }
  }
  if (points.empty()) return false;
  m_grenzwert = runLimit;
  TakePoints(std::move(points));
  return true;
}
