/*
 * Shows the station range read from the run and lets the user turn on a chainage adjustment with a
 * new start and direction, and choose mirroring. All state lives in m_werte. BerechneNeuesEnde,
 * SetzeNeuenStart, VorabanpassungsAnzeigeFuer and VorabanpassungsErgebnis compute from it, while
 * the dialog copies the check boxes into it and shows what comes back. Handlers keep the order:
 * read the checks, enable controls, recompute the end, refresh the display. The cancel button is
 * hidden, so the dialog ends by OK, Escape or the close box.
 */
#include "document/ui/VorabanpassungenDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Conversions.h"
#include "app/ui/DlgItems.h"
#include "app/ui/Label.h"
#include "platform/ui/QtColor.h"

namespace {

// The controls that only take part while the chainage is being adjusted.
const char* const kAdjustmentControls[] = {"IDC_START", "IDC_ENDE", "IDC_AUFSTEIGEND", "IDC_START_TEXT",
                                           "IDC_ENDE_TEXT"};

// Value labels keep one line and a minimum width, so the coloured background does not collapse
// around a short text.
CLabel* NewValueLabel(const QString& name) {
  auto* label = new CLabel;
  label->setObjectName(name);
  label->setWordWrap(false);
  label->setMinimumWidth(80);
  return label;
}

}  // namespace

CVorabanpassungenDlg::CVorabanpassungenDlg(int first, int last, QWidget* parent)
    : QDialog(parent), m_werte(VorabanpassungsStart(first, last)) {
  setObjectName(QStringLiteral("IDD_VORABANPASSUNGEN"));
  setWindowTitle(QStringLiteral("Datenanpassungen"));
  BuildControls();

  // Stations arrive in dm and are shown in metres.
  m_first->setText(DmToMeterText(first));
  m_last->setText(DmToMeterText(last));
  // Setting the start field runs its change step, as typing would.
  m_start->setText(DmToMeterText(first));
  // The end field gets the end that the start's change step just computed.
  m_end->setText(DmToMeterText(m_werte.newEnd));
  // setChecked does not emit clicked, so m_werte is not read back here; its values come from
  // VorabanpassungsStart.
  m_adjust->setChecked(m_werte.adjust);
  m_ascending->setChecked(m_werte.ascending);
  m_mirrorCheck->setChecked(m_werte.mirror);
  // For the same reason the enabled states and the display are set up once by hand.
  EnableAdjustment();
  UpdateDisplay();
}

void CVorabanpassungenDlg::BuildControls() {
  auto* intro =
      NewLabel(QStringLiteral(
                   "Die Messfahrtdatei wird offensichtlich zum ersten Mal geladen. Deswegen erfolgt hier die "
                   "Abfrage zu Datenanpassungen, die zu einem späteren Zeitpunkt nicht mehr möglich "
                   "sind. \n\nSollten Sie keine Änderungen vornehmen wollen, klicken Sie einfach jetzt OK."),
               QStringLiteral("IDC_EINLEITUNG"));
  intro->setWordWrap(true);

  m_first = NewLabel(QString(), QStringLiteral("IDC_ERSTER"));
  m_last = NewLabel(QString(), QStringLiteral("IDC_LETZTER"));
  m_newStartLabel = NewValueLabel(QStringLiteral("IDC_NEUER_START"));
  m_newEndLabel = NewValueLabel(QStringLiteral("IDC_NEUES_ENDE"));
  m_note = NewLabel(QString(), QStringLiteral("IDC_ANPASSUNG"));
  auto* values = new QGridLayout;
  values->addWidget(NewLabel(QStringLiteral("lt. Messfahrtdatei"), QStringLiteral("IDC_LT_MESSFAHRTDATEI")),
                    0, 1);
  values->addWidget(NewLabel(QStringLiteral("Start [m]:"), QStringLiteral("IDC_ERSTER_TEXT")), 1, 0);
  values->addWidget(m_first, 1, 1);
  values->addWidget(m_newStartLabel, 1, 2);
  values->addWidget(NewLabel(QStringLiteral("Ende [m]:"), QStringLiteral("IDC_LETZTER_TEXT")), 2, 0);
  values->addWidget(m_last, 2, 1);
  values->addWidget(m_newEndLabel, 2, 2);
  values->addWidget(m_note, 3, 2);

  m_adjust = NewCheck(QStringLiteral("Kilometrierung anpassen"), QStringLiteral("IDC_ANPASSEN"));
  m_start = new QLineEdit;
  m_start->setObjectName(QStringLiteral("IDC_START"));
  m_end = new QLineEdit;
  m_end->setObjectName(QStringLiteral("IDC_ENDE"));
  // The end is only ever derived from the start and the direction, so it cannot be typed.
  m_end->setReadOnly(true);
  m_ascending = NewCheck(QStringLiteral("Aufsteigend"), QStringLiteral("IDC_AUFSTEIGEND"));
  auto* adjustment = new QGridLayout;
  adjustment->addWidget(m_adjust, 0, 0, 1, 3);
  adjustment->addWidget(NewLabel(QStringLiteral("Start [m]:"), QStringLiteral("IDC_START_TEXT")), 1, 0);
  adjustment->addWidget(m_start, 1, 1);
  adjustment->addWidget(NewLabel(QStringLiteral("Ende [m]:"), QStringLiteral("IDC_ENDE_TEXT")), 2, 0);
  adjustment->addWidget(m_end, 2, 1);
  adjustment->addWidget(m_ascending, 2, 2);

  m_mirrorCheck = NewCheck(QStringLiteral("Abfolge der Messwerte \"spiegeln\". Der Startpunkt wird also zum "
                                          "Endpunkt und umgekehrt."),
                           QStringLiteral("IDC_SPIEGELN"));

  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  // The button exists only so that reject has a target; the user never sees it.
  cancel->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(values);
  layout->addLayout(adjustment);
  layout->addWidget(m_mirrorCheck);
  layout->addLayout(buttons);

  // ReadChecks comes first because every later step reads m_werte, not the boxes.
  connect(m_adjust, &QCheckBox::clicked, this, [this] {
    ReadChecks();
    EnableAdjustment();
    NewEnd();
    UpdateDisplay();
  });
  connect(m_ascending, &QCheckBox::clicked, this, [this] {
    ReadChecks();
    NewEnd();
    UpdateDisplay();
  });
  // Mirroring does not move the end, so no NewEnd runs here.
  connect(m_mirrorCheck, &QCheckBox::clicked, this, [this] {
    ReadChecks();
    UpdateDisplay();
  });
  // textChanged runs on every keystroke and leaves the typed text alone; editingFinished rewrites
  // the field with the value in use.
  connect(m_start, &QLineEdit::textChanged, this, &CVorabanpassungenDlg::StartChanged);
  connect(m_start, &QLineEdit::editingFinished, this, &CVorabanpassungenDlg::StartLeft);
  connect(ok, &QPushButton::clicked, this, &CVorabanpassungenDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CVorabanpassungenDlg::reject);
}

