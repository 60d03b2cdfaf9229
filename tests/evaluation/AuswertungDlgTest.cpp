// The evaluation dialog as the user works it: F7, double-clicks, closing and its look.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include "MemoryProfileStore.h"
#include "TestSupport.h"
#include "evaluation/ui/AuswertungDlg.h"
#include "run/UeberschreitungsListe.h"

namespace {

// Separator inside a stored remark: the remark text comes first, then further fields, as in
// 'erste', separator, '1' set up by the fixture.
const QString kSep = W("\xBF");

// Section lookup handed to the dialog: stations from 1000 up fall in section 2, lower ones in
// section 1, each 350 wide; the rows show a separator after each section's last exceedance.
void FindBy100m(int station, int& nummer, int& breite) {
  nummer = station >= 1000 ? 2 : 1;
  breite = 350;
}

class AuswertungDlgTest : public ::testing::Test {
 protected:
  AuswertungDlgTest() {
    // Exceedances at 100, 200 and 1200; the last argument is false only for 200, the row the look
    // test expects drawn as not considered.
    for (int station : {100, 200, 1200}) list.Add(station, 50, 1, 60.0, -999, station != 200);
    list.SetBemerkung("100", "erste" + kSep + "1");
    ranges.append({150, 160, "Baustelle"});
  }

  // Rows: E100 B0 E200 - E1200 -
  std::unique_ptr<CAuswertungDlg> MakeDialog() {
    auto dialog = std::make_unique<CAuswertungDlg>(list, ranges, FindBy100m, profile);
    // Counts calls of the save callback, which the F7 key test expects exactly once.
    dialog->SetSpeichern([this] { ++saves; });
    // Records which range index was edited and either deletes that range or moves its start to 140
    // with remark 'neu', reporting success either way.
    dialog->SetBereichEditor([this](int index) {
      rangeEdits.push_back(index);
      if (deleteRange) {
        ranges.removeAt(index);
      } else {
        ranges[index].von = 140;
        ranges[index].bemerkung = "neu";
      }
      return true;
    });
    // Records the station text it was opened for; a null typed text acts as cancel and returns
    // false, otherwise it supplies the remark and sets the print flag.
    dialog->SetUeberschreitungEditor([this](const QString& station, QString& bemerkung, bool& druck) {
      editorStations << station;
      if (typed.isNull()) return false;
      bemerkung = typed;
      druck = true;
      return true;
    });
    return dialog;
  }

  QString Remark(const char* key) const { return list.GetBemerkung(key); }
  // Reads the considered flag of the list's i-th exceedance, counted in list order.
  bool Considered(int i) {
    UEBERSCHREITUNG record;
    list.GetAt(i, record);
    return record.beruecksichtigt;
  }

  CUeberschreitungsListe list;
  BereichOhneErkennungListe ranges;
  MemoryProfileStore profile;
  int saves = 0;
  bool deleteRange = false;
  std::vector<int> rangeEdits;
  QStringList editorStations;
  QString typed;
};

// Six rows: three exceedances, the range at B0 and two separators. Stations show in tenths, 100 as
// 10.0 and the range as 15.0 - 16.0; only the remark part before the separator is shown, and
// column 1 is hidden with width 0.
TEST_F(AuswertungDlgTest, TheListShowsTheRowsInItsColumns) {
  auto dialog = MakeDialog();
  const QAbstractItemModel& model = *dialog->Liste().model();
  ASSERT_EQ(model.rowCount(), 6);
  ASSERT_EQ(model.columnCount(), 9);
  EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), "Bemerkung");
  EXPECT_EQ(model.index(0, 0).data().toString(), "1");
  EXPECT_EQ(model.index(0, 2).data().toString(), "10.0");
  EXPECT_EQ(model.index(0, 8).data().toString(), "erste");
  EXPECT_EQ(model.index(1, 2).data().toString(), "15.0 - 16.0");
  EXPECT_EQ(dialog->Liste().columnWidth(1), 0);
  EXPECT_EQ(dialog->Liste().columnWidth(8), 270);
}

