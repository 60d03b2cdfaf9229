/*
 * Checks the diagram view through its public calls: zoom levels and their factors, scroll sizes,
 * the strips a page draws, page counting and titles, the strips-per-page profile value, and
 * preparing and drawing printouts. Each fixture test gets a fresh document and services from
 * ViewFixture and a view built on them. Most tests set the zoom level and strips per page, call
 * CalcPages or OnDraw so the pages are counted, draw into a RecordingCanvas and compare the
 * rectangles the view reports through DrawnStrips. Printing tests call PreparePrinting before
 * PrintPage, and EndPrinting returns the view to the screen.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <climits>

#include "RecordingCanvas.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "view/DiagramView.h"

// Lets GoogleTest print rectangles in its failure messages.
static void PrintTo(const LogicalRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

class DiagramViewTest : public ::testing::Test, public ViewFixture {
 protected:
  // The view can use the fixture's document and services here because base classes are initialised
  // before members.
  DiagramView view{doc, services.pageTexts};
};

}  // namespace

TEST(DiagramViewZoom, FactorsOfTheLevels) {
  // Levels -2 to 5 map to falling factors, and a level outside that range, such as 6 or -3, gives
  // 1.0, the same as level 5.
  const std::pair<int, double> levels[] = {{-2, 5.0}, {-1, 4.0}, {0, 3.0}, {1, 2.0}, {2, 1.7},
                                           {3, 1.4},  {4, 1.2},  {5, 1.0}, {6, 1.0}, {-3, 1.0}};
  for (const auto& [level, factor] : levels) EXPECT_EQ(DiagramView::ZoomFactorOf(level), factor) << level;
}

TEST_F(DiagramViewTest, StartsAtLevelFourWithThreeStripsOnPageOne) {
  EXPECT_EQ(view.GetZoomLevel(), 4);
  EXPECT_EQ(view.GetZoomFactor(), 1.2);
  EXPECT_EQ(view.GetCurrentPage(), 1);
  EXPECT_EQ(view.GetStripsPerPage(), 3);
  EXPECT_EQ(view.GetPrintMode(), PrintMode::Diagram);
  EXPECT_FALSE(view.IsGridShown());
}

TEST_F(DiagramViewTest, StepZoomStopsAtTheEndsAndTheCommandWraps) {
  struct Case {
    int from, direction, to;
  };
  // A direction of +1 lowers the level toward -2, a larger factor, and -1 raises it toward 5, each
  // stopping at its end; 0 steps down by one and wraps from -2 to 5.
  const Case cases[] = {
      {4, +1, 3}, {-1, +1, -2}, {-2, +1, -2},             // "+": larger, not beyond the largest
      {3, -1, 4}, {4, -1, 5},   {5, -1, 5},               // "-": smaller, not beyond the smallest
      {4, 0, 3},  {-1, 0, -2},  {-2, 0, 5},   {5, 0, 4},  // the zoom command wraps
  };
  for (const Case& c : cases) {
    view.SetZoomLevel(c.from);
    view.StepZoom(c.direction);
    EXPECT_EQ(view.GetZoomLevel(), c.to) << c.from << " " << c.direction;
    EXPECT_EQ(view.GetZoomFactor(), DiagramView::ZoomFactorOf(c.to));
  }
}

TEST_F(DiagramViewTest, ScrollSizesFollowTheLevelOnlyWhenUpdated) {
  struct Case {
    int level;
    QSize total;
  };
  // Totals are the level 5 size of 35000 by 18000 times the factor, e.g. 35000 * 1.7 = 59500 at
  // level 2; the page step is half of each side and the line step a twentieth.
  const Case cases[] = {{5, {35000, 18000}}, {4, {42000, 21600}}, {2, {59500, 30600}}, {-2, {175000, 90000}}};
  for (const Case& c : cases) {
    view.SetZoomLevel(c.level);
    view.UpdateScrollSizes();
    const ScrollSizes& sizes = view.GetScrollSizes();
    EXPECT_EQ(sizes.total, c.total) << c.level;
    EXPECT_EQ(sizes.page, c.total / 2) << c.level;
    EXPECT_EQ(sizes.line, QSize(c.total.width() / 20, c.total.height() / 20)) << c.level;
  }
  // A key at the end of the range still sets the sizes anew.
  view.SetZoomLevel(-2);
  view.StepZoom(+1);
  EXPECT_EQ(view.GetScrollSizes().total, QSize(175000, 90000));
  view.SetZoomLevel(5);
  EXPECT_EQ(view.GetScrollSizes().total, QSize(175000, 90000)) << "the level alone leaves the sizes";
  // From level 5 a step of -1 keeps the level yet recomputes, so the total drops from the level -2
  // size to 35000 by 18000.
  view.StepZoom(-1);
  EXPECT_EQ(view.GetScrollSizes().total, QSize(35000, 18000));
}

TEST_F(DiagramViewTest, ScaleByZoomTruncates) {
  view.SetZoomLevel(3);
  EXPECT_EQ(view.ScaleByZoom(1400), 1959);  // 1400 * 1.4 lies just below 1960 in floating point
  EXPECT_EQ(view.ScaleByZoom(3200), 4480);
  view.SetZoomLevel(2);
  // 1100 * 1.7 = 1870 exactly.
  EXPECT_EQ(view.ScaleByZoom(1100), 1870);
  view.SetZoomLevel(5);
  // At factor 1.0 a negative length passes unchanged.
  EXPECT_EQ(view.ScaleByZoom(-600), -600);
}

// The strip areas of a page drawn with its origin at (0, 0).
TEST_F(DiagramViewTest, PageGeometry) {
  struct Case {
    int level, perPage;
    QList<LogicalRect> strips;
  };
  // At level 5 with three strips, each is 25000 wide and 3200 high, starts 1100 from the left and
  // 600 below the top, and follows the one above every 4600 (3200 plus a gap of 1400). With two
  // per page the lower strip takes the third one's place and the upper starts 3000 down. Other
  // levels scale each length by ScaleByZoom, e.g. 600 * 1.2 = 720 at level 4 and 3000 * 5 = 15000
  // at level -2.
  const Case cases[] = {
      {5, 3, {{1100, -600, 26100, -3800}, {1100, -5200, 26100, -8400}, {1100, -9800, 26100, -13000}}},
      {5, 2, {{1100, -3000, 26100, -6200}, {1100, -9800, 26100, -13000}}},
      {4, 3, {{1320, -720, 31320, -4560}, {1320, -6240, 31320, -10080}, {1320, -11760, 31320, -15600}}},
      {4, 2, {{1320, -3600, 31320, -7440}, {1320, -11760, 31320, -15600}}},
      // S(1400) is 1959 here, so the pitch is 6439.
      {3, 3, {{1540, -840, 36540, -5320}, {1540, -7279, 36540, -11759}, {1540, -13718, 36540, -18198}}},
      {-2, 2, {{5500, -15000, 130500, -31000}, {5500, -49000, 130500, -65000}}},
  };
  LoadStations(doc.m_run, 0, 9000);  // ten strips: every page before the last is full
  for (const Case& c : cases) {
    view.SetZoomLevel(c.level);
    view.SetStripsPerPage(c.perPage);
    // CalcPages runs after the strips per page change, so the page table matches the new count
    // before drawing.
    view.CalcPages();
    RecordingCanvas canvas;
    view.DrawPageAt(canvas, 1, 0, 0);
    EXPECT_EQ(view.DrawnStrips(), c.strips) << "level " << c.level << ", " << c.perPage << " per page";
    EXPECT_EQ(canvas.State(), CanvasState()) << "the canvas is left as it was";
  }
}

TEST_F(DiagramViewTest, ThePageOriginMovesEveryStrip) {
  view.SetZoomLevel(5);
  view.CalcPages();
  RecordingCanvas canvas;
  // A window origin set beforehand is restored after drawing, while the strips move by the page
  // origin alone: 1100 + 2000 = 3100 and -600 - 4000 = -4600.
  canvas.SetWindowOrg({300, 700});
  view.DrawPageAt(canvas, 1, 2000, -4000);
  const QList<LogicalRect> rects = view.DrawnStrips();
  ASSERT_EQ(rects.size(), 3);
  EXPECT_EQ(rects[0], (LogicalRect{3100, -4600, 28100, -7800}));
  EXPECT_EQ(rects[2], (LogicalRect{3100, -13800, 28100, -17000}));
  EXPECT_EQ(canvas.State().windowOrg, QPoint(300, 700));
}

TEST_F(DiagramViewTest, TheLastPageDrawsOnlyItsStrips) {
  struct Case {
    int last, perPage;
    QList<int> stripsPerPage;
  };
  // Stations 0 to 2999 fill three strips and 3000 opens a fourth, so with three per page 3000
  // gives pages of 3 and 1, and 4500 (five strips) gives 3 and 2, or 2, 2 and 1 with two per page.
  const Case cases[] = {
      {2999, 3, {3}}, {3000, 3, {3, 1}}, {4500, 3, {3, 2}}, {3000, 2, {2, 2}}, {4500, 2, {2, 2, 1}},
  };
  for (const Case& c : cases) {
    LoadStations(doc.m_run, 0, c.last);
    view.SetStripsPerPage(c.perPage);
    view.CalcPages();
    // The page count must equal the number of pages listed, so it follows the strips the last
    // station needs.
    ASSERT_EQ(view.GetPageCount(), c.stripsPerPage.size()) << c.last;
    for (int page = 1; page <= view.GetPageCount(); ++page) {
      RecordingCanvas canvas;
      view.DrawPageAt(canvas, page, 0, 0);
      EXPECT_EQ(view.DrawnStrips().size(), c.stripsPerPage[page - 1]) << c.last << " page " << page;
    }
  }
}

TEST_F(DiagramViewTest, StripsUseTheRunsGridPen) {
  // The first entries of the colour and width settings set the pen of the first line drawn, which
  // is the strip's top line.
  doc.m_bearbeitungsstand.GetEinstellungen().Farbe[0] = 0x123456;
  doc.m_bearbeitungsstand.GetEinstellungen().Dicke[0] = 20;
  view.CalcPages();
  RecordingCanvas canvas;
  view.DrawPageAt(canvas, 1, 0, 0);
  const QList<RecordedOp> lines = canvas.OpsOfKind(RecordedOp::Kind::Line);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines[0].state.pen, CanvasPen::Solid(20, 0x123456)) << "the strip's top line";
}

TEST_F(DiagramViewTest, TheScreenDrawsTheCurrentPageBelowTheTopAndSetsTheTitle) {
  // On screen the current page's first strip starts 1100 below the top, 500 lower than DrawPageAt
  // at origin (0, 0), and the title gives the page and the count.
  view.SetZoomLevel(5);
  view.SetCurrentPage(2);
  RecordingCanvas canvas;
  view.OnDraw(canvas);
  EXPECT_EQ(view.GetTitle(), "fahrt.exp   Seite 2 von 2");
  const QList<LogicalRect> rects = view.DrawnStrips();
  ASSERT_EQ(rects.size(), 1) << "page 2 of four strips holds one";
  EXPECT_EQ(rects[0], (LogicalRect{1100, -1100, 26100, -4300}));
}

TEST_F(DiagramViewTest, TheLengthScaleOfTheEditingStateSetsTheStrips) {
  // A length scale of 1000 makes each strip 2500 long, so three strips cover 7500 per page and
  // station 7500 maps to page 2 while GetPageCount reports 1.
  doc.m_bearbeitungsstand.SetMassstabDerLaenge(1000);
  RecordingCanvas canvas;
  view.OnDraw(canvas);
  EXPECT_EQ(view.Pages().GetStripLength(), 2500);
  EXPECT_EQ(view.GetPageCount(), 1);
  EXPECT_EQ(view.GetPageOfStation(7499), 1);
  EXPECT_EQ(view.GetPageOfStation(7500), 2);
}

TEST_F(DiagramViewTest, ARunWithoutPointsShowsPageOneOfNoneAndStillDrawsItsStrips) {
  RecordingCanvas first;
  view.OnDraw(first);
  // A station range beyond the loaded points leaves the run with no points, as the assertion
  // confirms before the second draw.
  doc.m_run.SetMessstellenVonBis(90000, 90001);
  ASSERT_EQ(doc.m_run.GetCount(), 0);
  RecordingCanvas canvas;
  view.OnDraw(canvas);
  EXPECT_EQ(view.GetTitle(), "fahrt.exp   Seite 1 von 0");
  EXPECT_FALSE(view.DrawnStrips().isEmpty());
}

TEST(DiagramViewTitle, FileNamePageAndCount) {
  // Three spaces separate the file name from "Seite n von m"; the name is inserted literally, so
  // "%1" in it stays, and a non-ASCII letter is kept.
  EXPECT_EQ(DiagramView::PageTitle("a.txt", 3, 12), "a.txt   Seite 3 von 12");
  EXPECT_EQ(DiagramView::PageTitle("%1 %2.txt", 1, 2), "%1 %2.txt   Seite 1 von 2")
      << "no placeholders in names";
  EXPECT_EQ(DiagramView::PageTitle(W("Stra\xDF"
                                     "e.exp"),
                                   1, 0),
            W("Stra\xDF"
              "e.exp   Seite 1 von 0"));
}

TEST_F(DiagramViewTest, StripsPerPageFromTheProfile) {
  struct Case {
    QVariant stored;
    int read;
  };
  // Only 2 and 3 are read as stored; a missing entry, 0, 1, 4, a negative number or a non-numeric
  // string each give the default of 3.
  const Case cases[] = {{QVariant(), 3}, {2, 2}, {3, 3},  {1, 3},
                        {4, 3},          {0, 3}, {-2, 3}, {QString("zwei"), 3}};
  for (const Case& c : cases) {
    MemoryProfileStore store;
    if (c.stored.isValid()) store.SetRaw("Sonstiges", "DiagrammeProSeite", c.stored);
    DiagramView other(doc, services.pageTexts);
    other.LoadStripsPerPage(store);
    EXPECT_EQ(other.GetStripsPerPage(), c.read) << c.stored.toString().toStdString();
  }
  MemoryProfileStore store;
  view.SetStripsPerPage(2);
  // The count is written as an integer under section "Sonstiges", key "DiagrammeProSeite", and a
  // new view reading that store gets it back.
  view.StoreStripsPerPage(store);
  EXPECT_EQ(store.Values().value({"Sonstiges", "DiagrammeProSeite"}), QVariant(2));
  DiagramView next(doc, services.pageTexts);
  next.LoadStripsPerPage(store);
  EXPECT_EQ(next.GetStripsPerPage(), 2);
}

TEST_F(DiagramViewTest, PreparingADiagramPrintout) {
  LoadStations(doc.m_run, 0, 5000);
  view.SetZoomLevel(2);
  view.UpdateScrollSizes();
  view.SetCurrentPage(2);
  PrintInfo info;
  info.orientation = PageOrientation::Portrait;
  // Preparing counts the pages itself, so maxPage is 2 with no draw before. It takes the current
  // page, turns the sheet to landscape and sets level 5, but keeps the level 2 scroll sizes until
  // the next zoom step. While printing the title has no page part and FillFileViewer returns
  // false.
  ASSERT_TRUE(view.PreparePrinting(info));
  EXPECT_EQ(info.maxPage, 2) << "prepared before the window was ever drawn";
  EXPECT_EQ(info.currentPage, 2);
  EXPECT_EQ(info.orientation, PageOrientation::Landscape);
  EXPECT_EQ(view.GetZoomLevel(), 5);
  EXPECT_EQ(view.GetZoomFactor(), 1.0);
  EXPECT_EQ(view.GetScrollSizes().total, QSize(59500, 30600)) << "kept until the next zoom step";
  EXPECT_TRUE(view.IsPrinting());
  EXPECT_EQ(view.GetTitle(), "fahrt.exp");
  QString caption;
  FileViewerLines lines;
  EXPECT_FALSE(view.FillFileViewer(caption, lines));

  // After EndPrinting the zoom stays at 5 and the screen uses the level 5 geometry; FillFileViewer
  // then gives the file name as caption and every raw line of the run, the first starting with
  // IMEXPORT001.
  view.EndPrinting();
  EXPECT_FALSE(view.IsPrinting());
  EXPECT_EQ(view.GetZoomLevel(), 5) << "the screen goes on at factor 1.0";
  RecordingCanvas canvas;
  view.OnDraw(canvas);
  EXPECT_EQ(view.DrawnStrips().value(0), (LogicalRect{1100, -1100, 26100, -4300}));
  EXPECT_EQ(view.GetTitle(), "fahrt.exp   Seite 2 von 2");
  EXPECT_TRUE(view.FillFileViewer(caption, lines));
  EXPECT_EQ(caption, "fahrt.exp");
  ASSERT_EQ(lines.count, doc.m_run.GetRawLineCount());
  EXPECT_TRUE(lines.line(0).startsWith("IMEXPORT001")) << lines.line(0).toStdString();
}

TEST_F(DiagramViewTest, PreparingAReportPrintoutBuildsTheReport) {
  // Two bracketed records with "|"-separated fields; the second starts at 1500 and its second
  // field, 300, is the width the report shows as BREITE=300.
  doc.m_bearbeitungsstand.SetAbschnitte(
      "[0|350|40|0|1.0|10.0|1|Beton|60.0|2.0|3.3]"
      "[1500|300|30|0|1.0|10.0|1|Beton|60.0|2.0|3.3]");
  doc.m_bearbeitungsstand.SetManuVonBis(0, 3000);
  // Forty entries whose first argument runs 100, 170, … up to 100 + 70 * 39 = 2830, all inside the
  // manual range 0 to 3000, so the report gets forty rows.
  for (int i = 0; i < 40; ++i) doc.m_ueberschreitungen.Add(100 + 70 * i, 50, 1, 40.0, 1, true);
  doc.m_bereicheOhneErkennung.append({200, 260, QStringLiteral("Schacht")});
  view.SetPrintMode(PrintMode::Report);
  view.SetZoomLevel(0);
  PrintInfo info;
  // In report mode PreparePrinting builds the pages in doc.m_auswertungsSeiten, keeps the sheet
  // portrait, takes maxPage from their count and again sets level 5.
  ASSERT_TRUE(view.PreparePrinting(info));
  EXPECT_EQ(info.orientation, PageOrientation::Portrait);
  EXPECT_EQ(view.GetZoomLevel(), 5);
  EXPECT_GE(info.maxPage, 3) << "forty rows do not fit on two pages";
  EXPECT_EQ(info.maxPage, doc.m_auswertungsSeiten.GetPageCount());
  const QStringList lines = doc.m_auswertungsSeiten.GetLines();
  EXPECT_TRUE(lines.filter("<<<100|1|").size() == 1) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines.filter("Schacht").size() == 1) << "the excluded ranges are in the report";
  EXPECT_TRUE(lines.filter("BREITE=300").size() >= 1) << "the second section's width comes from its record";

  // The report pages themselves are drawn by the report printer.
  RecordingCanvas canvas;
  info.currentPage = 1;
  info.drawRect = {0, 0, 20000, -28700};
  view.PrintPage(canvas, info);
  EXPECT_NE(canvas.FindText(QString::fromUtf8("Ebenheitsprüfung mit dem Planografen")), nullptr);
}

TEST(DiagramViewPrintedPage, LeftEdgeOfTheStrips) {
  struct Case {
    LogicalRect sheet;
    int margin, x;
  };
  // Right of the strips (1100 + 25000 from the page's left) the page keeps 1700 for the texts
  // beside them: on a sheet 29000 wide a correction moves the strips by at most 1200. A
  // correction below 0 counts as none.
  const Case cases[] = {
      {{0, 0, 29000, -20000}, 500, 500},      {{0, 0, 29000, -20000}, 5000, 1200},
      {{0, 0, 29000, -20000}, 1200, 1200},    {{0, 0, 29000, -20000}, 1201, 1200},
      {{0, 0, 29000, -20000}, 2000, 1200},    {{100, 0, 40000, -20000}, 5000, 5100},
      {{100, 0, 40000, -20000}, 0, 100},      {{0, 0, 27500, -20000}, 500, 0},
      {{0, 0, 20000, -20000}, 0, -7000},      {{0, 0, 20000, -20000}, 500, -7000},
      {{0, 0, 29000, -20000}, INT_MAX, 1200}, {{0, 0, 29000, -20000}, INT_MIN, 0},
      {{0, 0, 29000, -20000}, -1, 0},         {{100, 0, 40000, -20000}, -500, 100},
      {{0, 0, 20000, -20000}, -500, -7000},
  };
  // Extreme margins do not overflow: INT_MAX is capped at 1200 and INT_MIN counts as none. On
  // sheets narrower than 27800 the result does not follow the margin: 27500 gives 0 and 20000
  // gives -7000 for each margin tried.
  for (const Case& c : cases) EXPECT_EQ(DiagramView::PrintedPageX(c.sheet, c.margin), c.x) << c.margin;
}

TEST_F(DiagramViewTest, APrintedDiagramPage) {
  // A left margin of 500 moves the strips from 1100 to 1600; page 2's single strip starts 4600
  // down, below the header texts that lie between -1600 and -3100.
  doc.m_bearbeitungsstand.GetEinstellungen().linkerRand = 500;
  doc.m_bearbeitungsstand.SetUeberschriftZeile1("Zeile 1");
  doc.m_bearbeitungsstand.SetUeberschriftZeile2("Zeile 2");
  doc.m_bearbeitungsstand.SetUeberschriftZeile3("Zeile 3");
  view.SetZoomLevel(1);
  PrintInfo info;
  ASSERT_TRUE(view.PreparePrinting(info));
  info.currentPage = 2;
  info.drawRect = {0, 0, 29000, -20000};
  RecordingCanvas canvas;
  view.PrintPage(canvas, info);
  EXPECT_EQ(view.GetPrintRect(), info.drawRect);
  EXPECT_EQ(view.DrawnStrips(), (QList<LogicalRect>{{1600, -4600, 26600, -7800}}))
      << "page 2 holds one strip";

  // The headline and the headings, centred in the right part of the header band.
  const RecordedOp* headline = canvas.FindText(services.pageTexts.Get("PLOTPAGE_HEADLINE", false));
  ASSERT_NE(headline, nullptr);
  // Headline and headings share x 22000 with centred alignment; the headings step 400 down from
  // -2300 in a 420 high font on a transparent background.
  EXPECT_EQ(headline->points[0], QPoint(22000, -1600));
  EXPECT_EQ(headline->state.font.height, 520);
  EXPECT_EQ(headline->state.align, (TextAlign{HAlign::Center, VAlign::Top}));
  const std::pair<const char*, int> headings[] = {{"Zeile 1", -2300}, {"Zeile 2", -2700}, {"Zeile 3", -3100}};
  for (const auto& [text, y] : headings) {
    const RecordedOp* op = canvas.FindText(text);
    ASSERT_NE(op, nullptr) << text;
    EXPECT_EQ(op->points[0], QPoint(22000, y)) << text;
    EXPECT_EQ(op->state.font.height, 420);
    EXPECT_EQ(op->state.bkMode, BkMode::Transparent);
  }
  EXPECT_EQ(canvas.State(), CanvasState());
}

TEST_F(DiagramViewTest, PrintedPagesCarryTheUsersLetterheadOrLogo) {
  PrintInfo info;
  ASSERT_TRUE(view.PreparePrinting(info));
  info.currentPage = 1;
  info.drawRect = {0, 0, 29000, -20000};
  RecordingCanvas empty;
  // This printout without letterhead or logo gives the op count the letterhead case is compared
  // with.
  view.PrintPage(empty, info);

  services.briefkopf = {QStringLiteral("Stadtbauamt"), QStringLiteral("Abteilung Tiefbau")};
  RecordingCanvas withLines;
  view.PrintPage(withLines, info);
  const RecordedOp* first = withLines.FindText(QStringLiteral("Stadtbauamt"));
  ASSERT_NE(first, nullptr);
  // Each letterhead line is text starting at the box's top left, 900 in and 1600 down.
  EXPECT_EQ(first->points[0], QPoint(900, -1600));
  ASSERT_NE(withLines.FindText(QStringLiteral("Abteilung Tiefbau")), nullptr);
  EXPECT_EQ(withLines.ops.size(), empty.ops.size() + 2) << "the lines and nothing else are added";

  QImage picture(4, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "BMP");
  // A 4 by 2 BMP loaded as the logo replaces the letterhead lines; its single image spans x 900 to
  // 14700, from 250 above to 2050 below y -1600.
  ASSERT_TRUE(services.logo.LoadFromBmp(bmp));
  RecordingCanvas withLogo;
  view.PrintPage(withLogo, info);
  EXPECT_EQ(withLogo.FindText(QStringLiteral("Stadtbauamt")), nullptr) << "the logo takes the box";
  const QList<RecordedOp> images = withLogo.OpsOfKind(RecordedOp::Kind::Image);
  ASSERT_EQ(images.size(), 1);
  EXPECT_EQ(images[0].rect, (LogicalRect{900, -1600 + 250, 14700, -1600 - 2050}));
}
