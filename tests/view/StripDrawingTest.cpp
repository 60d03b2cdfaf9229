#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "RecordingCanvas.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "view/DiagramView.h"
#include "view/ViewResources.h"

namespace {

constexpr ColorRef kMagenta = 0xFF00FF;
constexpr ColorRef kGrey = 0x7F7F7F;

QString Section(int start, int breite, int grenzwert) {
  return QString("[%1|%2|%3|0|0.6|10.0|1|Beton|60.0|2.0|3.3]").arg(start).arg(breite).arg(grenzwert);
}

// A run of 0 to 3000 dm at zoom level 5 (sizes unscaled) and scale 400: three strips of 1000 dm,
// each 25000 units wide and 3200 high; the first strip's area starts at (1100, -600).
class StripDrawingTest : public ::testing::Test, public ViewFixture {
 protected:
  StripDrawingTest() {
    view.SetZoomLevel(5);
    EINSTELLUNGEN& settings = doc.m_bearbeitungsstand.GetEinstellungen();
    for (unsigned i = 0; i < 9; ++i) {
      settings.Farbe[i] = 0x010101 * (i + 1);
      settings.Dicke[i] = 10 + int(i);
    }
  }

  void DrawPage(RecordingCanvas& canvas, int page = 1) {
    view.CalcPages();
    view.DrawPageAt(canvas, page, 0, 0);
    EXPECT_EQ(canvas.State(), CanvasState()) << "the canvas is left as it was";
  }

  // One diagram page printed on a landscape sheet, as the print job does it.
  void PrintPage(RecordingCanvas& canvas, int page) {
    PrintInfo info;
    ASSERT_TRUE(view.PreparePrinting(info));
    info.currentPage = page;
    info.drawRect = {0, 0, 29000, -20000};
    view.PrintPage(canvas, info);
    view.EndPrinting();
  }

  // Strip-local position of an absolute point of the first strip of a page drawn at (0, 0).
  static QPoint Local(QPoint absolute) { return absolute - QPoint(1100, -600); }

  static int IndexOf(const RecordingCanvas& canvas, const std::function<bool(const RecordedOp&)>& match) {
    for (int i = 0; i < canvas.ops.size(); ++i)
      if (match(canvas.ops[i])) return i;
    return -1;
  }

  DiagramView view{doc, services.pageTexts};
};

}  // namespace

TEST_F(StripDrawingTest, TheStepsComeInTheirOrder) {
  doc.m_bearbeitungsstand.SetManuVonBis(0, 3000);
  doc.m_bearbeitungsstand.SetAbschnitte(Section(0, 350, 40) + Section(500, 300, 30));
  doc.m_klicks.Push("200");
  doc.m_klicks.Push("300");
  doc.m_bereicheOhneErkennung.append({600, 700, "Fuge"});
  doc.m_bereichstexte.append({100, 400, "Bereich", 1});
  doc.m_freieTexte.append({800, 0, "Frei", 2});
  doc.m_ueberschreitungen.Add(450, 60, 2, 40.0, 0, true);
  view.SetGridShown(true);
  RecordingCanvas canvas;
  DrawPage(canvas);

  const CanvasPen limitPen = CanvasPen::Solid(12, 0x030303);
  const int order[] = {
      IndexOf(canvas, [](const RecordedOp& op) { return op.state.brush == ViewResources::HighlightBrush(); }),
      IndexOf(canvas, [](const RecordedOp& op) { return op.state.brush == ViewResources::GridBrush(); }),
      IndexOf(canvas, [](const RecordedOp& op) { return op.state.pen == ViewResources::SeparatorPen(); }),
      IndexOf(canvas, [](const RecordedOp& op) { return op.state.brush == ViewResources::ExclusionBrush(); }),
      IndexOf(canvas, [](const RecordedOp& op) { return op.text == "-5.0"; }),
      IndexOf(canvas, [](const RecordedOp& op) { return op.text == "Station [km]"; }),
      IndexOf(canvas,
              [&](const RecordedOp& op) {
                return op.kind == RecordedOp::Kind::Line && op.state.pen == limitPen;
              }),
      IndexOf(canvas, [](const RecordedOp& op) { return op.text == "Abweichung [mm]"; }),
      IndexOf(canvas, [](const RecordedOp& op) { return op.text == "Bereich"; }),
      IndexOf(canvas, [](const RecordedOp& op) { return op.text == "Frei"; }),
      IndexOf(canvas, [](const RecordedOp& op) { return op.kind == RecordedOp::Kind::Polyline; }),
      IndexOf(canvas, [](const RecordedOp& op) { return op.text == "1"; }),
  };
  for (size_t i = 0; i < std::size(order); ++i) {
    EXPECT_GE(order[i], 0) << "step " << i;
    if (i > 0) {
      EXPECT_LT(order[i - 1], order[i]) << "step " << i;
    }
  }
}