// The edit shows in its row at once and reaches the list only with "Schließen".
TEST_F(AuswertungDlgTest, ADoubleClickedRemarkStaysInItsRowUntilClosingAndEscapeDropsIt) {
  // Runs once cancelling and once accepting; brackets in the typed remark show as parentheses and
  // the separator as '?'.
  for (bool close : {false, true}) {
    list.SetBemerkung("200", QString());
    auto dialog = MakeDialog();
    typed = W("Riss \xBF [x]");
    dialog->SelectRow(2);
    dialog->EditSelectedRow();
    EXPECT_EQ(editorStations.last(), "20.0");
    EXPECT_EQ(dialog->Liste().model()->index(2, 8).data().toString(), "Riss ? (x)");
    EXPECT_EQ(Remark("200"), "") << "not before the dialog is closed";
    if (close)
      dialog->accept();
    else
      dialog->reject();
    // Accepting stores the remark followed by the separator, the print flag 1 and a closing
    // separator; cancelling leaves the emptied remark as it was.
    EXPECT_EQ(Remark("200"), close ? "Riss ? (x)" + kSep + "1" + kSep : QString()) << close;
  }
}

// Rows 3 and 5 are separators and open nothing; on row 0 a null typed text makes the editor
// cancel, so the stored remark and the save count stay untouched.
TEST_F(AuswertungDlgTest, SeparatorRowsOpenNoEditorAndCancelChangesNothing) {
  auto dialog = MakeDialog();
  typed = "fremd";
  dialog->SelectRow(3);
  dialog->EditSelectedRow();
  dialog->SelectRow(5);
  dialog->EditSelectedRow();
  EXPECT_TRUE(editorStations.isEmpty());
  typed = QString();
  dialog->SelectRow(0);
  dialog->EditSelectedRow();
  EXPECT_EQ(editorStations.size(), 1);
  EXPECT_EQ(Remark("100"), "erste" + kSep + "1");
  EXPECT_EQ(saves, 0);
}

// The range row calls the range editor with range index 0 and then shows the edited range in the
// same row; accepting writes no remark for the range stations into the exceedance list.
TEST_F(AuswertungDlgTest, ARangeRowOpensTheRangeEditorAndKeepsItsPlace) {
  auto dialog = MakeDialog();
  dialog->SelectRow(1);
  dialog->EditSelectedRow();
  EXPECT_EQ(rangeEdits, std::vector<int>{0});
  EXPECT_EQ(dialog->Zeilen()[1].texte[LISTENZEILE::kStation], "14.0 - 16.0");
  EXPECT_EQ(dialog->Zeilen()[1].texte[LISTENZEILE::kBemerkung], "neu");
  dialog->accept();
  EXPECT_EQ(Remark("140"), "");
  EXPECT_EQ(Remark("150"), "");
}

// Each pass edits E200, tries F7 on the first row, where nothing happens, and copies the blank
// separator row onto E1200; deleting the range then rebuilds the rows down to five, and the
// pending E200 edit and E1200's empty flag must move with their rows.
TEST_F(AuswertungDlgTest, DeletingARangeRefillsAndLosesNoEdit) {
  for (bool close : {false, true}) {
    list.SetBemerkung("200", QString());
    list.SetBemerkung("1200", QString());
    ranges = {{150, 160, "Baustelle"}};
    deleteRange = false;
    auto dialog = MakeDialog();  // E100 B0 E200 - E1200 -
    typed = "zwei";
    dialog->SelectRow(2);
    dialog->EditSelectedRow();
    dialog->SelectRow(0);
    dialog->CopyFromRowAbove();  // the first row: nothing
    dialog->SelectRow(4);        // E1200 below the blank row: empty texts
    dialog->CopyFromRowAbove();
    deleteRange = true;
    dialog->SelectRow(1);
    dialog->EditSelectedRow();
    ASSERT_EQ(dialog->Zeilen().size(), 5u);
    EXPECT_EQ(dialog->Zeilen()[1].texte[LISTENZEILE::kBemerkung], "zwei");
    EXPECT_EQ(dialog->Zeilen()[1].texte[LISTENZEILE::kDruck], "1");
    EXPECT_EQ(dialog->Zeilen()[3].texte[LISTENZEILE::kBeruecksichtigt], "");
    if (close)
      dialog->accept();
    else
      dialog->reject();
    EXPECT_EQ(Remark("200"), close ? "zwei" + kSep + "1" + kSep : QString()) << close;
    EXPECT_TRUE(Considered(2)) << "an empty flag leaves the exceedance as it was";
  }
}

