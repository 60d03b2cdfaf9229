/*
 * Builds and runs the two dialogs that insert a free text at one station or a range text between
 * two, working on a copy of the values passed in. Each station is a pair of fields that BindPaar
 * ties to a StationsPaar member of the values. Leaving a field copies every field into the values,
 * lets AngepasstVerlassen or MessfahrtVerlassen rework that field's pair with the values'
 * umrechnung, and then shows every value again. A derived constructor creates the fields, binds
 * them and calls ValuesToControls last. RunDialog copies the values back to the caller only when
 * the dialog is accepted.
 */
#include "evaluation/ui/NeuerTextDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/ui/DlgItems.h"

NeuerTextDlg::NeuerTextDlg(const NeuerTextWerte& werte, QWidget* parent) : QDialog(parent), m_werte(werte) {}

NeuerTextDlg::~NeuerTextDlg() {
  // Runs in this destructor's body, while the bindings and fields the slots use still exist; the
  // QDialog base destroys the child fields only afterwards.
  DisconnectControls(this);
}

QLineEdit* NeuerTextDlg::NewStationField(const QString& name) {
  auto* field = new QLineEdit;
  field->setObjectName(name);
  // textEdited fires only on user input, never on setText, so ValuesToControls never marks a field
  // as open.
  connect(field, &QLineEdit::textEdited, this, [this, field] { m_offenesFeld = field; });
  // editingFinished comes on Return as well as on loss of focus, so both paths rework the pair.
  connect(field, &QLineEdit::editingFinished, this, [this, field] { OnKillfocus(field); });
  return field;
}

QLineEdit* NeuerTextDlg::NewTextField() {
  m_text = new QLineEdit;
  m_text->setObjectName(QStringLiteral("IDC_TEXT"));
  KeepEscapeZeichenOut(m_text);
  return m_text;
}

void NeuerTextDlg::BindPaar(StationsPaar NeuerTextWerte::*paar, QLineEdit* angepasst, QLineEdit* messfahrt) {
  // Bindings are kept in the order of the calls; ControlsToValues, ValuesToControls and
  // OnKillfocus all walk every one of them.
  m_bindungen.append({paar, angepasst, messfahrt});
}

void NeuerTextDlg::ControlsToValues() {
  for (const Bindung& bindung : m_bindungen) {
    (m_werte.*bindung.paar).angepasst = bindung.angepasst->text();
    (m_werte.*bindung.paar).messfahrt = bindung.messfahrt->text();
  }
  // m_text stays null when the derived dialog made no text field, and the values' text is then
  // left as given.
  if (m_text) m_werte.text = m_text->text();
}

void NeuerTextDlg::ValuesToControls() {
  for (const Bindung& bindung : m_bindungen) {
    bindung.angepasst->setText((m_werte.*bindung.paar).angepasst);
    bindung.messfahrt->setText((m_werte.*bindung.paar).messfahrt);
  }
  if (m_text) m_text->setText(m_werte.text);
}

void NeuerTextDlg::OnKillfocus(QLineEdit* field) {
  // The values are refreshed from every field first, so the pair function works on the text just
  // typed, and edits in fields not yet left are kept too.
  ControlsToValues();
  for (const Bindung& bindung : m_bindungen) {
    // A field belongs to at most one binding, so only its own pair is reworked; the other pairs
    // keep what ControlsToValues copied.
    if (field == bindung.angepasst) AngepasstVerlassen(m_werte.*bindung.paar, m_werte.umrechnung);
    if (field == bindung.messfahrt) MessfahrtVerlassen(m_werte.*bindung.paar, m_werte.umrechnung);
  }
  // Only the field that was open is cleared; leaving any other field leaves a pending field still
  // pending.
  if (field == m_offenesFeld) m_offenesFeld = nullptr;
  // setText does not emit textEdited, so showing the reworked values does not reopen any field.
  ValuesToControls();
}

void NeuerTextDlg::accept() {
  // Enter in a station field reaches OK without the field being left: the value typed
  // last, and its partner, count as if it had been.
  if (m_offenesFeld) OnKillfocus(m_offenesFeld);
  // Runs even without an open field, so the text field and fields never left reach the values
  // before the dialog closes.
  ControlsToValues();
  QDialog::accept();
}

