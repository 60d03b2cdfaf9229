#pragma once

#include <QString>
#include <vector>

// A section of the editing state in numbers, as the detection, the evaluation dialog and
// the report read it, parsed from the stored section text. Start and end follow the run
// direction: on a falling run the start lies above the end.
struct ABSCHNITT {
  int start = 0;       // dm
  int ende = 0;        // dm
  int breite = 0;      // lane width, cm
  int grenzwert = 0;   // limit, 1/10 mm; 0 when the section is not evaluated
  int reserve = 0;     // carried, never read
  double k = 0.0;      // factor k
  double preis = 0.0;  // unit price per m²
  bool auswerten = false;
  QString fahrbahn;  // road surface course
  QString vMittel;   // mean speed, km/h, as written by the statistics
  QString vStdAbw;   // speed standard deviation, km/h
  QString varK;      // per cent

  int GetLow() const { return start < ende ? start : ende; }
  int GetHigh() const { return start < ende ? ende : start; }
};

// The 1-based number and the lane width of the section a station counts to, answered the
// way the editing state's FindAbschnitt answers it: a station exactly at the start of
// section i + 1 still counts to section i, stations before the second section's start to
// section 1, stations beyond the last start to the last section. Built once from the
// records, so that the report, which asks for every row, needs no pass over all sections
// per row.
class AbschnittNummern {
 public:
  explicit AbschnittNummern(const std::vector<ABSCHNITT>& records);
  // With no section: number 1, width 0.
  void Find(int station, int& nummer, int& breite) const;

 private:
  bool m_rising = true;
  // For the starts of sections 2 to n: the highest start so far on a rising run, the lowest on
  // a falling one. The first start that reaches a station is the first running value that does,
  // and the running values are ordered, so a binary search finds it whatever order the starts have.
  std::vector<int> m_reach;
  std::vector<int> m_breiten;
};
