/*
 * Checks that exceedance recognition fills the list only from sections marked for evaluation and
 * marks records in excluded ranges as not considered. It also checks that the report printout
 * shows its sums and deduction, keeps every page on the sheet, and that the window's commands are
 * enabled or refused as expected. The fixture loads a generated 300 m run with two sections, an
 * evaluated one from 0 and an unevaluated one from 1500 dm. Each printing test calls
 * PreparePrinting, then PrintPage for every page onto a recording canvas, then EndPrinting.
 */
#include <gtest/gtest.h>

#include <QPrinter>

#include "RecordingCanvas.h"
#include "ViewFixture.h"
#include "app/Commands.h"
#include "view/DiagramView.h"
#include "view/Recognition.h"
#include "view/ui/RilvanView.h"

namespace {

// Points every 1 m with a value of 1 mm, and a 6-mm peak with 3-mm shoulders every 30 m.
QByteArray PeakRun(int lastDm) {
  // Stations step in decimetres and are written in km with four decimals: s = 450 has phase 150
  // and gives the row "6;0.0450;3,5;".
  QByteArray text = "IMEXPORT001 FELDTRENNER=;\r\n***\r\n";
  for (int s = 0; s <= lastDm; s += 10) {
    // The pattern repeats every 300 dm, so peaks fall at 15, 45, 75 m and so on, with shoulders 1
    // m to each side.
    const int phase = s % 300;
    const char* value = phase == 150 ? "6" : (phase == 140 || phase == 160) ? "3" : "1";
    text += QByteArray(value) + ";" + QByteArray::number(s / 10000.0, 'f', 4) + ";3,5;\r\n";
  }
  return text + "***\r\n";
}

class RecognitionCommandTest : public ::testing::Test, public ViewFixture {
 protected:
  RecognitionCommandTest() {
    // The range is rebuilt from the loaded points before the editing range is set to the whole run
    // of 0..3000 dm.
    doc.m_run.LoadFromBytes(PeakRun(3000));
    doc.m_run.ResetRangeAndRebuild();
    doc.m_bearbeitungsstand.SetManuVonBis(0, 3000);
    // The seventh field of each section is 1 for the first and 0 for the second, and the tests
    // rely on only the first being evaluated.
    doc.m_bearbeitungsstand.SetAbschnitte(
        "[0|350|40|0|0.6|10.0|1|Beton|60.0|2.0|3.3]"
        "[1500|300|40|0|0.6|10.0|0|Beton|60.0|2.0|3.3]");
  }
  QList<UEBERSCHREITUNG> Records() {
    QList<UEBERSCHREITUNG> records;
    UEBERSCHREITUNG record;
    for (int i = 0; doc.m_ueberschreitungen.GetAt(i, record); ++i) records.append(record);
    return records;
  }

  DiagramView view{doc, services.pageTexts};
};

}  // namespace

TEST_F(RecognitionCommandTest, EveryVariantFillsTheListOfTheEvaluatedSections) {
  // All variants run on one document, so an exact count of 5 after each run means every run
  // replaces the list instead of adding to it.
  for (int variant = 0; variant <= 6; ++variant) {
    RecognizeExceedances(doc, view, variant, QStringLiteral("0.5"));
    const QList<UEBERSCHREITUNG> records = Records();
    EXPECT_EQ(records.size(), 5) << "peaks at 15, 45, ... 135 m of the first section; variant " << variant;
    for (const UEBERSCHREITUNG& record : records) {
      EXPECT_LT(record.station, 1500) << "the second section is not evaluated";
      EXPECT_EQ(record.station % 300, 150);
      EXPECT_TRUE(record.beruecksichtigt);
    }
    if (variant >= 1) {
      EXPECT_EQ(doc.m_bearbeitungsstand.GetTpEbene2017(), variant);
    }
  }
  // Only the size of the list is compared, not its records.
  const QList<UEBERSCHREITUNG> once = Records();
  RecognizeExceedances(doc, view, 1, QStringLiteral("0.5"));
  EXPECT_EQ(Records().size(), once.size()) << "a second run gives the same list";
}

TEST_F(RecognitionCommandTest, OneSectionAddsToTheList) {
  // The hand-added record at 2000 dm lies outside the first section, so it counts as one of the 6
  // expected records after the 5 peaks are added.
  doc.m_ueberschreitungen.Add(2000, 90, 5, 40.0, 1, true);
  DetectPeaksOfSection(doc, view, doc.m_bearbeitungsstand.GetAbschnitt(0));
  EXPECT_EQ(Records().size(), 6) << "what was there stays";
  DetectPeaksOfSection(doc, view, doc.m_bearbeitungsstand.GetAbschnitt(1));
  EXPECT_EQ(Records().size(), 6) << "a section not evaluated adds nothing";
}

TEST_F(RecognitionCommandTest, ExceedancesInExcludedRangesStayNotConsidered) {
  RecognizeExceedances(doc, view, 1, QStringLiteral("0.5"));
  // The range 400..500 covers only the peak at 450, so a second run keeps all five records and
  // flips just that one to not considered.
  doc.m_bereicheOhneErkennung.append({400, 500, QStringLiteral("Schacht")});
  RecognizeExceedances(doc, view, 1, QStringLiteral("0.5"));
  const QList<UEBERSCHREITUNG> records = Records();
  ASSERT_EQ(records.size(), 5);
  for (const UEBERSCHREITUNG& record : records) {
    EXPECT_EQ(record.beruecksichtigt, record.station != 450) << record.station;
  }
}

