// The dialogs that insert a free text or a range text: the pairs of station fields and what
// OK gives back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "FocusedField.h"
#include "evaluation/ui/NeuerTextDlg.h"

namespace {

// Looks up a line edit by object name; a missing name is reported as a non-fatal failure that
// names it, and null is returned.
QLineEdit* Field(const QDialog& dialog, const char* name) {
  auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
  EXPECT_NE(field, nullptr) << name;
  return field;
}

// Types as the user does: the field's old text replaced key by key.
void Type(QLineEdit* field, const QString& text) {
  // Selecting first makes the typed keys replace the old text instead of being inserted at the
  // cursor.
  field->selectAll();
  QTest::keyClicks(field, text);
}

}  // namespace

TEST(NeuerTextWerteTest, TheMeasuringRunStationIsTheAdjustedOnePlusTheOffset) {
  struct Case {
    const char* klick;
    double offset;
    const char* angepasst;
    const char* messfahrt;
  };
  // A click is divided by ten: "1000" becomes the adjusted 100.0 and the run station 100.0 + 12.0
  // = 112.0. "-55" gives -5.5 + 0.5 = -5.0, and an empty click reads as 0.0.
  const Case cases[] = {{"1000", 12.0, "100.0", "112.0"},
                        {"1000", 0.0, "100.0", "100.0"},
                        {"-55", 0.5, "-5.5", "-5.0"},
                        {"", 3.0, "0.0", "3.0"}};
  for (const Case& c : cases) {
    const NeuerTextWerte werte = NeuerTextAusKlicks(c.klick, QString(), c.offset);
    EXPECT_EQ(werte.von.angepasst, c.angepasst) << c.klick;
    EXPECT_EQ(werte.von.messfahrt, c.messfahrt) << c.klick;
    EXPECT_EQ(werte.text, "???");
  }
  // Leaving the run field derives the adjusted station as run minus offset, 50,0 - 12 = 38.0. A
  // comma is accepted as the decimal point, and the field is rewritten with a dot.
  StationsPaar paar{"", "50,0"};
  MessfahrtVerlassen(paar, 12.0);
  EXPECT_EQ(paar.angepasst, "38.0");
  EXPECT_EQ(paar.messfahrt, "50.0");
  paar.angepasst = "abc";
  AngepasstVerlassen(paar, 12.0);
  EXPECT_EQ(paar.angepasst, "0.0") << "no number reads as 0";
  EXPECT_EQ(paar.messfahrt, "12.0");
  // 1e400 does not fit a double and is treated like text that is no number.
  paar.messfahrt = "1e400";
  MessfahrtVerlassen(paar, 12.0);
  EXPECT_EQ(paar.messfahrt, "0.0") << "beyond the range of numbers";
  EXPECT_EQ(NeueTextStationDm(paar.messfahrt), 0);

  // On a run its adjustment mirrored, either station follows the other the other way round.
  const StationsUmrechnung gespiegelt(-1, 150.0);
  const NeuerTextWerte werte = NeuerTextAusKlicks("490", "480", gespiegelt);
  EXPECT_EQ(werte.von.messfahrt, "101.0");
  EXPECT_EQ(werte.bis.messfahrt, "102.0");
  paar = {"", "101,0"};
  MessfahrtVerlassen(paar, gespiegelt);
  EXPECT_EQ(paar.angepasst, "49.0");
  paar.angepasst = "47.5";
  AngepasstVerlassen(paar, gespiegelt);
  EXPECT_EQ(paar.messfahrt, "102.5");

  // The partner follows the station as shown, so leaving a field again changes nothing.
  for (const auto& [typed, leave] :
       {std::pair{"10.26", &AngepasstVerlassen}, {"5.06", &MessfahrtVerlassen}}) {
    // Both fields start as the same two-decimal text, and each pair is left twice with the same
    // offset. The second leave must produce exactly the fields the first one did.
    StationsPaar once{typed, typed};
    leave(once, leave == &AngepasstVerlassen ? 7.25 : 0.25);
    StationsPaar twice = once;
    leave(twice, leave == &AngepasstVerlassen ? 7.25 : 0.25);
    EXPECT_EQ(twice.angepasst, once.angepasst) << typed;
    EXPECT_EQ(twice.messfahrt, once.messfahrt) << typed;
  }
}

