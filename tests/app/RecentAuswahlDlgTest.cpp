/*
 * Tests the dialog that offers history entries for selection. Each entry becomes one row of the
 * tree IDC_LIST_RECENT, split into columns at tabs. Accept gives Accepted only while a row is
 * current, and Chosen then returns the whole entry, tabs included.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "app/ui/RecentAuswahlDlg.h"

TEST(RecentAuswahlDlg, OkWithoutASelectionCancels) {
  CRecentAuswahlDlg dialog({QStringLiteral("A\tB"), QStringLiteral("C")});
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Datensatz auswählen"));
  auto* list = dialog.findChild<QTreeWidget*>("IDC_LIST_RECENT");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("B")) << "tab-separated parts in columns";
  // No row is current, so accept ends the dialog as Rejected and Chosen stays empty.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.Chosen(), QString());
}

TEST(RecentAuswahlDlg, TheSelectedEntryIsChosenWhole) {
  CRecentAuswahlDlg dialog({QStringLiteral("A\tB"), QString()});
  auto* list = dialog.findChild<QTreeWidget*>("IDC_LIST_RECENT");
  list->setCurrentItem(list->topLevelItem(0));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Chosen(), QStringLiteral("A\tB"));

  // Even a single empty entry is a real row, so selecting it accepts.
  CRecentAuswahlDlg empty({QString()});
  auto* emptyList = empty.findChild<QTreeWidget*>("IDC_LIST_RECENT");
  emptyList->setCurrentItem(emptyList->topLevelItem(0));
  empty.accept();
  EXPECT_EQ(empty.result(), QDialog::Accepted) << "one empty entry can be chosen";
  EXPECT_EQ(empty.Chosen(), QString());
}
