// The run window's mouse and keys: a click finds its station through the mapping the page was
// painted with.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "PaintCounter.h"
#include "ViewFixture.h"
#include "app/Conversions.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QPainterCanvas.h"
#include "view/Skalierung.h"
#include "view/ui/RilvanView.h"

namespace {

// Fixture for the run window, built on a document whose run ViewFixture sets up from 12000 to
// 15000; the worked-example test checks that the first strip starts at station 12000. Each view it
// makes is shown and painted at once, so clicks have a mapping to go through.
class RilvanViewInputTest : public ::testing::Test, public ViewFixture {
 protected:
  RilvanViewInputTest() : ViewFixture(12000, 15000) {}

  // Makes a 1400 by 1000 pixel window and paints it once before returning, because a click is
  // resolved through the mapping the last painting left behind; a view that had never been painted
  // would have none.
  std::unique_ptr<CRilvanView> MakeView() {
    auto view = std::make_unique<CRilvanView>(doc, services);
    view->resize(1400, 1000);
    // Stands in for the range dialog: it records the values it was handed and answers false, so a
    // test can count the dialogs opened without any editing taking place.
    view->SetBereichDialog([this](BereichOhneErkennungWerte& werte) {
      dialogShown.append(werte);
      return false;
    });
    view->show();
    Paint(*view);
    return view;
  }

  // repaint() paints the viewport at once; processEvents() then runs whatever that painting
  // queued, so the caller sees a finished page.
  static void Paint(CRilvanView& view) {
    view.viewport()->repaint();
    QCoreApplication::processEvents();
  }

  // Strip area k of the screen page at the view's zoom, in logical units.
  static LogicalRect StripArea(const CRilvanView& view, int k) {
    // Strips stack downwards in logical y, each taking 3200 of height plus a 1400 gap, both scaled
    // by zoom. At level 5, where sizes are unscaled, strip 1's top lies 4600 below strip 0's top.
    // The bottom is 3200 scaled units below the top.
    const DiagramView& d = view.Diagram();
    const int top = DiagramView::kScreenPageY - k * (d.ScaleByZoom(3200) + d.ScaleByZoom(1400)) -
                    d.ScaleByZoom(DiagramView::kStripTop);
    const int left = d.ScaleByZoom(DiagramView::kStripLeft);
    return {left, top, left + d.ScaleByZoom(DiagramView::kStripWidth), top - d.ScaleByZoom(3200)};
  }

  // The viewport pixel nearest to a logical point, as the painting maps it.
  static QPoint PixelOf(const CRilvanView& view, QPoint logical) {
    // Logical y grows upwards and pixel y grows downwards, so y is negated before the scroll
    // offsets are taken off. Rounding to the nearest pixel means a logical point comes back only
    // to within one pixel's width in units.
    const double scale = view.ScreenScale();
    return QPoint(qRound(logical.x() * scale - view.horizontalScrollBar()->value()),
                  qRound(-logical.y() * scale - view.verticalScrollBar()->value()));
  }

  // The station the strip shows at a logical x.
  static int StationAt(const CRilvanView& view, int k, int x) {
    // Pages count from 1, so this is the index, over the whole run, of strip k on the current
    // page. Its stations run from StripStart(first) to StripStart(first + 1).
    const DiagramPages& pages = view.Diagram().Pages();
    const int first = (view.Diagram().GetCurrentPage() - 1) * pages.GetStripsPerPage() + k;
    const LogicalRect area = StripArea(view, k);
    Skalierung scale;
    // Maps the strip's width in units onto its station range. In the worked example a width of
    // 30000 covers 12000 to 13000, so 3000 units right of the left edge gives 12100.
    scale.Init(area.right - area.left, pages.StripStart(first), pages.StripStart(first + 1));
    // Truncation mirrors the integer station the view records, so a test can compare its result
    // with a click's entry exactly.
    return TruncToInt(scale.PixelToValue(x - area.left));
  }

  static void Click(CRilvanView& view, QPoint pixel, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, pixel);
  }

