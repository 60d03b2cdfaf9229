#pragma once

#include <QString>

class QCheckBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// New controls of a dialog, named so that tests find them. A label shows its text as
// plain text: texts from files are never taken as markup.
QLabel* NewLabel(const QString& text, const QString& name);
QCheckBox* NewCheck(const QString& text, const QString& name);
// The dialog's "OK" (the default button, or another text) and "Abbrechen", right-aligned in
// one row and wired to the dialog's accept and reject.
QHBoxLayout* NewOkCancelButtons(QDialog* dialog, const QString& okText = QStringLiteral("OK"));

// Small changes to a dialog's controls, found by object name; each does nothing when
// the dialog has no control of that name.

// An enabled control is reached with Tab, a disabled one is not.
void EnableDlgItem(QWidget* dialog, const QString& name, bool enable);
// For controls with a read-only mode (edit fields, spin boxes, text fields, editable
// combo boxes); a read-only control is not reached with Tab.
void SetDlgItemReadOnly(QWidget* dialog, const QString& name, bool readOnly);
void ShowDlgItem(QWidget* dialog, const QString& name, bool show);

// A field of a free text, range text, remark or measurement comment: their stored form takes
// out every kEscapeZeichen, so the field takes none, typed or pasted, and its tooltip says so.
void KeepEscapeZeichenOut(QLineEdit* field);
void KeepEscapeZeichenOut(QPlainTextEdit* field);

// Called first in a dialog's destructor: a field that loses the focus while the dialog is
// torn down must not reach the handlers of a dialog whose members are already gone.
void DisconnectControls(QWidget* dialog);
