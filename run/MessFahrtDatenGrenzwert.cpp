// The whitespace-column file that begins with "Grenzwert", and the comment table of
// the ".PGC" file beside it.
#include <QFile>
#include <cmath>

#include "app/Conversions.h"
#include "app/Scan.h"
#include "app/TextHelpers.h"
#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "run/MessFahrtDaten.h"

namespace {

constexpr qsizetype kFirstDataLine = 2;
// A comment row holds the station, three fields not read, and the comment last.
constexpr int kMinCommentFields = 5;

// A station key is the first field's kilometres times 10000, rounded, so "1.2345" gives 12345.
// This is the same scale as a point's station, which lets comments be matched by exact equality. A
// later row for the same station replaces the earlier comment, and a row whose station does not
// fit an int is dropped.
void TakeCommentRow(const QString& row, std::map<int, QString>& comments) {
  const QStringList fields = row.split(QLatin1Char('\t'));
  if (fields.size() < kMinCommentFields) return;
  const QString comment = TrimWhite(fields.last());
  // A heading row names its columns; it has no station and belongs to none.
  if (comment.isEmpty() || !HoldsNumber(fields[0])) return;
  const double dm = numval(fields[0]) * 10000.0;
  if (!FitsInt(dm)) return;
  comments[RoundToInt(dm)] = comment;
}

}  // namespace

bool CMessFahrtDaten::ReadGrenzwertDatei() {
  if (m_rawLines.isEmpty() || !m_rawLines[0].startsWith(QLatin1String("Grenzwert"))) return false;
  int runLimit = 0;
  double limitMm = 0.0;
  // A header without a number, or one too large, leaves the run limit at 0.
  if (Scan(m_rawLines[0], "Grenzwert %lf", &limitMm) == 1 && FitsInt(limitMm * 10.0)) {
    runLimit = MmToZehntel(limitMm);
  }

  std::vector<MESSUNG> points;
  for (qsizetype i = kFirstDataLine; i < m_rawLines.size(); ++i) {
    // Speed and point limit start at -1, so a row of only station and value still passes the count
    // check. For example, "1.5 2.3" gives station 15000, value 2.3 mm and the run limit.
    double km = 0.0, mm = 0.0, speed = -1.0, pointLimitMm = -1.0;
    if (Scan(m_rawLines[i], "%lf%lf%lf%lf", &km, &mm, &speed, &pointLimitMm) < 2) continue;
    // A row is dropped whole when any of its four numbers cannot be held. This includes the
    // defaults, so a missing column never causes a drop.
    if (!FitsInt(km * 10000.0) || !FitsInt(mm * 10.0) || !std::isfinite(speed) ||
        !FitsInt(pointLimitMm * 10.0)) {
      continue;
    }
    MESSUNG point;
    point.SetWertMm(mm);
    point.station = RoundToInt(km * 10000.0);
    point.geschwindigkeit = speed;
    // A missing or negative fourth column falls back to the run limit.
    point.grenzwert = pointLimitMm >= 0.0 ? MmToZehntel(pointLimitMm) : runLimit;
    points.push_back(point);
  }
  if (points.empty()) return false;

  // The companion file is only looked for once the run is accepted. Having none leaves every point
  // without a comment.
  const std::map<int, QString> comments = LoadPgcKommentare(m_filePath, m_folder);
  for (MESSUNG& point : points) {
    const auto found = comments.find(point.station);
    if (found != comments.end()) point.SetKommentar(found->second);
  }
  // Run state is changed only on success.
  m_grenzwert = runLimit;
  TakePoints(std::move(points));
  return true;
}

// The companion path swaps the last four characters for the extension, so "/d/run.TXT" becomes
// "/d/run.PGC". It needs a file name of at least four characters with '.' fourth from the end.
// Otherwise, or when neither case of the extension can be opened, the map is empty.
std::map<int, QString> CMessFahrtDaten::LoadPgcKommentare(const QString& runFilePath,
                                                          const HeldFolder& folder) {
  std::map<int, QString> comments;
  // The companion replaces a three-character extension; a name without one has none.
  const qsizetype nameLength = runFilePath.size() - (runFilePath.lastIndexOf(QLatin1Char('/')) + 1);
  if (nameLength < 4 || runFilePath[runFilePath.size() - 4] != u'.') return comments;
  const QString stem = runFilePath.left(runFilePath.size() - 4);
  QByteArray bytes;
  RegularFileResult result = ReadRegularFile(stem + QStringLiteral(".PGC"), kMaxPgcBytes, bytes, folder);
  // Case matters on this file system; the device's tools wrote either case.
  if (result == RegularFileResult::Missing)
    result = ReadRegularFile(stem + QStringLiteral(".pgc"), kMaxPgcBytes, bytes, folder);
  if (result != RegularFileResult::Opened) return comments;
  return ParsePgcKommentare(bytes);
}

// CR, LF and CR LF each end a line, and the loop runs one step past the end, so a last line
// without a line end still counts. Only lines between a line that is exactly "table" and one that
// is exactly "/table" are taken. An empty line there has too few fields and is skipped.
std::map<int, QString> CMessFahrtDaten::ParsePgcKommentare(const QByteArray& bytes) {
  std::map<int, QString> comments;
  const QString text = Cp1252::Decode(bytes);

  bool inTable = false;
  qsizetype begin = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
    const QString line = text.mid(begin, i - begin);
    if (line == QLatin1String("table")) {
      inTable = true;
    } else if (line == QLatin1String("/table")) {
      inTable = false;
    } else if (inTable) {
      TakeCommentRow(line, comments);
    }
    // CR LF is one line end, not two, so it adds no empty line.
    if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    begin = i + 1;
  }
  return comments;
}
