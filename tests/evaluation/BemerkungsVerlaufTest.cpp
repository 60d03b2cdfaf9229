// The remark history of the exceedance editor, and the editor itself.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "MemoryProfileStore.h"
#include "TestSupport.h"
#include "evaluation/BemerkungsVerlauf.h"
#include "evaluation/ui/UeberschreitungBearbeitenDlg.h"

namespace {

// Separator between history entries in the stored profile string; Joined builds stored histories
// from lists with it.
const QString kSep = W("\xBF");

QString Joined(const QStringList& entries) {
  return entries.join(kSep);
}

TEST(BemerkungsVerlauf, ReadingStopsAtTheFirstEmptyEntryAndAfterTen) {
  // An empty stored string reads as one empty entry, not as an empty list.
  EXPECT_EQ(BemerkungsVerlauf::Lesen(""), QStringList{""});
  EXPECT_EQ(BemerkungsVerlauf::Lesen(Joined({"a", "b"})), (QStringList{"a", "b"}));
  EXPECT_EQ(BemerkungsVerlauf::Lesen(Joined({"a", "", "c"})), QStringList{"a"});
  QStringList many;
  // 5000 entries show that reading is capped however long the stored text is: only entries 0 to 9
  // come back.
  for (int i = 0; i < 5000; ++i) many << QString::number(i);
  const QStringList read = BemerkungsVerlauf::Lesen(Joined(many));
  ASSERT_EQ(read.size(), 10);
  EXPECT_EQ(read.last(), "9");
}

// One call of Schritt: the current position (-1 before any step), the direction, the history size,
// and the position expected next.
struct StepCase {
  int position;
  bool vorwaerts;
  int count;
  int expected;
};

TEST(BemerkungsVerlauf, SteppingStartsAtTheNewestAndWrapsAround) {
  // Traced: from -1 either direction lands on 0, the newest entry. Forwards from 2 of 3 wraps to
  // 0, and backwards from 0 wraps to 2. With one entry, forwards stays at 0. With zero entries the
  // result is 0 even from position 5.
  const StepCase cases[] = {
      {-1, true, 3, 0}, {-1, false, 3, 0}, {0, true, 3, 1}, {2, true, 3, 0},
      {0, false, 3, 2}, {2, false, 3, 1},  {0, true, 1, 0}, {5, true, 0, 0},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(BemerkungsVerlauf::Schritt(c.position, c.vorwaerts, c.count), c.expected)
        << c.position << " " << c.vorwaerts << " " << c.count;
  }
}

struct WriteCase {
  const char* neu;
  QStringList alt;
  QStringList expected;
};

TEST(BemerkungsVerlauf, TheNewRemarkGoesFirstOnceAndTheListKeepsTen) {
  QStringList ten;
  for (int i = 0; i < 10; ++i) ten << QString("r%1").arg(i);
  QStringList expectedAfterNew{"neu"};
  expectedAfterNew << ten.mid(0, 9);
  // A new remark moves to the front and an equal older entry is dropped, as "r5" leaves its old
  // slot. An empty remark leaves the list as it was, and a lone old empty entry is replaced. When
  // the list is full, the oldest entry "r9" falls off. Comparison is case-sensitive.
  const WriteCase cases[] = {
      {"a", {""}, {"a"}},
      {"b", {"a", "b", "c"}, {"b", "a", "c"}},
      {"", {"a", "b"}, {"a", "b"}},
      {"neu", ten, expectedAfterNew},
      {"r5", ten, QStringList{"r5", "r0", "r1", "r2", "r3", "r4", "r6", "r7", "r8", "r9"}},
      {"B", {"b"}, {"B", "b"}},  // case counts
  };
  for (const WriteCase& c : cases) {
    EXPECT_EQ(BemerkungsVerlauf::Schreiben(c.neu, c.alt), Joined(c.expected)) << c.neu;
  }
}

struct LinesCase {
  QStringList lines;
  QString expected;
};

TEST(BemerkungsVerlauf, ATypedRemarkCannotSplitOrEndItsStoredForms) {
  // AusZeilen joins lines with {{CRLF}} and drops leading and trailing empty lines. It trims each
  // line, turns the separator into '?' and square brackets into round ones, and cuts a
  // 300-character line to 254. '|' and '>>>' pass through unchanged.
  const LinesCase cases[] = {
      {{"zwei", "Zeilen"}, "zwei{{CRLF}}Zeilen"},
      {{"", "  mitte  ", ""}, "mitte"},
      {{"   ", ""}, ""},
      {{W("a\xBF"
          "b")},
       "a?b"},
      {{"[x]"}, "(x)"},
      {{"a|b>>>"}, "a|b>>>"},  // the report line escapes its own separators
      {{QString(300, u'x')}, QString(254, u'x')},
  };
  for (const LinesCase& c : cases) EXPECT_EQ(BemerkungsVerlauf::AusZeilen(c.lines), c.expected);
}

// Every dialog of a test shares the fixture's profile, so history written by one accept is what
// the step buttons of a later dialog read.
class UeberschreitungBearbeitenDlgTest : public ::testing::Test {
 protected:
  std::unique_ptr<CUeberschreitungBearbeitenDlg> MakeDialog(const QString& remark, bool druck = false) {
    auto dialog = std::make_unique<CUeberschreitungBearbeitenDlg>("123.4", remark, druck, profile);
    dialog->resize(500, 300);
    return dialog;
  }
  QPlainTextEdit* Edit(CUeberschreitungBearbeitenDlg& dialog) {
    return dialog.findChild<QPlainTextEdit*>("IDC_BEMERKUNG");
  }
  QString History() const { return profile.GetString("Sonstiges", "recentUeberschBemerk", ""); }

