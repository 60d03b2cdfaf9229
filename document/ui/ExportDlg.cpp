/*
 * Builds and runs the measured data export dialog: a radio group for the decimal sign, a group for
 * the separator with a line edit for an own one, and buttons for file, clipboard and close. The
 * constructor preselects the controls from the choice stored in the profile. Each export reads the
 * controls and checks them with ExportWahlFehler. It then writes ExportText of the run and
 * afterwards stores the choice in the profile. The file chooser and the clipboard step are held as
 * replaceable functions, set by default to the Qt file dialog and the system clipboard.
 */
#include "document/ui/ExportDlg.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/AppServices.h"
#include "app/UserMessages.h"
#include "document/RilvanDoc.h"

namespace {

// Caption of every message box this dialog shows.
const QString kTitel = QStringLiteral("Rilvan");

QString WaehleExportDatei(QWidget* parent, const QString& proposed) {
  // The proposed path serves as the starting place, and the filter limits the list to ".exp"
  // files.
  QFileDialog dialog(parent, QStringLiteral("Bitte Dateinamen angeben"), proposed, QStringLiteral("(*.exp)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("exp"));
  dialog.selectFile(proposed);
  // An empty string means cancelled; InDateiSpeichern stops on it.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

// The clipboard is asked back: a desktop without one, or one that refuses, keeps something else.
bool InDieZwischenablage(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(text);
  // Only a read-back equal to the text counts as success.
  return clipboard->text() == text;
}

QRadioButton* NewRadio(const QString& text, const QString& name) {
  auto* radio = new QRadioButton(text);
  radio->setObjectName(name);
  return radio;
}

}  // namespace

CExportDlg::CExportDlg(CRilvanDoc& doc, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_dateiWahl(WaehleExportDatei), m_zwischenablage(InDieZwischenablage) {
  setObjectName(QStringLiteral("IDD_EXPORT"));
  setWindowTitle(QStringLiteral("Messdatenexport"));
  BuildControls();
  // A dezimalzeichen of 0 checks Komma; any other value checks Punkt. The stored trenner is used
  // directly as an index into the four separator buttons.
  const ExportWahl wahl = LeseExportWahl(m_doc.m_services.profile);
  (wahl.dezimalzeichen == 0 ? m_komma : m_punkt)->setChecked(true);
  m_trenner[wahl.trenner]->setChecked(true);
  m_trennerText->setText(wahl.trennerText);
  // setChecked does not emit idClicked, so the text field's enabled state is set here once by
  // hand.
  EnableOwnSeparator();
}

void CExportDlg::BuildControls() {
  m_komma = NewRadio(QStringLiteral("Komma"), QStringLiteral("IDC_DEZIMAL_KOMMA"));
  m_punkt = NewRadio(QStringLiteral("Punkt"), QStringLiteral("IDC_DEZIMAL_PUNKT"));
  auto* dezimal = new QButtonGroup(this);
  // The ids 0 and 1 are the dezimalzeichen values that ReadControls produces.
  dezimal->addButton(m_komma, 0);
  dezimal->addButton(m_punkt, 1);
  auto* dezimalLayout = new QVBoxLayout;
  dezimalLayout->addWidget(m_komma);
  dezimalLayout->addWidget(m_punkt);
  auto* dezimalBox = new QGroupBox(QStringLiteral("Dezimalzeichen"));
  dezimalBox->setLayout(dezimalLayout);

  m_trenner[0] = NewRadio(QStringLiteral("Tabulatorzeichen"), QStringLiteral("IDC_TRENNER_TAB"));
  m_trenner[1] = NewRadio(QStringLiteral("Semikolon"), QStringLiteral("IDC_TRENNER_SEMIKOLON"));
  m_trenner[2] = NewRadio(QStringLiteral("Komma"), QStringLiteral("IDC_TRENNER_KOMMA"));
  m_trenner[3] = NewRadio(QStringLiteral("anderes Zeichen:"), QStringLiteral("IDC_TRENNER_ANDERES"));
  m_trennerText = new QLineEdit;
  m_trennerText->setObjectName(QStringLiteral("IDC_TRENNER_TEXT"));
  m_trennerText->setAlignment(Qt::AlignCenter);
  auto* trenner = new QButtonGroup(this);
  auto* trennerLayout = new QGridLayout;
  // Button id and array index both equal the trenner value; index 3 is "anderes Zeichen", whose
  // text field sits beside it in row 3, column 1.
  for (int i = 0; i < 4; ++i) {
    trenner->addButton(m_trenner[i], i);
    trennerLayout->addWidget(m_trenner[i], i, 0);
  }
  trennerLayout->addWidget(m_trennerText, 3, 1);
  auto* trennerBox = new QGroupBox(QStringLiteral("Trennzeichen zwischen den Messwerten"));
  trennerBox->setLayout(trennerLayout);

  auto* datei = new QPushButton(QStringLiteral("in Datei speichern"));
  datei->setObjectName(QStringLiteral("IDC_IN_DATEI"));
  auto* ablage = new QPushButton(QStringLiteral("in Zwischenablage "));
  ablage->setObjectName(QStringLiteral("IDC_IN_ZWISCHENABLAGE"));
  auto* schliessen = new QPushButton(QStringLiteral("Schließen"));
  schliessen->setObjectName(QStringLiteral("IDOK"));
  schliessen->setDefault(true);
  // With autoDefault off, focus on an export button does not make it the default, so Enter keeps
  // triggering Schließen.
  for (QPushButton* button : {datei, ablage}) button->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(datei);
  buttons->addWidget(ablage);
  buttons->addStretch();
  buttons->addWidget(schliessen);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dezimalBox);
  layout->addWidget(trennerBox);
  layout->addLayout(buttons);

  connect(trenner, &QButtonGroup::idClicked, this, &CExportDlg::EnableOwnSeparator);
  connect(datei, &QPushButton::clicked, this, &CExportDlg::InDateiSpeichern);
  connect(ablage, &QPushButton::clicked, this, &CExportDlg::InZwischenablage);
  // Closing exports and stores nothing.
  connect(schliessen, &QPushButton::clicked, this, &CExportDlg::accept);
}

ExportWahl CExportDlg::ReadControls() const {
  ExportWahl wahl;
  // Gives -1 when neither button is checked.
  wahl.dezimalzeichen = m_komma->isChecked() ? 0 : m_punkt->isChecked() ? 1 : -1;
  wahl.trenner = -1;
  // trenner stays -1 if no button is checked; the exclusive group allows at most one.
  for (int i = 0; i < 4; ++i) {
    if (m_trenner[i]->isChecked()) wahl.trenner = i;
  }
  wahl.trennerText = m_trennerText->text();
  return wahl;
}

void CExportDlg::EnableOwnSeparator() {
  m_trennerText->setEnabled(m_trenner[3]->isChecked());
}

bool CExportDlg::CheckedWahl(ExportWahl& wahl) {
  // wahl is filled even when the check fails, but callers then return at once.
  wahl = ReadControls();
  const QString fehler = ExportWahlFehler(wahl);
  if (fehler.isEmpty()) return true;
  m_doc.m_services.messages.Error(fehler, kTitel);
  return false;
}

void CExportDlg::Info(const QString& text) {
  m_doc.m_services.messages.Show(text, kTitel, UserMessages::Icon::Information, UserMessages::Buttons::Ok);
}

QString CExportDlg::RunPath() const {
  // The run's own file path is preferred; the document's path is used when the run has none.
  return m_doc.m_run.GetFilePath().isEmpty() ? m_doc.GetPathName() : m_doc.m_run.GetFilePath();
}

QString CExportDlg::ProposedPath() const {
  const QString runPath = RunPath();
  const QFileInfo info(runPath);
  // The name comes from the run path, or from the document's file name when that path has no file
  // name part.
  QString name = ExportDateiVorschlag(info.fileName().isEmpty() ? m_doc.GetFileName() : info.fileName());
  // Without any path only the bare name is proposed, and no clash is checked.
  if (runPath.isEmpty()) return name;
  // A link that leads to the run is the run file too; each round makes the name longer.
  QString path = info.dir().filePath(name);
  // Each round tests against both the run file and the document file.
  while (IstLaufdatei(path, runPath) || IstLaufdatei(path, m_doc.GetPathName())) {
    name = ExportDateiVorschlag(name);
    path = info.dir().filePath(name);
  }
  return path;
}

void CExportDlg::InDateiSpeichern() {
  ExportWahl wahl;
  if (!CheckedWahl(wahl)) return;
  const QString path = m_dateiWahl(this, ProposedPath());
  if (path.isEmpty()) return;
  long systemError = 0;
  // The user may pick the run or document file in the dialog despite the proposal, so the check is
  // repeated on the chosen path.
  if (IstLaufdatei(path, RunPath()) || IstLaufdatei(path, m_doc.GetPathName())) {
    // Asked to overwrite or not, the measurement itself is never replaced by its export.
    m_doc.m_services.messages.Error(ExportAufLaufdateiText(path), kTitel);
  } else if (SchreibeExportDatei(path, ExportText(m_doc.m_run, wahl), systemError)) {
    Info(ExportGespeichertText());
  } else {
    ShowFileError(m_doc.m_services.messages, kFehlerExportDatei, path, systemError);
  }
  // The choice is stored whether the write succeeded, failed or was refused, but only after it
  // passed CheckedWahl.
  SchreibeExportWahl(m_doc.m_services.profile, wahl);
}

void CExportDlg::InZwischenablage() {
  ExportWahl wahl;
  if (!CheckedWahl(wahl)) return;
  // The same ExportText as for a file goes to the clipboard through the replaceable step.
  if (m_zwischenablage(ExportText(m_doc.m_run, wahl))) {
    Info(ExportZwischenablageText());
  } else {
    m_doc.m_services.messages.Error(ExportZwischenablageFehlerText(), kTitel);
  }
  // As with the file export, the choice is stored whatever the outcome.
  SchreibeExportWahl(m_doc.m_services.profile, wahl);
}