TEST_F(StripDrawingTest, AxesLabelsAndZeroLine) {
  doc.m_bearbeitungsstand.GetEinstellungen().DisplaySpeed = 0;
  RecordingCanvas canvas;
  DrawPage(canvas);
  // Value axis: -5 mm on the top edge, 25 mm on the bottom edge, labels right-aligned left of it.
  const RecordedOp* top = canvas.FindText("-5.0");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(Local(top->points[0]), QPoint(-200, 150));
  EXPECT_EQ(top->state.align, (TextAlign{HAlign::Right, VAlign::Top}));
  EXPECT_EQ(top->state.font, ViewResources::Font(ViewResources::FontRole::A));
  const RecordedOp* bottom = canvas.FindText("25.0");
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(Local(bottom->points[0]), QPoint(-200, -3200 + 150));
  const QList<RecordedOp> lines = canvas.OpsOfKind(RecordedOp::Kind::Line);
  ASSERT_GE(lines.size(), 8);
  EXPECT_EQ(Local(lines[0].points[0]), QPoint(-100, 0));
  EXPECT_EQ(Local(lines[0].points[1]), QPoint(25000, 0));
  EXPECT_EQ(lines[0].state.pen, CanvasPen::Solid(10, 0x010101));
  EXPECT_EQ(Local(lines[7].points[0]), QPoint(-100, -533)) << "the zero line";
  EXPECT_EQ(lines[7].state.pen, CanvasPen::Solid(11, 0x020202));

  // Station axis at scale 400: a tick every 10 m, labelled in km with a decimal comma.
  const RecordedOp* station = canvas.FindText("Station [km]");
  ASSERT_NE(station, nullptr);
  EXPECT_EQ(Local(station->points[0]), QPoint(-800, -3400));
  const RecordedOp* tick = canvas.FindText("0,0100");
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(Local(tick->points[0]), QPoint(2500, -3800));
  EXPECT_EQ(tick->state.align, (TextAlign{HAlign::Center, VAlign::Top}));
  EXPECT_NE(canvas.FindText("0,1000"), nullptr);
  EXPECT_NE(canvas.FindText("0,3000"), nullptr) << "the third strip ends at 300 m";
  EXPECT_EQ(canvas.FindText("Geschwindigkeit [km/h]"), nullptr) << "no speed data";

  const RecordedOp* title = canvas.FindText("Abweichung [mm]");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->state.font, ViewResources::Font(ViewResources::FontRole::D));
  EXPECT_EQ(title->state.align, (TextAlign{HAlign::Center, VAlign::Top}));
}

// The value-axis title runs up at 380 - S(1100), covering the 300 of its font's height to the
// right of that. Where the value labels (right-aligned at -2u) reach there, it moves left until
// it keeps 50 clear of the widest. The recording canvas's labels: "25.0" is 4 characters of half
// the font's height, 600 in font A (level 5), 800 in font B (3 and 4), 900 in font C.
TEST_F(StripDrawingTest, TheValueAxisTitleKeepsClearOfTheValueLabels) {
  doc.m_bearbeitungsstand.GetEinstellungen().DisplaySpeed = 0;
  const struct {
    int level;
    int x;  // the title's x from the strip's left edge
  } cases[] = {
      {5, -200 - 600 - 50 - 300},  // at 380 - 1100 = -720 it would cover the labels
      {4, -240 - 800 - 50 - 300},  // -940
      {3, -280 - 800 - 50 - 300},  // -1160
      {2, -340 - 900 - 50 - 300},  // -1490
      {1, 380 - 2200},             // clear of -400 - 900 already
      {0, 380 - 3300},
      {-2, 380 - 5500},
  };
  for (const auto& c : cases) {
    view.SetZoomLevel(c.level);
    RecordingCanvas canvas;
    DrawPage(canvas);
    const int stripLeft = view.ScaleByZoom(1100);
    int titles = 0;
    int labelsLeft = 0;
    for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Text)) {
      if (op.text == "25.0") labelsLeft = op.points[0].x() - 4 * (op.state.font.height / 2);
      if (op.text != "Abweichung [mm]") continue;
      EXPECT_EQ(op.points[0].x() - stripLeft, c.x) << "level " << c.level;
      ++titles;
    }
    EXPECT_EQ(titles, 3) << "one on each strip, level " << c.level;
    EXPECT_LE(c.x + stripLeft + 300, labelsLeft - 50) << "level " << c.level;
  }
}

TEST_F(StripDrawingTest, TheCurveIsOnePolylineOfTheStripsPoints) {
  doc.m_bearbeitungsstand.GetEinstellungen().CheckNegativ = 0;
  RecordingCanvas canvas;
  DrawPage(canvas);
  const QList<RecordedOp> curves = canvas.OpsOfKind(RecordedOp::Kind::Polyline);
  ASSERT_EQ(curves.size(), 3) << "one per strip";
  // Points every 10 dm from 0 to 1000 at 1.0 mm: 101 points, 250 units apart.
  const RecordedOp& first = curves[0];
  ASSERT_EQ(first.points.size(), 101);
  EXPECT_EQ(Local(first.points[0]), QPoint(0, -640));
  EXPECT_EQ(Local(first.points[1]), QPoint(250, -640));
  EXPECT_EQ(Local(first.points[100]), QPoint(25000, -640));
  EXPECT_EQ(first.state.pen, CanvasPen::Solid(13, 0x040404));
}

// File order is kept, so stations may step back (1010, 995, 998, 1020): the second strip's
// curve still starts at its first point at or beyond 1000, not at 1020 beyond the step.
TEST_F(StripDrawingTest, ACurveStartsAtItsStripWhereStationsStepBack) {
  std::vector<MESSUNG> points;
  const auto add = [&points](int station) {
    MESSUNG point;
    point.station = station;
    point.wert = 10;
    points.push_back(point);
  };
  for (int s = 0; s <= 1010; s += 10) add(s);
  add(995);
  add(998);
  for (int s = 1020; s <= 3000; s += 10) add(s);
  doc.m_run.SetAllPoints(std::move(points));
  doc.m_run.ResetRangeAndRebuild();
  RecordingCanvas canvas;
  DrawPage(canvas);
  const QList<RecordedOp> curves = canvas.OpsOfKind(RecordedOp::Kind::Polyline);
  ASSERT_EQ(curves.size(), 3);
  EXPECT_EQ(curves[1].points[0].x(), 1100) << "the second strip's curve starts at its start, 1000";
  EXPECT_EQ(curves[1].points[2].x(), 1100 - 125) << "then steps back to 995";
  EXPECT_EQ(curves[2].points[0].x(), 1100) << "the third strip's at 2000";
}

