#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "evaluation/AbschnittListe.h"

// The rules of the two section editors: the list of sections with its columns, and the
// editor of one section with its fields in the units the user reads.

// Where a new or moved section start may lie, in metres: strictly between the two.
struct PositionsGrenzen {
  double unten = 0.0;
  double oben = 0.0;
};

// The section list's columns: "von [m]", "bis [m]", "ausw.?", width, limit, k, unit price, surface,
// mean speed and VarK. A section that is not evaluated shows "nein" and nothing after it.
inline constexpr int kAbschnittSpalten = 10;
QStringList AbschnittZeilenTexte(const Abschnitt& section);

// Editing row i > 0: between the starts of its neighbours, or for the last row between the
// previous start and the run end. The first row keeps its place: no bounds.
std::optional<PositionsGrenzen> EditGrenzen(const AbschnittListe& list, int row, double laufEndeMeter);
PositionsGrenzen NeuGrenzen(double laufAnfangMeter, double laufEndeMeter);
// Where a new section starting at the position goes: before the first row that starts beyond it
// in run direction, else at the end.
int EinfuegePosition(const AbschnittListe& list, double positionMeter, bool steigend);
// The stop message when the position is refused; nothing when it lies strictly inside.
std::optional<QString> PruefePosition(double positionMeter, const PositionsGrenzen& grenzen);

// What the editor of one section shows and edits.
struct AbschnittWerte {
  // Set by the caller.
  bool positionLeer = false;     // a new section: the position field starts empty
  bool ersterAbschnitt = false;  // the first section: its position is fixed
  QString ersterAbschnittPosition;
  PositionsGrenzen grenzen;
  QString abschnittText;  // in: the section's 11 tokens; out after OK: the new ones

  // The fields.
  QString position;   // m
  QString breite;     // cm
  QString grenzwert;  // mm
  QString faktorK;
  QString einheitspreis;
  QString reserve;  // no field; carried in the limit's unit
  QString fahrbahn;
  QString mittlereGeschwindigkeit;
  QString varK;
  bool auswerten = true;
};

// The fields from the section text; an empty surface becomes the run's own.
void AbschnittWerteAusText(AbschnittWerte& werte, const QString& fahrbahnDesLaufs);
// Leaving a field: trimmed, "," to ".", fixed decimals; empty stays empty.
void NormalizeAbschnittWerte(AbschnittWerte& werte);
// The 11 tokens from the fields; the standard deviation and VarK come from the text received.
QString AbschnittWerteZuText(const AbschnittWerte& werte);

// The surface choice: "Standard", then the surface table without its entry 0.
QStringList FahrbahnAuswahlTexte();
// The entry whose name is exactly the text; 0 ("Standard") when none is.
int FahrbahnAuswahl(const QString& fahrbahn);
// The surface an entry puts into the field: "Standard" gives the run's own.
QString FahrbahnFuerAuswahl(int index, const QString& fahrbahnDesLaufs);

// The button of a clicked station: "<   " and the station in metres; empty for no click.
QString KlickKnopfText(const QString& klick);
QString KlickPosition(const QString& klick);
