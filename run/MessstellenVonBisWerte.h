#pragma once

#include <QString>

#include "run/StationsUmrechnung.h"

// The displayed station range as the range dialog shows it: metre texts with one decimal of
// the whole run and of the manual range, each also as the run file gives it.
struct MessstellenVonBisWerte {
  int mode = -1;                  // 0 "automatisch", 1 "manuell"
  StationsUmrechnung umrechnung;  // to the second column
  QString ganzVon;
  QString ganzBis;
  QString manuVon;
  QString manuBis;
  QString ganzVonVerschoben;
  QString ganzBisVerschoben;
  QString manuVonVerschoben;
  QString manuBisVerschoben;
};

// The values of the dialog's start: the whole run (full range) and the stored range in dm,
// and how the run file's stations follow from them. Opens in "automatisch" when both texts of the stored
// range equal the whole run's, else in "manuell".
MessstellenVonBisWerte MessstellenVonBisStart(int ganzVon, int ganzBis, int manuVon, int manuBis,
                                              StationsUmrechnung umrechnung);
// Each second-column text: the first-column text read with either decimal sign, as the run file
// gives it.
void BerechneVerschobene(MessstellenVonBisWerte& werte);
// A manual field left: both manual texts to one decimal (an empty one stays empty), then the
// shifted ones anew.
void NormalisiereManuell(MessstellenVonBisWerte& werte);
// The range to store, in dm: the whole run's texts when automatic, else the manual ones,
// each metres x 10 to the nearest decimetre.
void MessstellenVonBisInDm(const MessstellenVonBisWerte& werte, bool automatic, int& von, int& bis);
