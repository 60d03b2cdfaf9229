#pragma once

#include <QString>

// One measuring point in the units used inside the program.
// The members are ordered by size, so that a large run wastes no padding.
struct MESSUNG {
  QString kommentar;
  double geschwindigkeit = -1.0;  // km/h; negative: no speed
  int wert = 0;                   // measured value, 1/10 mm
  int station = 0;                // dm
  int breite = 0;                 // lane width, cm; 0 where the file gives none
  int grenzwert = -1;             // point limit, 1/10 mm; -1: the run's limit
  bool bemerkung = false;         // the point carries a measurement comment

  void SetDefaults() { *this = MESSUNG(); }
  void SetWertMm(double mm);
  // A width the point cannot hold (not finite, beyond the whole-number range) gives 0:
  // the point's value and station still count.
  void SetBreiteCm(double cm);
  double GetWertMm() const { return wert / 10.0; }
  // Trims the comment; a non-empty one gets its umlauts repaired and sets the remark flag.
  void SetKommentar(const QString& text);
  bool HasSpeed() const { return geschwindigkeit >= 0.0; }
  void MergeMaxWert(const MESSUNG& other);
  void SetKorrigiert(const MESSUNG& source, int correction);
  void ClampNegativeToZero();
};