CNeuerFreierTextDlg::CNeuerFreierTextDlg(const NeuerTextWerte& werte, QWidget* parent)
    : NeuerTextDlg(werte, parent) {
  setObjectName(QStringLiteral("IDD_NEUER_FREIER_TEXT"));
  setWindowTitle(QStringLiteral("freien Text einfügen"));
  QLineEdit* angepasst = NewStationField(QStringLiteral("IDC_STATION"));
  QLineEdit* messfahrt = NewStationField(QStringLiteral("IDC_STATION_MESSFAHRT"));
  // Only the von pair is bound here, so the values' bis passes through this dialog unchanged.
  BindPaar(&NeuerTextWerte::von, angepasst, messfahrt);
  auto* grid = new QGridLayout;
  grid->addWidget(
      NewLabel(QStringLiteral("Station [m] nach Anpassung:"), QStringLiteral("IDC_STATIC_STATION")), 0, 0);
  grid->addWidget(angepasst, 0, 1);
  grid->addWidget(
      NewLabel(QStringLiteral("Station [m] lt. Messfahrt:"), QStringLiteral("IDC_STATIC_MESSFAHRT")), 1, 0);
  grid->addWidget(messfahrt, 1, 1);
  grid->addWidget(NewLabel(QStringLiteral("Text:"), QStringLiteral("IDC_STATIC_TEXT")), 2, 0);
  grid->addWidget(NewTextField(), 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(NewOkCancelButtons(this));
  // Called last, after every field is created and bound, so each field shows its starting value.
  ValuesToControls();
}

CNeuerVonBisTextDlg::CNeuerVonBisTextDlg(const NeuerTextWerte& werte, QWidget* parent)
    : NeuerTextDlg(werte, parent) {
  setObjectName(QStringLiteral("IDD_NEUER_BEREICHSTEXT"));
  setWindowTitle(QStringLiteral("Bereichstext einfügen"));
  QLineEdit* von = NewStationField(QStringLiteral("IDC_VON"));
  QLineEdit* vonMessfahrt = NewStationField(QStringLiteral("IDC_VON_MESSFAHRT"));
  QLineEdit* bis = NewStationField(QStringLiteral("IDC_BIS"));
  QLineEdit* bisMessfahrt = NewStationField(QStringLiteral("IDC_BIS_MESSFAHRT"));
  BindPaar(&NeuerTextWerte::von, von, vonMessfahrt);
  BindPaar(&NeuerTextWerte::bis, bis, bisMessfahrt);
  auto* grid = new QGridLayout;
  grid->addWidget(NewLabel(QStringLiteral("nach Anpassung"), QStringLiteral("IDC_STATIC_ANGEPASST")), 0, 1);
  grid->addWidget(NewLabel(QStringLiteral(" lt. Messfahrt"), QStringLiteral("IDC_STATIC_MESSFAHRT")), 0, 2);
  grid->addWidget(NewLabel(QStringLiteral("von Station [m]:"), QStringLiteral("IDC_STATIC_VON")), 1, 0);
  grid->addWidget(von, 1, 1);
  grid->addWidget(vonMessfahrt, 1, 2);
  grid->addWidget(NewLabel(QStringLiteral("bis Station [m]:"), QStringLiteral("IDC_STATIC_BIS")), 2, 0);
  grid->addWidget(bis, 2, 1);
  grid->addWidget(bisMessfahrt, 2, 2);
  grid->addWidget(NewLabel(QStringLiteral("Text:"), QStringLiteral("IDC_STATIC_TEXT")), 3, 0);
  // The text field spans both station columns of its row.
  grid->addWidget(NewTextField(), 3, 1, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(NewOkCancelButtons(this));
  ValuesToControls();
}

namespace {

template <typename Dialog>
bool RunDialog(NeuerTextWerte& werte, QWidget* parent) {
  // The dialog works on its own copy; the caller's values are untouched while it runs.
  Dialog dialog(werte, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Reached only on OK, so a cancelled dialog leaves the caller's values exactly as they were.
  werte = dialog.Werte();
  return true;
}

}  // namespace

bool RunNeuerFreierTextDlg(NeuerTextWerte& werte, QWidget* parent) {
  return RunDialog<CNeuerFreierTextDlg>(werte, parent);
}

bool RunNeuerVonBisTextDlg(NeuerTextWerte& werte, QWidget* parent) {
  return RunDialog<CNeuerVonBisTextDlg>(werte, parent);
}
