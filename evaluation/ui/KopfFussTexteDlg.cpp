/*
 * Edits the header and footer fields of an evaluation report in a grid, using an editable combo
 * with its value history for the fields KopfFussComboFelder lists and a line edit for the rest.
 * m_controls is indexed by field number, and Felder and ZeigeFelder move all field texts between a
 * KopfFussTexte and the controls. Import and group selection each read the fields, merge in data
 * from a ".zi4" file or a chosen history entry, and show the result. OK normalises the fields,
 * records the histories and builds the text that Text() returns.
 */
#include "evaluation/ui/KopfFussTexteDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

#include "app/AppServices.h"
#include "app/RecentVerwaltung.h"
#include "app/ui/DlgItems.h"
#include "app/ui/RecentAuswahlDlg.h"
#include "app/ui/RecentCombo.h"
#include "evaluation/Ueberschriften.h"
#include "platform/ProfileStore.h"

namespace {

const QString kLetzterImportPfad = QStringLiteral("letzterImportPfad");

// Indexed by field number, not by the display order of kReihenfolge.
const char16_t* const kLabels[KopfFussTexte::kFelder] = {
    u"Auftraggeber 1. Zeile",
    u"Auftraggeber 2. Zeile",
    u"Auftraggeber 3. Zeile",
    u"Auftragnehmer 1. Zeile",
    u"Auftragnehmer 2. Zeile",
    u"Auftragnehmer 3. Zeile",
    u"Auftragnummer",
    u"Baumaßnahme 1. Zeile",
    u"Baumaßnahme 2. Zeile",
    u"Mess. durchgeführt (durch)",
    u"Mess. durchgeführt (Datum)",
    u"Messstrecke",
    u"Fahrstreifen Richtung",
    u"Lage der Messlinie",
    u"Messlinie-Nr.",
    u"Anwesend bei der Messung",
    u"Prüfung durchgef., Institution",
    u"Datum",
    u"Für den Auftragnehmer",
    u"Datum",
    u"Für den Auftraggeber",
    u"Datum",
    u"Temperatur/Witterung",
    u"Gerät (Bezeichung, Nr. etc.)",
    u"Kalibrierung gültig bis",
    u"mittlere Geschwindigk. [km/h]",
    u"",
};

using T = KopfFussTexte;

// The fields from top to bottom; the groups' buttons stand beside their first field.
const int kReihenfolge[] = {
    T::kAuftraggeber,
    T::kAuftraggeber + 1,
    T::kAuftraggeber + 2,
    T::kAuftragnehmer,
    T::kAuftragnehmer + 1,
    T::kAuftragnehmer + 2,
    T::kAuftragsnummer,
    T::kBaumassnahme,
    T::kBaumassnahme + 1,
    T::kMessungDurch,
    T::kMessungAm,
    T::kGeraet,
    T::kKalibrierungGueltigBis,
    T::kTemperaturWitterung,
    T::kMessstrecke,
    T::kFahrstreifenRichtung,
    T::kLageDerMesslinie,
    T::kMesslinieNr,
    T::kGeschwindigkeit,
    T::kAnwesend,
    T::kAnwesendZeile2,
    T::kPruefungInstitution,
    T::kPruefungDatum,
    T::kFuerAuftragnehmer,
    T::kFuerAuftragnehmerDatum,
    T::kFuerAuftraggeber,
    T::kFuerAuftraggeberDatum,
};
// The assertion checks the count only, so a field listed twice would still leave another field
// without a control.
static_assert(std::size(kReihenfolge) == T::kFelder, "every field has its row");

// The button of each selection group and its object name.
struct GruppenKnopf {
  const char16_t* text;
  const char* name;
};
const GruppenKnopf kGruppenKnoepfe[KopfFussGruppe::kGruppen] = {
    {u"Auswahl\nAuftraggeber", "IDC_AUSWAHL_AUFTRAGGEBER"},
    {u"Auswahl\nAuftragnehmer", "IDC_AUSWAHL_AUFTRAGNEHMER"},
    {u"Auswahl\nBaumaßnahme", "IDC_AUSWAHL_BAUMASSNAHME"},
};

// The selection group whose first field this is; -1 for every other field.
int GruppeAb(int feld) {
  for (int gruppe = 0; gruppe < KopfFussGruppe::kGruppen; ++gruppe) {
    if (KopfFussGruppen()[gruppe].felder.constFirst() == feld) return gruppe;
  }
  return -1;
}

// Returns an empty string when the user cancels or no file is selected.
QString WaehleZi4Datei(QWidget* parent, const QString& startOrdner) {
  QFileDialog dialog(parent, QStringLiteral("Bitte .zi4-Datei mit den gewünschten Daten auswählen"),
                     startOrdner, QStringLiteral("Rilvan4-.zi4-Datei (*.zi4)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QStringLiteral("zi4"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

// gewaehlt is set only when the selection dialog is accepted.
bool ZeigeAuswahl(QWidget* parent, const QStringList& liste, QString& gewaehlt) {
  CRecentAuswahlDlg dialog(liste, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  gewaehlt = dialog.Chosen();
  return true;
}

}  // namespace

CKopfFussTexteDlg::CKopfFussTexteDlg(AppServices& services, const QString& text, bool hasSpeedData,
                                     QWidget* parent)
    : QDialog(parent),
      m_services(services),
      m_text(text),
      m_dateiWahl(WaehleZi4Datei),
      m_auswahl(ZeigeAuswahl) {
  setObjectName(QStringLiteral("IDD_KOPF_FUSS_TEXTE"));
  setWindowTitle(QStringLiteral("Kopf- und Fußtexte "));
  BuildControls();
  // FillCombo casts these controls to QComboBox, which works because BuildControls made a combo
  // for every field in KopfFussComboFelder.
  for (int feld : KopfFussComboFelder()) {
    FillCombo(m_services.recent, KopfFussHistorienSchluessel(feld),
              *static_cast<QComboBox*>(m_controls[feld]));
  }
  for (int g = 0; g < KopfFussGruppe::kGruppen; ++g)
    m_services.recent.FillArray(KopfFussGruppen()[g].schluessel, m_gruppenListen[g]);
  // The fields are shown after the combos are filled, so the parsed text is what appears.
  ZeigeFelder(KopfFussTexte::Parse(text));
  // The speed field can be edited only when the run has no speed data.
  m_controls[KopfFussTexte::kGeschwindigkeit]->setEnabled(!hasSpeedData);
}

void CKopfFussTexteDlg::BuildControls() {
  auto* importButton =
      new QPushButton(QStringLiteral("Daten aus .zi4-Datei einer anderen Messung übernehmen"));
  importButton->setObjectName(QStringLiteral("IDC_IMPORT_ZI4"));
  importButton->setAutoDefault(false);
  connect(importButton, &QPushButton::clicked, this, &CKopfFussTexteDlg::Importieren);

  auto* grid = new QGridLayout;
  int row = 0;
  for (int feld : kReihenfolge) {
    QWidget* control = nullptr;
    if (KopfFussComboFelder().contains(feld)) {
      auto* combo = new QComboBox;
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setMinimumContentsLength(40);
      control = combo;
    } else {
      control = new QLineEdit;
    }
    control->setObjectName(QStringLiteral("IDC_FELD%1").arg(feld));
    m_controls[feld] = control;
    auto* label = new QLabel(QString::fromUtf16(kLabels[feld]));
    label->setObjectName(QStringLiteral("IDC_FELD%1_TEXT").arg(feld));
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
    const int gruppe = GruppeAb(feld);
    if (gruppe >= 0) {
      auto* button = new QPushButton(QString::fromUtf16(kGruppenKnoepfe[gruppe].text));
      button->setObjectName(QLatin1String(kGruppenKnoepfe[gruppe].name));
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, gruppe] { WaehleGruppe(gruppe); });
      // The button spans as many rows as its group has fields, so those fields need to follow one
      // another in kReihenfolge.
      grid->addWidget(button, row, 2, static_cast<int>(KopfFussGruppen()[gruppe].felder.size()), 1);
    }
    ++row;
  }

  auto* buttons = NewOkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(importButton, 0, Qt::AlignLeft);
  layout->addLayout(grid);
  layout->addLayout(buttons);
}

QString CKopfFussTexteDlg::FeldText(int feld) const {
  // A field that is not a combo is a QLineEdit, because BuildControls creates only these two
  // kinds.
  if (auto* combo = qobject_cast<QComboBox*>(m_controls[feld])) return combo->currentText();
  return static_cast<QLineEdit*>(m_controls[feld])->text();
}

void CKopfFussTexteDlg::SetFeldText(int feld, const QString& text) {
  if (auto* combo = qobject_cast<QComboBox*>(m_controls[feld])) {
    combo->setEditText(text);
  } else {
    static_cast<QLineEdit*>(m_controls[feld])->setText(text);
  }
}

KopfFussTexte CKopfFussTexteDlg::Felder() const {
  KopfFussTexte texte;
  for (int i = 0; i < KopfFussTexte::kFelder; ++i) texte.felder[i] = FeldText(i);
  return texte;
}

void CKopfFussTexteDlg::ZeigeFelder(const KopfFussTexte& texte) {
  for (int i = 0; i < KopfFussTexte::kFelder; ++i) SetFeldText(i, texte.felder[i]);
}

void CKopfFussTexteDlg::Importieren() {
  ProfileStore& profile = m_services.profile;
  const QString start = profile.GetString(kSonstigesSection, kLetzterImportPfad, QDir::currentPath());
  const QString pfad = m_dateiWahl(this, start);
  // An empty path means the user cancelled, and no field changes.
  if (pfad.isEmpty()) return;
  KopfFussTexte texte = Felder();
  // The file's fields are merged into the current texts by UebernimmLeereFelder before they are
  // shown.
  UebernimmLeereFelder(texte, LeseKopfFussTexte(pfad, m_services.messages, m_services.settings));
  ZeigeFelder(texte);
  const QString ordner = ImportOrdnerVon(pfad);
  // The folder is stored only when ImportOrdnerVon finds one in the path.
  if (!ordner.isEmpty()) profile.WriteString(kSonstigesSection, kLetzterImportPfad, ordner);
}

void CKopfFussTexteDlg::WaehleGruppe(int gruppe) {
  QString gewaehlt;
  // The choice comes from the group's stored entries; cancelling leaves the fields unchanged.
  if (!m_auswahl(this, m_gruppenListen[gruppe], gewaehlt)) return;
  KopfFussTexte texte = Felder();
  UebernimmGruppe(texte, KopfFussGruppen()[gruppe], gewaehlt);
  ZeigeFelder(texte);
}

void CKopfFussTexteDlg::accept() {
  KopfFussTexte texte = Felder();
  // The normalised texts are used for the group entries and the built text; AddFromCombo below
  // reads the combo controls themselves.
  for (QString& feld : texte.felder) feld = NormalizeKopfFussFeld(feld);
  for (int feld : KopfFussComboFelder()) {
    AddFromCombo(m_services.recent, KopfFussHistorienSchluessel(feld),
                 *static_cast<QComboBox*>(m_controls[feld]));
  }
  for (int g = 0; g < KopfFussGruppe::kGruppen; ++g) {
    const QString eintrag = GruppenEintrag(texte, KopfFussGruppen()[g]);
    // A group whose entry is empty is not added to its history.
    if (!eintrag.isEmpty())
      m_services.recent.AddFromArray(KopfFussGruppen()[g].schluessel, m_gruppenListen[g], eintrag);
  }
  // The histories are saved once, after all fields and groups are recorded.
  m_services.recent.Save();
  m_text = texte.Build();
  QDialog::accept();
}
