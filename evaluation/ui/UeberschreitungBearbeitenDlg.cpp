/*
 * Edits the remark and diagram-print flag of one exceedance, with a history of earlier remarks
 * kept in the profile. The constructor builds the controls, fills them from the caller's values
 * and reads the history. The up and down buttons replace the edit's text with a history entry.
 * accept reads the edit back into the stored form, writes the updated history to the profile, then
 * closes. Bemerkung and DruckImDiagramm return the caller's values until OK replaces them.
 */
#include "evaluation/ui/UeberschreitungBearbeitenDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ui/DlgItems.h"
#include "evaluation/BemerkungsVerlauf.h"
#include "evaluation/BereichOhneErkennungWerte.h"
#include "evaluation/ui/BereichOhneErkennungDlg.h"
#include "platform/ProfileStore.h"

namespace {

// Key under kSonstigesSection; it is read once in the constructor and written only in accept.
const QString kVerlaufKey = QStringLiteral("recentUeberschBemerk");

}  // namespace

CUeberschreitungBearbeitenDlg::CUeberschreitungBearbeitenDlg(const QString& station, const QString& bemerkung,
                                                             bool druckImDiagramm, ProfileStore& profile,
                                                             QWidget* parent)
    : QDialog(parent), m_profile(profile), m_bemerkung(bemerkung), m_druckImDiagramm(druckImDiagramm) {
  setObjectName(QStringLiteral("IDD_UEBERSCHREITUNG_BEARBEITEN"));
  setWindowTitle(QStringLiteral("Überschreitung"));
  BuildControls();
  m_station->setText(station);
  // The remark arrives in its stored form and is turned into editable text for the edit.
  m_edit->setPlainText(BemerkungForEdit(m_bemerkung));
  m_druck->setChecked(m_druckImDiagramm);
  // Read after BuildControls, so the history is in place before any step button can be clicked.
  m_verlauf = BemerkungsVerlauf::Lesen(m_profile.GetString(kSonstigesSection, kVerlaufKey, QString()));
}

void CUeberschreitungBearbeitenDlg::BuildControls() {
  m_station = new QLineEdit;
  m_station->setObjectName(QStringLiteral("IDC_STATION"));
  // The station is shown exactly as the caller passed it and is never read back.
  m_station->setReadOnly(true);
  m_station->setAlignment(Qt::AlignHCenter);
  m_edit = new QPlainTextEdit;
  m_edit->setObjectName(QStringLiteral("IDC_BEMERKUNG"));
  m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab moves the focus instead of inserting a tab, which is how the keyboard reaches OK.
  m_edit->setTabChangesFocus(true);
  m_druck = NewCheck(QStringLiteral("Druck auch im Diagramm (die max. 15  ersten Zeichen der 1. Zeile)"),
                     QStringLiteral("IDC_DRUCK"));
  auto* rauf = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString());
  rauf->setObjectName(QStringLiteral("IDC_RAUF"));
  rauf->setToolTip(QStringLiteral("rauf"));
  // No button of this dialog becomes the default when it gets the focus, so Enter never steps the
  // history or closes the dialog.
  rauf->setAutoDefault(false);
  auto* runter = new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString());
  runter->setObjectName(QStringLiteral("IDC_RUNTER"));
  runter->setToolTip(QStringLiteral("runter"));
  runter->setAutoDefault(false);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("IDOK"));
  // Enter in the remark starts a new line; OK is reached by Tab or a click.
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  cancel->setAutoDefault(false);

  auto* station = new QHBoxLayout;
  station->addWidget(NewLabel(QStringLiteral("Station [m]:"), {}));
  station->addWidget(m_station);
  auto* verlauf = new QHBoxLayout;
  auto* verlaufLabel = NewLabel(QStringLiteral("Die max. 10 letzten Einträge"), {});
  verlaufLabel->setAlignment(Qt::AlignCenter);
  verlauf->addWidget(verlaufLabel);
  verlauf->addWidget(rauf);
  verlauf->addWidget(runter);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(station);
  layout->addWidget(NewLabel(QStringLiteral("Bemerkung (erscheint im Ausdruck):"), {}));
  layout->addWidget(m_edit);
  layout->addWidget(m_druck);
  layout->addLayout(verlauf);
  layout->addLayout(buttons);

  connect(rauf, &QPushButton::clicked, this, [this] { StepBemerkung(false); });
  connect(runter, &QPushButton::clicked, this, [this] { StepBemerkung(true); });
  // Routed to the accept override, so OK both stores the remark and updates the history.
  connect(ok, &QPushButton::clicked, this, &CUeberschreitungBearbeitenDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CUeberschreitungBearbeitenDlg::reject);
}

void CUeberschreitungBearbeitenDlg::StepBemerkung(bool vorwaerts) {
  // Schritt derives the new position from the old one, the direction and the history size; the
  // position is kept even when the entry it points at is empty.
  m_position = BemerkungsVerlauf::Schritt(m_position, vorwaerts, static_cast<int>(m_verlauf.size()));
  const QString shown = BemerkungForEdit(m_verlauf.value(m_position));
  // With an empty history, value() returns an empty string for any position, so the edit keeps its
  // text.
  if (!shown.isEmpty()) m_edit->setPlainText(shown);
}

void CUeberschreitungBearbeitenDlg::accept() {
  m_druckImDiagramm = m_druck->isChecked();
  // The stored remark is rebuilt from the lines as the edit shows them and replaces m_bemerkung
  // only here.
  m_bemerkung = BemerkungsVerlauf::AusZeilen(ShownLines(*m_edit));
  // The new remark and the old history are combined into the text written back; Cancel writes
  // nothing.
  m_profile.WriteString(kSonstigesSection, kVerlaufKey, BemerkungsVerlauf::Schreiben(m_bemerkung, m_verlauf));
  QDialog::accept();
}
