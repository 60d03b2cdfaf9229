#pragma once

#include <QString>

class QWidget;

// Small changes to a dialog's controls, found by object name; each does nothing when
// the dialog has no control of that name.

// An enabled control is reached with Tab, a disabled one is not.
void EnableDlgItem(QWidget* dialog, const QString& name, bool enable);
// For controls with a read-only mode (edit fields, spin boxes, text fields, editable
// combo boxes); a read-only control is not reached with Tab.
void SetDlgItemReadOnly(QWidget* dialog, const QString& name, bool readOnly);
void ShowDlgItem(QWidget* dialog, const QString& name, bool show);
