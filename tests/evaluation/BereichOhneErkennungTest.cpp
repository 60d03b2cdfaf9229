/*
 * Tests the values behind the range-without-detection editor and the dialog itself. The free
 * functions are checked first, on plain BereichOhneErkennungWerte and range lists. They order the
 * two ends by run direction, normalise station texts and the remark, convert metre texts to
 * decimetres, and keep the list sorted and searchable. The dialog tests then drive the real
 * widgets through their object names, including focus changes and the on-screen wrapping of the
 * remark. Tests that rely on focus show the dialog and make it the active window before typing.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "FocusedField.h"
#include "app/Conversions.h"
#include "evaluation/BereichOhneErkennungWerte.h"
#include "evaluation/ui/BereichOhneErkennungDlg.h"

namespace {

using Liste = BereichOhneErkennungListe;

// Collects the from stations in list order so the sort tests can compare them in one assertion.
QList<int> Vons(const Liste& list) {
  QList<int> vons;
  for (const auto& range : list) vons.append(range.von);
  return vons;
}

template <typename T>
T* Control(QWidget& dialog, const char* name) {
  T* control = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

}  // namespace

TEST(BereichOhneErkennungWerte, TheDialogShowsTheEndsInRunOrder) {
  // Each case gives the two typed ends, the run direction, and the ends the dialog should show in
  // that order.
  struct Case {
    const char* von;
    const char* bis;
    bool aufsteigend;
    const char* shownVon;
    const char* shownBis;
  };
  // Rising runs show the smaller station first and falling runs the larger, whatever order the
  // ends were typed in, so 123.4 and 100.0 swap in two of the four cases. With a falling run, an
  // empty from moves to the end.
  const Case cases[] = {
      {"123.4", "100.0", true, "100.0", "123.4"},
      {"100.0", "123.4", true, "100.0", "123.4"},
      {"100.0", "123.4", false, "123.4", "100.0"},
      {"123.4", "100.0", false, "123.4", "100.0"},
      {"", "5.0", false, "5.0", ""},
  };
  for (const Case& c : cases) {
    BereichOhneErkennungWerte werte{c.von, c.bis, {}, false, true, c.aufsteigend};
    OrderBereichEnds(werte);
    EXPECT_EQ(werte.vonText, c.shownVon) << c.von << " " << c.bis;
    EXPECT_EQ(werte.bisText, c.shownBis) << c.von << " " << c.bis;
  }
}

TEST(BereichOhneErkennungWerte, LeavingAStationFieldNormalisesItAndTheRemarkLosesItsUnderscores) {
  // "12,34" reads with a comma as the decimal point and is written with a point and one decimal.
  // The padded 7 becomes 7.0, and underscores in the remark become hyphens.
  BereichOhneErkennungWerte werte{"12,34", " 7 ", "Schacht_Deckel", false, false, true};
  NormalizeBereichWerte(werte);
  EXPECT_EQ(werte.vonText, "12.3");
  EXPECT_EQ(werte.bisText, "7.0");
  EXPECT_EQ(werte.bemerkung, "Schacht-Deckel");
  // An empty field stays empty, while text that is not a number normalises to 0.0.
  werte = {"", "abc", "", false, false, true};
  NormalizeBereichWerte(werte);
  EXPECT_EQ(werte.vonText, "") << "an empty field stays empty";
  EXPECT_EQ(werte.bisText, "0.0");
}

TEST(BereichOhneErkennungWerte, TheRemarkIsBuiltFromTheShownLines) {
  struct Case {
    QStringList lines;
    QString remark;
  };
  // Empty lines at the start and end are dropped, and each line is trimmed and cut to 254
  // characters. The rest are joined with {{CRLF}}, so empty lines in the middle survive. A single
  // empty line gives an empty remark.
  const Case cases[] = {
      {{"A", "B"}, "A{{CRLF}}B"},
      {{"", "", "A", "B", "", ""}, "A{{CRLF}}B"},
      {{"  A  "}, "A"},
      {{QString(300, u'x')}, QString(254, u'x')},
      {{QString(300, u'x'), "B"}, QString(254, u'x') + "{{CRLF}}B"},
      {{""}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BemerkungFromLines(c.lines), c.remark) << c.lines.join('|').toStdString();
  // BemerkungForEdit goes the other way and turns each marker into a line break for the edit.
  EXPECT_EQ(BemerkungForEdit("A{{CRLF}}B"), "A\nB");
}

TEST(BereichOhneErkennungWerte, MetreTextsTurnIntoDecimetresTowardZero) {
  // Comma and point both work as the decimal separator. -0.59 gives -5, so the part below a
  // decimetre is cut toward zero, not rounded.
  EXPECT_EQ(MeterTextToDm("123.4"), 1234);
  EXPECT_EQ(MeterTextToDm("123,4"), 1234);
  EXPECT_EQ(MeterTextToDm("-0.59"), -5);
  // Empty or non-numeric text gives 0, and a value beyond the int range is clamped to the int
  // maximum.
  EXPECT_EQ(MeterTextToDm(""), 0);
  EXPECT_EQ(MeterTextToDm("Station"), 0);
  EXPECT_EQ(MeterTextToDm("1e30"), 2147483647) << "no overflow";
  // One decimal is printed, and the sign is kept when the metre part is zero: -5 dm gives -0.5.
  EXPECT_EQ(DmToBereichText(1234), "123.4");
  EXPECT_EQ(DmToBereichText(-5), "-0.5");
}

TEST(BereichOhneErkennungWerte, InsertingSortsByTheFromStationInRunDirection) {
  Liste rising = {{300, 400, "a"}, {100, 150, "b"}};  // left unsorted by an edit
  // InsertBereich reorders the whole list, not only the new range, so the unsorted 300 and 100
  // also end up in place.
  InsertBereich(rising, {200, 250, "c"}, true);
  EXPECT_EQ(Vons(rising), QList<int>({100, 200, 300}));

  Liste falling = {{300, 200, "a"}, {900, 800, "b"}};
  // For a falling run the order is by descending from station: 900, 500, 300.
  InsertBereich(falling, {500, 400, "c"}, false);
  EXPECT_EQ(Vons(falling), QList<int>({900, 500, 300}));

  Liste equal = {{100, 150, "first"}};
  InsertBereich(equal, {100, 120, "second"}, true);
  EXPECT_EQ(equal[0].bemerkung, "first") << "equal from stations keep their order";
  EXPECT_EQ(equal[1].bemerkung, "second");
}

TEST(BereichOhneErkennungWerte, TheRangeAtAStationIsTheFirstHoldingIt) {
  const Liste list = {{100, 200, "a"}, {250, 150, "b"}, {300, 400, "c"}};
  struct Case {
    int station;
    int index;
  };
  // A station is tested against both ends whichever is larger, so range b (250 to 150) holds 150
  // to 250. 150 and 200 lie in both a and b and give a, the first in the list. 201 lies only in b,
  // and 99 and 401 lie in none.
  const Case cases[] = {{100, 0}, {200, 0}, {201, 1}, {150, 0}, {250, 1}, {99, -1}, {401, -1}, {300, 2}};
  for (const Case& c : cases) EXPECT_EQ(FindBereichAt(list, c.station), c.index) << c.station;
  EXPECT_EQ(FindBereichAt({}, 0), -1);
}

// ---- the dialog

TEST(BereichOhneErkennungDlg, ShowsTheValuesAndHidesTheDeleteTickForANewRange) {
  // The ends arrive as 123.4 to 100.0 on a rising run and are shown in the order OrderBereichEnds
  // gives.
  CBereichOhneErkennungDlg fresh({"123.4", "100.0", "", false, true, true});
  EXPECT_EQ(fresh.windowTitle(), "Bereich ohne Überschreitungsauswertung");
  EXPECT_EQ(Control<QLineEdit>(fresh, "IDC_VON")->text(), "100.0");
  EXPECT_EQ(Control<QLineEdit>(fresh, "IDC_BIS")->text(), "123.4");
  EXPECT_TRUE(Control<QCheckBox>(fresh, "IDC_LOESCHEN")->isHidden());

  // Only the fifth value differs from the new range above, and with it the delete tick becomes
  // visible. The stored remark is shown split into lines.
  CBereichOhneErkennungDlg existing({"10.0", "20.0", "A{{CRLF}}B", false, false, true});
  EXPECT_FALSE(Control<QCheckBox>(existing, "IDC_LOESCHEN")->isHidden());
  EXPECT_EQ(Control<QPlainTextEdit>(existing, "IDC_BEMERKUNG")->toPlainText(), "A\nB");
}

TEST(BereichOhneErkennungDlg, OkWritesBackNormalisedValuesAndCancelNothing) {
  const BereichOhneErkennungWerte start{"10.0", "20.0", "alt", false, false, true};
  {
    CBereichOhneErkennungDlg dialog(start);
    Control<QLineEdit>(dialog, "IDC_VON")->setText("12,34");
    // The leading and trailing empty lines are dropped, but the empty line between the words stays
    // and shows as two markers in a row.
    Control<QPlainTextEdit>(dialog, "IDC_BEMERKUNG")->setPlainText("\nSchacht_Deckel\n\nhoch\n\n");
    QTest::mouseClick(Control<QPushButton>(dialog, "IDOK"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Werte().vonText, "12.3");
    EXPECT_EQ(dialog.Werte().bisText, "20.0");
    EXPECT_EQ(dialog.Werte().bemerkung, "Schacht-Deckel{{CRLF}}{{CRLF}}hoch");
    EXPECT_FALSE(dialog.Werte().loeschen);
  }
  {
    CBereichOhneErkennungDlg dialog(start);
    // Cancel discards the typed 99, and Werte keeps the values the dialog started with.
    Control<QLineEdit>(dialog, "IDC_VON")->setText("99");
    QTest::mouseClick(Control<QPushButton>(dialog, "IDCANCEL"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.Werte().vonText, "10.0");
  }
}

TEST(BereichOhneErkennungDlg, LeavingAStationFieldNormalisesIt) {
  CBereichOhneErkennungDlg dialog({"", "", "", false, true, true});
  // The dialog is shown and made active so that the focus changes below really move keyboard focus
  // and deliver focus-out to the field.
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  QLineEdit* von = Control<QLineEdit>(dialog, "IDC_VON");
  von->setFocus();
  QTest::keyClicks(von, "12,34");
  // Moving focus to the other field is what normalises the first one; its text is 12.3 as soon as
  // setFocus returns.
  Control<QLineEdit>(dialog, "IDC_BIS")->setFocus();
  EXPECT_EQ(von->text(), "12.3");
  // Enter in a field ends it the same way.
  QLineEdit* bis = Control<QLineEdit>(dialog, "IDC_BIS");
  QTest::keyClicks(bis, "7");
  // Return alone normalises the field, turning 7 into 7.0.
  QTest::keyClick(bis, Qt::Key_Return);
  EXPECT_EQ(bis->text(), "7.0");
}

// Texts given to the dialog read as typed until their field is passed, typed into or not.
TEST(BereichOhneErkennungDlg, LeavingAnUntouchedStationFieldNormalisesIt) {
  CBereichOhneErkennungDlg dialog({"12,34", "20", "a_b", false, false, true});
  QLineEdit* von = Control<QLineEdit>(dialog, "IDC_VON");
  FocusField(dialog, von);
  Control<QLineEdit>(dialog, "IDC_BIS")->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(von->text(), "12.3");
  // The other fields also show normalised text here, 20 as 20.0 and a_b as a-b, though only the
  // from field was left.
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_BIS")->text(), "20.0");
  EXPECT_EQ(Control<QPlainTextEdit>(dialog, "IDC_BEMERKUNG")->toPlainText(), "a-b");
}

TEST(BereichOhneErkennungDlg, DestroyedWhileAnEditedStationHasTheFocusItDoesNotCrash) {
  // Each field gets its own heap dialog, because the test destroys the dialog while that field has
  // focus and typed text; the check is that nothing crashes.
  for (const char* name : {"IDC_VON", "IDC_BIS"}) {
    auto* dialog = new CBereichOhneErkennungDlg({"10.0", "20.0", "", false, false, true});
    DestroyWhileTyping(dialog, Control<QLineEdit>(*dialog, name));
  }
}

TEST(BereichOhneErkennungDlg, TheDeleteTickTurnsOkIntoDeleteAndBackAgain) {
  CBereichOhneErkennungDlg dialog({"10.0", "20.0", "", false, false, true});
  auto* tick = Control<QCheckBox>(dialog, "IDC_LOESCHEN");
  auto* ok = Control<QPushButton>(dialog, "IDOK");
  // The click lands 2 pixels from the left at mid height, on the tick box itself rather than its
  // label.
  QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(2, tick->height() / 2));
  EXPECT_EQ(ok->text(), "Löschen");
  EXPECT_FALSE(Control<QLineEdit>(dialog, "IDC_VON")->isEnabled());
  EXPECT_FALSE(Control<QPlainTextEdit>(dialog, "IDC_BEMERKUNG")->isEnabled());
  // Unticking restores the OK text and enables the fields again.
  QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(2, tick->height() / 2));
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_TRUE(Control<QLineEdit>(dialog, "IDC_BIS")->isEnabled());
  // Ticked a third time, OK now deletes, and the result flags the range for deletion.
  QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(2, tick->height() / 2));
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(dialog.Werte().loeschen);
}

// The stored remark loses every '#': the field takes none, typed, pasted or brought back by
// undo, and its tooltip says why.
TEST(BereichOhneErkennungDlg, TheRemarkTakesNoHash) {
  CBereichOhneErkennungDlg dialog({"10.0", "20.0", "", false, true, true});
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  auto* edit = Control<QPlainTextEdit>(dialog, "IDC_BEMERKUNG");
  edit->setFocus();
  // Typing the hash key inserts nothing, so the text is left without it.
  QTest::keyClicks(edit, "Schacht #3");
  EXPECT_EQ(edit->toPlainText(), "Schacht 3");
  edit->insertPlainText("#");
  EXPECT_EQ(edit->toPlainText(), "Schacht 3");
  // Undo must not bring a '#' back either. Only the absence of '#' is checked, not the exact text
  // after undo.
  edit->undo();
  EXPECT_FALSE(edit->toPlainText().contains('#')) << edit->toPlainText().toStdString();
  edit->redo();
  EXPECT_EQ(edit->toPlainText(), "Schacht 3");
  EXPECT_TRUE(edit->toolTip().contains("\"#\""));
  QTest::mouseClick(Control<QPushButton>(dialog, "IDOK"), Qt::LeftButton);
  const QString bemerkung = dialog.Werte().bemerkung;
  EXPECT_EQ(bemerkung, "Schacht 3");
  // The accepted remark must survive the app's escape and unescape round trip unchanged.
  EXPECT_EQ(UnescapeText(EscapeText(bemerkung)), bemerkung) << "the stored form gives back what was shown";
}

namespace {

// The lines as the edit itself lays them out on screen, asked of its own document layout.
QStringList LinesOnScreen(const QPlainTextEdit& edit) {
  QStringList lines;
  QTextDocument& document = *edit.document();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    document.documentLayout()->blockBoundingRect(block);  // lays the block out if it is not yet
    const QTextLayout& layout = *block.layout();
    // Each laid-out line is cut from the block's text by its start and length, so a wrapped line
    // gives separate entries.
    for (int i = 0; i < layout.lineCount(); ++i)
      lines.append(block.text().mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength()));
  }
  return lines;
}

}  // namespace

TEST(BereichOhneErkennungDlg, ALongLineThatWrapsIsStoredAsTheLinesShown) {
  CBereichOhneErkennungDlg dialog({"10.0", "20.0", "", false, true, true});
  auto* edit = Control<QPlainTextEdit>(dialog, "IDC_BEMERKUNG");
  // A fixed 160-pixel width makes the 30 words wrap into more than two lines.
  edit->setFixedWidth(160);
  dialog.show();
  QString words;
  for (int i = 0; i < 30; ++i) words += QStringLiteral("Wort%1 ").arg(i);
  edit->setPlainText(words.trimmed());
  // Lets the shown dialog finish its layout before the lines are read.
  QCoreApplication::processEvents();
  const QStringList onScreen = LinesOnScreen(*edit);
  ASSERT_GT(onScreen.size(), 2);
  // ShownRemarkLines must match the wrapped lines exactly, so the stored remark keeps the breaks
  // the user saw.
  EXPECT_EQ(dialog.ShownRemarkLines(), onScreen);
  QTest::mouseClick(Control<QPushButton>(dialog, "IDOK"), Qt::LeftButton);
  // Each wrapped line becomes one {{CRLF}}-separated part of the stored remark.
  EXPECT_EQ(dialog.Werte().bemerkung, onScreen.join("{{CRLF}}"));
}