  // Every value set handed to the range dialog, in order; tests clear it between cases.
  QList<BereichOhneErkennungWerte> dialogShown;
};

}  // namespace

// The view is shrunk and scrolled so that the scroll offsets are not zero. The canvas is then
// built with the same scale and offset the painting uses, and LogicalAt must undo its ToDevice to
// within a unit of rounding.
TEST_F(RilvanViewInputTest, LogicalAtTurnsBackWhatThePaintingMapped) {
  auto view = MakeView();
  view->resize(500, 300);
  view->horizontalScrollBar()->setValue(40);
  view->verticalScrollBar()->setValue(25);
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  const QPointF offset(-view->horizontalScrollBar()->value(), -view->verticalScrollBar()->value());
  const QPainterCanvas canvas(painter, view->ScreenScale(), offset);
  // The error a whole pixel can add: at a scale of 0.1 this is 10 units.
  const int unitsPerPixel = qCeil(1.0 / view->ScreenScale());
  // Points with negative x and positive y check that the sign handling of both axes inverts as
  // well.
  for (QPoint logical : {QPoint(0, 0), QPoint(4000, -1300), QPoint(12345, -6789), QPoint(-100, 200)}) {
    const QPoint back = view->LogicalAt(canvas.ToDevice(logical));
    EXPECT_LE(std::abs(back.x() - logical.x()), 1) << logical.x();
    EXPECT_LE(std::abs(back.y() - logical.y()), 1) << logical.y();
    const QPoint fromPixel = view->LogicalAt(PixelOf(*view, logical));
    EXPECT_LE(std::abs(fromPixel.x() - logical.x()), unitsPerPixel);
  }
}

TEST_F(RilvanViewInputTest, AClickInAStripRecordsItsStationAndRepaints) {
  struct Case {
    int first, last;  // the run's displayed range
    int strip;
    int unitsRight;  // from the strip area's left edge
  };
  // The cases cover an ascending and a descending run, all three strips, a strip's left edge (0
  // units) and a point near the right end of a 30000-wide strip (29000 units).
  const Case cases[] = {
      {12000, 15000, 0, 3000}, {12000, 15000, 1, 3000},  {12000, 15000, 2, 0},
      {15700, 12000, 0, 3000}, {15700, 12000, 1, 29000},
  };
  for (const Case& c : cases) {
    LoadStations(doc.m_run, c.first, c.last);
    // Each case expects the list to start empty. With room for two entries, an empty second entry
    // shows that the click added exactly one.
    doc.m_klicks.SetCapacity(2);
    auto view = MakeView();
    // Started only after MakeView's own painting, so it counts just the repaints the click causes.
    PaintCounter counter(view->viewport());
    const LogicalRect area = StripArea(*view, c.strip);
    const QPoint pixel = PixelOf(*view, {area.left + c.unitsRight, area.top - 1000});
    // The expected station comes from the pixel actually clicked, not from the intended logical x,
    // so pixel rounding cannot make the comparison fail.
    const int expected = StationAt(*view, c.strip, view->LogicalAt(pixel).x());
    Click(*view, pixel);
    EXPECT_EQ(doc.m_klicks.Get(0), QString::number(expected)) << c.first << " strip " << c.strip;
    EXPECT_TRUE(doc.m_klicks.Get(1).isEmpty());
    // Lets the update the click requested run before the paints are counted.
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0) << "the click highlight is drawn";
  }
}

TEST_F(RilvanViewInputTest, AClickInTheWorkedExampleFindsItsStation) {
  // Scale 400 at zoom level 4: 30000 units for 1000 dm, so 3000 units are 100 dm.
  auto view = MakeView();
  // Zoom level 4 is the view's starting level; the numbers below rest on it.
  ASSERT_EQ(view->Diagram().GetZoomLevel(), 4);
  const LogicalRect area = StripArea(*view, 0);
  ASSERT_EQ(area.right - area.left, 30000);
  const int start = view->Diagram().Pages().StripStart(0);
  ASSERT_EQ(start, 12000);
  // The nearest pixel lies within a pixel's width of 3000 units.
  const QPoint pixel = PixelOf(*view, {area.left + 3000, area.top - 500});
  Click(*view, pixel);
  // The tolerance of one station covers the pixel rounding named above: 3000 units would give
  // exactly 12100.
  EXPECT_NEAR(doc.m_klicks.Get(0).toInt(), 12100, 1);
}

