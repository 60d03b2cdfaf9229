#pragma once

#include <QString>

// The first-load adjustment of a run: new chainage (a new start, rising or falling) and
// mirroring of the order of the values. Stations in dm.
struct VorabanpassungsWerte {
  int first = 0;  // start of the run as read
  int last = 0;   // end of the run as read
  int newStart = 0;
  int newEnd = 0;
  bool ascending = false;
  bool adjust = false;
  bool mirror = false;
};

// What the dialog shows beside the values as read.
struct VorabanpassungsAnzeige {
  QString newStartText;  // metres; empty when nothing changes
  QString newEndText;
  QString note;         // "angepasst und gespiegelt", "angepasst", "gespiegelt" or empty
  bool marked = false;  // the new values are shown on kVorabanpassungFarbe
};

// Background of the new start and end while they differ from the run as read.
constexpr int kVorabanpassungFarbe = 0xFFFFBF;

// Nothing adjusted or mirrored; the new start is the first station and the direction
// that of the run.
VorabanpassungsWerte VorabanpassungsStart(int first, int last);
// The new end: the run's length from the new start, in the wanted direction. Far-off
// input ends at the int range instead of wrapping around.
void BerechneNeuesEnde(VorabanpassungsWerte& werte);
// A new start typed in metres; the dm value is cut toward zero (12.37 m gives 123 dm).
void SetzeNeuenStart(VorabanpassungsWerte& werte, const QString& meterText);

VorabanpassungsAnzeige VorabanpassungsAnzeigeFuer(const VorabanpassungsWerte& werte);
// "<new start>;<1 rising, 0 falling>" when the chainage is adjusted to something other
// than the run as read; else empty.
QString VorabanpassungsErgebnis(const VorabanpassungsWerte& werte);
