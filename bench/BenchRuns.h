#pragma once

// Large generated runs for the benchmarks: points 1 dm apart, values of 1.0 to 3.4 mm
// with about 3 % of the points above the 4-mm limit and a dip to 0 every 20 m, a section
// every 500 m and a short excluded range every 2 km.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "app/Conversions.h"
#include "run/AbschnittsDaten.h"
#include "run/BereichOhneErkennungDaten.h"
#include "run/Messung.h"
#include "tests/run/MarkerFiles.h"

namespace bench {

inline constexpr int kGrenzwert = 40;           // 1/10 mm
inline constexpr int kAbschnittslaenge = 5000;  // dm
inline constexpr int kBereichsabstand = 20000;  // dm
inline const std::vector<std::int64_t> kSizes = {10'000, 100'000, 1'000'000};

// A fixed sequence, so every run of a benchmark sees the same points.
class Zufall {
 public:
  std::uint32_t Next() {
    m_state = m_state * 1664525u + 1013904223u;
    return m_state >> 8;
  }

 private:
  std::uint32_t m_state = 20240312u;
};

inline std::vector<MESSUNG> Points(int count) {
  std::vector<MESSUNG> points;
  points.reserve(count);
  Zufall zufall;
  for (int i = 0; i < count; ++i) {
    MESSUNG point;
    point.station = i;
    point.wert = 10 + static_cast<int>(zufall.Next() % 25);
    if (zufall.Next() % 100 < 3) point.wert = kGrenzwert + 1 + static_cast<int>(zufall.Next() % 40);
    // A dip to 0 every 20 m closes the troughs that variants 5 and 6 thin.
    if (i % 200 == 0) point.wert = 0;
    point.breite = 350;
    point.geschwindigkeit = 30.0 + zufall.Next() % 300 / 10.0;
    if (i % 1000 == 500) point.SetKommentar(QStringLiteral("Riss"));
    points.push_back(point);
  }
  return points;
}

// The sections of a run from station 0 to count (the end lies one beyond the last point).
inline std::vector<ABSCHNITT> Sections(int count) {
  std::vector<ABSCHNITT> sections;
  for (int von = 0; von < count; von += kAbschnittslaenge) {
    ABSCHNITT section;
    section.start = von;
    section.ende = std::min(von + kAbschnittslaenge, count);
    section.breite = 350;
    section.grenzwert = kGrenzwert;
    section.k = 0.6;
    section.preis = 10.0;
    section.auswerten = true;
    section.fahrbahn = QStringLiteral("AC 11 DS");
    section.vMittel = QStringLiteral("45.0");
    sections.push_back(section);
  }
  return sections;
}

inline BereichOhneErkennungListe ExcludedRanges(int count) {
  BereichOhneErkennungListe ranges;
  for (int von = kBereichsabstand / 2; von < count; von += kBereichsabstand) {
    ranges.append({von, von + 100,
                   QStringLiteral("Br\xFC"
                                  "cke{{CRLF}}Fuge")});
  }
  return ranges;
}

inline QByteArray ImexportText(const std::vector<MESSUNG>& points) {
  QByteArray text = "IMEXPORT001 FELDTRENNER=;\r\nZeitstempel|12.03.2024 08:15\r\nPruefer|Team 2\r\n***\r\n";
  text.reserve(static_cast<qsizetype>(points.size()) * 32);
  for (const MESSUNG& point : points) {
    text += FormatFixed(point.wert / 10.0, 1).toLatin1() + ';' +
            FormatFixed(point.station / 10000.0, 4).toLatin1() + ';' +
            FormatFixed(point.breite / 100.0, 2).toLatin1() + ';' + point.kommentar.Text().toLatin1() +
            "\r\n";
  }
  text += "***\r\n";
  return text;
}

inline QByteArray Pm01bs02File(const std::vector<MESSUNG>& points) {
  Pm01bs02Builder file;
  file.Header("Zeitstempel|12.03.2024 08:15").Header("Pruefer|Team 2").Marker();
  file.bytes.reserve(static_cast<qsizetype>(points.size()) * 48);
  for (const MESSUNG& point : points) {
    file.Record(point.wert / 10.0, point.station / 10000.0, point.breite / 100.0,
                point.kommentar.Text().toLatin1());
  }
  file.Marker();
  return file.bytes;
}

}  // namespace bench