TEST_F(StripDrawingTest, AComparisonRunIsDrawnAtItsOffset) {
  LoadStations(doc.m_vergleichsfahrten[1], 0, 1000);
  doc.m_vergleichsfahrten[1].SetVergleichsOffset(0.5);
  RecordingCanvas plain;
  DrawPage(plain);
  const QList<RecordedOp> curves = plain.OpsOfKind(RecordedOp::Kind::Polyline);
  ASSERT_GE(curves.size(), 2);
  EXPECT_EQ(curves[1].state.pen, CanvasPen::Solid(15, 0x060606)) << "comparison run 2";
  EXPECT_EQ(Local(curves[1].points[0]), QPoint(125, -640)) << "5 dm further";
}

TEST_F(StripDrawingTest, SectionSeparatorsFollowTheRunsDirection) {
  struct Case {
    int first, last;
    QString left, right;
  };
  // Ascending: the section before the start is on the left; descending: the one after it.
  const Case cases[] = {
      {0, 3000, "GW 4.0mm", "GW 3.0mm"},
      {3000, 0, "GW 3.0mm", "GW 4.0mm"},
  };
  for (const Case& c : cases) {
    LoadStations(doc.m_run, c.first, c.last);
    doc.m_bearbeitungsstand.SetManuVonBis(c.first, c.last);
    doc.m_bearbeitungsstand.SetAbschnitte(c.first < c.last ? Section(0, 350, 40) + Section(1500, 300, 30)
                                                           : Section(3000, 300, 30) + Section(1500, 350, 40));
    RecordingCanvas canvas;
    DrawPage(canvas);
    const RecordedOp* left = nullptr;
    const RecordedOp* right = nullptr;
    for (const RecordedOp& op : canvas.ops) {
      if (op.kind != RecordedOp::Kind::Text || op.state.textColor != kMagenta) continue;
      if (op.state.align.horizontal == HAlign::Right && !left) left = &op;
      if (op.state.align.horizontal == HAlign::Left && !right) right = &op;
    }
    ASSERT_NE(left, nullptr) << c.first;
    ASSERT_NE(right, nullptr) << c.first;
    EXPECT_EQ(left->text, c.left) << c.first;
    EXPECT_EQ(right->text, c.right) << c.first;
    EXPECT_NE(canvas.FindText("FSB 350cm"), nullptr);
    // The second strip holds 1000 to 2000; its separator line at 1500 is in the middle.
    EXPECT_EQ(left->points[0].x(), 1100 + 12500 - 100) << c.first;
    EXPECT_EQ(left->state.font, ViewResources::Font(ViewResources::FontRole::E));
  }
}

TEST_F(StripDrawingTest, CloseSeparatorsAreStaggeredOnlyWithTwoStrips) {
  doc.m_bearbeitungsstand.SetManuVonBis(0, 3000);
  doc.m_bearbeitungsstand.SetAbschnitte(Section(0, 350, 40) + Section(200, 300, 30) + Section(250, 300, 20));
  for (int perPage : {2, 3}) {
    view.SetStripsPerPage(perPage);
    RecordingCanvas canvas;
    DrawPage(canvas);
    QList<int> tops;
    for (const RecordedOp& op : canvas.ops) {
      if (op.kind == RecordedOp::Kind::Line && op.state.pen == ViewResources::SeparatorPen() &&
          op.points[0].x() != op.points[1].x() && op.points[0].y() > -3000) {
        tops.append(op.points[0].y());
      }
    }
    ASSERT_EQ(tops.size(), 2) << perPage;
    const int top = perPage == 2 ? -3000 : -600;
    EXPECT_EQ(tops[0], top + 500 * 600 / 500) << perPage;
    EXPECT_EQ(tops[1], top + (perPage == 2 ? 950 : 500) * 600 / 500) << perPage;
  }
}

// A separator at a strip's first station: on paper the texts of the section before it have
// only the room from the printable area's edge to 1 mm before the separator's line. What is
// wider is drawn smaller, down to 2 mm type, and what is wider even then ends with an ellipsis,
// never inside a number; the texts of the section after it keep their place and size, and on
// the screen all stay where they were.
TEST_F(StripDrawingTest, TheTextsBeforeASeparatorAtAStripsStartStayOnTheSheetAndClearOfItsLine) {
  doc.m_bearbeitungsstand.SetManuVonBis(0, 3000);
  // The second strip starts at 1000, 1100 right of the page's left edge, its top 5200 below the
  // page's top; the texts stand 600 and 400 above it. Font E is 250 high, a character half as
  // wide as the font is high.
  struct Drawn {
    QPoint at;
    int height = 0;
  };
  const auto rowTexts = [](const RecordingCanvas& canvas, int pageTop) {
    QMap<QString, Drawn> found;
    for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Text)) {
      const int y = op.points[0].y() - pageTop;
      if (op.state.textColor == kMagenta && (y == -4600 || y == -4800))
        found[op.text + (op.state.align.horizontal == HAlign::Right ? " left" : " right")] = {
            op.points[0] - QPoint(0, pageTop), op.state.font.height};
    }
    return found;
  };
  const struct Case {
    int correction;
    QString sectionBefore;
    QString limit, width;  // the left texts as printed
    int limitHeight, widthHeight;
  } cases[] = {
      // 1000 from the sheet's edge to 100 before the line: 8 characters of 250, 10 of 200.
      {0, Section(0, 350, 40), "GW 4.0mm", "FSB 350cm", 250, 222},
      {0, Section(0, 1375, 125), "GW 12.5mm", "FSB 1375cm", 222, 200},
      {0, Section(0, 12345, 125), "GW 12.5mm", "FSB 12345…", 222, 200},
      {0, Section(0, 1234567, 125), "GW 12.5mm", "FSB…", 222, 200},
      {500, Section(0, 350, 40), "GW 4.0mm", "FSB 350cm", 250, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width.toStdString());
    doc.m_bearbeitungsstand.SetAbschnitte(c.sectionBefore + Section(1000, 300, 30));
    doc.m_bearbeitungsstand.GetEinstellungen().linkerRand = c.correction;
    RecordingCanvas printed;
    PrintPage(printed, 1);
    const QMap<QString, Drawn> onPaper = rowTexts(printed, DiagramView::kPrintedPageY);
    ASSERT_EQ(onPaper.size(), 4) << onPaper.keys().join(", ").toStdString();
    const int line = c.correction + 1100;
    const auto expect = [&onPaper](const QString& key, QPoint at, int height) {
      EXPECT_EQ(onPaper.value(key).at, at) << key.toStdString();
      EXPECT_EQ(onPaper.value(key).height, height) << key.toStdString();
    };
    expect(c.limit + " left", {line - 100, -4600}, c.limitHeight);
    expect(c.width + " left", {line - 100, -4800}, c.widthHeight);
    expect("GW 3.0mm right", {line + 100, -4600}, 250);
    expect("FSB 300cm right", {line + 100, -4800}, 250);
  }

  RecordingCanvas screen;
  DrawPage(screen);
  const QMap<QString, Drawn> onScreen = rowTexts(screen, 0);
  ASSERT_EQ(onScreen.size(), 4) << onScreen.keys().join(", ").toStdString();
  EXPECT_EQ(onScreen.value("FSB 350cm left").at, QPoint(1000, -4800));
  EXPECT_EQ(onScreen.value("FSB 300cm right").at, QPoint(1200, -4800));
}

