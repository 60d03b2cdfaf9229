/*
 * Tests the pre-adjustment of a run's chainage, held in whole decimetres, both as plain value
 * functions and through the dialog built on them. VorabanpassungsStart seeds the values from the
 * first and last point, SetzeNeuenStart parses typed metres, and BerechneNeuesEnde derives the end
 * from the new start, the run length and the direction. VorabanpassungsAnzeigeFuer turns the
 * values into label texts and a note, and VorabanpassungsErgebnis into the stored
 * "start;direction" string. The dialog tests find controls by object name, click or type as a user
 * would, then accept or close and read Result and Mirror.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <climits>
#include <functional>

#include "TestSupport.h"
#include "app/ui/Label.h"
#include "document/ui/VorabanpassungenDlg.h"
#include "platform/ui/QtColor.h"
#include "run/VorabanpassungsWerte.h"

namespace {

// A rising run from 100.0 m to 500.1 m (the higher end 1 dm beyond the last point).
constexpr int kFirst = 1000;
// The run is therefore 4001 dm long, the length every derived end below adds or subtracts.
constexpr int kLast = 5001;

}  // namespace

TEST(VorabanpassungsWerte, StartsWithNothingChanged) {
  const VorabanpassungsWerte rising = VorabanpassungsStart(kFirst, kLast);
  EXPECT_EQ(rising.newStart, kFirst);
  EXPECT_EQ(rising.newEnd, kLast);
  EXPECT_TRUE(rising.ascending);
  EXPECT_FALSE(rising.adjust);
  EXPECT_FALSE(rising.mirror);
  // With adjusting and mirroring both off there is nothing to store, so the result string is
  // empty.
  EXPECT_EQ(VorabanpassungsErgebnis(rising), "");
  const VorabanpassungsAnzeige anzeige = VorabanpassungsAnzeigeFuer(rising);
  EXPECT_FALSE(anzeige.marked);
  EXPECT_EQ(anzeige.newStartText, "");
  EXPECT_EQ(anzeige.newEndText, "");
  EXPECT_EQ(anzeige.note, "");

  // A falling run starts at its higher point, so its proposed end is the lower one and the
  // direction box starts cleared.
  const VorabanpassungsWerte falling = VorabanpassungsStart(kLast, kFirst);
  EXPECT_FALSE(falling.ascending);
  EXPECT_EQ(falling.newEnd, kFirst);
}

// Adjusting with start and direction as read yields the same end, and the result stays empty
// because nothing differs from the run.
TEST(VorabanpassungsWerte, AdjustingWithTheProposedValuesChangesNothing) {
  VorabanpassungsWerte werte = VorabanpassungsStart(kFirst, kLast);
  werte.adjust = true;
  BerechneNeuesEnde(werte);
  EXPECT_EQ(VorabanpassungsErgebnis(werte), "");
  EXPECT_FALSE(VorabanpassungsAnzeigeFuer(werte).marked);
}

TEST(VorabanpassungsWerte, FallingRunTurnedRising) {
  VorabanpassungsWerte werte = VorabanpassungsStart(kLast, kFirst);
  werte.adjust = true;
  werte.ascending = true;
  BerechneNeuesEnde(werte);
  // 5001 + 4001 = 9002, shown as "900.2": the run keeps its length but now climbs from its old
  // start.
  EXPECT_EQ(werte.newEnd, kLast + (kLast - kFirst));
  // The result is the new start, then 1 for rising or 0 for falling.
  EXPECT_EQ(VorabanpassungsErgebnis(werte), "5001;1");
  const VorabanpassungsAnzeige anzeige = VorabanpassungsAnzeigeFuer(werte);
  EXPECT_TRUE(anzeige.marked);
  EXPECT_EQ(anzeige.newStartText, "500.1");
  EXPECT_EQ(anzeige.newEndText, "900.2");
  EXPECT_EQ(anzeige.note, "angepasst");
}

// Metres are cut toward zero, not rounded: 12.37 m becomes 123.7 dm and then 123, and -12.37 gives
// -123. A comma works as the decimal mark, unreadable text gives 0, and out-of-range values stop
// at the int limits.
TEST(VorabanpassungsWerte, NewStartInMetresIsCutToDecimetres) {
  struct Case {
    const char* metres;
    int dm;
  };
  const Case cases[] = {
      {"12.37", 123}, {"12,37", 123}, {" 0.05", 0},   {"-12.37", -123},         {"1.1", 11},
      {"", 0},        {"abc", 0},     {"1e3", 10000}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    VorabanpassungsWerte werte = VorabanpassungsStart(kFirst, kLast);
    SetzeNeuenStart(werte, c.metres);
    EXPECT_EQ(werte.newStart, c.dm);
  }
}

// The end is the new start plus the run length when rising and minus it when falling, e.g. 10000 -
// 4001 = 5999.
TEST(VorabanpassungsWerte, NewEndFollowsStartAndDirection) {
  struct Case {
    int first, last, newStart;
    bool ascending;
    int newEnd;
  };
  const Case cases[] = {
      {1000, 5001, 0, true, 4001},
      {1000, 5001, 0, false, -4001},
      {5001, 1000, 10000, false, 5999},
      {0, 0, 500, true, 500},
      // Far-off values end at the int range instead of wrapping around.
      {INT_MIN, INT_MAX, 0, true, INT_MAX},
      {INT_MIN, INT_MAX, 0, false, INT_MIN},
      {0, 10, INT_MAX, true, INT_MAX},
  };
  for (const Case& c : cases) {
    VorabanpassungsWerte werte = VorabanpassungsStart(c.first, c.last);
    werte.newStart = c.newStart;
    werte.ascending = c.ascending;
    BerechneNeuesEnde(werte);
    EXPECT_EQ(werte.newEnd, c.newEnd) << c.first << " " << c.last << " " << c.newStart;
  }
}

// Mirroring swaps the two label texts and adds to the note, but never enters the result string;
// that flag is read separately through Mirror.
TEST(VorabanpassungsWerte, DisplayAndResult) {
  struct Case {
    bool adjust;
    int newStart;
    bool ascending;
    bool mirror;
    const char* start;
    const char* end;
    const char* note;
    const char* result;
  };
  const Case cases[] = {
      {false, kFirst, true, false, "", "", "", ""},
      {false, kFirst, true, true, "500.1", "100.0", "gespiegelt", ""},
      {true, 0, true, false, "0.0", "400.1", "angepasst", "0;1"},
      {true, 0, true, true, "400.1", "0.0", "angepasst und gespiegelt", "0;1"},
      {true, 9000, false, false, "900.0", "499.9", "angepasst", "9000;0"},
      // Only the direction changes.
      {true, kFirst, false, false, "100.0", "-300.1", "angepasst", "1000;0"},
      // A new start typed while adjusting is off changes nothing.
      {false, 0, true, false, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    VorabanpassungsWerte werte = VorabanpassungsStart(kFirst, kLast);
    werte.adjust = c.adjust;
    werte.newStart = c.newStart;
    werte.ascending = c.ascending;
    werte.mirror = c.mirror;
    BerechneNeuesEnde(werte);
    const VorabanpassungsAnzeige anzeige = VorabanpassungsAnzeigeFuer(werte);
    EXPECT_EQ(anzeige.newStartText, c.start);
    EXPECT_EQ(anzeige.newEndText, c.end);
    EXPECT_EQ(anzeige.note, c.note);
    // A row counts as marked exactly when it shows a new start text.
    EXPECT_EQ(anzeige.marked, *c.start != 0);
    EXPECT_EQ(VorabanpassungsErgebnis(werte), c.result);
  }
}

// A fresh fixture, and with it a fresh dialog over the rising run, is built for each test.
class VorabanpassungenDlgTest : public ::testing::Test {
 protected:
  // Looks a child control up by object name and records a test failure naming it when none is
  // found.
  template <class T>
  T* Item(const char* name) {
    T* control = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  QString Text(const char* name) { return Item<QLabel>(name)->text(); }

  CVorabanpassungenDlg dialog{kFirst, kLast};
};

TEST_F(VorabanpassungenDlgTest, OpensWithTheRunAsRead) {
  EXPECT_EQ(dialog.windowTitle(), "Datenanpassungen");
  EXPECT_EQ(Text("IDC_ERSTER"), "100.0");
  EXPECT_EQ(Text("IDC_LETZTER"), "500.1");
  EXPECT_EQ(Item<QLineEdit>("IDC_START")->text(), "100.0");
  EXPECT_EQ(Item<QLineEdit>("IDC_ENDE")->text(), "500.1");
  EXPECT_TRUE(Item<QLineEdit>("IDC_ENDE")->isReadOnly());
  EXPECT_FALSE(Item<QCheckBox>("IDC_ANPASSEN")->isChecked());
  EXPECT_TRUE(Item<QCheckBox>("IDC_AUFSTEIGEND")->isChecked());
  EXPECT_FALSE(Item<QCheckBox>("IDC_SPIEGELN")->isChecked());
  // The start, end, direction and their captions stay disabled until adjusting is switched on.
  for (const char* name : {"IDC_START", "IDC_ENDE", "IDC_AUFSTEIGEND", "IDC_START_TEXT", "IDC_ENDE_TEXT"}) {
    EXPECT_FALSE(dialog.findChild<QWidget*>(name)->isEnabled()) << name;
  }
  // Only OK is offered; leaving by Escape or the close box is tested at the end.
  EXPECT_TRUE(Item<QPushButton>("IDCANCEL")->isHidden());
  EXPECT_EQ(Text("IDC_NEUER_START"), "");
  EXPECT_EQ(Text("IDC_ANPASSUNG"), "");
}

TEST_F(VorabanpassungenDlgTest, OkWithoutChangesStoresNothing) {
  dialog.accept();
  EXPECT_EQ(dialog.Result(), "");
  EXPECT_FALSE(dialog.Mirror());

  // A second dialog is needed because the fixture dialog has already been accepted above.
  CVorabanpassungenDlg adjusted(kFirst, kLast);
  adjusted.findChild<QCheckBox*>("IDC_ANPASSEN")->click();
  adjusted.accept();
  EXPECT_EQ(adjusted.Result(), "");
}

TEST_F(VorabanpassungenDlgTest, TypedStartIsCutAndShownAsUsed) {
  Item<QCheckBox>("IDC_ANPASSEN")->click();
  for (const char* name : {"IDC_START", "IDC_AUFSTEIGEND", "IDC_START_TEXT", "IDC_ENDE_TEXT"}) {
    EXPECT_TRUE(dialog.findChild<QWidget*>(name)->isEnabled()) << name;
  }
  QLineEdit* start = Item<QLineEdit>("IDC_START");
  // Setting the text updates the values at once: 12.37 is cut to 123, and 123 + 4001 = 4124 gives
  // the end "412.4".
  start->setText("12.37");
  EXPECT_EQ(dialog.Werte().newStart, 123);
  EXPECT_EQ(Item<QLineEdit>("IDC_ENDE")->text(), "412.4");
  EXPECT_EQ(Text("IDC_NEUER_START"), "12.3");
  EXPECT_EQ(Text("IDC_NEUES_ENDE"), "412.4");
  EXPECT_EQ(Text("IDC_ANPASSUNG"), "angepasst");
  // Labels showing a changed value get this background as a mark.
  EXPECT_EQ(Item<CLabel>("IDC_NEUER_START")->BackgroundColor(), 0xFFFFBF);
  EXPECT_EQ(Item<CLabel>("IDC_NEUES_ENDE")->BackgroundColor(), 0xFFFFBF);
  // Finishing the edit writes the cut value back, so the field shows what is actually used.
  emit start->editingFinished();
  EXPECT_EQ(start->text(), "12.3");

  dialog.accept();
  EXPECT_EQ(dialog.Result(), "123;1");
  EXPECT_FALSE(dialog.Mirror());
}

// No editingFinished is sent here: accepting alone cuts " 7,09" to 70 dm and rewrites the field.
TEST_F(VorabanpassungenDlgTest, StartIsNormalisedAgainAtOk) {
  Item<QCheckBox>("IDC_ANPASSEN")->click();
  Item<QLineEdit>("IDC_START")->setText(" 7,09");
  dialog.accept();
  EXPECT_EQ(Item<QLineEdit>("IDC_START")->text(), "7.0");
  EXPECT_EQ(dialog.Result(), "70;1");
}

// Mirroring alone shows the ends swapped but stores no new chainage.
TEST_F(VorabanpassungenDlgTest, MirrorAlone) {
  Item<QCheckBox>("IDC_SPIEGELN")->click();
  EXPECT_EQ(Text("IDC_NEUER_START"), "500.1");
  EXPECT_EQ(Text("IDC_NEUES_ENDE"), "100.0");
  EXPECT_EQ(Text("IDC_ANPASSUNG"), "gespiegelt");
  dialog.accept();
  EXPECT_EQ(dialog.Result(), "");
  EXPECT_TRUE(dialog.Mirror());
}

TEST_F(VorabanpassungenDlgTest, UnmarkedLabelsTakeTheDialogColourAgain) {
  Item<QCheckBox>("IDC_SPIEGELN")->click();
  Item<QCheckBox>("IDC_SPIEGELN")->click();
  CLabel* label = Item<CLabel>("IDC_NEUER_START");
  EXPECT_EQ(label->text(), "");
  // Clicking twice clears the mark, and the label returns to the dialog's window colour instead of
  // keeping the mark colour.
  EXPECT_EQ(label->BackgroundColor(), ToColorRef(dialog.palette().color(QPalette::Window)));
  EXPECT_EQ(Text("IDC_ANPASSUNG"), "");
}

TEST_F(VorabanpassungenDlgTest, FallingRunTurnedRisingInTheDialog) {
  // The falling run 500.1 to 100.0, turned rising, ends at 900.2, matching the value test above.
  CVorabanpassungenDlg falling(kLast, kFirst);
  EXPECT_FALSE(falling.findChild<QCheckBox*>("IDC_AUFSTEIGEND")->isChecked());
  falling.findChild<QCheckBox*>("IDC_ANPASSEN")->click();
  falling.findChild<QCheckBox*>("IDC_AUFSTEIGEND")->click();
  EXPECT_EQ(falling.findChild<QLineEdit*>("IDC_ENDE")->text(), "900.2");
  falling.findChild<QCheckBox*>("IDC_SPIEGELN")->click();
  EXPECT_EQ(falling.findChild<QLabel*>("IDC_ANPASSUNG")->text(), "angepasst und gespiegelt");
  falling.accept();
  EXPECT_EQ(falling.Result(), "5001;1");
  EXPECT_TRUE(falling.Mirror());
}

// Without OK the chainage stays as read, but the mirror box counts as last clicked.
TEST(VorabanpassungenDlg, EscapeAndTheCloseBoxKeepTheMirrorBoxsLastClick) {
  // Each way of leaving without OK, Escape handled by QDialog and an explicit close, is checked in
  // turn.
  const std::function<void(QDialog&)> closings[] = {
      [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
      [](QDialog& dialog) { dialog.close(); },
  };
  for (const auto& close : closings) {
    // Zero, one and two clicks on the mirror box; only an odd count leaves it set.
    for (int clicks : {0, 1, 2}) {
      CVorabanpassungenDlg dialog(kFirst, kLast);
      dialog.show();
      dialog.findChild<QCheckBox*>("IDC_ANPASSEN")->click();
      dialog.findChild<QLineEdit*>("IDC_START")->setText("0");
      for (int i = 0; i < clicks; ++i) dialog.findChild<QCheckBox*>("IDC_SPIEGELN")->click();
      close(dialog);
      EXPECT_EQ(dialog.result(), QDialog::Rejected);
      EXPECT_EQ(dialog.Result(), "") << clicks;
      // The typed start is dropped on rejection, while Mirror still reports the box as it was last
      // clicked.
      EXPECT_EQ(dialog.Mirror(), clicks == 1) << clicks;
    }
  }
}
