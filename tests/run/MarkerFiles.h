/*
 * Builds test inputs for the marker formats. Each builder call appends to one byte array in call
 * order and returns the builder, so a file is written as a chain of Header, Marker and Record
 * calls ending in `.bytes`. Records are raw little-endian doubles, so their bytes may hold CR, LF
 * or '*' wherever the chosen values put them.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstring>

// Builds PM01BS02 files: a header, "***", binary records, "***".
struct Pm01bs02Builder {
  // The first line is exactly 20 bytes; tests cut it off with mid(20) to append one builder's
  // records to another file.
  QByteArray bytes = "PM01BS02 Planograf\r\n";

  Pm01bs02Builder& Header(const char* line) {
    bytes += line;
    bytes += "\r\n";
    return *this;
  }
  Pm01bs02Builder& Marker() {
    bytes += "***\r\n";
    return *this;
  }
  static QByteArray Double(double value) {
    quint64 bits = 0;
    // memcpy takes the IEEE bits without breaking aliasing rules, and the little-endian swap makes
    // the bytes the same on any host.
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToLittleEndian(bits);
    return QByteArray(reinterpret_cast<const char*>(&bits), sizeof bits);
  }
  Pm01bs02Builder& Record(double mm, double km, double m, const QByteArray& comment = QByteArray()) {
    // Five doubles in a fixed order: mm, a constant 99, km, m, a constant -1. The comment and CR
    // LF follow. The tests read the point value as mm*10, the station as km*10000 and the width as
    // m*100, so 1.5, 0.1234, 3.5 give 15, 1234 and 350.
    bytes += Double(mm) + Double(99.0) + Double(km) + Double(m) + Double(-1.0) + comment + "\r\n";
    return *this;
  }
};

// A small run of each marker format, shared by the format and the robustness tests.
inline QByteArray SmallPm01bs02() {
  // Leading and trailing spaces, a repeated "Pruefer" key, an unknown key, an empty key and a
  // comment in UTF-8 bytes test the header and comment handling.
  return Pm01bs02Builder()
      .Header("Zeitstempel|12.03.2024 08:15")
      .Header("  Dienststelle|Bauamt Nord  ")
      .Header("Pruefer|Team 2")
      .Header("Str.-Nr.|B 17")
      .Header("Pruefer|Team 3")
      .Header("Unbekannt|x")
      .Header(
          "|kein Schl\xFC"
          "ssel")
      .Marker()
      .Record(1.5, 0.1234, 3.5, "Riss")
      .Record(-0.25, 0.12345, 3.251,
              "  R\xC3\xBC"
              "ckbau ")
      .Record(4.6, 0.1236, 3.75)
      .Marker()
      .bytes;
}

// Decimal commas, a comment holding the separator, a blank line, a row with only two fields and a
// line after the closing marker.
inline const char* const kSmallImexport =
    "IMEXPORT001 FELDTRENNER=;\r\n"
    "Zeitstempel|12.03.2024 08:15\r\n"
    "Pruefer|Team 2\r\n"
    "***\r\n"
    "1,5;0,1234;3,5;Riss\r\n"
    "-0.25;0.12345;3.251;R\xC3\xBC"
    "ckbau;mit;Trennern\r\n"
    "\r\n"
    "4.6;0.1236\r\n"
    "***\r\n"
    "danach;ignoriert\r\n";