TEST_F(StripDrawingTest, LimitLinesGridBandsAndExcludedRanges) {
  doc.m_bearbeitungsstand.SetManuVonBis(0, 3000);
  doc.m_bearbeitungsstand.SetAbschnitte(Section(0, 350, 40));
  doc.m_bereicheOhneErkennung.append({700, 600, ""});        // reversed ends
  doc.m_bereicheOhneErkennung.append({-90000, -80000, ""});  // far outside the run
  RecordingCanvas withoutGrid;
  DrawPage(withoutGrid);
  EXPECT_EQ(
      IndexOf(withoutGrid, [](const RecordedOp& op) { return op.state.brush == ViewResources::GridBrush(); }),
      -1);
  QList<LogicalRect> hatched;
  for (const RecordedOp& op : withoutGrid.OpsOfKind(RecordedOp::Kind::Rectangle))
    if (op.state.brush == ViewResources::ExclusionBrush()) hatched.append(op.rect);
  ASSERT_EQ(hatched.size(), 1);
  EXPECT_EQ(hatched[0], (LogicalRect{1100 + 17500, -600 - 21, 1100 + 15000, -600 - 3178}));

  const CanvasPen limitPen = CanvasPen::Solid(12, 0x030303);
  QList<RecordedOp> limits;
  for (const RecordedOp& op : withoutGrid.OpsOfKind(RecordedOp::Kind::Line))
    if (op.state.pen == limitPen) limits.append(op);
  ASSERT_EQ(limits.size(), 3) << "one per strip";
  EXPECT_EQ(Local(limits[0].points[0]), QPoint(0, -960));
  EXPECT_EQ(Local(limits[0].points[1]), QPoint(25000, -960));

  view.SetGridShown(true);
  RecordingCanvas withGrid;
  DrawPage(withGrid);
  QList<LogicalRect> bands;
  for (const RecordedOp& op : withGrid.OpsOfKind(RecordedOp::Kind::Rectangle))
    if (op.state.brush == ViewResources::GridBrush()) bands.append(op.rect);
  // Every 40 dm from the strip start up to its end, the last one empty.
  ASSERT_EQ(bands.size(), 3 * 26);
  EXPECT_EQ(bands[0], (LogicalRect{1100, -600, 1100 + 500, -600 - 3200}));
  EXPECT_EQ(bands[1], (LogicalRect{1100 + 1000, -600, 1100 + 1500, -600 - 3200}));
}

TEST_F(StripDrawingTest, ClickHighlightOnScreenOnly) {
  auto highlights = [](const RecordingCanvas& canvas) {
    QList<RecordedOp> lit;
    for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Rectangle))
      if (op.state.brush == ViewResources::HighlightBrush()) lit.append(op);
    return lit;
  };
  doc.m_klicks.Push("500");
  doc.m_klicks.Push("1200");  // newest; the highlight spans two strips
  RecordingCanvas canvas;
  DrawPage(canvas);
  const QList<RecordedOp> lit = highlights(canvas);
  ASSERT_EQ(lit.size(), 2);
  EXPECT_EQ(lit[0].rect, (LogicalRect{1100 + 12500, -600 - 21, 1100 + 25000, -600 - 3178}));
  EXPECT_EQ(lit[1].rect, (LogicalRect{1100, -5200 - 21, 1100 + 5000, -5200 - 3178}));
  EXPECT_EQ(lit[0].state.pen, CanvasPen::Null());

  CFifo single;
  doc.m_klicks = single;
  doc.m_klicks.Push("400");
  RecordingCanvas one;
  DrawPage(one);
  ASSERT_EQ(highlights(one).size(), 1);
  EXPECT_EQ(highlights(one)[0].rect.Width(), 10) << "a single click is a narrow bar";

  RecordingCanvas printed;
  PrintPage(printed, 1);
  EXPECT_TRUE(highlights(printed).isEmpty());
}

