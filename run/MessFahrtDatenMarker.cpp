// The two formats with a "key|value" header and a data part between "***" lines:
// PM01BS02 with binary records, and the IMEXPORT001 text the export writes.
#include <QtEndian>
#include <cstring>

#include "app/Conversions.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "platform/Cp1252.h"
#include "run/MessFahrtDaten.h"

namespace {

const QString kSeparatorToken = QStringLiteral("_S_");
const QString kDecimalToken = QStringLiteral("_D_");
const QString kMarkerRow = QStringLiteral("***");
const QString kMarkerLine = QStringLiteral("***\r\n");

constexpr int kKeyCount = 6;
const char* const kKopfKeys[kKeyCount] = {"Zeitstempel", "Dienststelle", "Abteilung",
                                          "Pruefer",     "Str.-Typ",     "Str.-Nr."};

struct Kopf {
  QString values[kKeyCount];

  void Take(const QString& trimmedLine) {
    const qsizetype bar = trimmedLine.indexOf(QLatin1Char('|'));
    if (bar < 1) return;
    const QString key = trimmedLine.left(bar);
    for (int k = 0; k < kKeyCount; ++k) {
      if (key == QLatin1String(kKopfKeys[k])) values[k] = trimmedLine.mid(bar + 1);
    }
  }

  QString Text() const {
    QString text;
    for (const QString& value : values) text += value + kStoredFieldSeparator;
    return text;
  }
};

double LittleEndianDouble(const QByteArray& bytes, int offset) {
  quint64 bits = 0;
  std::memcpy(&bits, bytes.constData() + offset, sizeof bits);
  bits = qFromLittleEndian(bits);
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A value or station that the program's whole-number units cannot hold makes the row no point.
bool UsableNumbers(double mm, double km) {
  return FitsInt(mm * 10.0) && FitsInt(km * 10000.0);
}

// The three numbers of an export row, with placeholders for separator and decimal sign.
QString ExportNumbers(double mm, double km, double m) {
  QString row = FormatFixed(mm, 6) + kSeparatorToken + FormatFixed(km, 6) + kSeparatorToken +
                FormatFixed(m, 6) + kSeparatorToken;
  row.replace(QLatin1Char('.'), kDecimalToken);
  return row;
}

MESSUNG PointFrom(double mm, double km, double m) {
  MESSUNG point;
  point.SetWertMm(mm);
  point.station = RoundToInt(km * 10000.0);
  point.SetBreiteCm(m * 100.0);
  return point;
}

// What the raw-file viewer shows for a data record.
QString ReadableLine(const MESSUNG& point) {
  return FormatFixed(point.wert / 10.0, 2) + QLatin1Char(' ') + FormatFixed(point.station / 10000.0, 4) +
         QLatin1Char(' ') + FormatFixed(point.breite / 100.0, 2) + QLatin1Char(' ') + point.kommentar;
}

// Splits an export data line at the first three separators; the comment keeps any further ones.
void SplitDataLine(const QString& line, const QString& separator, QString fields[4]) {
  qsizetype begin = 0;
  for (int f = 0; f < 3; ++f) {
    const qsizetype hit = line.indexOf(separator, begin);
    if (hit < 0) {
      fields[f] = line.mid(begin);
      for (int rest = f + 1; rest < 4; ++rest) fields[rest].clear();
      return;
    }
    fields[f] = line.mid(begin, hit - begin);
    begin = hit + separator.size();
  }
  fields[3] = line.mid(begin);
}

double ExportNumber(const QString& field) {
  return numval(CommaToPoint(field));
}

}  // namespace

bool CMessFahrtDaten::ReadPm01bs02() {
  return ReadMarkerFormat(true);
}

bool CMessFahrtDaten::ReadImexport001() {
  return ReadMarkerFormat(false);
}

bool CMessFahrtDaten::ReadMarkerFormat(bool binaryRecords) {
  QString separator;
  if (!binaryRecords) {
    separator =
        GetEnclosedText(m_rawLines.value(0), QStringLiteral("FELDTRENNER="), QStringLiteral("\r\n"), 0);
    if (separator.isEmpty()) return false;
    if (separator == QLatin1String("TABULATOR")) separator = QStringLiteral("\t");
  }

  Kopf kopf;
  // Nearly every line is a record: room for all at once instead of regrowing a large run.
  m_points.reserve(m_rawLines.size());
  m_exportRows.reserve(m_rawLines.size());
  int records = 0;
  bool firstMarker = false;
  bool closingMarker = false;
  for (QString& line : m_rawLines) {
    // Binary records can begin with '*' bytes; after the first marker only a true marker line counts.
    const bool marker = binaryRecords && firstMarker ? line == kMarkerLine : line.startsWith(kMarkerRow);
    if (marker) {
      m_exportRows.append(kMarkerRow);
      line = TrimRightWhite(line);
      if (firstMarker) {
        closingMarker = true;
        break;
      }
      firstMarker = true;
      continue;
    }
    if (!firstMarker) {
      line = TrimWhite(line);
      kopf.Take(line);
      m_exportRows.append(binaryRecords ? QString(line).replace(QLatin1Char('|'), kSeparatorToken) : line);
      continue;
    }

    double mm = 0.0, km = 0.0, m = 0.0;
    QString comment;
    if (binaryRecords) {
      const QByteArray bytes = Cp1252::Encode(line);
      if (bytes.size() < 40) continue;
      mm = LittleEndianDouble(bytes, 0);
      km = LittleEndianDouble(bytes, 16);
      m = LittleEndianDouble(bytes, 24);
      comment = TrimRightWhite(line.mid(40));
    } else {
      // A blank line between the markers is no point.
      if (TrimWhite(line).isEmpty()) continue;
      QString fields[4];
      SplitDataLine(line, separator, fields);
      mm = ExportNumber(fields[0]);
      km = ExportNumber(fields[1]);
      m = ExportNumber(fields[2]);
      comment = TrimRightWhite(fields[3]);
    }
    if (!UsableNumbers(mm, km)) continue;
    // The export and the viewer show the width the point holds.
    if (!FitsInt(m * 100.0)) m = 0.0;

    ++records;
    MESSUNG point = PointFrom(mm, km, m);
    if (binaryRecords) {
      point.SetKommentar(comment);
    } else {
      point.bemerkung = !comment.isEmpty();
      point.kommentar = comment;
    }
    // The export carries the comment as the point holds it, so that reading it back gives the same point.
    m_exportRows.append(ExportNumbers(mm, km, m) + point.kommentar);
    AppendPoint(point);
    line = ReadableLine(point);
  }

  if (records == 0) return false;
  m_grenzwert = 0;
  m_kopfdaten = kopf.Text();
  ResetRange();
  if (binaryRecords) {
    m_unvollstaendig = !closingMarker;
    return true;
  }
  return firstMarker && closingMarker;
}

QString CMessFahrtDaten::ExportImexport(bool decimalComma, const QString& separator) const {
  QString text = QStringLiteral("IMEXPORT001 FELDTRENNER=") + separator;
  text.replace(QLatin1Char('\t'), QStringLiteral("TABULATOR"));
  text += QStringLiteral("\r\n");
  const QString decimal = decimalComma ? QStringLiteral(",") : QStringLiteral(".");
  for (qsizetype i = 1; i < m_exportRows.size(); ++i) {
    QString row = m_exportRows[i];
    row.replace(kDecimalToken, decimal);
    row.replace(kSeparatorToken, separator);
    text += row;
    text += QStringLiteral("\r\n");
  }
  return text;
}
