// The list dialogs of free texts, range texts and measurement comments: what each shows, how
// its rows page, and what it writes back at OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

#include "FocusedField.h"
#include "app/ui/ColorSwatch.h"
#include "evaluation/ui/BereichsTexteDlg.h"
#include "evaluation/ui/FreieTextDlg.h"
#include "evaluation/ui/SternTextDlg.h"

namespace {

// Gives each of the kTextgruppen groups its own colour (group 0 gets 0x100, group 4 gets 0x500),
// so a swatch's colour shows which group it draws.
EINSTELLUNGEN Farben() {
  EINSTELLUNGEN einstellungen;
  for (int gruppe = 0; gruppe < kTextgruppen; ++gruppe)
    einstellungen.TextFarbe[gruppe] = 0x100 * (gruppe + 1);
  return einstellungen;
}

// Record k sits at station k*10 decimetres with text "T<k>" and a group cycling through the colour
// table, so a row's text tells which record it shows after paging.
QList<TEXTDATEN> FreieTexte(int count) {
  QList<TEXTDATEN> list;
  for (int k = 0; k < count; ++k) list.append({k * 10, 0, QStringLiteral("T%1").arg(k), k % kTextgruppen});
  return list;
}

// Looks a field up by its object name, the column joined to the row with an underscore, e.g.
// "station_0". The row is a row of the visible page, not a record index. EXPECT_NE only records a
// failure, so the test goes on.
QLineEdit* Field(const QDialog& dialog, const QString& name, int row) {
  auto* field = dialog.findChild<QLineEdit*>(name + u'_' + QString::number(row));
  EXPECT_NE(field, nullptr) << name.toStdString() << row;
  return field;
}

// Looks up the group combo of a page row by the name "gruppe_<row>"; it gives null without a
// failure when the combo is not there.
QComboBox* Combo(const QDialog& dialog, int row) {
  return dialog.findChild<QComboBox*>(QStringLiteral("gruppe_%1").arg(row));
}

// Looks up the colour swatch of a page row by the name "farbe_<row>".
ColorSwatch* Swatch(const QDialog& dialog, int row) {
  return dialog.findChild<ColorSwatch*>(QStringLiteral("farbe_%1").arg(row));
}

// The ASSERT inside this void helper leaves only the helper, so the calling test goes on after a
// missing button.
void Click(const QDialog& dialog, const char* button) {
  auto* found = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
  ASSERT_NE(found, nullptr) << button;
  found->click();
}

// Types into a field and leaves it, as the user does with Tab.
void TypeAndLeave(QLineEdit* field, const QString& text) {
  // setText alone does not emit editingFinished, so the signal is sent by hand. This runs the
  // dialog's reformatting of the field as losing focus would.
  field->setText(text);
  emit field->editingFinished();
}

// Every test gets a fresh copy of the colour settings built by Farben.
class TextListenDlgTest : public ::testing::Test {
 protected:
  EINSTELLUNGEN einstellungen = Farben();
};

}  // namespace

