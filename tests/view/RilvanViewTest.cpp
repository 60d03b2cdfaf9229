/*
 * Checks what the run window paints and prints. Pixels grabbed from the viewport are compared with
 * the strip rectangles the diagram reports after a recorded drawing. A printed heading is
 * rasterised and the shape of its ink examined, and PDF output is checked by page count and
 * orientation. The helpers count a pixel darker than grey 160 as ink and accept a line if every
 * pixel along it has ink within one pixel across. Further tests cover the zoom keys and the zoom
 * command with their scroll ranges, the strips-per-page value kept in the profile and the window
 * title signal.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

#include "PdfFiles.h"
#include "RecordingCanvas.h"
#include "ViewFixture.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QPainterCanvas.h"
#include "view/ui/RilvanView.h"

namespace {

// Points outside the image count as no ink, so a line expected off the image fails instead of
// reading outside it.
bool IsInk(const QImage& image, int x, int y) {
  return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 160;
}

// Whether every pixel row from y0 to y1 has ink within a pixel of column x.
bool VerticalLineAt(const QImage& image, double x, double y0, double y1) {
  // One pixel of slack on each side absorbs the rounding of the pen's position.
  const int column = qRound(x);
  for (int y = qRound(std::min(y0, y1)); y <= qRound(std::max(y0, y1)); ++y) {
    if (!IsInk(image, column - 1, y) && !IsInk(image, column, y) && !IsInk(image, column + 1, y))
      return false;
  }
  return true;
}

// The horizontal counterpart of VerticalLineAt: each column from x0 to x1 needs ink within one
// pixel of the row.
bool HorizontalLineAt(const QImage& image, double y, double x0, double x1) {
  const int row = qRound(y);
  for (int x = qRound(std::min(x0, x1)); x <= qRound(std::max(x0, x1)); ++x) {
    if (!IsInk(image, x, row - 1) && !IsInk(image, x, row) && !IsInk(image, x, row + 1)) return false;
  }
  return true;
}

// Unites a one-pixel rectangle for each ink pixel. An image without ink returns a default QRect,
// which is not valid, and the tests assert against that.
QRect InkBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (IsInk(image, x, y)) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

// QRect's bottom() and right() are inclusive, so the loops end with <=.
int InkCount(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += IsInk(image, x, y) ? 1 : 0;
  }
  return count;
}

class RilvanViewTest : public ::testing::Test, public ViewFixture {
 protected:
  RilvanViewTest() {
    // Black grid lines along the strip edges, about a pixel wide on the screen.
    doc.m_bearbeitungsstand.GetEinstellungen().Farbe[0] = 0;
    doc.m_bearbeitungsstand.GetEinstellungen().Dicke[0] = 30;
  }

  // The view is shown but not painted here; Screen paints it through grab().
  std::unique_ptr<CRilvanView> MakeView() {
    auto view = std::make_unique<CRilvanView>(doc, services);
    view->resize(1400, 900);
    view->show();
    return view;
  }

  // grab() renders the viewport in its current state, so each call is also a paint pass.
  static QImage Screen(CRilvanView& view) { return view.viewport()->grab().toImage(); }

  // Where the screen's strips should be: the strip areas of a recorded drawing, in pixels.
  static QList<QRectF> ExpectedFrames(CRilvanView& view) {
    RecordingCanvas recording;
    // Drawing onto a recording canvas fills DrawnStrips; the rectangles are then turned into
    // viewport pixels with y negated. No scroll offset is applied, so they hold for an unscrolled
    // view.
    view.Diagram().OnDraw(recording);
    const double scale = view.ScreenScale();
    QList<QRectF> frames;
    for (const LogicalRect& rect : view.Diagram().DrawnStrips()) {
      frames.append(QRectF(QPointF(rect.left * scale, -rect.top * scale),
                           QPointF(rect.right * scale, -rect.bottom * scale)));
    }
    return frames;
  }

  static void ExpectFramesOnScreen(CRilvanView& view, int count) {
    const QImage image = Screen(view);
    const QList<QRectF> frames = ExpectedFrames(view);
    // Inside this void helper, a failed ASSERT returns only from the helper; the calling test goes
    // on.
    ASSERT_EQ(frames.size(), count);
    for (const QRectF& f : frames) {
      // Corners are left out: the test is about the edges' positions.
      EXPECT_TRUE(VerticalLineAt(image, f.left(), f.top() + 3, f.bottom() - 3)) << f.left();
      EXPECT_TRUE(VerticalLineAt(image, f.right(), f.top() + 3, f.bottom() - 3)) << f.right();
      EXPECT_TRUE(HorizontalLineAt(image, f.top(), f.left() + 3, f.right() - 3)) << f.top();
      EXPECT_TRUE(HorizontalLineAt(image, f.bottom(), f.left() + 3, f.right() - 3)) << f.bottom();
      // Shrinking by 4 pixels on each side keeps the frame lines out of the count, so the ink
      // counted lies inside the strip.
      EXPECT_GT(InkCount(image, f.toRect().adjusted(4, 4, -4, -4)), 0) << "the curve and the grid lines";
    }
    // Nothing above the first strip but the top labels of its value axis (font A, 150 units up).
    const int labelTop = qFloor(frames[0].top() - 150 * view.ScreenScale()) - 2;
    EXPECT_EQ(InkCount(image, QRect(0, 0, image.width(), labelTop)), 0);
  }
};

}  // namespace

TEST_F(RilvanViewTest, TheScreenShowsTheStripsWhereThePageGeometryPutsThem) {
  auto view = MakeView();
  // At level 5 the first strip's corner lies at 1100 units on both axes, scaled only by the screen
  // scale.
  view->Diagram().SetZoomLevel(5);
  ExpectFramesOnScreen(*view, 3);
  EXPECT_NEAR(ExpectedFrames(*view)[0].left(), 1100 * view->ScreenScale(), 0.01);
  EXPECT_NEAR(ExpectedFrames(*view)[0].top(), 1100 * view->ScreenScale(), 0.01);

  view->StepZoom(+1);
  ExpectFramesOnScreen(*view, 3);
  EXPECT_NEAR(ExpectedFrames(*view)[2].bottom(), (500 + 15600) * view->ScreenScale(), 0.01);

  // With two strips per page, two frames are drawn.
  view->Diagram().SetStripsPerPage(2);
  ExpectFramesOnScreen(*view, 2);
}

TEST_F(RilvanViewTest, ScrollingMovesThePage) {
  auto view = MakeView();
  view->resize(600, 400);
  view->horizontalScrollBar()->setValue(30);
  view->verticalScrollBar()->setValue(20);
  const QImage image = Screen(*view);
  const QList<QRectF> frames = ExpectedFrames(*view);
  // Scrolling by (30, 20) moves every frame 30 pixels left and 20 pixels up.
  const QRectF frame = frames[0].translated(-30, -20);
  EXPECT_TRUE(VerticalLineAt(image, frame.left(), frame.top() + 3, frame.bottom() - 3));
  // The top edge is followed up to the viewport's right border, past which the strip is cut off.
  EXPECT_TRUE(HorizontalLineAt(image, frame.top(), frame.left() + 3, image.width() - 1));
  EXPECT_FALSE(VerticalLineAt(image, frame.left() + 30, frame.top() + 3, frame.bottom() - 3))
      << "no longer where the unscrolled page has its edge";
}

TEST_F(RilvanViewTest, PrintedHeadingsStandUpright) {
  doc.m_bearbeitungsstand.SetUeberschriftZeile1("L");
  auto view = MakeView();
  DiagramView& diagram = view->Diagram();
  PrintInfo info;
  ASSERT_TRUE(diagram.PreparePrinting(info));
  // A sheet 29000 units wide and 20000 deep, y running downwards as negative values.
  info.drawRect = {0, 0, 29000, -20000};

  RecordingCanvas recording;
  diagram.PrintPage(recording, info);
  // A recorded pass finds the heading's anchor point, which is needed below in pixels.
  const RecordedOp* heading = recording.FindText("L");
  ASSERT_NE(heading, nullptr);

  // 10 logical units per pixel, showing the sheet from (20000, -2250) on: heading 1 only.
  QImage image(400, 70, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Scale 0.1 with offset (-2000, -225) maps logical (20000, -2250) to pixel (0, 0): 20000 * 0.1 -
  // 2000 = 0, and 2250 * 0.1 - 225 = 0. The 400 by 70 image thus covers 4000 by 700 units.
  QPainterCanvas canvas(painter, 0.1, QPointF(-2000, -225));
  diagram.PrintPage(canvas, info);
  const QPointF reference = canvas.ToDevice(heading->points[0]);
  painter.end();

  const QRect box = InkBounds(image);
  ASSERT_TRUE(box.isValid());
  const int w = box.width(), h = box.height();
  // An upright L has ink in its upper left (the stem), none in its upper right and ink along the
  // bottom right (the foot). A rotated or mirrored letter breaks at least one of these.
  const QRect upperLeft(box.left(), box.top(), w / 3, h / 2);
  const QRect upperRight(box.left() + 2 * w / 3 + 1, box.top(), w / 3, h / 2);
  const QRect lowerRight(box.left() + 2 * w / 3, box.bottom() - h / 6, w / 3, h / 6);
  EXPECT_GT(InkCount(image, upperLeft), upperLeft.width() * upperLeft.height() / 3);
  EXPECT_EQ(InkCount(image, upperRight), 0);
  EXPECT_GT(InkCount(image, lowerRight), lowerRight.width() * lowerRight.height() / 3);
  // Centred on the reference point, hanging from it.
  EXPECT_NEAR(box.center().x(), reference.x(), 3);
  // The ink's top lies between one pixel above and 15 pixels below the reference point, so the
  // text hangs from it.
  EXPECT_GE(box.top(), reference.y() - 1);
  EXPECT_LT(box.top(), reference.y() + 15);
}

TEST_F(RilvanViewTest, ZoomKeysStepAndPassTheKeyOn) {
  struct Case {
    int from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int to;
  };
  // Levels run from -2 to 5 here: plus at -2 and minus at 5 leave the level unchanged, and a key
  // other than a zoom key leaves it alone.
  const Case cases[] = {
      {4, Qt::Key_Plus, Qt::NoModifier, 3},      {4, Qt::Key_Plus, Qt::KeypadModifier, 3},
      {-2, Qt::Key_Plus, Qt::NoModifier, -2},    {4, Qt::Key_Minus, Qt::NoModifier, 5},
      {4, Qt::Key_Minus, Qt::KeypadModifier, 5}, {5, Qt::Key_Minus, Qt::NoModifier, 5},
      {4, Qt::Key_A, Qt::NoModifier, 4},
  };
  auto view = MakeView();
  const double scale = view->ScreenScale();
  for (const Case& c : cases) {
    // Sizes of another level, so that it shows whether the key set them anew.
    view->UpdateScrollSizes();
    view->Diagram().SetZoomLevel(0);
    view->UpdateScrollSizes();
    view->Diagram().SetZoomLevel(c.from);
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
    QApplication::sendEvent(view.get(), &press);
    EXPECT_EQ(view->Diagram().GetZoomLevel(), c.to) << c.from << " " << c.key;
    // The view handles the zoom but leaves the event unaccepted, so it travels on to the parent.
    EXPECT_FALSE(press.isAccepted()) << "the key goes on to the window";
    const bool zoomKey = c.key != Qt::Key_A;
    // The page is 35000 units wide times the level's zoom factor, in pixels at the screen scale; a
    // page narrower than the viewport gives a maximum of 0.
    const int total = qRound(35000 * DiagramView::ZoomFactorOf(zoomKey ? c.to : 0) * scale);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), std::max(0, total - view->viewport()->width()))
        << c.from;
  }
}

TEST_F(RilvanViewTest, TheZoomCommandWrapsAndResizesTheScrollArea) {
  auto view = MakeView();
  const double scale = view->ScreenScale();
  view->Diagram().SetZoomLevel(-1);
  // StepZoom(0) goes from -1 down to -2, and from -2 it wraps round to 5.
  view->StepZoom(0);
  EXPECT_EQ(view->Diagram().GetZoomLevel(), -2);
  // At -2 the page measures 175000 by 90000 units, five times level 5's width of 35000. The page
  // step is half the height and the single step a tenth of the page step.
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), qRound(175000 * scale) - view->viewport()->width());
  EXPECT_EQ(view->verticalScrollBar()->maximum(), qRound(90000 * scale) - view->viewport()->height());
  EXPECT_EQ(view->verticalScrollBar()->pageStep(), qRound(45000 * scale));
  EXPECT_EQ(view->verticalScrollBar()->singleStep(), qRound(4500 * scale));
  view->StepZoom(0);
  EXPECT_EQ(view->Diagram().GetZoomLevel(), 5);
  EXPECT_EQ(view->horizontalScrollBar()->maximum(),
            std::max(0, qRound(35000 * scale) - view->viewport()->width()));
}

TEST_F(RilvanViewTest, StripsPerPageGoToTheProfileWhenTheWindowCloses) {
  // Nothing stored yet gives the default of 3 strips.
  EXPECT_EQ(MakeView()->Diagram().GetStripsPerPage(), 3) << "nothing stored yet";
  {
    auto view = MakeView();
    view->Diagram().SetStripsPerPage(2);
  }
  EXPECT_EQ(profile.GetInt("Sonstiges", "DiagrammeProSeite", 0), 2);
  EXPECT_EQ(MakeView()->Diagram().GetStripsPerPage(), 2);
  // Stored values that the view does not take, here 1, 4, -1 and 0, give the default 3 again.
  for (int stored : {1, 4, -1, 0}) {
    profile.SetRaw("Sonstiges", "DiagrammeProSeite", stored);
    EXPECT_EQ(MakeView()->Diagram().GetStripsPerPage(), 3) << stored;
  }
}

TEST_F(RilvanViewTest, TheTitleFollowsTheShownPage) {
  auto view = MakeView();
  EXPECT_EQ(view->Title(), "fahrt.exp   Seite 1 von 2");
  QStringList titles;
  // Connected after construction, so the initial title sends nothing here.
  QObject::connect(view.get(), &CRilvanView::titleChanged, [&titles](const QString& t) { titles.append(t); });
  Screen(*view);
  // A paint whose title is unchanged emits nothing.
  EXPECT_TRUE(titles.isEmpty()) << "unchanged";
  view->Diagram().SetCurrentPage(2);
  Screen(*view);
  Screen(*view);
  // Two paints of page 2 emit the new title only once.
  EXPECT_EQ(titles, QStringList{"fahrt.exp   Seite 2 von 2"});
}

TEST_F(RilvanViewTest, PrintingGivesOneLandscapePdfPagePerDiagramPage) {
  struct Case {
    int last, perPage, pages;
  };
  // last station, strips per page and expected PDF pages: strips of 1000 stations give 1000 / 3 →
  // 1 page, 3000 / 3 → 2 pages and 5000 / 2 → 3 pages.
  const Case cases[] = {{1000, 3, 1}, {3000, 3, 2}, {5000, 2, 3}};
  QTemporaryDir dir;
  for (const Case& c : cases) {
    LoadStations(doc.m_run, 0, c.last);
    auto view = MakeView();
    view->Diagram().SetStripsPerPage(c.perPage);
    view->StepZoom(+1);
    const QSize sizesBefore = view->Diagram().GetScrollSizes().total;
    QStringList titles;
    QObject::connect(view.get(), &CRilvanView::titleChanged,
                     [&titles](const QString& t) { titles.append(t); });

    QPrinter printer;
    PrintJob job(printer, *view);
    const QString path = dir.filePath(QString("diagramm-%1.pdf").arg(c.last));
    ASSERT_TRUE(job.PrintToPdf(path));
    const QByteArray pdf = ReadBytes(path);
    EXPECT_EQ(PdfPageCount(pdf), c.pages) << c.last;
    const QSizeF media = PdfMediaBox(pdf);
    EXPECT_GT(media.width(), media.height()) << "landscape";
    // While printing, the title is the file name without the page suffix.
    EXPECT_EQ(titles.value(0), "fahrt.exp");
    EXPECT_FALSE(view->Diagram().IsPrinting());

    // Afterwards the screen draws at factor 1.0; the scroll sizes wait for the next zoom step.
    EXPECT_EQ(view->Diagram().GetZoomLevel(), 5);
    EXPECT_EQ(view->Diagram().GetScrollSizes().total, sizesBefore);
    // The screen shows at most perPage strips and no more than the run fills: for last 1000,
    // min(3, 2) = 2.
    ExpectFramesOnScreen(*view, std::min(c.perPage, c.last / 1000 + 1));
    // 1100 + 25000 at factor 1.0: the first strip's right edge.
    EXPECT_NEAR(ExpectedFrames(*view)[0].right(), 26100 * view->ScreenScale(), 0.01);
    EXPECT_EQ(titles.last(), QString("fahrt.exp   Seite 1 von %1").arg(c.pages));
  }
}

TEST_F(RilvanViewTest, TheReportPrintsPortraitWithItsOwnPages) {
  doc.m_bearbeitungsstand.SetAbschnitte("[0|350|40|0|1.0|10.0|1|Beton|60.0|2.0|3.3]");
  doc.m_bearbeitungsstand.SetManuVonBis(0, 3000);
  // 40 exceedances spread from 100 to 2830, enough to give the report three pages or more.
  for (int i = 0; i < 40; ++i) doc.m_ueberschreitungen.Add(100 + 70 * i, 50, 1, 40.0, 1, true);
  auto view = MakeView();
  view->Diagram().SetPrintMode(PrintMode::Report);
  QPrinter printer;
  PrintJob job(printer, *view);
  QTemporaryDir dir;
  const QString path = dir.filePath("bericht.pdf");
  ASSERT_TRUE(job.PrintToPdf(path));
  const QByteArray pdf = ReadBytes(path);
  EXPECT_GE(doc.m_auswertungsSeiten.GetPageCount(), 3);
  EXPECT_EQ(PdfPageCount(pdf), doc.m_auswertungsSeiten.GetPageCount());
  const QSizeF media = PdfMediaBox(pdf);
  EXPECT_LT(media.width(), media.height()) << "portrait";
}