// Without the range the rows are E100 E200 - E1200 -. F7 writes the remark into the list at once,
// unlike a double-click edit, but the copied considered flag sits in the row and reaches the list
// only on accept.
TEST_F(AuswertungDlgTest, F7CopiesFromTheExceedanceAboveAndItsFlagCountsAtClosing) {
  ranges.clear();
  for (bool close : {false, true}) {
    auto dialog = MakeDialog();  // E100 E200 - E1200 -
    dialog->SelectRow(1);
    dialog->CopyFromRowAbove();
    EXPECT_EQ(Remark("200"), "erste" + kSep + "1");
    EXPECT_EQ(dialog->Zeilen()[1].texte[LISTENZEILE::kBeruecksichtigt], "1");
    if (close)
      dialog->accept();
    else
      dialog->reject();
    EXPECT_EQ(Considered(1), close) << close;
  }
}

// A real key event on the list must reach the same copy as CopyFromRowAbove and trigger the save
// callback once.
TEST_F(AuswertungDlgTest, TheF7KeyInTheListCopiesFromTheRowAbove) {
  ranges.clear();
  auto dialog = MakeDialog();
  dialog->show();
  dialog->SelectRow(1);
  QTest::keyClick(&dialog->Liste(), Qt::Key_F7);
  EXPECT_EQ(Remark("200"), "erste" + kSep + "1");
  EXPECT_EQ(saves, 1);
}

TEST_F(AuswertungDlgTest, RowsThatDoNotCountAreDrawnGreyAndStruckThrough) {
  auto dialog = MakeDialog();
  CExListCtrl& liste = dialog->Liste();
  dialog->resize(900, 400);
  dialog->show();
  QCoreApplication::processEvents();
  const QImage image = liste.viewport()->grab().toImage();
  // Samples the remark cell at its vertical middle, two pixels from its right edge, where a
  // strike-through line shows grey and a counted row shows plain background.
  const auto midPixel = [&](int row) {
    const QRect rect = liste.visualRect(liste.model()->index(row, 8));
    return image.pixelColor(rect.right() - 2, (rect.top() + rect.bottom() + 1) / 2);
  };
  EXPECT_EQ(midPixel(4), QColor(255, 255, 255));  // counted
  EXPECT_EQ(midPixel(2), QColor(127, 127, 127));  // not considered
  EXPECT_EQ(midPixel(1), QColor(127, 127, 127));  // range
  EXPECT_EQ(midPixel(3), QColor(127, 127, 127));  // separator
}

// Destroying the dialog stores the column widths under the dialog's key; an order string written
// under that key with 'iOrder' appended is applied on the next open, putting column 8 first.
TEST_F(AuswertungDlgTest, TheLayoutIsKeptUnderItsOwnKey) {
  { auto dialog = MakeDialog(); }
  EXPECT_EQ(profile.GetString("Spaltenbreiten", "AuswertungDlg", ""), "40;0;100;40;90;50;50;100;270;");
  profile.WriteString("Spaltenbreiten", "AuswertungDlgiOrder", "8;0;1;2;3;4;5;6;7;");
  auto dialog = MakeDialog();
  EXPECT_EQ(dialog->Liste().header()->logicalIndex(0), 8);
}

}  // namespace