TEST_F(RilvanViewInputTest, ModifiersDecideWhatAClickDoes) {
  struct Case {
    Qt::KeyboardModifiers modifiers;
    bool onExcludedRange;
    bool recorded;
    bool editor;
  };
  // Per row: modifiers, whether the click lands on an excluded range, whether a station is
  // recorded, and whether the range dialog opens. Without modifiers, or with the keypad flag
  // alone, the click records. Every row with Control records nothing. Alt or Shift on an excluded
  // range opens the dialog. Shift beside one records, while Alt, or Alt with Shift, does nothing
  // there.
  const Case cases[] = {
      {Qt::NoModifier, true, true, false},
      {Qt::ControlModifier, true, false, false},
      {Qt::ControlModifier | Qt::AltModifier, true, false, false},
      {Qt::ControlModifier | Qt::ShiftModifier, false, false, false},
      {Qt::AltModifier, true, false, true},
      {Qt::AltModifier, false, false, false},
      {Qt::ShiftModifier, true, false, true},
      {Qt::ShiftModifier, false, true, false},
      {Qt::AltModifier | Qt::ShiftModifier, false, false, false},
      {Qt::KeypadModifier, true, true, false},
  };
  for (const Case& c : cases) {
    // The click lands near station 12200: inside the first range, beside the second.
    doc.m_bereicheOhneErkennung = {c.onExcludedRange ? BEREICH_OHNE_ERKENNUNG_DATEN{11000, 16000, "alles"}
                                                     : BEREICH_OHNE_ERKENNUNG_DATEN{13000, 14000, "Schacht"}};
    doc.m_klicks.SetCapacity(2);
    dialogShown.clear();
    auto view = MakeView();
    PaintCounter counter(view->viewport());
    const LogicalRect area = StripArea(*view, 0);
    // At zoom level 4, 6000 units are 200 dm from the strip's start at 12000, so the click lands
    // near 12200.
    Click(*view, PixelOf(*view, {area.left + 6000, area.top - 1000}), c.modifiers);
    QCoreApplication::processEvents();
    const std::string label = std::to_string(c.modifiers.toInt()) + (c.onExcludedRange ? " on" : " beside");
    EXPECT_EQ(!doc.m_klicks.Get(0).isEmpty(), c.recorded) << label;
    EXPECT_EQ(dialogShown.size(), c.editor ? 1 : 0) << label;
    if (c.editor) {
      // The range that starts at 11000 reaches the dialog as the text 1100.0.
      EXPECT_EQ(dialogShown[0].vonText, "1100.0");
    }
    if (c.recorded) {
      EXPECT_NEAR(doc.m_klicks.Get(0).toInt(), 12200, 2) << label;
      EXPECT_GT(counter.paints, 0) << label;
    } else if (!c.editor) {
      // A click that neither records nor opens the dialog must not cause a repaint.
      EXPECT_EQ(counter.paints, 0) << "no repaint " << label;
    }
  }
}

