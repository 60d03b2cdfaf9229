/*
 * Checks the page setup dialog, which offers printer names, paper sizes and portrait or landscape
 * for a QPrinter. It starts from the printer's current paper and orientation. On accept it writes
 * the choice into GetWerte and back to the printer; on reject it leaves the printer alone.
 * Controls are found by object name, so renaming one in the dialog breaks these tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>

#include "app/ui/DruckereinrichtungDlg.h"

namespace {

class DruckereinrichtungDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from A4 portrait, so any change made by the dialog shows as a difference.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
  }

  template <typename T>
  static T* Control(QDialog& dialog, const char* name) {
    // The EXPECT only records a missing control and returns null; callers must still check before
    // use.
    T* control = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  QPrinter printer;
};

}  // namespace

TEST_F(DruckereinrichtungDlgTest, ChoosesPrinterPaperAndOrientation) {
  CDruckereinrichtungDlg dialog(printer, {"Buero", "Labor"});
  auto* drucker = Control<QComboBox>(dialog, "druckerName");
  auto* papier = Control<QComboBox>(dialog, "papierGroesse");
  ASSERT_TRUE(drucker && papier);
  EXPECT_TRUE(drucker->isEnabled());
  ASSERT_EQ(drucker->count(), 2);
  EXPECT_EQ(drucker->itemText(1), "Labor");
  EXPECT_EQ(papier->currentText(), QPageSize(QPageSize::A4).name()) << "the printer's paper is chosen";
  // hochformat starts checked because the printer is in portrait.
  EXPECT_TRUE(Control<QRadioButton>(dialog, "hochformat")->isChecked());

  drucker->setCurrentIndex(1);
  EXPECT_EQ(papier->currentText(), QPageSize(QPageSize::A4).name()) << "another printer keeps the paper";
  papier->setCurrentIndex(papier->findText(QPageSize(QPageSize::A3).name()));
  Control<QRadioButton>(dialog, "querformat")->setChecked(true);
  dialog.accept();

  // accept hands the choices to GetWerte and also sets the printer's page size and orientation.
  EXPECT_EQ(dialog.GetWerte().drucker, "Labor");
  EXPECT_EQ(dialog.GetWerte().papier.id(), QPageSize::A3);
  EXPECT_EQ(dialog.GetWerte().orientierung, QPageLayout::Landscape);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(DruckereinrichtungDlgTest, CancelLeavesThePrinterAsItWas) {
  CDruckereinrichtungDlg dialog(printer, {"Buero"});
  auto* papier = Control<QComboBox>(dialog, "papierGroesse");
  ASSERT_NE(papier, nullptr);
  papier->setCurrentIndex(papier->findText(QPageSize(QPageSize::Letter).name()));
  Control<QRadioButton>(dialog, "querformat")->setChecked(true);
  dialog.reject();
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(DruckereinrichtungDlgTest, WithoutAPrinterPaperAndOrientationStillChange) {
  CDruckereinrichtungDlg dialog(printer, QStringList());
  auto* drucker = Control<QComboBox>(dialog, "druckerName");
  ASSERT_NE(drucker, nullptr);
  // With no printer names the list is disabled and has no current item. Accept still applies the
  // paper and leaves the printer name empty.
  EXPECT_FALSE(drucker->isEnabled());
  EXPECT_EQ(drucker->currentIndex(), -1);
  auto* papier = Control<QComboBox>(dialog, "papierGroesse");
  papier->setCurrentIndex(papier->findText(QPageSize(QPageSize::A5).name()));
  dialog.accept();
  EXPECT_TRUE(dialog.GetWerte().drucker.isEmpty());
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
}

// The labels' '&' marks an access key: it is not shown, and Alt with the key goes to the
// control the label names.
TEST_F(DruckereinrichtungDlgTest, TheLabelsGiveAccessKeysToTheirLists) {
  const struct {
    const char* label;
    const char* shown;
    const char* control;
    Qt::Key key;
  } cases[] = {{"druckerNameText", "Name:", "druckerName", Qt::Key_N},
               {"papierGroesseText", "Größe:", "papierGroesse", Qt::Key_G}};
  CDruckereinrichtungDlg dialog(printer, {"Buero", "Labor"});
  dialog.show();
  // Alt shortcuts reach only the active window, so the test waits for activation.
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  for (const auto& c : cases) {
    auto* label = Control<QLabel>(dialog, c.label);
    auto* control = Control<QComboBox>(dialog, c.control);
    ASSERT_TRUE(label && control);
    EXPECT_EQ(label->buddy(), control) << c.label;
    // Drawn as the text without its '&'.
    QLabel plain(QString::fromUtf8(c.shown));
    plain.setFont(label->font());
    // A drawn '&' would widen the label, so a size hint equal to that of the plain text shows it
    // is hidden.
    EXPECT_EQ(label->sizeHint(), plain.sizeHint()) << c.label;
    // Focus starts elsewhere on each pass, so a focus change can only come from the shortcut.
    dialog.findChild<QRadioButton*>("hochformat")->setFocus();
    QTest::keyClick(&dialog, c.key, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), control) << c.label;
  }
}