TEST_F(StripDrawingTest, PrintingLeavesTheScreenStripsToTheMouse) {
  LoadStations(doc.m_run, 0, 9000);
  RecordingCanvas screen;
  view.OnDraw(screen);
  // Strip 1 of the screen page lies at (1100, -1100) to (26100, -4300).
  EXPECT_EQ(view.MouseMapper().GetStation(1100 + 2500, -2000), 100);
  RecordingCanvas printed;
  PrintPage(printed, 2);
  EXPECT_EQ(view.MouseMapper().GetCount(), 3);
  EXPECT_EQ(view.MouseMapper().GetStation(1100 + 2500, -2000), 100) << "still the screen's page 1";
}

TEST_F(StripDrawingTest, ThePagePassBelongsToEachView) {
  LoadStations(doc.m_run, 0, 9000);
  doc.m_ueberschreitungen.Add(5000, 60, 2, 40.0, 0, true);
  auto pageOfFirst = [this] {
    UEBERSCHREITUNG record;
    doc.m_ueberschreitungen.GetAt(0, record);
    return record.seite;
  };
  RecordingCanvas first;
  DrawPage(first);
  EXPECT_EQ(pageOfFirst(), 2) << "page 1 gives every exceedance its page";
  doc.m_ueberschreitungen.SetSeite(0, 99);
  RecordingCanvas again;
  DrawPage(again);
  EXPECT_EQ(pageOfFirst(), 99) << "once";

  DiagramView other(doc, services.pageTexts);
  other.CalcPages();
  RecordingCanvas otherCanvas;
  other.DrawPageAt(otherCanvas, 1, 0, 0);
  EXPECT_EQ(pageOfFirst(), 2) << "another window makes its own pass";

  doc.m_ueberschreitungen.SetSeite(0, 99);
  view.SetCurrentPage(2);
  RecordingCanvas second;
  view.OnDraw(second);
  EXPECT_EQ(pageOfFirst(), 2) << "drawn on page 2";
  doc.m_ueberschreitungen.SetSeite(0, 99);
  view.SetCurrentPage(1);
  RecordingCanvas back;
  view.OnDraw(back);
  EXPECT_EQ(pageOfFirst(), 2) << "after another page, page 1 passes again";
}

TEST_F(StripDrawingTest, ATextBoxPointsAtItsStation) {
  doc.m_freieTexte.append({400, 0, "Frei", 2});
  doc.m_sterntexte.append({1400, 1400, "", 0});  // empty: no box
  RecordingCanvas canvas;
  DrawPage(canvas);
  const ColorRef color = ColorRef(doc.m_bearbeitungsstand.GetEinstellungen().GetTextgruppenFarbe(2));
  QList<RecordedOp> boxes;
  for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Polygon))
    if (op.state.brush == ViewResources::WhiteBrush()) boxes.append(op);
  ASSERT_EQ(boxes.size(), 1);
  QList<QPoint> local;
  for (QPoint p : boxes[0].points) local.append(Local(p));
  // 4 characters of font E: 660 wide with the margins, ending at the anchor x 10000 in lane 0.
  EXPECT_EQ(local, (QList<QPoint>{{9900, -1600},
                                  {10000, -1400},
                                  {10000, -1600},
                                  {10000, -1600},
                                  {10000, -1900},
                                  {9340, -1900},
                                  {9340, -1600}}));
  EXPECT_EQ(boxes[0].state.pen, CanvasPen::Solid(10, color));
  const RecordedOp* text = canvas.FindText("Frei");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->kind, RecordedOp::Kind::TextInRect);
  EXPECT_EQ(text->rect, (LogicalRect{1100 + 9340, -600 - 1600, 1100 + 10000, -600 - 1900}));
  EXPECT_EQ(text->state.textColor, color);
}

TEST_F(StripDrawingTest, ARangeTextOverTwoStrips) {
  doc.m_bereichstexte.append({100, 1500, "Bereich", 1});
  RecordingCanvas canvas;
  DrawPage(canvas);
  const ColorRef color = ColorRef(doc.m_bearbeitungsstand.GetEinstellungen().GetTextgruppenFarbe(1));
  QList<RecordedOp> triangles;
  for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Polygon))
    if (op.state.brush == CanvasBrush::Solid(color)) triangles.append(op);
  ASSERT_EQ(triangles.size(), 2);
  EXPECT_EQ(Local(triangles[0].points[0]), QPoint(2500, -202));
  EXPECT_EQ(Local(triangles[0].points[2]), QPoint(2580, -202));
  EXPECT_EQ(triangles[1].points[0], QPoint(1100 + 12500, -5200 - 202));
  EXPECT_EQ(triangles[1].points[2], QPoint(1100 + 12420, -5200 - 202));
  // The box stands over the middle of the first strip's part; the second strip has none.
  QList<RecordedOp> boxes;
  for (const RecordedOp& op : canvas.ops)
    if (op.text == "Bereich") boxes.append(op);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].rect, (LogicalRect{1100 + 13233, -600 + 151, 1100 + 14267, -600 - 149}));
  // Arrow heads beyond the first strip's end and before the second strip's start.
  bool arrowOut = false, arrowIn = false;
  for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Line)) {
    if (op.state.pen != CanvasPen::Solid(10, color)) continue;
    if (Local(op.points[0]) == QPoint(25200, -202) && Local(op.points[1]) == QPoint(25100, -102))
      arrowOut = true;
    if (op.points[0] == QPoint(1100 - 200, -5200 - 202) && op.points[1] == QPoint(1100 - 100, -5200 - 102))
      arrowIn = true;
  }
  EXPECT_TRUE(arrowOut);
  EXPECT_TRUE(arrowIn);
}

