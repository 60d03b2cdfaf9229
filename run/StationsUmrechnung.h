#pragma once

// A station after adjustment and the station the run file gives for the same point, in
// metres. The first-load adjustment moves the run to a new start and may mirror it there,
// so the file's station is direction × adjusted station + offset, and back.
struct StationsUmrechnung {
  int richtung = 1;      // -1 when the adjustment mirrored the run
  double versatz = 0.0;  // m

  StationsUmrechnung() = default;
  // A plain shift, as on a run that was not mirrored.
  StationsUmrechnung(double offset) : versatz(offset) {}  // NOLINT: an offset is such a conversion
  StationsUmrechnung(int direction, double offset) : richtung(direction < 0 ? -1 : 1), versatz(offset) {}

  double LtMessfahrt(double nachAnpassung) const { return richtung * nachAnpassung + versatz; }
  double NachAnpassung(double ltMessfahrt) const { return richtung * (ltMessfahrt - versatz); }
};
