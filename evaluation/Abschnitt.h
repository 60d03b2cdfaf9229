#pragma once

#include <QString>

// One section of a run with the parameters of its evaluation. Stations are dm in run
// direction, the lane width cm, the limit 1/10 mm.
class Abschnitt {
 public:
  Abschnitt() { SetDefaults(); }

  void SetDefaults();
  // Takes the 11 "|"-separated tokens of the stored form; end station and point
  // indexes keep their values.
  void FromString(const QString& text);
  QString ToString() const;

  QString GetVonText() const;
  QString GetBisText() const;
  QString GetBreiteText() const;
  QString GetGrenzwertMmText() const;
  QString GetGrenzwertText() const;
  // The lower station belongs to the section, the higher one does not, whichever way it runs.
  bool ContainsStation(int station) const;
  void ClearStatistik();

  int ersterPunkt;  // working values of the speed statistics, never stored
  int endPunkt;
  int von;
  int bis;  // always derived by the list's normalisation, never stored
  int breite;
  int grenzwert;  // 0: no limit
  int reserve;    // carried through unchanged
  QString faktorK;
  QString einheitspreis;
  bool bewerten;
  QString fahrbahnoberflaeche;
  QString mittlereGeschwindigkeit;
  QString standardabweichung;
  QString varK;
};