// The station 1000 dm shows as "100.0" m. The measuring-run column adds the offset 12.0, giving
// "112.0". Tab moves along a row, then on to the next row.
TEST_F(TextListenDlgTest, FreeTextsShowBothStationsAndWriteBackTheEditsAtOk) {
  const QList<TEXTDATEN> list = {{1000, 0, "eins", 0}, {1200, 0, "zwei", 2}, {1500, 0, "drei", 4}};
  CFreieTextDlg dialog(list, 12.0, einstellungen);
  EXPECT_EQ(dialog.windowTitle(), "Freie Texte bearbeiten");
  EXPECT_EQ(Field(dialog, "station", 0)->text(), "100.0");
  EXPECT_EQ(Field(dialog, "messfahrt", 0)->text(), "112.0");
  EXPECT_TRUE(Field(dialog, "messfahrt", 0)->isReadOnly());
  EXPECT_EQ(Field(dialog, "text", 1)->text(), "zwei");
  EXPECT_EQ(Combo(dialog, 1)->currentIndex(), 2);
  EXPECT_EQ(Field(dialog, "messfahrt", 0)->nextInFocusChain(), Combo(dialog, 0)) << "Tab goes along the row";
  EXPECT_EQ(Combo(dialog, 0)->nextInFocusChain(), Field(dialog, "text", 0));
  EXPECT_EQ(Field(dialog, "text", 0)->nextInFocusChain(), Field(dialog, "station", 1));

  // The surrounding blanks are trimmed and the semicolon is read as a decimal point. 50.25 keeps
  // one decimal as "50.2", and the run column becomes 50.2 + 12.0 = 62.2. At OK this is stored as
  // 502 dm.
  TypeAndLeave(Field(dialog, "station", 0), " 50;25 ");
  EXPECT_EQ(Field(dialog, "station", 0)->text(), "50.2") << "one decimal; the rest of the text is cut";
  EXPECT_EQ(Field(dialog, "messfahrt", 0)->text(), "62.2");
  // The text is trimmed at OK. Emptying row 1's station drops that record, while emptying row 2's
  // text keeps its record.
  Field(dialog, "text", 0)->setText("  neu  ");
  Field(dialog, "station", 1)->setText("");
  Field(dialog, "text", 2)->setText("");
  Combo(dialog, 2)->setCurrentIndex(5);
  // Nothing reaches Liste() before accept; the edits are read from the fields here.
  dialog.accept();

  // Record 1 is dropped, so result[1] is the former third record at 1500 dm.
  const QList<TEXTDATEN> result = dialog.Liste();
  ASSERT_EQ(result.size(), 2) << "the record whose station was emptied is gone";
  EXPECT_EQ(result[0].station, 502);
  EXPECT_EQ(result[0].text, "neu");
  EXPECT_EQ(result[0].gruppe, 0);
  EXPECT_EQ(result[1].station, 1500);
  EXPECT_EQ(result[1].text, "") << "an emptied text keeps its record";
  EXPECT_EQ(result[1].gruppe, 5);
}

// Enter in a station field presses OK without leaving the field.
TEST_F(TextListenDlgTest, AStationWithADecimalCommaConfirmedWithEnterIsReadAsTyped) {
  // No editingFinished is sent here, so accept itself must read "12,5" with its comma as 12.5 m,
  // stored as 125 dm.
  CFreieTextDlg freie({{1000, 0, "a", 0}}, 0.0, einstellungen);
  Field(freie, "station", 0)->setText("12,5");
  freie.accept();
  ASSERT_EQ(freie.Liste().size(), 1);
  EXPECT_EQ(freie.Liste()[0].station, 125);

  CBereichsTexteDlg bereiche({{100, 200, "b", 0}}, 0.0, einstellungen);
  Field(bereiche, "von", 0)->setText("12,5");
  // The colon is also read as a decimal point. 20.75 is rounded to 20.8 m, which is stored as 208
  // dm.
  Field(bereiche, "bis", 0)->setText("20:75");
  bereiche.accept();
  ASSERT_EQ(bereiche.Liste().size(), 1);
  EXPECT_EQ(bereiche.Liste()[0].von, 125);
  EXPECT_EQ(bereiche.Liste()[0].bis, 208) << "rounded to one decimal, as leaving the field does";
}

// After reject, Liste() still gives the list the dialog was built with. The typed text and the
// emptied station are not in it.
TEST_F(TextListenDlgTest, CancelGivesNothingBack) {
  const QList<TEXTDATEN> list = FreieTexte(3);
  CFreieTextDlg dialog(list, 0.0, einstellungen);
  Field(dialog, "text", 0)->setText("verworfen");
  Field(dialog, "station", 1)->setText("");
  dialog.reject();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.Liste().size(), 3);
  EXPECT_EQ(dialog.Liste()[0].text, "T0") << "what the caller would write back is its own list";
}

