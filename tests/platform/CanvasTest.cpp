/*
 * Checks the canvas layer through RecordingCanvas, which keeps one op per drawn primitive. Each op
 * holds its kind, its points or rectangle already moved by the window origin, and a copy of the
 * whole drawing state at that moment. Setters and MoveTo record nothing. Save and Restore keep a
 * stack of states, and DcZustand ties one save to a scope. The last two tests cover PrintInfo:
 * which page range a job prints and the order its copies come in.
 */
#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "platform/DcZustand.h"
#include "platform/PrintInfo.h"

namespace {

using Kind = RecordedOp::Kind;

// Changes every part of the state, as a drawing function might.
void ChangeEverything(Canvas& canvas) {
  // Touches pen, brush, font, colours, background mode, alignment, window origin and current
  // position, so a restore that misses any of them shows in the State() comparisons below.
  canvas.SetPen(CanvasPen::Solid(50, RgbColor(255, 0, 255)));
  canvas.SetBrush(CanvasBrush::Hatched(HatchStyle::BackwardDiagonal, 0x505050));
  canvas.SetFont(CanvasFont{.face = "Courier New", .height = 200, .weight = 700, .escapement = 900});
  canvas.SetTextColor(RgbColor(0, 0, 255));
  canvas.SetBkColor(RgbColor(1, 2, 3));
  canvas.SetBkMode(BkMode::Opaque);
  canvas.SetTextAlign(HAlign::Right, VAlign::Bottom);
  canvas.OffsetWindowOrg(-1100, 600);
  canvas.MoveTo({7, 8});
}

}  // namespace

TEST(Canvas, ColorRefHoldsRedInTheLowByte) {
  // Red sits in the lowest byte and blue in the third, with the top byte zero: (0x12, 0x34, 0x56)
  // packs to 0x00563412.
  EXPECT_EQ(RgbColor(0x12, 0x34, 0x56), 0x00563412u);
  EXPECT_EQ(RedOf(0x00563412), 0x12);
  EXPECT_EQ(GreenOf(0x00563412), 0x34);
  EXPECT_EQ(BlueOf(0x00563412), 0x56);
  EXPECT_EQ(RgbColor(255, 255, 127), 0x007FFFFFu);  // pale yellow of the click highlight
}

TEST(Canvas, WindowOriginStacksLikeTheWindowsPlatform) {
  // A recorded point is the logical point minus the window origin; SetWindowOrg and
  // OffsetWindowOrg both return the origin in force before the call.
  RecordingCanvas canvas;
  // A page placed at (x, y) = (500, -4000): its origin (0, 0) is drawn there.
  EXPECT_EQ(canvas.SetWindowOrg({-500, 4000}), QPoint(0, 0));
  canvas.TextOut({0, 0}, "page");
  // The strip: 1100 right of and 600 below the slot origin.
  const QPoint pageOrigin = canvas.OffsetWindowOrg(-1100, 600);
  // The offset moved the origin from (-500, 4000) to (-1600, 4600), so (0, 0) now lands at (1600,
  // -4600).
  EXPECT_EQ(pageOrigin, QPoint(-500, 4000));
  canvas.TextOut({0, 0}, "strip 1");
  // The next strip slot, 4600 lower: moving the origin up by +dy draws dy lower.
  canvas.OffsetWindowOrg(0, 4600);
  // The origin is now (-1600, 9200); (10, -20) minus it gives (1610, -9220).
  canvas.TextOut({10, -20}, "strip 2");
  canvas.SetWindowOrg(pageOrigin);
  canvas.TextOut({0, 0}, "page again");

  // Only the four texts are ops; the origin changes record nothing.
  ASSERT_EQ(canvas.ops.size(), 4);
  EXPECT_EQ(canvas.FindText("page")->points, QList<QPoint>{QPoint(500, -4000)});
  EXPECT_EQ(canvas.FindText("strip 1")->points, QList<QPoint>{QPoint(1600, -4600)});
  EXPECT_EQ(canvas.FindText("strip 2")->points, QList<QPoint>{QPoint(1610, -9220)});
  EXPECT_EQ(canvas.FindText("page again")->points, QList<QPoint>{QPoint(500, -4000)});
  EXPECT_EQ(canvas.FindText("strip 2")->state.windowOrg, QPoint(-1600, 9200));
}