TEST(NeuerTextDlgTest, AFreeTextsStationsFollowEachOtherWhenAFieldIsLeft) {
  CNeuerFreierTextDlg dialog(NeuerTextAusKlicks("1000", QString(), 12.0));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("freien Text einfügen"));
  EXPECT_EQ(Field(dialog, "IDC_STATION")->text(), "100.0");
  EXPECT_EQ(Field(dialog, "IDC_STATION_MESSFAHRT")->text(), "112.0");
  EXPECT_EQ(Field(dialog, "IDC_TEXT")->text(), "???");

  // setText emits no editingFinished, so leaving the field is simulated by emitting it.
  Field(dialog, "IDC_STATION_MESSFAHRT")->setText("50");
  emit Field(dialog, "IDC_STATION_MESSFAHRT")->editingFinished();
  EXPECT_EQ(Field(dialog, "IDC_STATION")->text(), "38.0");
  EXPECT_EQ(Field(dialog, "IDC_STATION_MESSFAHRT")->text(), "50.0");
  Field(dialog, "IDC_TEXT")->setText("Schacht");
  // Werte is read after accept and holds the stations as they were derived when the field was
  // left.
  dialog.accept();
  EXPECT_EQ(dialog.Werte().von.angepasst, "38.0");
  EXPECT_EQ(dialog.Werte().text, "Schacht");
}

// OK reached with Enter: the field typed into last has not been left.
TEST(NeuerTextDlgTest, TheFieldTypedIntoLastIsCommittedBeforeOkReadsTheStations) {
  struct Case {
    const char* field;
    const char* typed;
    const char* vonAngepasst;
    const char* bisAngepasst;
  };
  // No field is left before accept, so accept must commit the typed text. "50" in the von run
  // field gives 50 - 12 = 38.0, "62,5" in the bis run field gives 50.5, and "x" reads as 0.0; the
  // other end keeps its clicked 100.0 or 200.0.
  const Case cases[] = {{"IDC_VON", "12,5", "12.5", "200.0"},
                        {"IDC_VON_MESSFAHRT", "50", "38.0", "200.0"},
                        {"IDC_BIS_MESSFAHRT", "62,5", "100.0", "50.5"},
                        {"IDC_BIS", "x", "100.0", "0.0"}};
  for (const Case& c : cases) {
    CNeuerVonBisTextDlg dialog(NeuerTextAusKlicks("1000", "2000", 12.0));
    Type(Field(dialog, c.field), QString::fromLatin1(c.typed));
    dialog.accept();
    EXPECT_EQ(dialog.Werte().von.angepasst, c.vonAngepasst) << c.field;
    EXPECT_EQ(dialog.Werte().bis.angepasst, c.bisAngepasst) << c.field;
  }

  // The free text dialog commits its run field on accept in the same way.
  CNeuerFreierTextDlg frei(NeuerTextAusKlicks("1000", QString(), 12.0));
  Type(Field(frei, "IDC_STATION_MESSFAHRT"), "50");
  frei.accept();
  EXPECT_EQ(frei.Werte().von.angepasst, "38.0");
}

TEST(NeuerTextDlgTest, ARangeTextShowsBothEndsInBothColumns) {
  // Offset 0 makes both columns equal. A bis below the von, 100.0 after 123.4, is shown as given.
  CNeuerVonBisTextDlg dialog(NeuerTextAusKlicks("1234", "1000", 0.0));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bereichstext einfügen"));
  EXPECT_EQ(Field(dialog, "IDC_VON")->text(), "123.4");
  EXPECT_EQ(Field(dialog, "IDC_VON_MESSFAHRT")->text(), "123.4");
  EXPECT_EQ(Field(dialog, "IDC_BIS")->text(), "100.0");
  EXPECT_EQ(Field(dialog, "IDC_BIS_MESSFAHRT")->text(), "100.0");
}

