#pragma once

#include <QString>

#include "run/StationsUmrechnung.h"

// A station as the insert dialogs show it: after adjustment and as per the measuring run,
// metre texts with one decimal.
struct StationsPaar {
  QString angepasst;
  QString messfahrt;
};

// At opening: the measuring-run station follows the adjusted one, which is shown as given.
void MessfahrtAbleiten(StationsPaar& paar, const StationsUmrechnung& umrechnung);
// Leaving a field: it gets one decimal (no number reads as 0) and its partner follows.
void AngepasstVerlassen(StationsPaar& paar, const StationsUmrechnung& umrechnung);
void MessfahrtVerlassen(StationsPaar& paar, const StationsUmrechnung& umrechnung);

// What the dialogs that insert a free text or a range text edit. A free text uses only von.
struct NeuerTextWerte {
  StationsPaar von;
  StationsPaar bis;
  QString text = QStringLiteral("???");
  StationsUmrechnung umrechnung;
};

// The values for stations given as clicked dm texts; the measuring-run stations follow.
NeuerTextWerte NeuerTextAusKlicks(const QString& vonKlick, const QString& bisKlick,
                                  const StationsUmrechnung& umrechnung);
// An adjusted station text as dm, read with "," as the decimal sign too; truncated.
int NeueTextStationDm(const QString& angepasst);
// The typed text as the record keeps it: on one line, otherwise as entered.
QString NeuerTextText(const QString& typed);