// With an offset of 2.5, from 100 dm shows as "10.0" and its run column as "12.5". To 300 dm shows
// as "30.0" and as "32.5".
TEST_F(TextListenDlgTest, RangeTextsDeriveTheMeasuringRunColumnsAndKeepTheirEndsAsEdited) {
  const QList<BEREICHSTEXTDATEN> list = {{100, 300, "a", 1}, {500, 700, "b", 0}, {900, 950, "c", 0}};
  CBereichsTexteDlg dialog(list, 2.5, einstellungen);
  EXPECT_EQ(dialog.windowTitle(), "Bereichstexte bearbeiten");
  const std::pair<const char*, const char*> headings[] = {{"kopf_0", "Station [m] nach Anpassung"},
                                                          {"kopf_2", "Station [m] lt. Messfahrt"},
                                                          {"unterkopf_0", "von"},
                                                          {"unterkopf_3", "bis"},
                                                          {"kopf_darstellung", "Textdarstellung"},
                                                          {"kopf_6", "Bereichstext"}};
  for (const auto& [name, text] : headings) {
    auto* label = dialog.findChild<QLabel*>(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->text(), text) << name;
  }
  EXPECT_EQ(Field(dialog, "von", 0)->text(), "10.0");
  EXPECT_EQ(Field(dialog, "bis", 0)->text(), "30.0");
  EXPECT_EQ(Field(dialog, "messfahrtVon", 0)->text(), "12.5");
  EXPECT_EQ(Field(dialog, "messfahrtBis", 0)->text(), "32.5");
  EXPECT_TRUE(Field(dialog, "messfahrtBis", 0)->isReadOnly());

  // "40,0" is normalised to "40.0", and its run column to 40.0 + 2.5 = 42.5.
  TypeAndLeave(Field(dialog, "von", 0), "40,0");
  EXPECT_EQ(Field(dialog, "von", 0)->text(), "40.0");
  EXPECT_EQ(Field(dialog, "messfahrtVon", 0)->text(), "42.5");
  // A blank to station drops record 1. A from beyond the to, 400 over 300, is kept as typed and
  // not swapped.
  Field(dialog, "bis", 1)->setText(" ");
  Field(dialog, "text", 2)->setText(" c2 ");
  dialog.accept();

  const QList<BEREICHSTEXTDATEN> result = dialog.Liste();
  ASSERT_EQ(result.size(), 2);
  EXPECT_EQ(result[0].von, 400) << "from beyond to on a rising run is kept";
  EXPECT_EQ(result[0].bis, 300);
  EXPECT_EQ(result[0].gruppe, 1);
  EXPECT_EQ(result[1].von, 900);
  EXPECT_EQ(result[1].text, "c2");
}

// Both station columns of a comment are read-only. Station 100 dm shows as "10.0" and the source
// station 107 dm as "10.7". Only the text and the group are written back.
TEST_F(TextListenDlgTest, CommentsTakeOnlyTextAndGroupAlsoFromPagesNoLongerShown) {
  QList<TEXTDATEN> list;
  for (int k = 0; k < 20; ++k) list.append({k * 100, k * 100 + 7, QStringLiteral("K%1").arg(k), 0});
  CSternTextDlg dialog(list, einstellungen);
  EXPECT_EQ(dialog.windowTitle(), "Messungskommentare bearbeiten [m]");
  EXPECT_EQ(Field(dialog, "station", 1)->text(), "10.0");
  EXPECT_EQ(Field(dialog, "messfahrt", 1)->text(), "10.7");
  EXPECT_TRUE(Field(dialog, "station", 1)->isReadOnly());
  EXPECT_TRUE(Field(dialog, "messfahrt", 1)->isReadOnly());

  Field(dialog, "text", 0)->setText("");
  // Going to the last page must keep the text emptied on the first page.
  Click(dialog, "IDC_LETZTE");
  // With 20 records, IDC_LETZTE puts record 19 in row 17. So the last page starts at record 20 -
  // kZeilen.
  EXPECT_EQ(Field(dialog, "text", 17)->text(), "K19");
  Combo(dialog, 17)->setCurrentIndex(3);
  Field(dialog, "text", 17)->setText(" letzte ");
  // The group and text edited on the last page must survive the return to the first page before
  // OK.
  Click(dialog, "IDC_ERSTE");
  dialog.accept();

  const QList<TEXTDATEN> result = dialog.Liste();
  ASSERT_EQ(result.size(), 20);
  EXPECT_EQ(result[0].text, "");
  EXPECT_EQ(result[19].text, "letzte");
  EXPECT_EQ(result[19].gruppe, 3);
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(result[k].station, k * 100);
    EXPECT_EQ(result[k].ausgangsstation, k * 100 + 7);
  }
}

// Five records fill only the first five rows. The rows below are disabled and their swatches
// hidden, and all the paging buttons are hidden.
TEST_F(TextListenDlgTest, AShortListDisablesTheRowsBelowItAndHidesThePaging) {
  CFreieTextDlg dialog(FreieTexte(5), 0.0, einstellungen);
  for (int row = 0; row < CxxTexteDlg::kZeilen; ++row) {
    const bool used = row < 5;
    EXPECT_EQ(Field(dialog, "station", row)->isEnabled(), used) << row;
    EXPECT_EQ(Field(dialog, "text", row)->isEnabled(), used) << row;
    EXPECT_EQ(Combo(dialog, row)->isEnabled(), used) << row;
    EXPECT_EQ(Swatch(dialog, row)->isVisibleTo(&dialog), used) << row;
  }
  for (const char* button : {"IDC_ERSTE", "IDC_SEITE_HOCH", "IDC_ZEILE_HOCH", "IDC_ZEILE_RUNTER",
                             "IDC_SEITE_RUNTER", "IDC_LETZTE"}) {
    EXPECT_FALSE(dialog.findChild<QPushButton*>(button)->isVisibleTo(&dialog)) << button;
  }
  // 19 records do not fit on one page, so the paging buttons show.
  CFreieTextDlg voll(FreieTexte(19), 0.0, einstellungen);
  EXPECT_TRUE(voll.findChild<QPushButton*>("IDC_LETZTE")->isVisibleTo(&voll));
}

