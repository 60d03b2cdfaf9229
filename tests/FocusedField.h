#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

// Shows the dialog as the active window and puts the focus into the field, as a click does.
inline void FocusField(QDialog& dialog, QLineEdit* field) {
  ASSERT_NE(field, nullptr);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  field->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(field->hasFocus());
}

// Destroys a shown dialog while the field, typed into, still has the focus: the focus leaves
// the field while the dialog is torn down. Crashes where a handler reaches the dialog then.
inline void DestroyWhileTyping(QDialog* dialog, QLineEdit* field) {
  FocusField(*dialog, field);
  QTest::keyClicks(field, "5");
  delete dialog;
}
