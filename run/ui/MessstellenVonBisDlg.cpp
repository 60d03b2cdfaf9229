/*
 * Range dialog. It shows the whole run and the manual range as metre texts after adjustment, and
 * beside them the run file's stations for the same points; only the manual pair is editable. The
 * dialog works on its m_werte: controls are read into it, the range helpers normalise it and
 * recompute its shifted texts, and ShowValues writes it back to the fields. The radio buttons
 * decide which row is enabled. Leaving a manual field, or pressing OK, normalises the manual
 * texts, and OK also records whether automatic was chosen.
 */
#include "run/ui/MessstellenVonBisDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/DlgItems.h"

namespace {

QLineEdit* NewEdit(const QString& name, bool readOnly) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setReadOnly(readOnly);
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

}  // namespace

CMessstellenVonBisDlg::CMessstellenVonBisDlg(const MessstellenVonBisWerte& werte, QWidget* parent)
    : QDialog(parent), m_werte(werte) {
  setObjectName(QStringLiteral("IDD_MESSSTELLEN_VON_BIS"));
  setWindowTitle(QStringLiteral("darzustellende Messstellen"));
  BuildControls();
  // The shifted texts are computed before ShowValues, so the right-hand columns are filled from
  // the start.
  BerechneVerschobene(m_werte);
  ShowValues();
  (m_werte.mode == 0 ? m_auto : m_manual)->setChecked(true);
  // EnableRows reads the mode from m_werte, not from the buttons, so it matches the button checked
  // just above.
  EnableRows();
}

CMessstellenVonBisDlg::~CMessstellenVonBisDlg() {
  DisconnectControls(this);
}

void CMessstellenVonBisDlg::BuildControls() {
  m_auto = new QRadioButton(QStringLiteral("automatisch"));
  m_auto->setObjectName(QStringLiteral("IDC_AUTOMATISCH"));
  m_manual = new QRadioButton(QStringLiteral("manuell"));
  m_manual->setObjectName(QStringLiteral("IDC_MANUELL"));
  auto* group = new QButtonGroup(this);
  // The ids 0 and 1 match the mode values kept in m_werte.
  group->addButton(m_auto, 0);
  group->addButton(m_manual, 1);

  // The whole run's texts and every shifted text are read-only; only the manual pair takes input.
  m_ganzVon = NewEdit(QStringLiteral("IDC_GANZ_VON"), true);
  m_ganzBis = NewEdit(QStringLiteral("IDC_GANZ_BIS"), true);
  m_manuVon = NewEdit(QStringLiteral("IDC_MANU_VON"), false);
  m_manuBis = NewEdit(QStringLiteral("IDC_MANU_BIS"), false);
  m_ganzVonVerschoben = NewEdit(QStringLiteral("IDC_GANZ_VON_VERSCHOBEN"), true);
  m_ganzBisVerschoben = NewEdit(QStringLiteral("IDC_GANZ_BIS_VERSCHOBEN"), true);
  m_manuVonVerschoben = NewEdit(QStringLiteral("IDC_MANU_VON_VERSCHOBEN"), true);
  m_manuBisVerschoben = NewEdit(QStringLiteral("IDC_MANU_BIS_VERSCHOBEN"), true);

  auto* grid = new QGridLayout;
  // Columns 1 and 2 hold the stations after adjustment and columns 3 and 4 those of the run file;
  // row 2 is the whole run and row 3 the manual range.
  grid->addWidget(
      NewLabel(QStringLiteral("Station [m] nach Anpassung"), QStringLiteral("IDC_NACH_ANPASSUNG")), 0, 1, 1,
      2);
  grid->addWidget(NewLabel(QStringLiteral("Station [m] lt. Messfahrt"), QStringLiteral("IDC_LT_MESSFAHRT")),
                  0, 3, 1, 2);
  grid->addWidget(NewLabel(QStringLiteral("von"), QStringLiteral("IDC_VON1")), 1, 1);
  grid->addWidget(NewLabel(QStringLiteral("bis"), QStringLiteral("IDC_BIS1")), 1, 2);
  grid->addWidget(NewLabel(QStringLiteral("von"), QStringLiteral("IDC_VON2")), 1, 3);
  grid->addWidget(NewLabel(QStringLiteral("bis"), QStringLiteral("IDC_BIS2")), 1, 4);
  grid->addWidget(m_auto, 2, 0);
  grid->addWidget(m_ganzVon, 2, 1);
  grid->addWidget(m_ganzBis, 2, 2);
  grid->addWidget(m_ganzVonVerschoben, 2, 3);
  grid->addWidget(m_ganzBisVerschoben, 2, 4);
  grid->addWidget(m_manual, 3, 0);
  grid->addWidget(m_manuVon, 3, 1);
  grid->addWidget(m_manuBis, 3, 2);
  grid->addWidget(m_manuVonVerschoben, 3, 3);
  grid->addWidget(m_manuBisVerschoben, 3, 4);
  auto* box = new QGroupBox(QStringLiteral("darzustellende Messstellen [m]"));
  box->setObjectName(QStringLiteral("IDC_MESSSTELLEN"));
  box->setLayout(grid);

  auto* buttons = NewOkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addLayout(buttons);

  // A click first reads all the controls, so manual text typed so far is kept in m_werte before
  // the rows change state.
  connect(group, &QButtonGroup::idClicked, this, [this] {
    ReadControls();
    EnableRows();
  });
  // editingFinished fires on Enter and when focus leaves the field.
  connect(m_manuVon, &QLineEdit::editingFinished, this, &CMessstellenVonBisDlg::ManualLeft);
  connect(m_manuBis, &QLineEdit::editingFinished, this, &CMessstellenVonBisDlg::ManualLeft);
}

void CMessstellenVonBisDlg::ReadControls() {
  // When neither button is checked, the mode is -1.
  m_werte.mode = m_auto->isChecked() ? 0 : m_manual->isChecked() ? 1 : -1;
  m_werte.manuVon = m_manuVon->text();
  m_werte.manuBis = m_manuBis->text();
}

void CMessstellenVonBisDlg::ShowValues() {
  m_ganzVon->setText(m_werte.ganzVon);
  m_ganzBis->setText(m_werte.ganzBis);
  m_manuVon->setText(m_werte.manuVon);
  m_manuBis->setText(m_werte.manuBis);
  m_ganzVonVerschoben->setText(m_werte.ganzVonVerschoben);
  m_ganzBisVerschoben->setText(m_werte.ganzBisVerschoben);
  m_manuVonVerschoben->setText(m_werte.manuVonVerschoben);
  m_manuBisVerschoben->setText(m_werte.manuBisVerschoben);
}

void CMessstellenVonBisDlg::EnableRows() {
  const bool automatic = m_werte.mode == 0;
  // In automatic mode the manual pair is disabled, and the other way round; the shifted columns
  // stay as they are.
  m_ganzVon->setEnabled(automatic);
  m_ganzBis->setEnabled(automatic);
  m_manuVon->setEnabled(!automatic);
  m_manuBis->setEnabled(!automatic);
}

void CMessstellenVonBisDlg::ManualLeft() {
  ReadControls();
  // NormalisiereManuell also recomputes the shifted manual texts, which ShowValues then writes to
  // the fields.
  NormalisiereManuell(m_werte);
  ShowValues();
}

// The manual texts are normalised again, so Enter in a field gives what leaving it gives.
void CMessstellenVonBisDlg::accept() {
  ReadControls();
  NormalisiereManuell(m_werte);
  // m_automatic keeps the mode chosen at OK, taken from the values just read.
  m_automatic = m_werte.mode == 0;
  QDialog::accept();
}
