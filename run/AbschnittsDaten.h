#pragma once

#include <QString>

// Numeric form of one section, parsed from the stored section text. Start and end follow
// the run direction: on a falling run the start lies above the end.
struct ABSCHNITT {
  int start = 0;        // dm
  int ende = 0;         // dm
  int breite = 0;       // lane width, cm
  int grenzwert = 0;    // limit, 1/10 mm; 0 when the section is not evaluated
  int reserve = 0;      // carried, never read
  double k = 0.0;       // factor k
  double preis = 0.0;   // unit price per m²
  bool auswerten = false;
  QString fahrbahn;     // road surface course
  QString vMittel;      // mean speed, km/h, as written by the statistics
  QString vStdAbw;      // speed standard deviation, km/h
  QString varK;         // per cent
};
