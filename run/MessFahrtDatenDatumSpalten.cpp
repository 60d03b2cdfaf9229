// The semicolon file with a "Datum:" line, labelled header lines and a "Station"
// heading that names the columns. Its labels come in UTF-8 and in Windows-1252.
#include <cmath>

#include "app/Conversions.h"
#include "app/Scan.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "platform/Cp1252.h"
#include "run/MessFahrtDaten.h"

namespace {

constexpr qsizetype kMinLines = 8;
constexpr qsizetype kDateLines = 3;
constexpr int kLastNamedColumn = 7;
constexpr double kNoStationYet = -9999999.0;

QString Bytes(const char* bytes) {
  return Cp1252::Decode(QByteArray(bytes));
}

// Any of these anywhere in a header line makes it a header field.
const QStringList& KopfKeys() {
  static const QStringList keys = {
      Bytes("Datum:"),
      Bytes("Pruefer:"),
      Bytes("Pr\xC3\xBC"
            "fer:"),
      Bytes("Strasse:"),
      Bytes("Baumassnahme:"),
      Bytes("Ma\xC3\x9F"
            "nahme"),
      Bytes("Gesamtl\xE4nge:"),
      Bytes("L\xC3\xA4nge:"),
  };
  return keys;
}

bool HasKopfKey(const QString& line) {
  for (const QString& key : KopfKeys()) {
    if (line.contains(key)) return true;
  }
  return false;
}

bool StartsDataRow(const QString& line) {
  return !line.isEmpty() && (IsDigit(line[0]) || (line[0] == u'-' && line.size() > 1 && IsDigit(line[1])));
}

// Column of each value; the defaults hold for a file without a heading line.
struct Spalten {
  int wert = 1;
  int geschwindigkeit = 2;
  int breite = 4;
  int kommentar = -1;
  int grenze = -1;

  void TakeNames(const QString& heading) {
    static const QString kHoeheUtf8 = Bytes("H\xC3\xB6he");
    static const QString kHoeheAnsi = Bytes("H\xF6he");
    const QStringList names = heading.split(QLatin1Char(';'));
    for (int column = 1; column <= kLastNamedColumn && column < names.size(); ++column) {
      const QString& name = names[column];
      if (name == QLatin1String("Kommentar")) {
        kommentar = column;
      } else if (name == QLatin1String("Grenze")) {
        grenze = column;
      } else if (name == QLatin1String("Breite")) {
        breite = column;
      } else if (name.startsWith(QLatin1String("Geschw"))) {
        geschwindigkeit = column;
      } else if (name == kHoeheUtf8 || name == kHoeheAnsi) {
        wert = column;
      }
    }
  }
};

// As printf's "%0*d" writes it: the sign counts toward the width.
QString ZeroPadded(int value, int width) {
  QString text = FormatInt(value);
  const qsizetype digitsAt = value < 0 ? 1 : 0;
  while (text.size() < width) text.insert(digitsAt, QLatin1Char('0'));
  return text;
}

// The date line in its one stored form; empty when it cannot be read.
QString NormalizedDateLine(const QString& line) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (Scan(line, "Datum: %2d.%2d.%4d Zeit: %2d:%2d:%2d", &day, &month, &year, &hour, &minute, &second) != 6 &&
      Scan(line, "Datum:;%2d.%2d.%4d, %2d:%2d:%2d", &day, &month, &year, &hour, &minute, &second) != 6) {
    return QString();
  }
  return QStringLiteral("Datum: ") + ZeroPadded(day, 2) + QLatin1Char('.') + ZeroPadded(month, 2) +
         QLatin1Char('.') + ZeroPadded(year, 4) + QLatin1Char(' ') + ZeroPadded(hour, 2) + QLatin1Char(':') +
         ZeroPadded(minute, 2) + QLatin1Char(':') + ZeroPadded(second, 2);
}

}  // namespace

bool CMessFahrtDaten::ReadDatumSpalten() {
  if (m_rawLines.size() < kMinLines) return false;
  qsizetype dateIndex = 0;
  while (dateIndex < kDateLines && !m_rawLines[dateIndex].contains(QLatin1String("Datum:"))) ++dateIndex;
  if (dateIndex == kDateLines) return false;
  const QString dateLine = NormalizedDateLine(m_rawLines[dateIndex]);
  if (dateLine.isEmpty()) return false;

  QString kopf;
  Spalten columns;
  qsizetype i = dateIndex;
  for (;; ++i) {
    if (i == m_rawLines.size()) return false;
    const QString& line = i == dateIndex ? dateLine : m_rawLines[i];
    if (StartsDataRow(line)) break;
    if (HasKopfKey(line)) {
      QString field = TrimWhite(line);
      field.remove(QLatin1Char(';'));
      Utf8UmlauteToAnsi(field);
      kopf += field + kStoredFieldSeparator;
    }
    // The heading names the columns whether or not it also holds a header key.
    if (GetFieldByChar(line, QLatin1Char(';'), 0) == QLatin1String("Station")) columns.TakeNames(line);
  }

  std::vector<MESSUNG> points;
  double previousStation = kNoStationYet;
  for (; i < m_rawLines.size(); ++i) {
    const QStringList fields = m_rawLines[i].split(QLatin1Char(';'));
    if (fields.size() < 2 || !HoldsNumber(fields[0])) continue;
    const double station = StrToDouble(fields[0]);
    if (station == previousStation) {
      // A second row at the same station carries the comment of the point before.
      if (!points.empty()) {
        points.back().kommentar = TrimWhite(fields[1]);
        points.back().bemerkung = true;
      }
      continue;
    }
    if (fields.size() < 6) continue;
    const double mm = StrToDouble(fields.value(columns.wert));
    const double speed = StrToDouble(fields.value(columns.geschwindigkeit));
    const double m = StrToDouble(fields.value(columns.breite));
    const double limitMm = columns.grenze >= 0 ? StrToDouble(fields.value(columns.grenze)) : 0.0;
    if (!FitsInt(station * 10.0) || !FitsInt(mm * 10.0) || !FitsInt(limitMm * 10.0) ||
        !std::isfinite(speed)) {
      continue;
    }

    MESSUNG point;
    point.SetWertMm(mm);
    point.station = RoundToInt(station * 10.0);
    point.SetBreiteCm(m * 100.0);
    point.geschwindigkeit = speed;
    point.grenzwert = RoundToInt(limitMm * 10.0);
    if (columns.kommentar >= 0) point.SetKommentar(fields.value(columns.kommentar));
    points.push_back(point);
    previousStation = station;
  }
  if (points.empty()) return false;
  m_rawLines[dateIndex] = dateLine;
  m_grenzwert = 0;
  m_kopfdaten = kopf;
  TakePoints(std::move(points));
  return true;
}
