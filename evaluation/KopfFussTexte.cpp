/*
 * Converts the report's head and foot texts between their stored bracket form and 27 fields, and
 * backs the dialog: cleaning a typed field, the three selection groups whose history entries are
 * tab-joined blocks of fields, the combo-box fields with their history keys, and filling empty
 * fields from another run's file. Build and Parse are counterparts: Build writes "[1][", each
 * field with a trailing "¿", then "]", and Parse reads the second bracket group back.
 */
#include "evaluation/KopfFussTexte.h"

#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "run/Bearbeitungsstand.h"

namespace {

QString TrimEnd(const QString& text) {
  // Only the end is trimmed; in GruppenEintrag this drops the tabs of empty trailing fields, so
  // "A\t\t" becomes "A".
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace()) --end;
  return text.left(end);
}

}  // namespace

KopfFussTexte KopfFussTexte::Parse(const QString& text) {
  KopfFussTexte texte;
  const QString gruppe = GetEnclosedText(text, QStringLiteral("["), QStringLiteral("]"), 1);
  for (int i = 0; i < kFelder; ++i)
    texte.felder[i] = GetFieldBySeparator(gruppe, QString(kStoredFieldSeparator), i);
  return texte;
}

QString KopfFussTexte::Build() const {
  QString text = QStringLiteral("[1][");
  for (const QString& feld : felder) text += feld + kStoredFieldSeparator;
  text += u']';
  return text;
}

QString NormalizeKopfFussFeld(const QString& text) {
  return CleanStoredText(text, StoredTextTarget::kHeadFootField).trimmed();
}

const std::array<KopfFussGruppe, KopfFussGruppe::kGruppen>& KopfFussGruppen() {
  using T = KopfFussTexte;
  // Array positions match the KopfFussGruppe index constants; each group fills consecutive fields
  // from its block's first, e.g. the Auftragnehmer group fills 3, 4 and 5.
  static const std::array<KopfFussGruppe, KopfFussGruppe::kGruppen> gruppen{{
      {QStringLiteral("UEB_AUFTRAGGEBER"), {T::kAuftraggeber, T::kAuftraggeber + 1, T::kAuftraggeber + 2}},
      {QStringLiteral("UEB_AUFTRAGNEHMER"),
       {T::kAuftragnehmer, T::kAuftragnehmer + 1, T::kAuftragnehmer + 2}},
      {QStringLiteral("UEB_BAUMASSNAHME"), {T::kBaumassnahme, T::kBaumassnahme + 1}},
  }};
  return gruppen;
}

const QList<int>& KopfFussComboFelder() {
  using T = KopfFussTexte;
  // The group fields and kMessungAm, kPruefungDatum, kFuerAuftragnehmerDatum and
  // kFuerAuftraggeberDatum are not listed, so they get no history key.
  static const QList<int> felder{
      T::kAuftragsnummer,
      T::kMessungDurch,
      T::kMessstrecke,
      T::kFahrstreifenRichtung,
      T::kLageDerMesslinie,
      T::kMesslinieNr,
      T::kAnwesend,
      T::kPruefungInstitution,
      T::kFuerAuftragnehmer,
      T::kFuerAuftraggeber,
      T::kTemperaturWitterung,
      T::kGeraet,
      T::kKalibrierungGueltigBis,
      T::kGeschwindigkeit,
      T::kAnwesendZeile2,
  };
  return felder;
}

QString KopfFussHistorienSchluessel(int feld) {
  if (!KopfFussComboFelder().contains(feld)) return QString();
  // Example: kGeraet (23) gives "IDC_EDI_23".
  return QStringLiteral("IDC_EDI_") + QString::number(feld);
}

QString GruppenEintrag(const KopfFussTexte& texte, const KopfFussGruppe& gruppe) {
  QStringList teile;
  for (int feld : gruppe.felder) teile << texte.felder[feld];
  return TrimEnd(teile.join(u'\t'));
}

void UebernimmGruppe(KopfFussTexte& texte, const KopfFussGruppe& gruppe, const QString& eintrag) {
  const QStringList teile = eintrag.split(u'\t');
  // value() gives an empty text for a missing part; parts beyond the group's fields are ignored.
  for (int i = 0; i < gruppe.felder.size(); ++i) texte.felder[gruppe.felder[i]] = teile.value(i);
}

void UebernimmLeereFelder(KopfFussTexte& texte, const KopfFussTexte& importiert) {
  for (int i = 0; i < KopfFussTexte::kImportierteFelder; ++i) {
    // The bound kImportierteFelder stops before field 26, so it is never taken over.
    if (TrimEnd(texte.felder[i]).isEmpty()) texte.felder[i] = importiert.felder[i];
  }
}

KopfFussTexte LeseKopfFussTexte(const QString& zi4Pfad, UserMessages& messages,
                                const EINSTELLUNGEN& globalSettings) {
  // The other run's file loads into its own CBearbeitungsstand, apart from the open run's state.
  CBearbeitungsstand andere(messages, globalSettings);
  andere.Load(zi4Pfad);
  return KopfFussTexte::Parse(andere.GetKopfFussdaten());
}