void CVorabanpassungenDlg::ReadChecks() {
  m_werte.adjust = m_adjust->isChecked();
  m_werte.ascending = m_ascending->isChecked();
  m_werte.mirror = m_mirrorCheck->isChecked();
}

void CVorabanpassungenDlg::EnableAdjustment() {
  // All five controls are found by object name and follow the adjust flag.
  for (const char* name : kAdjustmentControls) EnableDlgItem(this, QLatin1String(name), m_werte.adjust);
}

void CVorabanpassungenDlg::NewEnd() {
  BerechneNeuesEnde(m_werte);
  m_end->setText(DmToMeterText(m_werte.newEnd));
}

void CVorabanpassungenDlg::UpdateDisplay() {
  const VorabanpassungsAnzeige anzeige = VorabanpassungsAnzeigeFuer(m_werte);
  // Unmarked, the labels take the dialog's own colour again.
  const int background =
      anzeige.marked ? kVorabanpassungFarbe : ToColorRef(palette().color(QPalette::Window));
  // The background is reset on every refresh, so the mark disappears as soon as anzeige.marked
  // turns false.
  m_newStartLabel->SetLabelText(anzeige.newStartText).SetBackgroundColors(background, 0, 0);
  m_newEndLabel->SetLabelText(anzeige.newEndText).SetBackgroundColors(background, 0, 0);
  m_note->setText(anzeige.note);
}

void CVorabanpassungenDlg::StartChanged() {
  // The field is not rewritten here, so typing is not disturbed; only the end and the display
  // follow.
  SetzeNeuenStart(m_werte, m_start->text());
  m_end->setText(DmToMeterText(m_werte.newEnd));
  UpdateDisplay();
}

void CVorabanpassungenDlg::StartLeft() {
  SetzeNeuenStart(m_werte, m_start->text());
  // The field shows the value in use.
  m_start->setText(DmToMeterText(m_werte.newStart));
  NewEnd();
  UpdateDisplay();
}

void CVorabanpassungenDlg::accept() {
  ReadChecks();
  // Takes a typed start even when editingFinished has not fired for it yet.
  StartLeft();
  // Result is empty when the chainage stays unchanged, as the class comment states.
  m_result = VorabanpassungsErgebnis(m_werte);
  m_mirror = m_werte.mirror;
  QDialog::accept();
}

// The mirror choice stands without OK: the box's last click counts.
void CVorabanpassungenDlg::reject() {
  // An empty result means the chainage stays.
  m_result.clear();
  m_mirror = m_werte.mirror;
  QDialog::reject();
}
