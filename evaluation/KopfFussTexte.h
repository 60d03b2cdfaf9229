#pragma once

#include <QString>
#include <QStringList>
#include <array>

struct EINSTELLUNGEN;
class UserMessages;

// The order and test data of a run's evaluation report, the 27 fields of the text stored
// under "KOPFFUSSDATEN": "[1][" and each field followed by "¿", then "]".
struct KopfFussTexte {
  static constexpr int kFelder = 27;
  // Field 26 is the second line of those present at the measurement.
  static constexpr int kImportierteFelder = 26;

  // The fields by index; a block of lines is named by its first.
  static constexpr int kAuftraggeber = 0;   // three lines
  static constexpr int kAuftragnehmer = 3;  // three lines
  static constexpr int kAuftragsnummer = 6;
  static constexpr int kBaumassnahme = 7;  // two lines
  static constexpr int kMessungDurch = 9;
  static constexpr int kMessungAm = 10;
  static constexpr int kMessstrecke = 11;
  static constexpr int kFahrstreifenRichtung = 12;
  static constexpr int kLageDerMesslinie = 13;
  static constexpr int kMesslinieNr = 14;
  static constexpr int kAnwesend = 15;
  static constexpr int kPruefungInstitution = 16;
  static constexpr int kPruefungDatum = 17;
  static constexpr int kFuerAuftragnehmer = 18;
  static constexpr int kFuerAuftragnehmerDatum = 19;
  static constexpr int kFuerAuftraggeber = 20;
  static constexpr int kFuerAuftraggeberDatum = 21;
  static constexpr int kTemperaturWitterung = 22;
  static constexpr int kGeraet = 23;
  static constexpr int kKalibrierungGueltigBis = 24;
  static constexpr int kGeschwindigkeit = 25;
  static constexpr int kAnwesendZeile2 = 26;

  std::array<QString, kFelder> felder;

  // The second bracket group taken apart at "¿"; anything malformed gives empty fields.
  static KopfFussTexte Parse(const QString& text);
  // The stored text of the fields as they stand.
  QString Build() const;

  bool operator==(const KopfFussTexte&) const = default;
};

// A field as it is stored: "[" and "]" become "(" and ")", a "¿" becomes "?" so that it
// cannot split the field, and white space is trimmed at both ends.
QString NormalizeKopfFussFeld(const QString& text);

// The selection groups of the dialog: their history keys and the fields each fills.
struct KopfFussGruppe {
  // The groups by index.
  static constexpr int kAuftraggeber = 0;
  static constexpr int kAuftragnehmer = 1;
  static constexpr int kBaumassnahme = 2;
  static constexpr int kGruppen = 3;

  QString schluessel;
  QList<int> felder;
};
const std::array<KopfFussGruppe, KopfFussGruppe::kGruppen>& KopfFussGruppen();
// The history key of a field offered in a combo box; empty for the others.
QString KopfFussHistorienSchluessel(int feld);
// The fields offered in combo boxes, in the order their histories are filled and recorded.
const QList<int>& KopfFussComboFelder();

// The group's fields joined by tabs, the history entry recorded at OK.
QString GruppenEintrag(const KopfFussTexte& texte, const KopfFussGruppe& gruppe);
// A chosen history entry split at tabs into the group's fields; missing parts clear them.
void UebernimmGruppe(KopfFussTexte& texte, const KopfFussGruppe& gruppe, const QString& eintrag);
// Fields 0 to 25 that are empty or only blanks take the imported field; field 26 stays.
void UebernimmLeereFelder(KopfFussTexte& texte, const KopfFussTexte& importiert);
// The head and foot texts of another run's ".zi4" file; empty fields when it cannot be read.
KopfFussTexte LeseKopfFussTexte(const QString& zi4Pfad, UserMessages& messages,
                                const EINSTELLUNGEN& globalSettings);