TEST_F(StripDrawingTest, ExceedanceMarkersAlternateRowsAndTakeTheirPage) {
  for (int s : {300, 305, 310}) doc.m_ueberschreitungen.Add(s, 60, 2, 40.0, 0, true);
  doc.m_ueberschreitungen.Add(600, 60, 2, 40.0, 0, false);
  // Unevenly spaced: drawn from the last, 900 is too close to 905 on its right and takes the
  // second row; 905 has room to 920. Drawn the other way the second row would go to 905.
  for (int s : {900, 905, 920}) doc.m_ueberschreitungen.Add(s, 60, 2, 40.0, 0, true);
  doc.m_ueberschreitungen.SetBemerkung(CUeberschreitungsListe::StationKey(600),
                                       CUeberschreitungsListe::BuildBemerkung("Fuge", "1", false));
  RecordingCanvas canvas;
  DrawPage(canvas);
  struct Case {
    QString label;
    QPoint at;
    ColorRef color;
    HAlign align;
  };
  const Case cases[] = {
      {"1", {7500, -3216}, 0x030303, HAlign::Center},
      {"2", {7625, -3486}, 0x030303, HAlign::Center},
      {"3", {7750, -3216}, 0x030303, HAlign::Center},
      {"(4: Fuge)", {15000 - 80, -3216}, kGrey, HAlign::Left},
      {"5", {22500, -3486}, 0x030303, HAlign::Center},
      {"6", {22625, -3216}, 0x030303, HAlign::Center},
      {"7", {23000, -3216}, 0x030303, HAlign::Center},
  };
  for (const Case& c : cases) {
    const RecordedOp* op = canvas.FindText(c.label);
    ASSERT_NE(op, nullptr) << c.label.toStdString();
    EXPECT_EQ(Local(op->points[0]), c.at) << c.label.toStdString();
    EXPECT_EQ(op->state.textColor, c.color) << c.label.toStdString();
    EXPECT_EQ(op->state.align, (TextAlign{c.align, VAlign::Top})) << c.label.toStdString();
    EXPECT_EQ(op->state.font, ViewResources::Font(ViewResources::FontRole::A));
  }
  bool leader = false;
  for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Line)) {
    if (Local(op.points[0]) == QPoint(15000, -1280) && Local(op.points[1]) == QPoint(15000, -3216))
      leader = op.state.pen == CanvasPen::Solid(10, kGrey);
  }
  EXPECT_TRUE(leader) << "from 1 mm below the value down to the label, grey when not counted";

  // The first drawing of page 1 gave every exceedance its page; from then on each marker
  // writes the page it is drawn on.
  for (int i = 0; i < doc.m_ueberschreitungen.GetCount(); ++i) doc.m_ueberschreitungen.SetSeite(i, 99);
  RecordingCanvas again;
  DrawPage(again);
  UEBERSCHREITUNG record;
  for (int i = 0; doc.m_ueberschreitungen.GetAt(i, record); ++i) EXPECT_EQ(record.seite, 1) << i;
}

