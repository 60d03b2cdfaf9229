#pragma once

#include <QString>

// Annotation texts of a run. Stations are dm on the diagram's axis, after the run's
// station adjustment.

// Number of text groups ("Gruppe 1" to "Gruppe 6"), each with its colour in the settings.
inline constexpr int kTextgruppen = 6;

// A group index usable for the colour table: any value outside it draws in group 0.
inline int FarbgruppeOf(int gruppe) {
  return gruppe >= 0 && gruppe < kTextgruppen ? gruppe : 0;
}

// A free text or a measurement comment.
struct TEXTDATEN {
  int station = 0;
  int ausgangsstation = 0;  // comments: the point's station as the run file gives it; free texts: 0
  QString text;
  int gruppe = 0;

  double GetStationM() const { return station / 10.0; }
  int GetFarbgruppe() const { return FarbgruppeOf(gruppe); }
};

// A text over a range of stations; from and to as inserted or as the user left them.
struct BEREICHSTEXTDATEN {
  int von = 0;
  int bis = 0;
  QString text;
  int gruppe = 0;

  int GetFarbgruppe() const { return FarbgruppeOf(gruppe); }
};
