/*
 * Tests the automatic-detection dialog: which variant radio button starts checked, and how the
 * chosen variant is stored. The starting button comes from the profile value Sonstiges/LastTpEbene
 * when one exists, and otherwise from the preset passed to the constructor. Accepting writes the
 * checked variant back to that value.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "MemoryProfileStore.h"
#include "TestSupport.h"
#include "evaluation/ui/AutomErkennungDlg.h"

namespace {

// Buttons are numbered from 0, so index 6 carries the label of option 7, as the text assertion
// below shows.
QRadioButton* Radio(CAutomErkennungDlg& dialog, int variant) {
  return dialog.findChild<QRadioButton*>(QStringLiteral("IDC_VARIANTE%1").arg(variant));
}

}  // namespace

TEST(AutomErkennungDlg, OpensWithTheRememberedVariantAndStoresTheChoice) {
  MemoryProfileStore profile;
  {
    CAutomErkennungDlg dialog(profile, 3, QStringLiteral("0.5"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Automatische Erkennung"));
    EXPECT_TRUE(Radio(dialog, 3)->isChecked()) << "without a profile value, the preset";
    EXPECT_EQ(dialog.findChild<QLineEdit*>("IDC_GRENZE")->text(), QStringLiteral("0.5"));
    EXPECT_EQ(dialog.findChild<QPushButton*>("IDOK")->text(), QString::fromUtf8("Erkennung durchführen"));
    EXPECT_EQ(Radio(dialog, 6)->text(), QStringLiteral("7 - Kombination aus 2,4,5 (s.o.)"));
    Radio(dialog, 5)->click();
    EXPECT_FALSE(Radio(dialog, 3)->isChecked());
    dialog.findChild<QLineEdit*>("IDC_GRENZE")->setText(QStringLiteral("0,8"));
    dialog.accept();
    EXPECT_EQ(dialog.Variante(), 5);
    EXPECT_EQ(dialog.Grenze(), QStringLiteral("0,8"));
  }
  // The default -9 lies outside the variants, so a missing entry cannot pass for a stored one.
  EXPECT_EQ(profile.GetInt("Sonstiges", "LastTpEbene", -9), 5);
  CAutomErkennungDlg again(profile, 1, QStringLiteral("0.5"));
  EXPECT_TRUE(Radio(again, 5)->isChecked()) << "the profile wins over the run's variant";
  again.reject();
  EXPECT_EQ(profile.GetInt("Sonstiges", "LastTpEbene", -9), 5);
}

TEST(AutomErkennungDlg, ARememberedVariantOutsideTheOptionsSelectsNone) {
  MemoryProfileStore profile;
  profile.WriteInt("Sonstiges", "LastTpEbene", 9);
  CAutomErkennungDlg dialog(profile, 1, QStringLiteral("0.5"));
  for (int i = 0; i < CAutomErkennungDlg::kVarianten; ++i) EXPECT_FALSE(Radio(dialog, i)->isChecked()) << i;
  dialog.accept();
  // With no button checked the variant reads -1, and accept writes that -1 over the out-of-range
  // 9.
  EXPECT_EQ(dialog.Variante(), -1);
  EXPECT_EQ(profile.GetInt("Sonstiges", "LastTpEbene", 0), -1);
}