  MemoryProfileStore profile;
};

TEST_F(UeberschreitungBearbeitenDlgTest, AStoredRemarkShowsInLinesAndComesBackUnchanged) {
  // The stored {{CRLF}} marker shows as a line break in the edit and turns back into the marker on
  // accept. The accepted remark then becomes the only history entry.
  auto dialog = MakeDialog("zwei{{CRLF}}Worte", true);
  EXPECT_EQ(dialog->findChild<QLineEdit*>("IDC_STATION")->text(), "123.4");
  EXPECT_EQ(Edit(*dialog)->toPlainText(), "zwei\nWorte");
  EXPECT_TRUE(dialog->findChild<QCheckBox*>("IDC_DRUCK")->isChecked());
  dialog->accept();
  EXPECT_EQ(dialog->Bemerkung(), "zwei{{CRLF}}Worte");
  EXPECT_TRUE(dialog->DruckImDiagramm());
  EXPECT_EQ(History(), "zwei{{CRLF}}Worte");
}

TEST_F(UeberschreitungBearbeitenDlgTest, SeparatorsTypedIntoTheRemarkStayInsideIt) {
  profile.WriteString("Sonstiges", "recentUeberschBemerk", "alt");
  auto dialog = MakeDialog("");
  // The typed text brings blanks at both ends, trailing empty lines, the separator and brackets.
  // Accept trims them and replaces the separator and brackets, so the history holds exactly two
  // entries.
  Edit(*dialog)->setPlainText(W("  Riss \xBF [links]  \n\n"));
  dialog->findChild<QCheckBox*>("IDC_DRUCK")->setChecked(true);
  dialog->accept();
  EXPECT_EQ(dialog->Bemerkung(), "Riss ? (links)");
  EXPECT_TRUE(dialog->DruckImDiagramm());
  EXPECT_EQ(History(), "Riss ? (links)" + kSep + "alt");
}

TEST_F(UeberschreitungBearbeitenDlgTest, StepButtonsBringBackTheLastRemarks) {
  // History entries are newest first, and an entry with {{CRLF}} is shown with line breaks.
  profile.WriteString("Sonstiges", "recentUeberschBemerk", Joined({"neu{{CRLF}}ste", "mittel", "alt"}));
  auto dialog = MakeDialog("eigene");
  // From the start position -1, the first RAUF shows entry 0. The second RAUF steps backwards and
  // wraps to entry 2, and RUNTER steps forwards and wraps back to entry 0.
  dialog->findChild<QPushButton*>("IDC_RAUF")->click();
  EXPECT_EQ(Edit(*dialog)->toPlainText(), "neu\nste");
  dialog->findChild<QPushButton*>("IDC_RAUF")->click();
  EXPECT_EQ(Edit(*dialog)->toPlainText(), "alt");
  dialog->findChild<QPushButton*>("IDC_RUNTER")->click();
  EXPECT_EQ(Edit(*dialog)->toPlainText(), "neu\nste");
  // A second dialog starts again at -1, so RUNTER also first shows the newest entry.
  auto second = MakeDialog("eigene");
  second->findChild<QPushButton*>("IDC_RUNTER")->click();
  EXPECT_EQ(Edit(*second)->toPlainText(), "neu\nste");
}

TEST_F(UeberschreitungBearbeitenDlgTest, WithoutHistoryTheStepsShowNothingAndCancelStoresNothing) {
  auto dialog = MakeDialog("eigene");
  // With an empty history a step leaves the edit's text untouched.
  dialog->findChild<QPushButton*>("IDC_RAUF")->click();
  EXPECT_EQ(Edit(*dialog)->toPlainText(), "eigene");
  Edit(*dialog)->setPlainText("anders");
  dialog->reject();
  // Reject keeps the remark the dialog was given, and nothing at all is written to the profile.
  EXPECT_EQ(dialog->Bemerkung(), "eigene");
  EXPECT_TRUE(profile.Values().isEmpty());
}

TEST_F(UeberschreitungBearbeitenDlgTest, AnAllBlankRemarkBecomesEmptyAndKeepsTheOldEntries) {
  profile.WriteString("Sonstiges", "recentUeberschBemerk", Joined({"a", "b"}));
  auto dialog = MakeDialog("weg");
  // The text holds only blanks and line breaks, so the remark becomes empty and, as with Schreiben
  // on an empty remark, the history stays as it was.
  Edit(*dialog)->setPlainText("   \n  ");
  dialog->accept();
  EXPECT_EQ(dialog->Bemerkung(), "");
  EXPECT_EQ(History(), Joined({"a", "b"}));
}

}  // namespace