TEST(Canvas, EveryPrimitiveIsRecordedAfterTheOrigin) {
  RecordingCanvas canvas;
  canvas.SetWindowOrg({-100, 200});
  const QPoint shift(100, -200);
  // MoveTo records nothing; it only sets where the first LineTo starts.
  canvas.MoveTo({0, 0});
  canvas.LineTo({10, -10});
  canvas.LineTo({20, 0});  // continues from the end of the previous line
  canvas.Rectangle({0, 0, 50, -30});
  canvas.Polygon({{0, 0}, {10, 10}, {20, 0}});
  canvas.Polyline({{1, 1}, {2, 2}, {3, 1}});
  canvas.TextOut({5, 6}, "text");
  canvas.DrawTextCentered({0, 0, 40, -20}, "box");
  canvas.StretchImage({0, 0, 10, -10}, QByteArray("BM"));

  // Eight ops for nine calls, since the MoveTo leaves none.
  const QList<Kind> kinds{Kind::Line,     Kind::Line, Kind::Rectangle,  Kind::Polygon,
                          Kind::Polyline, Kind::Text, Kind::TextInRect, Kind::Image};
  ASSERT_EQ(canvas.ops.size(), kinds.size());
  for (int i = 0; i < kinds.size(); ++i) EXPECT_EQ(canvas.ops[i].kind, kinds[i]) << i;
  EXPECT_EQ(canvas.ops[0].points, (QList<QPoint>{QPoint(0, 0) + shift, QPoint(10, -10) + shift}));
  EXPECT_EQ(canvas.ops[1].points, (QList<QPoint>{QPoint(10, -10) + shift, QPoint(20, 0) + shift}));
  // Rectangle corners move like points: (0, 0, 50, -30) becomes (100, -200, 150, -230).
  EXPECT_EQ(canvas.ops[2].rect, (LogicalRect{100, -200, 150, -230}));
  EXPECT_EQ(canvas.ops[3].points, (QList<QPoint>{QPoint(100, -200), QPoint(110, -190), QPoint(120, -200)}));
  EXPECT_EQ(canvas.ops[4].points, (QList<QPoint>{QPoint(101, -199), QPoint(102, -198), QPoint(103, -199)}));
  EXPECT_EQ(canvas.ops[5].points, QList<QPoint>{QPoint(105, -194)});
  EXPECT_EQ(canvas.ops[6].rect, (LogicalRect{100, -200, 140, -220}));
  EXPECT_EQ(canvas.ops[7].image, QByteArray("BM"));
  // Texts() lists the strings of both Text and TextInRect ops, in drawing order.
  EXPECT_EQ(canvas.Texts(), (QStringList{"text", "box"}));
}

TEST(Canvas, NothingIsDrawnForEmptyTextsImagesOrPolylines) {
  RecordingCanvas canvas;
  canvas.TextOut({0, 0}, QString());
  canvas.DrawTextCentered({0, 0, 10, -10}, QString());
  canvas.StretchImage({0, 0, 10, -10}, QByteArray());
  // A single point makes no polyline, and a polygon without points draws nothing, so neither is
  // recorded.
  canvas.Polyline({{1, 1}});
  canvas.Polygon({});
  EXPECT_TRUE(canvas.ops.isEmpty());
}

TEST(Canvas, RecordsTheStateOfEachPrimitive) {
  RecordingCanvas canvas;
  const CanvasFont font{.face = "Arial", .height = 300, .weight = 700, .escapement = 900};
  canvas.SetFont(font);
  canvas.SetTextColor(RgbColor(255, 0, 255));
  canvas.SetTextAlign(HAlign::Center, VAlign::Baseline);
  canvas.TextOut({0, 0}, "Anlage 2");
  canvas.SetPen(CanvasPen::Null());
  canvas.SetBrush(CanvasBrush::Hatched(HatchStyle::BackwardDiagonal, 0x505050));
  canvas.Rectangle({0, 0, 10, -10});

  const CanvasState& text = canvas.ops[0].state;
  EXPECT_EQ(text.font, font);
  // RgbColor(255, 0, 255) packs to 0xFF00FF.
  EXPECT_EQ(text.textColor, 0xFF00FFu);
  EXPECT_EQ(text.align, (TextAlign{HAlign::Center, VAlign::Baseline}));
  // The text keeps the default pen because the null pen was set only after it was drawn.
  EXPECT_EQ(text.pen, CanvasPen{});
  const CanvasState& fill = canvas.ops[1].state;
  EXPECT_EQ(fill.pen.style, PenStyle::Null);
  EXPECT_EQ(fill.brush, (CanvasBrush{BrushStyle::Hatched, 0x505050, HatchStyle::BackwardDiagonal}));
}

TEST(Canvas, FixedFontMetricsOfTheRecorder) {
  RecordingCanvas canvas;
  canvas.SetFont(CanvasFont{.height = 400});
  // Each character is half the font height wide: three characters at height 400 make 600, and an
  // empty string is 0 wide but still one line high.
  EXPECT_EQ(canvas.TextExtent("abc"), QSize(600, 400));
  EXPECT_EQ(canvas.TextExtent(QString()), QSize(0, 400));
}