// The caller's values change only on OK, even after a left field has already updated the
// dialog's own copy.
TEST(NeuerTextDlgTest, OnlyOkWritesTheEditedValuesBackToTheCaller) {
  struct Case {
    bool ok;
    const char* vonAngepasst;
    const char* vonMessfahrt;
    const char* text;
  };
  const Case cases[] = {{false, "100.0", "112.0", "???"}, {true, "38.0", "50.0", "weg"}};
  for (const Case& c : cases) {
    NeuerTextWerte werte = NeuerTextAusKlicks("1000", "2000", 12.0);
    bool seen = false;
    // The zero timer fires once RunNeuerVonBisTextDlg's modal event loop runs. It edits the dialog
    // that is then the active modal widget, and seen records that it did.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CNeuerVonBisTextDlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen = true;
      Type(Field(*dialog, "IDC_TEXT"), "weg");
      Type(Field(*dialog, "IDC_VON_MESSFAHRT"), "50");
      emit Field(*dialog, "IDC_VON_MESSFAHRT")->editingFinished();
      if (c.ok)
        dialog->accept();
      else
        dialog->reject();
    });
    EXPECT_EQ(RunNeuerVonBisTextDlg(werte, nullptr), c.ok);
    EXPECT_TRUE(seen);
    EXPECT_EQ(werte.von.angepasst, c.vonAngepasst) << c.ok;
    EXPECT_EQ(werte.von.messfahrt, c.vonMessfahrt) << c.ok;
    EXPECT_EQ(werte.bis.angepasst, "200.0") << c.ok;
    EXPECT_EQ(werte.text, c.text) << c.ok;
  }
}

TEST(NeuerTextDlgTest, EnterInAStationFieldClosesWithTheTypedValue) {
  CNeuerVonBisTextDlg dialog(NeuerTextAusKlicks("1000", "2000", 12.0));
  // The dialog is shown so the focused field receives the keys. Return accepts while the typed
  // field has not been left, and the values must still include it: 62.5 - 12 = 50.5.
  dialog.show();
  QLineEdit* field = Field(dialog, "IDC_BIS_MESSFAHRT");
  field->setFocus();
  Type(field, "62,5");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Werte().bis.angepasst, "50.5");
  EXPECT_EQ(dialog.Werte().bis.messfahrt, "62.5");
}

TEST(NeuerTextDlgTest, TheTextFieldTakesNoHash) {
  CNeuerFreierTextDlg freierText(NeuerTextAusKlicks("1000", QString(), 0.0));
  CNeuerVonBisTextDlg vonBisText(NeuerTextAusKlicks("1000", "1200", 0.0));
  for (NeuerTextDlg* dialog : std::initializer_list<NeuerTextDlg*>{&freierText, &vonBisText}) {
    // The "#" is dropped from the text, and the field's tooltip names it.
    Type(Field(*dialog, "IDC_TEXT"), "Schacht #3");
    EXPECT_TRUE(Field(*dialog, "IDC_TEXT")->toolTip().contains("\"#\""));
    dialog->accept();
    EXPECT_EQ(dialog->Werte().text, "Schacht 3");
  }
}

TEST(NeuerTextDlgTest, ADialogDestroyedWhileAnEditedStationHasTheFocusDoesNotCrash) {
  const char* const freeFields[] = {"IDC_STATION", "IDC_STATION_MESSFAHRT"};
  // Every station field of either dialog gets a fresh heap dialog, which is handed to
  // DestroyWhileTyping together with that field.
  for (const char* name : freeFields) {
    auto* dialog = new CNeuerFreierTextDlg(NeuerTextAusKlicks("1000", QString(), 12.0));
    DestroyWhileTyping(dialog, Field(*dialog, name));
  }
  const char* const rangeFields[] = {"IDC_VON", "IDC_BIS", "IDC_VON_MESSFAHRT", "IDC_BIS_MESSFAHRT"};
  for (const char* name : rangeFields) {
    auto* dialog = new CNeuerVonBisTextDlg(NeuerTextAusKlicks("1000", "1200", 12.0));
    DestroyWhileTyping(dialog, Field(*dialog, name));
  }
}