// Group 7 lies outside the colour table. The combo shows no choice (index -1), the swatch takes
// group 0's colour, and -1 is written back at OK.
TEST_F(TextListenDlgTest, TheSwatchFollowsTheGroupAndAGroupOutsideTheTableIsWrittenBackAsNone) {
  QList<TEXTDATEN> list = FreieTexte(2);
  list[1].gruppe = 7;
  CFreieTextDlg dialog(list, 0.0, einstellungen);
  EXPECT_EQ(Swatch(dialog, 0)->Color(), einstellungen.TextFarbe[0]);
  EXPECT_EQ(Combo(dialog, 1)->currentIndex(), -1);
  EXPECT_EQ(Swatch(dialog, 1)->Color(), einstellungen.TextFarbe[0]) << "no group draws in group 0's colour";
  Combo(dialog, 0)->setCurrentIndex(4);
  EXPECT_EQ(Swatch(dialog, 0)->Color(), einstellungen.TextFarbe[4]);
  dialog.accept();
  EXPECT_EQ(dialog.Liste()[0].gruppe, 4);
  EXPECT_EQ(dialog.Liste()[1].gruppe, -1);
}

// IDC_ZEILE_RUNTER scrolls by one record, so row 0 shows T1. IDC_SEITE_HOCH then goes back to
// record 0, where the text, group and swatch edited before scrolling come back.
TEST_F(TextListenDlgTest, PagingKeepsTheEditsOfEveryPage) {
  CFreieTextDlg dialog(FreieTexte(19), 0.0, einstellungen);
  Field(dialog, "text", 0)->setText("oben");
  Combo(dialog, 0)->setCurrentIndex(5);
  Click(dialog, "IDC_ZEILE_RUNTER");
  EXPECT_EQ(Field(dialog, "text", 0)->text(), "T1");
  EXPECT_EQ(Field(dialog, "text", 17)->text(), "T18");
  Click(dialog, "IDC_SEITE_HOCH");
  EXPECT_EQ(Field(dialog, "text", 0)->text(), "oben");
  EXPECT_EQ(Combo(dialog, 0)->currentIndex(), 5);
  EXPECT_EQ(Swatch(dialog, 0)->Color(), einstellungen.TextFarbe[5]);
}

// Lists of any length: every record can be reached, edited and written back, none is lost.
TEST_F(TextListenDlgTest, ListsLongerThanAnyFixedBufferPageAndWriteBackWhole) {
  // With 3000 records, IDC_LETZTE puts the first row at record 3000 - kZeilen. Row 17 holds record
  // 2999 and row 16 record 2998.
  constexpr int kCount = 3000;
  CFreieTextDlg dialog(FreieTexte(kCount), 0.0, einstellungen);
  Click(dialog, "IDC_LETZTE");
  EXPECT_EQ(dialog.Pager().First(), kCount - CxxTexteDlg::kZeilen);
  EXPECT_EQ(Field(dialog, "text", 17)->text(), "T2999");
  Field(dialog, "text", 17)->setText("ende");
  // Typed on record 2998, "1,5" is stored as 15 dm. It must survive the page-up before OK.
  TypeAndLeave(Field(dialog, "station", 16), "1,5");
  Click(dialog, "IDC_SEITE_HOCH");
  dialog.accept();

  const QList<TEXTDATEN> result = dialog.Liste();
  ASSERT_EQ(result.size(), kCount);
  EXPECT_EQ(result[kCount - 1].text, "ende");
  EXPECT_EQ(result[kCount - 2].station, 15);
  // An untouched record far from both visited pages keeps its text and its station 2500*10 dm.
  EXPECT_EQ(result[2500].text, "T2500");
  EXPECT_EQ(result[2500].station, 25000);

  // The comments dialog must also page to the end of a list of this length and write it back
  // whole.
  QList<TEXTDATEN> comments = FreieTexte(kCount);
  CSternTextDlg sterne(comments, einstellungen);
  Click(sterne, "IDC_LETZTE");
  Field(sterne, "text", 17)->setText("ende");
  sterne.accept();
  ASSERT_EQ(sterne.Liste().size(), kCount);
  EXPECT_EQ(sterne.Liste()[kCount - 1].text, "ende");
}