TEST(Canvas, RestoreBringsBackTheMatchingSave) {
  RecordingCanvas canvas;
  const CanvasState initial = canvas.State();
  canvas.Save();
  ChangeEverything(canvas);
  const CanvasState changed = canvas.State();
  // A second Save nests; each Restore pops only the most recent one, window origin included.
  canvas.Save();
  canvas.SetPen(CanvasPen::Solid(10, 0));
  canvas.OffsetWindowOrg(0, 4600);
  canvas.Restore();
  EXPECT_EQ(canvas.State(), changed);
  canvas.Restore();
  EXPECT_EQ(canvas.State(), initial);
  // An unmatched restore is ignored.
  ChangeEverything(canvas);
  const CanvasState unmatched = canvas.State();
  // With no Save left on the stack, Restore leaves the state as it is.
  canvas.Restore();
  EXPECT_EQ(canvas.State(), unmatched);
}

TEST(Canvas, DcZustandDrawsTransparentAndRestoresEverything) {
  RecordingCanvas canvas;
  canvas.SetBkMode(BkMode::Opaque);
  canvas.SetWindowOrg({-300, 400});
  const CanvasState before = canvas.State();
  {
    // DcZustand saves the state when built, switches the background to transparent, and brings the
    // saved state back when it leaves scope.
    DcZustand zustand(canvas);
    EXPECT_EQ(canvas.State().bkMode, BkMode::Transparent);
    ChangeEverything(canvas);
    {
      DcZustand inner(canvas);
      canvas.SetTextColor(RgbColor(9, 9, 9));
      // The origin goes from (-1400, 1000), left by ChangeEverything, to (-1400, 2000), so (0, 0)
      // is recorded at (1400, -2000).
      canvas.OffsetWindowOrg(0, 1000);
      canvas.TextOut({0, 0}, "inner");
    }
    // Back in the outer scope, the origin is (-1400, 1000) again and the text colour is the blue
    // ChangeEverything set.
    canvas.TextOut({0, 0}, "outer");
  }
  EXPECT_EQ(canvas.State(), before);
  // The outer function's drawing after the inner one is unaffected by the inner changes.
  EXPECT_EQ(canvas.FindText("outer")->state.textColor, RgbColor(0, 0, 255));
  EXPECT_EQ(canvas.FindText("outer")->points, QList<QPoint>{QPoint(1400, -1000)});
  EXPECT_EQ(canvas.FindText("inner")->points, QList<QPoint>{QPoint(1400, -2000)});
}

TEST(PrintInfo, PlanPages) {
  struct Case {
    int maxPage, from, to, first, last;
  };
  // A from or to of 0 leaves that end open, meaning page 1 or maxPage; a to past the document is
  // cut to maxPage.
  const Case cases[] = {
      {5, 0, 0, 1, 5},  // all pages
      {5, 2, 3, 2, 3},  // a range: the job ends at its "to" page
      {5, 2, 9, 2, 5},  // "to" beyond the document
      {5, 0, 3, 1, 3},  //
      {5, 4, 0, 4, 5},  //
      {1, 0, 0, 1, 1},  //
  };
  for (const Case& c : cases) {
    const PageRange range = PlanPages(c.maxPage, c.from, c.to);
    EXPECT_FALSE(range.IsEmpty()) << c.maxPage << " " << c.from << "-" << c.to;
    EXPECT_EQ(range.first, c.first) << c.maxPage << " " << c.from << "-" << c.to;
    EXPECT_EQ(range.last, c.last) << c.maxPage << " " << c.from << "-" << c.to;
  }
  // The range is empty when there are no pages, when from exceeds to, or when from lies past the
  // last page.
  EXPECT_TRUE(PlanPages(0, 0, 0).IsEmpty());   // a run without pages prints nothing
  EXPECT_TRUE(PlanPages(5, 4, 2).IsEmpty());   // reversed range
  EXPECT_TRUE(PlanPages(5, 7, 9).IsEmpty());   // beyond the document
  EXPECT_TRUE(PlanPages(-3, 0, 0).IsEmpty());  //
}

TEST(PrintInfo, PageOrder) {
  struct Case {
    PageRange pages;
    int copies;
    bool collate, lastPageFirst;
    QList<int> order;
  };
  // Collated copies repeat the whole run, and uncollated ones repeat each page in place.
  // lastPageFirst reverses the run inside each copy. A copy count below one gives one copy.
  const Case cases[] = {
      {{1, 3}, 1, true, false, {1, 2, 3}},
      {{2, 3}, 2, true, false, {2, 3, 2, 3}},
      {{2, 3}, 2, false, false, {2, 2, 3, 3}},
      {{1, 3}, 2, true, true, {3, 2, 1, 3, 2, 1}},
      {{1, 3}, 2, false, true, {3, 3, 2, 2, 1, 1}},
      {{4, 4}, 3, true, false, {4, 4, 4}},
      {{1, 2}, 0, true, false, {1, 2}},   // no copies asked: one
      {{1, 2}, -5, false, true, {2, 1}},  //
      {{3, 2}, 4, true, false, {}},       // an empty range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageOrder(c.pages, c.copies, c.collate, c.lastPageFirst), c.order)
        << c.pages.first << "-" << c.pages.last << " x" << c.copies << (c.collate ? " collated" : "")
        << (c.lastPageFirst ? " last first" : "");
  }
}