// The numbers stand as without remarks: centred under their lines, alternating between the rows
// where one would touch its neighbour. A remark then takes only the room they leave, 1 mm clear
// of every other label and of the lines running down through its row: in its number's row, else
// whole in the other row, its number moving with it, where its line then crosses no label. Beside
// its line it starts 80 left of it; where it would run past the strip's end it moves left to end
// there. Where neither row holds it whole, it is cut to the larger room after a whole word where
// one fits, and where fewer than four letters would be left, its number stands alone where it
// stood. Font A is 300 high, a character 150 wide; a strip of 1000 dm is 25000 wide, a decimetre
// 25; a remark label "1: Querriss über g" is 2700 wide.
TEST_F(StripDrawingTest, ARemarkTakesOnlyTheRoomTheNumbersLeave) {
  struct Marker {
    int station;
    bool remark;
    bool considered = true;
  };
  struct Label {
    const char* text;
    QPoint at;
    HAlign align = HAlign::Center;
  };
  constexpr int kRow0 = -3216, kRow1 = -3486;
  const struct Case {
    const char* name;
    QList<Marker> markers;
    QList<Label> labels;
  } cases[] = {
      {"alone: it ends at the strip's end",
       {{990, true}},
       {{"1: Querriss über g", {25000 - 2700, kRow0}, HAlign::Left}}},
      {"away from the end, a number right of it in its row: the other row, beside its line",
       {{500, true}, {510, false}},
       {{"1: Querriss über g", {12500 - 80, kRow1}, HAlign::Left}, {"2", {12750, kRow0}}}},
      {"two remarks: the second takes the other row",
       {{500, true}, {600, true}},
       {{"1: Querriss über g", {12500 - 80, kRow1}, HAlign::Left},
        {"2: Querriss über g", {15000 - 80, kRow0}, HAlign::Left}}},
      {"its number in the lower row under a close neighbour: the remark there, the numbers around it "
       "alternating as without it",
       {{494, false}, {500, true}, {506, false}},
       {{"1", {12350, kRow0}},
        {"2: Querriss über g", {12500 - 80, kRow1}, HAlign::Left},
        {"3", {12650, kRow0}}}},
      {"numbers alternating 0, 1, 0 keep their rows; the remark has no room in either and is left out",
       {{516, false}, {518, false}, {520, true}},
       {{"1", {12900, kRow0}}, {"2", {12950, kRow1}}, {"3", {13000, kRow0}}}},
      {"a close neighbour's number in the lower row: it keeps its row, and the remark, which would "
       "stand on that number there and on its line here, is left out",
       {{985, false}, {990, true}},
       {{"1", {24625, kRow1}}, {"2", {24750, kRow0}}}},
      {"a neighbour's line running down just left of it: not through its first digit",
       {{498, false}, {500, true}},
       {{"1", {12450, kRow1}}, {"2", {12500, kRow0}}}},
      {"not counted, a marker left of it in its row: the other row, ending at the strip's end, the "
       "bracket kept",
       {{950, false}, {990, true, false}},
       {{"(2: Querriss über g)", {25000 - 3000, kRow1}, HAlign::Left}, {"1", {23750, kRow0}}}},
      {"in its number's lower row, moved left to the strip's end, passing under the number left of it",
       {{940, false}, {990, true}, {995, false}},
       {{"2: Querriss über g", {25000 - 2700, kRow1}, HAlign::Left},
        {"1", {23500, kRow0}},
        {"3", {24875, kRow0}}}},
      {"a number right of it in its row and a line through it: it ends before them",
       {{990, true}, {997, false}, {999, false}},
       {{"1: Querriss über g", {24800 - 2700, kRow0}, HAlign::Left},
        {"2", {24925, kRow1}},
        {"3", {24975, kRow0}}}},
      // The upper row ends 100 before the lower row's line at 14625, the lower 100 before "2".
      {"neither row whole: cut after a whole word in the larger room",
       {{500, true}, {585, false}, {590, false}},
       {{"1: Querriss…", {12420, kRow0}, HAlign::Left}, {"2", {14625, kRow1}}, {"3", {14750, kRow0}}}},
      {"no whole word fits: cut inside one, four letters kept",
       {{500, true}, {550, false}, {555, false}},
       {{"1: Quer…", {12420, kRow0}, HAlign::Left}, {"2", {13750, kRow1}}, {"3", {13875, kRow0}}}},
      {"fewer than four letters would be left: the number alone",
       {{500, true}, {545, false}, {550, false}},
       {{"1", {12500, kRow0}}, {"2", {13625, kRow1}}, {"3", {13750, kRow0}}}},
      {"neighbours close right of it in both rows: the number alone",
       {{500, true}, {505, false}, {510, false}},
       {{"1", {12500, kRow0}}, {"2", {12625, kRow1}}, {"3", {12750, kRow0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.m_ueberschreitungen = CUeberschreitungsListe();
    for (const Marker& marker : c.markers) {
      doc.m_ueberschreitungen.Add(marker.station, 60, 2, 40.0, 0, marker.considered);
      if (marker.remark)
        doc.m_ueberschreitungen.SetBemerkung(
            CUeberschreitungsListe::StationKey(marker.station),
            CUeberschreitungsListe::BuildBemerkung(QString::fromUtf8("Querriss über g"), "1", false));
    }
    RecordingCanvas canvas;
    DrawPage(canvas);
    for (const Label& label : c.labels) {
      const QString text = QString::fromUtf8(label.text);
      const RecordedOp* op = canvas.FindText(text);
      if (!op) {
        ADD_FAILURE() << "no label " << label.text;
        continue;
      }
      EXPECT_EQ(Local(op->points[0]), label.at) << label.text;
      EXPECT_EQ(op->state.align, (TextAlign{label.align, VAlign::Top})) << label.text;
      // Its line runs down to it, in whichever row it stands.
      const qsizetype index = op - canvas.ops.data();
      EXPECT_TRUE(index > 0 && canvas.ops[index - 1].kind == RecordedOp::Kind::Line &&
                  canvas.ops[index - 1].points[1].y() == op->points[0].y())
          << label.text;
    }
  }
}

TEST_F(StripDrawingTest, BadInputFromAHandEditedFileDraws) {
  doc.m_bearbeitungsstand.SetManuVonBis(0, 3000);
  doc.m_bearbeitungsstand.SetAbschnitte(Section(0, 350, 40) + Section(200, 300, 30) + Section(100, 300, 20));
  const QString longText(100000, QChar('x'));
  doc.m_freieTexte.append({500, 0, longText, 99});
  doc.m_bereichstexte.append({2000000000, -2000000000, longText, -5});
  doc.m_bereichstexte.append({900, 100, "rückwärts", 3});
  doc.m_bereicheOhneErkennung.append({INT_MIN, INT_MAX, ""});
  doc.m_ueberschreitungen.Add(INT_MAX, INT_MAX, 2, 40.0, 0, true);
  for (int i = 0; i < 5000; ++i) doc.m_freieTexte.append({700, 0, QString("Text %1").arg(i), i});
  doc.m_klicks.Push(QString::number(INT_MIN));
  doc.m_klicks.Push(QString::number(INT_MAX));
  RecordingCanvas canvas;
  DrawPage(canvas);
  for (const RecordedOp& op : canvas.ops)
    EXPECT_LE(op.text.size(), 1000) << "no box shows a whole page of text";
  // The excluded range and the two clicks reach beyond both ends of the run: every strip is
  // hatched and lit over its whole width.
  QList<LogicalRect> hatched, lit;
  for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Rectangle)) {
    if (op.state.brush == ViewResources::ExclusionBrush()) hatched.append(op.rect);
    if (op.state.brush == ViewResources::HighlightBrush()) lit.append(op.rect);
  }
  ASSERT_EQ(hatched.size(), 3);
  ASSERT_EQ(lit.size(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(std::abs(hatched[k].Width()), 25000) << k;
    EXPECT_EQ(std::abs(lit[k].Width()), 25000) << k;
  }
}

TEST_F(StripDrawingTest, ValuesAtTheLimitsOfTheirTypeDraw) {
  std::vector<MESSUNG> points;
  for (const int wert : {INT_MIN, INT_MAX, 0, INT_MIN}) {
    MESSUNG point;
    point.station = int(points.size()) * 10;
    point.wert = wert;
    point.geschwindigkeit = points.empty() ? 1e308 : -1e308;
    points.push_back(point);
  }
  doc.m_run.SetAllPoints(std::move(points));
  doc.m_run.ResetRangeAndRebuild();
  doc.m_bearbeitungsstand.SetAbschnitte(Section(0, 350, INT_MAX) + Section(10, 350, INT_MIN));
  doc.m_bearbeitungsstand.GetEinstellungen().CheckNegativ = 0;
  for (const int speed : {0, 1}) {
    doc.m_bearbeitungsstand.GetEinstellungen().DisplaySpeed = speed;
    RecordingCanvas canvas;
    DrawPage(canvas);
    // Far off the page, yet nowhere near the int limits, where offsets would overflow.
    for (const RecordedOp& op : canvas.ops)
      for (const QPoint& point : op.points) EXPECT_LE(std::abs(point.y()), 1 << 29);
    // And on the side where they belong: the lowest value above the strip, the highest below it.
    const QList<RecordedOp> curves = canvas.OpsOfKind(RecordedOp::Kind::Polyline);
    ASSERT_FALSE(curves.isEmpty());
    const RecordedOp& curve = curves[0];
    ASSERT_EQ(curve.state.pen, CanvasPen::Solid(13, 0x040404));
    ASSERT_EQ(curve.points.size(), 4);
    EXPECT_GT(Local(curve.points[0]).y(), 0) << speed;
    EXPECT_LT(Local(curve.points[1]).y(), -3200) << speed;
    EXPECT_EQ(Local(curve.points[2]).y(), -533) << speed;
    EXPECT_GT(Local(curve.points[3]).y(), 0) << speed;
  }
}

TEST_F(StripDrawingTest, SpeedLabelsCurveAndTitleWhenShown) {
  std::vector<MESSUNG> points;
  for (int s = 0; s <= 3000; s += 10) {
    MESSUNG point;
    point.station = s;
    point.wert = 10;
    point.geschwindigkeit = s == 0 ? -1.0 : 6.0;
    points.push_back(point);
  }
  doc.m_run.SetAllPoints(std::move(points));
  doc.m_run.ResetRangeAndRebuild();
  ASSERT_TRUE(doc.m_run.HasSpeedData());
  doc.m_bearbeitungsstand.GetEinstellungen().DisplaySpeed = 1;
  RecordingCanvas canvas;
  DrawPage(canvas);
  const ColorRef speedColor = 0x090909;
  const RecordedOp* ten = nullptr;
  const RecordedOp* zero = nullptr;
  int speedLabels = 0;
  for (const RecordedOp& op : canvas.ops) {
    if (op.kind != RecordedOp::Kind::Text || op.state.textColor != speedColor) continue;
    if (op.text == "10.0" && !ten) ten = &op;
    if (op.text == "0.0" && !zero) zero = &op;
    if (op.text.endsWith(".0")) ++speedLabels;
  }
  EXPECT_EQ(speedLabels, 3 * 6) << "six per strip; none on the -5 mm line";
  ASSERT_NE(ten, nullptr);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(Local(ten->points[0]), QPoint(25000 + 600, -533 + 150)) << "on the 0 mm line";
  EXPECT_EQ(Local(zero->points[0]), QPoint(25000 + 600, -3200 + 150)) << "on the 25 mm line";
  const RecordedOp* title = canvas.FindText("Geschwindigkeit [km/h]");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->state.textColor, speedColor);
  EXPECT_EQ(Local(title->points[0]), QPoint(25000 + 1000, -1600));

  // The first strip's first point has no speed: no speed curve there; the others have one.
  int speedCurves = 0;
  for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Polyline))
    if (op.state.pen == CanvasPen::Solid(18, speedColor)) ++speedCurves;
  EXPECT_EQ(speedCurves, 2);
}