// A wheel turn either way over a combo that has no focus must leave both its group and the page as
// they were.
TEST_F(TextListenDlgTest, TheWheelOverAGroupWithoutFocusChangesNothing) {
  CFreieTextDlg dialog(FreieTexte(19), 0.0, einstellungen);
  QComboBox* combo = Combo(dialog, 3);
  ASSERT_FALSE(combo->hasFocus());
  const int before = combo->currentIndex();
  for (const int delta : {120, -120}) {
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentIndex(), before) << delta;
  }
  EXPECT_EQ(dialog.Pager().First(), 0) << "the wheel does not page either";
}

// Nothing a user types splits a stored list: separators stay text, line breaks go.
TEST_F(TextListenDlgTest, TypedSeparatorsStayInTheTextOnOneLine) {
  // The '_', '¿', brackets, '|' and '<1>' stay in the text, while the CR and LF are removed.
  CBereichsTexteDlg dialog({{0, 10, "x", 0}}, 0.0, einstellungen);
  Field(dialog, "text", 0)->setText(QStringLiteral("a_b¿c[d]e|f<1>\r\ng"));
  // "km 3" starts with no number, so it is stored as 0. By contrast, "12 m" is read as 12 in
  // TextListenWerteTest.
  Field(dialog, "von", 0)->setText("km 3");
  dialog.accept();
  ASSERT_EQ(dialog.Liste().size(), 1);
  EXPECT_EQ(dialog.Liste()[0].text, QStringLiteral("a_b¿c[d]e|f<1>g"));
  EXPECT_EQ(dialog.Liste()[0].von, 0) << "a station that is not a number reads as 0";
}

// The stored lists lose every '#': the text fields take none, and their tooltip says why.
TEST_F(TextListenDlgTest, TheTextFieldsTakeNoHash) {
  // Each of the three dialogs drops '#' typed key by key as well as '#' inserted at once. The
  // tooltip of each text field names the character.
  CFreieTextDlg freie(FreieTexte(1), 0.0, einstellungen);
  CBereichsTexteDlg bereiche({{0, 10, "x", 0}}, 0.0, einstellungen);
  CSternTextDlg stern({{10, 10, "k", 0}}, einstellungen);
  for (QDialog* dialog : std::initializer_list<QDialog*>{&freie, &bereiche, &stern}) {
    QLineEdit* text = Field(*dialog, "text", 0);
    text->clear();
    QTest::keyClicks(text, "Schacht #3");
    text->insert("#");
    EXPECT_EQ(text->text(), "Schacht 3") << dialog->windowTitle().toStdString();
    EXPECT_TRUE(text->toolTip().contains("\"#\"")) << dialog->windowTitle().toStdString();
    dialog->accept();
  }
  EXPECT_EQ(freie.Liste()[0].text, "Schacht 3");
  EXPECT_EQ(bereiche.Liste()[0].text, "Schacht 3");
  EXPECT_EQ(stern.Liste()[0].text, "Schacht 3");
}

// Each case builds a dialog on the heap. DestroyWhileTyping is then given that dialog and the
// station field to type into.
TEST_F(TextListenDlgTest, ADialogDestroyedWhileAnEditedStationHasTheFocusDoesNotCrash) {
  struct Case {
    const char* field;
    std::function<QDialog*()> make;
  };
  // The lambdas capture this so that they can pass the fixture's colour settings.
  const Case cases[] = {
      {"station", [this] { return new CFreieTextDlg(FreieTexte(3), 0.0, einstellungen); }},
      {"von",
       [this] {
         return new CBereichsTexteDlg({{0, 10, "x", 0}}, 0.0, einstellungen);
       }},
      {"bis",
       [this] {
         return new CBereichsTexteDlg({{0, 10, "x", 0}}, 0.0, einstellungen);
       }},
  };
  for (const Case& c : cases) {
    QDialog* dialog = c.make();
    DestroyWhileTyping(dialog, Field(*dialog, c.field, 0));
  }
}
