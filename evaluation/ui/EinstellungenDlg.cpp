/*
 * Edits the three lines under a run's heading in editable combo boxes, each with its own value
 * history. The import button asks for a ".zi4" file through m_dateiWahl, runs
 * UebernimmUeberschriften on the texts in the controls and shows the result, remembering the
 * file's folder for the next import. OK records each combo's text in its history and copies the
 * texts into m_zeilen. Cancel leaves m_zeilen as it was passed in.
 */
#include "evaluation/ui/EinstellungenDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppServices.h"
#include "app/RecentVerwaltung.h"
#include "app/ui/DlgItems.h"
#include "app/ui/RecentCombo.h"
#include "platform/ProfileStore.h"

namespace {

const QString kLetzterImportPfad = QStringLiteral("letzterImportPfad");

// Returns an empty string when the user cancels or no file is selected.
QString WaehleZi4Datei(QWidget* parent, const QString& startOrdner) {
  QFileDialog dialog(parent, QStringLiteral("Bitte .zi4-Datei mit den gewünschten Daten auswählen"),
                     startOrdner, QStringLiteral("Rilvan4 .zi4-Datei (*.zi4)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QStringLiteral("zi4"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

}  // namespace

// The constructor stores WaehleZi4Datei as the file chooser; SetDateiWahl can replace it.
CEinstellungenDlg::CEinstellungenDlg(AppServices& services, const UeberschriftZeilen& zeilen, QWidget* parent)
    : QDialog(parent), m_services(services), m_zeilen(zeilen), m_dateiWahl(WaehleZi4Datei) {
  setObjectName(QStringLiteral("IDD_UEBERSCHRIFTEN"));
  setWindowTitle(QStringLiteral("Überschriften bearbeiten"));
  BuildControls();
  ZeigeZeilen(m_zeilen);
  // The history of each line is keyed by the line's index.
  for (int i = 0; i < static_cast<int>(m_combos.size()); ++i) {
    FillCombo(m_services.recent, UeberschriftHistorienSchluessel(i), *m_combos[i]);
  }
}

void CEinstellungenDlg::BuildControls() {
  auto* importButton =
      new QPushButton(QStringLiteral("Daten aus .zi4-Datei einer anderen Messung übernehmen"));
  importButton->setObjectName(QStringLiteral("IDC_IMPORT_ZI4"));
  importButton->setAutoDefault(false);

  auto* lines = new QFormLayout;
  // One labelled combo per entry of m_combos; the label is the combo's buddy, so its mnemonic
  // focuses the combo.
  for (int i = 0; i < static_cast<int>(m_combos.size()); ++i) {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("IDC_ZEILE%1").arg(i + 1));
    combo->setEditable(true);
    // Enter must not add the typed text to the list; the history records it at OK.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumContentsLength(50);
    auto* label = new QLabel(QStringLiteral("%1. Zeile:").arg(i + 1));
    label->setObjectName(QStringLiteral("IDC_ZEILE%1_TEXT").arg(i + 1));
    label->setBuddy(combo);
    lines->addRow(label, combo);
    m_combos[i] = combo;
  }

  auto* group = new QGroupBox(QStringLiteral("Zeilen unter der Überschrift"));
  group->setObjectName(QStringLiteral("IDC_ZEILEN"));
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(importButton, 0, Qt::AlignLeft);
  groupLayout->addLayout(lines);

  auto* buttons = NewOkCancelButtons(this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);

  connect(importButton, &QPushButton::clicked, this, &CEinstellungenDlg::Importieren);
}

UeberschriftZeilen CEinstellungenDlg::ComboTexte() const {
  UeberschriftZeilen texte;
  for (int i = 0; i < static_cast<int>(m_combos.size()); ++i) texte[i] = m_combos[i]->currentText();
  return texte;
}

void CEinstellungenDlg::ZeigeZeilen(const UeberschriftZeilen& zeilen) {
  for (int i = 0; i < static_cast<int>(m_combos.size()); ++i) m_combos[i]->setEditText(zeilen[i]);
}

void CEinstellungenDlg::Importieren() {
  ProfileStore& profile = m_services.profile;
  // The last import folder comes from the profile, falling back to the current directory.
  const QString start = profile.GetString(kSonstigesSection, kLetzterImportPfad, QDir::currentPath());
  const QString pfad = m_dateiWahl(this, start);
  // An empty path means the user cancelled, and nothing changes.
  if (pfad.isEmpty()) return;
  // Only the controls change: the lines are taken at OK.
  UeberschriftZeilen zeilen = ComboTexte();
  UebernimmUeberschriften(zeilen, pfad, m_services.messages, m_services.settings);
  ZeigeZeilen(zeilen);
  const QString ordner = ImportOrdnerVon(pfad);
  // The folder is stored only when ImportOrdnerVon finds one in the path.
  if (!ordner.isEmpty()) profile.WriteString(kSonstigesSection, kLetzterImportPfad, ordner);
}

void CEinstellungenDlg::accept() {
  // Each combo's current text is added to the history under its line's key, and the history is
  // saved.
  for (int i = 0; i < static_cast<int>(m_combos.size()); ++i) {
    AddFromCombo(m_services.recent, UeberschriftHistorienSchluessel(i), *m_combos[i]);
    m_services.recent.Save();
  }
  // m_zeilen changes only here, so Importieren and typing affect the result only when OK is
  // pressed.
  m_zeilen = ComboTexte();
  QDialog::accept();
}
