/*
 * Provides helpers that find dialog controls by object name and set their enabled, read-only or
 * visible state. Other helpers build labels, check boxes and an OK/Cancel row, and keep
 * kEscapeZeichen out of text fields. Lookups go through findChild on the dialog, so a null dialog,
 * an empty name or a name matching no child makes the call do nothing. Enabling and read-only
 * changes also adjust the tab-focus bit, so disabled or read-only controls are skipped by Tab.
 */
#include "app/ui/DlgItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <QWidget>

#include "app/Conversions.h"

namespace {

// findChild searches all descendants, so names should be unique within the dialog for a
// predictable match.
QWidget* FindItem(QWidget* dialog, const QString& name) {
  return dialog && !name.isEmpty() ? dialog->findChild<QWidget*>(name) : nullptr;
}

// A control that never takes the focus (a label, a frame) gets no tab stop either.
void SetTabStop(QWidget* control, bool tabStop) {
  const int policy = control->focusPolicy();
  if (policy == Qt::NoFocus) return;
  // Only the TabFocus bit changes; for example, StrongFocus without it keeps ClickFocus, so the
  // control can still be clicked into.
  const int changed = tabStop ? policy | Qt::TabFocus : policy & ~Qt::TabFocus;
  control->setFocusPolicy(static_cast<Qt::FocusPolicy>(changed));
}

// Takes every kEscapeZeichen out of what is typed or pasted, keeping the cursor where it was.
class OhneEscapeZeichen : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& pos) const override {
    // Moves the cursor back by the characters removed before it: with the cursor at 5 and one
    // kEscapeZeichen among the first five characters, it ends at 4. The input is cleaned rather
    // than refused, so the result is always Acceptable.
    pos -= static_cast<int>(input.left(pos).count(kEscapeZeichen));
    input.remove(kEscapeZeichen);
    return Acceptable;
  }
};

// A text edit has no validator: what got in is taken out again at once, in the same undo step.
void RemoveEscapeZeichen(QPlainTextEdit* field) {
  QTextDocument* document = field->document();
  const QString zeichen(kEscapeZeichen);
  QTextCursor hit = document->find(zeichen);
  // Removing text fires textChanged again; that nested call finds nothing and returns here, as
  // does every ordinary keystroke.
  if (hit.isNull()) return;
  QTextCursor step(document);
  // Joining the previous edit block makes one undo revert the typing and its cleanup together.
  step.joinPreviousEditBlock();
  // After a removal, the hit cursor collapses to where the character was, so the next search
  // continues from there and finds each occurrence once.
  for (; !hit.isNull(); hit = document->find(zeichen, hit)) hit.removeSelectedText();
  step.endEditBlock();
}

QString EscapeZeichenToolTip() {
  return QStringLiteral(
             "Das Zeichen \"%1\" kann in diesem Text nicht gespeichert werden "
             "und wird daher nicht angenommen.")
      .arg(kEscapeZeichen);
}

}  // namespace

void EnableDlgItem(QWidget* dialog, const QString& name, bool enable) {
  QWidget* control = FindItem(dialog, name);
  if (!control) return;
  control->setEnabled(enable);
  SetTabStop(control, enable);
}

void SetDlgItemReadOnly(QWidget* dialog, const QString& name, bool readOnly) {
  QWidget* control = FindItem(dialog, name);
  if (!control) return;
  QObject* editor = control;
  // For an editable combo box the flag goes on its line edit. A non-editable combo has no readOnly
  // property and is left alone below.
  if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) editor = combo->lineEdit();
  // Controls without a readOnly property, such as check boxes, are left unchanged, including their
  // tab stop.
  if (editor->metaObject()->indexOfProperty("readOnly") < 0) return;
  editor->setProperty("readOnly", readOnly);
  SetTabStop(control, !readOnly);
}

void ShowDlgItem(QWidget* dialog, const QString& name, bool show) {
  if (QWidget* control = FindItem(dialog, name)) control->setVisible(show);
}

QLabel* NewLabel(const QString& text, const QString& name) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  // Plain text makes label texts containing < or & show as typed rather than being read as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QCheckBox* NewCheck(const QString& text, const QString& name) {
  auto* check = new QCheckBox(text);
  check->setObjectName(name);
  return check;
}

QHBoxLayout* NewOkCancelButtons(QDialog* dialog, const QString& okText) {
  auto* ok = new QPushButton(okText);
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  // accept and reject are virtual: a dialog's own override runs.
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return buttons;
}

void KeepEscapeZeichenOut(QLineEdit* field) {
  field->setValidator(new OhneEscapeZeichen(field));
  field->setToolTip(EscapeZeichenToolTip());
}

void KeepEscapeZeichenOut(QPlainTextEdit* field) {
  RemoveEscapeZeichen(field);
  // Cleans the current text once, then after every change. The field is the connection's context,
  // so the connection ends with the field.
  QObject::connect(field, &QPlainTextEdit::textChanged, field, [field] { RemoveEscapeZeichen(field); });
  field->setToolTip(EscapeZeichenToolTip());
}

void DisconnectControls(QWidget* dialog) {
  // Cuts every connection from the dialog's descendants that has the dialog as receiver; their
  // connections to other receivers stay.
  for (QObject* control : dialog->findChildren<QObject*>())
    QObject::disconnect(control, nullptr, dialog, nullptr);
}
