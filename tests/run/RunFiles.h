#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "MarkerFiles.h"
#include "TestSupport.h"
#include "run/MessFahrtDaten.h"

// Run files built in memory as the device and its tools write them: Windows-1252 bytes
// and CR LF line ends.
inline QByteArray CrLf(std::initializer_list<const char*> lines) {
  QByteArray file;
  for (const char* line : lines) {
    file += line;
    file += "\r\n";
  }
  return file;
}

struct Pm01bs02Record {
  double mm;
  double km;
  double m;
  const char* comment;
};

// A "PM01BS02" file: header lines, then records of five little-endian doubles and a comment.
inline QByteArray Pm01bs02File(std::initializer_list<const char*> header,
                               std::initializer_list<Pm01bs02Record> records) {
  Pm01bs02Builder file;
  file.bytes = "PM01BS02\r\n";
  for (const char* line : header) file.Header(line);
  file.Marker();
  for (const Pm01bs02Record& record : records) file.Record(record.mm, record.km, record.m, record.comment);
  return file.Marker().bytes;
}

// The fields of a point that the readers fill, to compare whole runs at once.
struct PointFields {
  int station = 0;
  int wert = 0;
  int breite = 0;
  bool bemerkung = false;
  QString kommentar{};
  double geschwindigkeit = -1.0;
  int grenzwert = -1;

  bool operator==(const PointFields&) const = default;
};

inline void PrintTo(const PointFields& p, std::ostream* os) {
  *os << "{station " << p.station << ", wert " << p.wert << ", breite " << p.breite << ", bemerkung "
      << p.bemerkung << ", kommentar \"" << p.kommentar.toStdString() << "\", geschwindigkeit "
      << p.geschwindigkeit << ", grenzwert " << p.grenzwert << "}";
}

inline std::vector<PointFields> Points(const CMessFahrtDaten& run) {
  std::vector<PointFields> points;
  for (const MESSUNG& m : run.GetAllPoints()) {
    points.push_back({m.station, m.wert, m.breite, m.bemerkung, m.kommentar, m.geschwindigkeit, m.grenzwert});
  }
  return points;
}

inline QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines) list.append(W(line));
  return list;
}
