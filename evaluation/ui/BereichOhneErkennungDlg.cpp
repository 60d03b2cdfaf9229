/*
 * Edits one range excluded from the evaluation, working on a copy of its values. The constructor
 * builds the controls, passes the values through OrderBereichEnds and shows them. Leaving a
 * station field reads all controls, normalizes the values and shows them again. Ticking delete
 * disables the fields and relabels OK. accept normalizes once more and stores the remark as the
 * lines the edit shows. RunBereichOhneErkennungDlg copies the result back only on OK.
 */
#include "evaluation/ui/BereichOhneErkennungDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include "app/ui/DlgItems.h"
#include "app/ui/FeldVerlassen.h"

CBereichOhneErkennungDlg::CBereichOhneErkennungDlg(const BereichOhneErkennungWerte& werte, QWidget* parent)
    : QDialog(parent), m_werte(werte) {
  setObjectName(QStringLiteral("IDD_BEREICH_OHNE_ERKENNUNG"));
  setWindowTitle(QStringLiteral("Bereich ohne Überschreitungsauswertung"));
  BuildControls();
  // Runs on the copy before the controls are filled, so the fields show its result.
  OrderBereichEnds(m_werte);
  ValuesToControls();
  // A new range has nothing to delete, so the tick is hidden.
  m_loeschen->setVisible(!m_werte.neuerBereich);
}

CBereichOhneErkennungDlg::~CBereichOhneErkennungDlg() {
  // Disconnects before the child widgets are destroyed by the QWidget destructor.
  DisconnectControls(this);
}

void CBereichOhneErkennungDlg::BuildControls() {
  m_von = new QLineEdit;
  m_von->setObjectName(QStringLiteral("IDC_VON"));
  m_bis = new QLineEdit;
  m_bis->setObjectName(QStringLiteral("IDC_BIS"));
  auto* stations = new QFormLayout;
  stations->addRow(QStringLiteral("von Station [m]:"), m_von);
  stations->addRow(QStringLiteral("bis Station [m]:"), m_bis);

  auto* remarkLabel = new QLabel(QStringLiteral("Bemerkung (erscheint im Überschreitungsprotokoll):"));
  m_bemerkung = new QPlainTextEdit;
  m_bemerkung->setObjectName(QStringLiteral("IDC_BEMERKUNG"));
  // Wrapping at the widget width is the wrapping that ShownLines reproduces, and accept stores its
  // result.
  m_bemerkung->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab moves the focus on instead of inserting a tab into the remark.
  m_bemerkung->setTabChangesFocus(true);
  KeepEscapeZeichenOut(m_bemerkung);
  remarkLabel->setBuddy(m_bemerkung);

  m_loeschen = new QCheckBox(QStringLiteral("Bereich wieder löschen"));
  m_loeschen->setObjectName(QStringLiteral("IDC_LOESCHEN"));
  auto* hint = new QLabel(QStringLiteral(
      "Hinweis: Nach schließen dieses Dialogs muss die autom. Überschreitungserkennung wiederholt "
      "werden."));
  hint->setObjectName(QStringLiteral("IDC_HINWEIS"));
  hint->setWordWrap(true);

  m_ok = new QPushButton(QStringLiteral("OK"));
  m_ok->setObjectName(QStringLiteral("IDOK"));
  m_ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(stations);
  layout->addWidget(remarkLabel);
  layout->addWidget(m_bemerkung);
  layout->addWidget(m_loeschen);
  layout->addWidget(hint);
  layout->addLayout(buttons);

  // Leaving either station field runs the normalize round trip.
  for (QLineEdit* station : {m_von, m_bis})
    connect(FeldVerlassen::Of(station), &FeldVerlassen::Verlassen, this,
            &CBereichOhneErkennungDlg::OnKillfocusStation);
  connect(m_loeschen, &QCheckBox::clicked, this, &CBereichOhneErkennungDlg::OnLoeschenClicked);
  connect(m_ok, &QPushButton::clicked, this, &CBereichOhneErkennungDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CBereichOhneErkennungDlg::reject);
}

void CBereichOhneErkennungDlg::ControlsToValues() {
  m_werte.vonText = m_von->text();
  m_werte.bisText = m_bis->text();
  m_werte.bemerkung = m_bemerkung->toPlainText();
  m_werte.loeschen = m_loeschen->isChecked();
}

void CBereichOhneErkennungDlg::ValuesToControls() {
  m_von->setText(m_werte.vonText);
  m_bis->setText(m_werte.bisText);
  const QString shown = BemerkungForEdit(m_werte.bemerkung);
  // setPlainText resets the cursor and undo history, so it runs only when the text really differs.
  if (m_bemerkung->toPlainText() != shown) m_bemerkung->setPlainText(shown);
  m_loeschen->setChecked(m_werte.loeschen);
}

// Reads every control, normalizes and writes all of them back, so the two ends and the remark stay
// consistent with each other.
void CBereichOhneErkennungDlg::OnKillfocusStation() {
  ControlsToValues();
  NormalizeBereichWerte(m_werte);
  ValuesToControls();
}

void CBereichOhneErkennungDlg::OnLoeschenClicked() {
  ControlsToValues();
  // With the tick set, OK becomes "Löschen" and the fields are disabled, because their contents no
  // longer matter.
  m_ok->setText(m_werte.loeschen ? QStringLiteral("Löschen") : QStringLiteral("OK"));
  for (QWidget* field :
       {static_cast<QWidget*>(m_von), static_cast<QWidget*>(m_bis), static_cast<QWidget*>(m_bemerkung)})
    field->setEnabled(!m_werte.loeschen);
}

QStringList CBereichOhneErkennungDlg::ShownRemarkLines() const {
  return ShownLines(*m_bemerkung);
}

// Lays out each block again with the edit's font and wrap mode, at the viewport width minus twice
// the document margin, to reproduce the edit's visible line breaks. For example, three paragraphs
// with the middle one wrapped once give four lines.
QStringList ShownLines(const QPlainTextEdit& edit) {
  QStringList lines;
  const QTextDocument& document = *edit.document();
  const qreal width = edit.viewport()->width() - 2 * document.documentMargin();
  QTextOption option = document.defaultTextOption();
  option.setWrapMode(edit.wordWrapMode());
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    QTextLayout layout(text, edit.font());
    layout.setTextOption(option);
    layout.beginLayout();
    bool any = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      lines.append(text.mid(line.textStart(), line.textLength()));
      any = true;
    }
    layout.endLayout();
    // A block that produced no line still counts as one empty line, so empty paragraphs keep their
    // place.
    if (!any) lines.append(QString());
  }
  return lines;
}

void CBereichOhneErkennungDlg::accept() {
  // Normalizes the stations first, then replaces the remark with its joined shown lines.
  OnKillfocusStation();
  // The record keeps the lines as the edit shows them, joined.
  m_werte.bemerkung = BemerkungFromLines(ShownRemarkLines());
  QDialog::accept();
}

bool RunBereichOhneErkennungDlg(BereichOhneErkennungWerte& werte, QWidget* parent) {
  CBereichOhneErkennungDlg dialog(werte, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The caller's values change only when the dialog is accepted.
  werte = dialog.Werte();
  return true;
}
