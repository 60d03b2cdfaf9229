/*
 * Checks the helpers that find a dialog control by object name and then enable it, show it or make
 * it read-only. A fixture dialog lays out one control of each kind under names like resource ids.
 * A disabled or read-only control must be skipped by Tab but stay clickable. A name or dialog that
 * finds nothing must change nothing.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "TestSupport.h"
#include "app/ui/DlgItems.h"

namespace {

bool TabStop(const QWidget* control) {
  // Tab reaches a control only when its focus policy includes Qt::TabFocus.
  return control->focusPolicy() & Qt::TabFocus;
}

class DlgItemsTest : public ::testing::Test {
 protected:
  DlgItemsTest() {
    // The layout reparents each control to dialog, which then owns and deletes them. dialog is
    // declared before the pointers, so it exists when they are created.
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* control : std::initializer_list<QWidget*>{edit, text, combo, button, label}) {
      layout->addWidget(control);
    }
    edit->setObjectName("IDC_EDIT");
    text->setObjectName("IDC_TEXT");
    combo->setObjectName("IDC_COMBO");
    combo->setEditable(true);
    button->setObjectName("IDC_BUTTON");
    label->setObjectName("IDC_LABEL");
  }

  QDialog dialog;
  QLineEdit* edit = new QLineEdit;
  QPlainTextEdit* text = new QPlainTextEdit;
  QComboBox* combo = new QComboBox;
  QPushButton* button = new QPushButton("OK");
  QLabel* label = new QLabel("Text");
};

}  // namespace

TEST_F(DlgItemsTest, EnableMovesTheTabStopAlong) {
  EnableDlgItem(&dialog, "IDC_BUTTON", false);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(TabStop(button));
  EXPECT_TRUE(button->focusPolicy() & Qt::ClickFocus);
  EnableDlgItem(&dialog, "IDC_BUTTON", true);
  EXPECT_TRUE(button->isEnabled());
  // Enabling restores StrongFocus, which covers both Tab and click.
  EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);

  EnableDlgItem(&dialog, "IDC_LABEL", false);
  EXPECT_FALSE(label->isEnabled());
  EnableDlgItem(&dialog, "IDC_LABEL", true);
  EXPECT_TRUE(label->isEnabled());
  // A label never takes focus, and enabling it must not give it any.
  EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
}

TEST_F(DlgItemsTest, ReadOnlyForEveryKindOfEditControl) {
  SetDlgItemReadOnly(&dialog, "IDC_EDIT", true);
  SetDlgItemReadOnly(&dialog, "IDC_TEXT", true);
  SetDlgItemReadOnly(&dialog, "IDC_COMBO", true);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_TRUE(combo->lineEdit()->isReadOnly());
  EXPECT_FALSE(TabStop(edit));
  EXPECT_FALSE(TabStop(combo));
  // Read-only leaves the control enabled, unlike EnableDlgItem.
  EXPECT_TRUE(edit->isEnabled());

  SetDlgItemReadOnly(&dialog, "IDC_EDIT", false);
  EXPECT_FALSE(edit->isReadOnly());
  EXPECT_TRUE(TabStop(edit));

  // A control without a read-only mode stays as it is.
  const Qt::FocusPolicy before = button->focusPolicy();
  SetDlgItemReadOnly(&dialog, "IDC_BUTTON", true);
  EXPECT_EQ(button->focusPolicy(), before);
  EXPECT_FALSE(button->property("readOnly").isValid());
}

TEST_F(DlgItemsTest, ShowAndHide) {
  // A child counts as visible only once its window is shown, so the dialog is shown first.
  dialog.show();
  ShowDlgItem(&dialog, "IDC_LABEL", false);
  EXPECT_FALSE(label->isVisible());
  ShowDlgItem(&dialog, "IDC_LABEL", true);
  EXPECT_TRUE(label->isVisible());
}

TEST_F(DlgItemsTest, MissingControlsAreIgnored) {
  EnableDlgItem(&dialog, "IDC_NONE", false);
  SetDlgItemReadOnly(&dialog, "IDC_NONE", true);
  ShowDlgItem(&dialog, "IDC_NONE", false);
  EnableDlgItem(nullptr, "IDC_EDIT", false);
  EnableDlgItem(&dialog, "", false);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_FALSE(edit->isReadOnly());
}
