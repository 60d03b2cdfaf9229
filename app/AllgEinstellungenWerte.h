#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "app/Einstellungen.h"

// What the settings dialog shows of a settings record: the colours, the positions of
// the line widths in the width lists, the option boxes and the texts of its fields.
struct AllgEinstellungenWerte {
  std::array<int, EINSTELLUNGEN::kFarben> Farbe{};
  std::array<int, EINSTELLUNGEN::kTextgruppen> TextFarbe{};
  std::array<int, EINSTELLUNGEN::kFarben> DickePosition{};  // 0..4
  QString linkerRand;                                       // as in its field
  bool VarKanzeigen = false;
  bool Nummerierung = false;
  bool MetadatenAufFolgeseiten = false;
  bool DisplaySpeed = false;
  bool CheckNegativ = false;
  QString NrAusWertung;
  QString NrDiagramme;
  // Position in the currency list; -1 when the record holds a currency the list does
  // not offer, which then stays as it is.
  int Waerung = 0;

  bool operator==(const AllgEinstellungenWerte&) const = default;
};

// The entries of the width lists ("dünn" .. "4-fach"), of the annex-number lists ("1"
// to "20") and of the currency list ("EUR", "CHF").
QStringList DickenListe();
QStringList AnlagennummerListe();
QStringList WaehrungsListe();

AllgEinstellungenWerte WerteAusEinstellungen(const EINSTELLUNGEN& record);

// A whole number as the left-margin field takes it: blanks around it, an optional sign
// and decimal digits, within the int range. False for anything else, an empty field
// included.
bool ParseGanzzahl(const QString& text, int& value);
// The field as it reads when the user leaves it: a whole number rewritten plainly
// ("  007" becomes "7"); anything else stays for the check at OK.
QString NormalizeGanzzahlText(const QString& text);

// Takes the values into the record; the mirror question setting is carried as it is.
// False, with the record untouched, when the left margin is not a whole number.
bool WerteInEinstellungen(const AllgEinstellungenWerte& werte, EINSTELLUNGEN& record);
