/*
 * Tests FillCombo and AddFromCombo, which move entries between a CRecentVerwaltung history and a
 * combo box. Filling replaces the items but keeps the text in the edit field. Recording puts the
 * current edit text first, drops its older copy and strips line breaks; the stored value joins the
 * entries with a separator byte.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/RecentVerwaltung.h"
#include "app/ui/RecentCombo.h"

namespace {

// Item texts in order, for comparing whole lists.
QStringList Items(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}

class RecentComboTest : public ::testing::Test {
 protected:
  RecordingUserMessages messages;
  // No file is loaded, so the history lives only in memory.
  CRecentVerwaltung store{messages};
  QComboBox combo;
};

}  // namespace

TEST_F(RecentComboTest, FillingKeepsTheTextInTheEditField) {
  combo.setEditable(true);
  combo.setEditText("aktuell");
  store.AddFromArray("K", {"eins", "zwei"}, "");
  FillCombo(store, "K", combo);
  EXPECT_EQ(Items(combo), (QStringList{"eins", "zwei"}));
  EXPECT_EQ(combo.currentText(), "aktuell");
}

TEST_F(RecentComboTest, AMissingKeyOffersOneEmptyItem) {
  combo.setEditable(true);
  FillCombo(store, "MISSING", combo);
  // A missing key still yields one empty item, so the combo is never without a row.
  EXPECT_EQ(Items(combo), QStringList{""});
}

TEST_F(RecentComboTest, RecordingTakesTheCurrentTextFirst) {
  combo.setEditable(true);
  combo.addItems({"A", "B", "C"});
  combo.setEditText("B");
  AddFromCombo(store, "K", combo);
  // "B" moves to the front; "A" and "C" keep their order.
  EXPECT_EQ(store.GetLists().value("K"), W("B\xBF"
                                           "A\xBF"
                                           "C"));

  // A line break pasted into the field does not reach the history.
  combo.setEditText("x\r\ny");
  AddFromCombo(store, "K", combo);
  // The combo was not refilled, so A, B and C follow the new "xy" in their item order.
  EXPECT_EQ(store.GetLists().value("K"), W("xy\xBF"
                                           "A\xBF"
                                           "B\xBF"
                                           "C"));
}

TEST_F(RecentComboTest, AnEmptyComboRecordsAnEmptyValue) {
  combo.setEditable(true);
  combo.addItems({"", ""});
  combo.setEditText("");
  AddFromCombo(store, "K", combo);
  // An empty value is stored, not left out, so the default "absent" is not returned.
  EXPECT_EQ(store.GetLists().value("K", "absent"), "");

  QComboBox next;
  next.setEditable(true);
  FillCombo(store, "K", next);
  // Reading the empty value back gives one empty item.
  EXPECT_EQ(Items(next), QStringList{""});
}