TEST_F(RecognitionCommandTest, TheWorkedReportPrintsItsSumsAndDeduction) {
  // Two counted exceedances of 3 and 4 mm (p² 25) in a 350-cm lane with k 0.6 and 10.00 a m².
  doc.m_ueberschreitungen.Add(300, 70, 3, 40.0, 1, true);
  // With the first record, 3² + 4² = 25; 3.5 m × 0.6 × 10.00 × 25 matches the expected 525.00.
  doc.m_ueberschreitungen.Add(600, 80, 4, 40.0, 1, true);
  // This record is not counted, so its 5 mm stays out of the sums.
  doc.m_ueberschreitungen.Add(900, 90, 5, 40.0, 1, false);
  view.SetPrintMode(PrintMode::Report);
  PrintInfo info;
  ASSERT_TRUE(view.PreparePrinting(info));
  ASSERT_EQ(info.maxPage, 2);
  info.drawRect = {0, 0, 20000, -28700};
  QStringList texts;
  for (int page = 1; page <= info.maxPage; ++page) {
    RecordingCanvas canvas;
    info.currentPage = page;
    view.PrintPage(canvas, info);
    // Every page must leave the canvas in its default state.
    EXPECT_EQ(canvas.State(), CanvasState());
    texts << canvas.Texts();
  }
  view.EndPrinting();
  EXPECT_TRUE(texts.contains(QStringLiteral("25")));
  EXPECT_TRUE(texts.contains(QStringLiteral("525.00")));
  EXPECT_TRUE(texts.contains(QString::fromUtf8("∑ p² [mm]: 25       ∑ Abzüge [EUR]: 525.00       ")));
  EXPECT_TRUE(texts.contains(QStringLiteral("1.1"))) << "annex 1, first section";
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Es erfolgt keine Auswertung für diesen Abschnitt.")));
}

TEST_F(RecognitionCommandTest, TheViewCommands) {
  // The run is an IMEXPORT001 file, one of the formats with header data.
  CRilvanView window(doc, services);
  QPrinter printer;
  window.SetPrinter(&printer);
  const struct {
    int id;
    bool enabled;
  } cases[] = {{Cmd::kRecognition, true}, {Cmd::kEditHeadFootTexts, true}, {Cmd::kEditHeaderData, true},
               {Cmd::kReportPrint, true}, {Cmd::kReportPreview, true},     {Cmd::kDiagramPrint, true}};
  for (const auto& c : cases) {
    CommandTarget::State state;
    EXPECT_TRUE(window.UpdateCommand(c.id, state)) << c.id;
    EXPECT_EQ(state.enabled, c.enabled) << c.id;
  }

  // The only section left is not evaluated, so AutoRecognize warns and leaves the one hand-added
  // record in place.
  doc.m_bearbeitungsstand.SetAbschnitte("[0|350|40|0|0.6|10.0|0|Beton|60.0|2.0|3.3]");
  doc.m_ueberschreitungen.Add(300, 70, 3, 40.0, 1, true);
  window.AutoRecognize();
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_TRUE(messages.shown[0].text.startsWith(
      QString::fromUtf8("Noch wurde kein Streckenabschnitt für die Auswertung vorgesehen!\nDeshalb")));
  EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Exclamation);
  EXPECT_EQ(doc.m_ueberschreitungen.GetCount(), 1) << "the list stays as it was";
}

TEST_F(RecognitionCommandTest, HandEditedEditingStatePrintsItsReport) {
  // Malformed editing state: unclosed brackets, over-long texts, a section with non-numeric and
  // empty fields, and an incomplete one.
  doc.m_bearbeitungsstand.SetKopfFussdaten(QString::fromUtf8("[1][") + QString(5000, u'¿') + "x[y");
  doc.m_bearbeitungsstand.SetAbschnitte("[0|abc||]" + QString("[10|350|40|0|0.6|10.0|1|") +
                                        QString(10000, u'B') + "|60.0|2.0|3.3][20]");
  // 3000 records with a negative value, every other one counted, so the report has to run over
  // several pages.
  for (int i = 0; i < 3000; ++i) doc.m_ueberschreitungen.Add(i, 90, 9, -1.0, 1, i % 2 == 0);
  view.SetPrintMode(PrintMode::Report);
  PrintInfo info;
  ASSERT_TRUE(view.PreparePrinting(info));
  EXPECT_GE(info.maxPage, 1);
  info.drawRect = {0, 0, 20000, -28700};
  const LogicalRect sheet = info.drawRect;
  // Logical y runs downward into negative values, so the sheet spans from top 0 down to bottom
  // -28700.
  const auto onSheet = [&sheet](QPoint p) {
    return p.x() >= sheet.left && p.x() <= sheet.right && p.y() <= sheet.top && p.y() >= sheet.bottom;
  };
  for (int page = 1; page <= info.maxPage; ++page) {
    RecordingCanvas canvas;
    info.currentPage = page;
    view.PrintPage(canvas, info);
    // Every page is the whole form, on the sheet; the run's totals stand on the last one only.
    int titles = 0;
    for (const RecordedOp& op : canvas.ops) {
      if (op.text == QString::fromUtf8("Ebenheitsprüfung mit dem Planografen")) ++titles;
      for (const QPoint& p : op.points)
        EXPECT_TRUE(onSheet(p)) << page << " " << op.text.left(20).toStdString();
      if (op.kind == RecordedOp::Kind::Rectangle || op.kind == RecordedOp::Kind::TextInRect) {
        EXPECT_TRUE(onSheet({op.rect.left, op.rect.top}) && onSheet({op.rect.right, op.rect.bottom})) << page;
      }
    }
    EXPECT_EQ(titles, 1) << page;
    // Only the last page carries the totals, so finding them must agree with whether this is the
    // last page.
    EXPECT_EQ(canvas.FindText("Gesamtstrecke:") != nullptr, page == info.maxPage) << page;
  }
  view.EndPrinting();
}