TEST_F(StripDrawingTest, APrintedPageCarriesTheProductLineBesideItsFirstStrip) {
  auto productLines = [](const RecordingCanvas& canvas) {
    QList<RecordedOp> found;
    for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Text))
      if (op.text.startsWith("Rilvan")) found.append(op);
    return found;
  };
  RecordingCanvas screen;
  DrawPage(screen);
  EXPECT_TRUE(productLines(screen).isEmpty()) << "not on the screen";

  RecordingCanvas printed;
  PrintPage(printed, 1);
  const QList<RecordedOp> lines = productLines(printed);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].state.font.escapement, 900);
  // Beside the first strip's right end, level with its station labels.
  const LogicalRect first = view.DrawnStrips().value(0);
  EXPECT_EQ(lines[0].points[0], QPoint(first.right + 1200 - 60, first.bottom - 400));
}

// With speed shown, the speed axis's title covers 25000 + 1000 to 25000 + 1300 of the strip;
// the product line, which runs up with its ascent to the left of its baseline, moves right to
// keep its whole height (200) clear of it.
TEST_F(StripDrawingTest, TheProductLineKeepsClearOfTheSpeedTitle) {
  std::vector<MESSUNG> points;
  for (int s = 0; s <= 3000; s += 10) {
    MESSUNG point;
    point.station = s;
    point.wert = 10;
    point.geschwindigkeit = 6.0;
    points.push_back(point);
  }
  doc.m_run.SetAllPoints(std::move(points));
  doc.m_run.ResetRangeAndRebuild();
  ASSERT_TRUE(doc.m_run.HasSpeedData());
  for (int displaySpeed : {1, 0}) {
    doc.m_bearbeitungsstand.GetEinstellungen().DisplaySpeed = displaySpeed;
    RecordingCanvas printed;
    PrintPage(printed, 1);
    const LogicalRect first = view.DrawnStrips().value(0);
    const QList<RecordedOp> texts = printed.OpsOfKind(RecordedOp::Kind::Text);
    const RecordedOp* line = nullptr;
    for (const RecordedOp& op : texts)
      if (op.text.startsWith("Rilvan")) line = &op;
    ASSERT_NE(line, nullptr);
    const int baseline = displaySpeed ? first.right + 1000 + 300 + 200 : first.right + 1200 - 60;
    EXPECT_EQ(line->points[0], QPoint(baseline, first.bottom - 400)) << "speed shown: " << displaySpeed;
  }
}