TEST_F(RilvanViewInputTest, MainPlusAndMinusKeysZoomWithOrWithoutShift) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    int levelChange;  // "+" makes the picture larger, a lower level
  };
  const Case cases[] = {
      {Qt::Key_Plus, Qt::NoModifier, "+", -1},
      {Qt::Key_Equal, Qt::NoModifier, "=", -1},
      {Qt::Key_Plus, Qt::ShiftModifier, "+", -1},
      {Qt::Key_Minus, Qt::NoModifier, "-", +1},
      {Qt::Key_Underscore, Qt::ShiftModifier, "_", +1},
      {Qt::Key_Plus, Qt::KeypadModifier, "+", -1},
      {Qt::Key_Minus, Qt::KeypadModifier, "-", +1},
      {Qt::Key_Equal, Qt::ShiftModifier, "=", 0},
      {Qt::Key_A, Qt::NoModifier, "a", 0},
  };
  auto view = MakeView();
  for (const Case& c : cases) {
    // Each case starts from level 2, so that levelChange is measured from the same place.
    view->Diagram().SetZoomLevel(2);
    // The event carries the key's text as well as its code. By the table, Shift with = changes
    // nothing, while Shift with _ zooms out.
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
    // sendEvent delivers the key to the view directly and returns after it has been handled, so
    // the level can be checked straight away.
    QCoreApplication::sendEvent(view.get(), &press);
    EXPECT_EQ(view->Diagram().GetZoomLevel(), 2 + c.levelChange) << c.text << " " << c.modifiers.toInt();
  }
}

// Clicking the station that is already newest must leave the list as it was and cause no repaint.
TEST_F(RilvanViewInputTest, AClickOnTheNewestStationAgainChangesNothing) {
  auto view = MakeView();
  const LogicalRect area = StripArea(*view, 0);
  const QPoint pixel = PixelOf(*view, {area.left + 9000, area.top - 1000});
  Click(*view, pixel);
  const QString first = doc.m_klicks.Get(0);
  QCoreApplication::processEvents();
  PaintCounter counter(view->viewport());
  Click(*view, pixel);
  QCoreApplication::processEvents();
  EXPECT_EQ(doc.m_klicks.Get(0), first);
  EXPECT_TRUE(doc.m_klicks.Get(1).isEmpty());
  EXPECT_EQ(counter.paints, 0);

  // 40 pixels further right gives a larger station. The new one becomes entry 0 and pushes the
  // earlier one to entry 1.
  Click(*view, pixel + QPoint(40, 0));
  EXPECT_EQ(doc.m_klicks.Get(1), first);
  EXPECT_GT(doc.m_klicks.Get(0).toInt(), first.toInt());
}

// Points just outside the strip area, in the gap between two strips, and above the page's strips.
// Neither a plain click nor an Alt click there may record a station or open the dialog.
TEST_F(RilvanViewInputTest, ClicksBesideAndBetweenStripsFindNothing) {
  auto view = MakeView();
  const LogicalRect first = StripArea(*view, 0);
  const LogicalRect second = StripArea(*view, 1);
  const QPoint misses[] = {
      PixelOf(*view, {first.left - 200, first.top - 1000}),                  // left of the value axis
      PixelOf(*view, {first.left + 5000, (first.bottom + second.top) / 2}),  // in the pitch
      PixelOf(*view, {first.right + 200, first.top - 1000}),                 // right of the strip
      PixelOf(*view, {first.left + 5000, first.top + 200}),                  // above the page's strips
  };
  for (const QPoint& pixel : misses) {
    Click(*view, pixel);
    Click(*view, pixel, Qt::AltModifier);
  }
  EXPECT_TRUE(doc.m_klicks.Get(0).isEmpty());
  EXPECT_TRUE(dialogShown.isEmpty());
}

TEST_F(RilvanViewInputTest, AClickAfterPrintingFindsTheStationOnTheScreen) {
  auto view = MakeView();
  // Two pages, so printing draws a page the screen is not showing.
  ASSERT_EQ(view->Diagram().GetPageCount(), 2);
  const LogicalRect area = StripArea(*view, 0);
  const QPoint pixel = PixelOf(*view, {area.left + 3000, area.top - 1000});
  // The station is taken from the screen mapping before printing, for comparison after it.
  const int onScreen = StationAt(*view, 0, view->LogicalAt(pixel).x());

  QTemporaryDir dir;
  QPrinter printer;
  PrintJob job(printer, *view);
  ASSERT_TRUE(job.PrintToPdf(dir.filePath("seiten.pdf")));
  // Printing drew both pages at another zoom; the screen has not been painted since.
  Click(*view, pixel);
  EXPECT_EQ(doc.m_klicks.Get(0), QString::number(onScreen));
}
