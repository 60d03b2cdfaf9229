/*
 * Tests that QPainterCanvas maps logical coordinates (y up, scaled) onto device pixels and renders
 * text, lines, fills, hatches, colours and images where and how expected. Most tests draw on a
 * white RGB32 image, end the painter so the pixels are final, then inspect them through dark-pixel
 * bounding boxes and counts. The Render fixture owns one image and painter and creates its canvas
 * on first use. Tests that need a fresh image per case end the fixture painter first and build
 * their own. DrawScene drives both a RecordingCanvas and the real canvas, so recorded coordinates
 * can be checked against the pixels.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "RecordingCanvas.h"
#include "platform/DcZustand.h"
#include "platform/ui/QPainterCanvas.h"

namespace {

// Pixels per logical unit on a 96 dpi screen, with 2540 logical units per inch: about 0.0378, so
// 1000 units come to roughly 38 pixels.
constexpr double kScreenScale = 96.0 / 2540.0;

// Points outside the image count as light, so neighbour probes at the edge read nothing out of
// range. The gray threshold also counts pure red (87), pure green (127) and pure blue (39) as
// dark.
bool IsDark(const QImage& image, int x, int y) {
  if (!image.rect().contains(x, y)) return false;
  return qGray(image.pixel(x, y)) < 128;
}

// Bounding box of the dark pixels.
QRect DarkBounds(const QImage& image) {
  // A default QRect is null and `|=` with a null rect yields the other rect, so the result stays
  // invalid when no pixel is dark; tests check that with isValid().
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (IsDark(image, x, y)) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

int DarkCount(const QImage& image, const QRect& area) {
  int count = 0;
  // Loops are inclusive because QRect::bottom() and right() name the last row and column, not one
  // past them.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += IsDark(image, x, y) ? 1 : 0;
  }
  return count;
}

// A white image with a canvas on it: 10 logical units per pixel, logical (0, 0) at the device
// point (100, 100), so logical (1000, -1000) is the pixel (200, 200).
class Render : public ::testing::Test {
 protected:
  // RGB32 has no alpha, so every pixel read is an opaque colour; the painter is begun here so that
  // Canvas() can bind to an active painter.
  Render() : image(800, 600, QImage::Format_RGB32) {
    image.fill(Qt::white);
    painter.begin(&image);
  }
  ~Render() override {
    // Finish() or the test itself may already have ended the painter.
    if (painter.isActive()) painter.end();
  }
  QPainterCanvas& Canvas() {
    // Created on first use with 0.1 pixels per unit and origin (100, 100); tests that end the
    // painter early never call this.
    if (!canvas) canvas = std::make_unique<QPainterCanvas>(painter, 0.1, QPointF(100, 100));
    return *canvas;
  }
  const QImage& Finish() {
    // Ending the painter completes all drawing before the image is read.
    painter.end();
    return image;
  }
  // Rounds the device point, e.g. logical (100, -200) becomes pixel (110, 120).
  QPoint Pixel(QPoint logical) { return Canvas().ToDevice(logical).toPoint(); }

  QImage image;
  QPainter painter;
  std::unique_ptr<QPainterCanvas> canvas;
};

}  // namespace

TEST(QPainterCanvasFonts, WindowsFacesResolveToTheirMetricTwins) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  QPainterCanvas canvas(painter, kScreenScale);
  const std::pair<const char*, const char*> faces[] = {{"Arial", "Liberation Sans"},
                                                       {"Times New Roman", "Liberation Serif"},
                                                       {"Courier New", "Liberation Mono"}};
  for (const auto& [face, twin] : faces) {
    // QFontInfo reports the family the font system actually matched, not the one requested.
    EXPECT_EQ(QFontInfo(canvas.DeviceFont(CanvasFont{.face = face, .height = 400})).family(), twin) << face;
  }
}

TEST(QPainterCanvasFonts, CellHeightIsTheRequestedHeightOnEveryDevice) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  for (double scale : {kScreenScale, 1.2 * kScreenScale, 0.1, 600.0 / 2540.0, 1200.0 / 2540.0}) {
    QPainterCanvas canvas(painter, scale);
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
      for (int height : {250, 350, 520, 2000}) {
        canvas.SetFont(CanvasFont{.face = face, .height = height, .weight = 700});
        // TextExtent is in logical units. The tolerance is one device pixel expressed in units, or
        // 1% if larger: at 96 dpi height 250 allows about ±26 units, and at 1200 dpi height 2000
        // allows ±20.
        const int measured = canvas.TextExtent("Hg").height();
        // Within one device pixel.
        EXPECT_NEAR(measured, height, std::max(1.0 / scale, height * 0.01))
            << face << " " << height << " at " << scale;
      }
    }
  }
}

TEST(QPainterCanvasFonts, TextWidthsScaleWithTheDevice) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  QPainterCanvas screen(painter, kScreenScale);
  QPainterCanvas paper(painter, 1200.0 / 2540.0);
  const CanvasFont font{.face = "Arial", .height = 400};
  screen.SetFont(font);
  paper.SetFont(font);
  const QString text = "Station [km] 1,2000";
  // Logical widths must not depend on the device resolution by more than 3%, so layouts measured
  // on screen fit on paper.
  EXPECT_NEAR(screen.TextExtent(text).width(), paper.TextExtent(text).width(),
              paper.TextExtent(text).width() * 0.03);
  // Courier New is monospaced: every character has the same advance.
  paper.SetFont(CanvasFont{.face = "Courier New", .height = 350});
  // Tolerance is 3 logical units at 1200 dpi, about 1.4 device pixels.
  EXPECT_NEAR(paper.TextExtent("iiiiiiiiii").width(), paper.TextExtent("MMMMMMMMMM").width(), 3);
}

TEST_F(Render, TextIsUprightAndNotMirrored) {
  Canvas().SetFont(CanvasFont{.face = "Arial", .height = 2000, .weight = 700});
  Canvas().SetTextAlign(HAlign::Left, VAlign::Top);
  // Height 2000 units is a 200-pixel cell; the reference point is pixel (200, 200).
  Canvas().TextOut({1000, -1000}, "L");
  const QImage& out = Finish();
  const QRect box = DarkBounds(out);
  ASSERT_TRUE(box.isValid());
  // The stem stands on the left from top to bottom, the foot runs right along the bottom.
  const int w = box.width(), h = box.height();
  const QRect upperLeft(box.left(), box.top(), w / 3, h / 2);
  const QRect upperRight(box.left() + 2 * w / 3, box.top(), w / 3, h / 2);
  const QRect lowerRight(box.left() + 2 * w / 3, box.bottom() - h / 6, w / 3, h / 6);
  EXPECT_GT(DarkCount(out, upperLeft), upperLeft.width() * upperLeft.height() / 3);
  // A mirrored or inverted L would put ink in this empty corner.
  EXPECT_EQ(DarkCount(out, upperRight), 0);
  EXPECT_GT(DarkCount(out, lowerRight), lowerRight.width() * lowerRight.height() / 3);
  // Aligned top-left: the glyph lies right of and below the reference pixel (200, 200).
  EXPECT_GE(box.left(), 200);
  EXPECT_GE(box.top(), 200);
  // The cap top sits below the cell top by the internal leading and ascent gap, which stays under
  // 60 of the 200 cell pixels.
  EXPECT_LT(box.top(), 200 + 60);
}

TEST_F(Render, TextAlignmentPlacesTheReferencePointLikeTheWindowsPlatform) {
  struct Case {
    HAlign h;
    VAlign v;
  };
  const Case cases[] = {
      {HAlign::Left, VAlign::Top},      {HAlign::Center, VAlign::Top},      {HAlign::Right, VAlign::Top},
      {HAlign::Left, VAlign::Baseline}, {HAlign::Center, VAlign::Baseline}, {HAlign::Right, VAlign::Baseline},
      {HAlign::Left, VAlign::Bottom},   {HAlign::Center, VAlign::Bottom},   {HAlign::Right, VAlign::Bottom}};
  // Each case draws on its own white image, so the fixture painter is ended and its canvas never
  // created.
  painter.end();
  for (const Case& c : cases) {
    QImage out(800, 600, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    QPainterCanvas canvas(p, 0.1, QPointF(100, 100));
    // 100 + 3000 × 0.1 = 400 and 100 + 2500 × 0.1 = 350, since logical y is negated.
    const QPoint ref(3000, -2500);  // pixel (400, 350)
    canvas.SetFont(CanvasFont{.face = "Arial", .height = 1500});
    canvas.SetTextAlign(c.h, c.v);
    canvas.TextOut(ref, "HH");
    // Cell height 1500 units at 0.1 pixels per unit.
    const double cellPixels = 150;
    // The logical advance divided by 10 units per pixel.
    const int textPixels = canvas.TextExtent("HH").width() / 10;
    p.end();
    const QRect box = DarkBounds(out);
    const std::string label = std::to_string(int(c.h)) + "/" + std::to_string(int(c.v));
    ASSERT_TRUE(box.isValid()) << label;
    switch (c.h) {
      case HAlign::Left:
        // Left and right allow 15 pixels for the side bearing of the outer glyph; centring allows
        // only 3 because the bearings roughly cancel.
        EXPECT_NEAR(box.left(), 400, 15) << label;
        break;
      case HAlign::Center:
        EXPECT_NEAR((box.left() + box.right()) / 2.0, 400, 3) << label;
        break;
      case HAlign::Right:
        EXPECT_NEAR(box.right(), 400, 15) << label;
        break;
    }
    // The dark pixels lie within the advance, less the side bearings of the outer glyphs.
    EXPECT_LE(box.width(), textPixels) << label;
    EXPECT_GT(box.width(), textPixels * 0.8) << label;
    // "H" has no descender: it stands on the baseline, and its cap height is below the cell top.
    switch (c.v) {
      case VAlign::Top:
        EXPECT_GT(box.top(), 350) << label;
        // Top alignment puts the cell top at row 350, so the glyph starts below it and ends inside
        // the 150-pixel cell.
        EXPECT_LT(box.bottom(), 350 + cellPixels) << label;
        break;
      case VAlign::Baseline:
        EXPECT_NEAR(box.bottom(), 350, 2) << label;
        break;
      case VAlign::Bottom:
        // Bottom alignment puts the cell bottom at row 350; the descent below the baseline keeps
        // "H" more than 10 pixels above it.
        EXPECT_LT(box.bottom(), 350 - 10) << label;
        EXPECT_GT(box.top(), 350 - cellPixels) << label;
        break;
    }
  }
}

// Texts are laid out once and drawn from that layout at every later paint: each paint must put
// them on the pixels the painter's own text drawing gives, also after thousands of other texts.
TEST(QPainterCanvasTexts, ALaidOutTextDrawsWhereThePainterDrawsIt) {
  // Renders the label either directly with the painter, using the canvas's device font at the
  // canvas's device point, or through TextOut; the images must match pixel for pixel. The image
  // resolution is set to the tested dpi in dots per metre.
  const auto paint = [](double dpi, int height, bool direct) {
    QImage image(600, 200, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterCanvas canvas(painter, dpi / 2540.0, QPointF(10, 150));
    canvas.SetFont(CanvasFont{.face = "Arial", .height = height});
    canvas.SetTextAlign(HAlign::Left, VAlign::Baseline);
    if (direct) {
      painter.setFont(canvas.DeviceFont(CanvasFont{.face = "Arial", .height = height}));
      painter.setPen(Qt::black);
      // At 96 dpi the reference x is 10 + 100 × 0.0378 ≈ 13.8, a fractional device position, so
      // the exact comparison also covers subpixel placement.
      painter.drawText(canvas.ToDevice({100, 0}), "12: Riss (45)");
    } else {
      canvas.TextOut({100, 0}, "12: Riss (45)");
    }
    return image;
  };
  // Label sizes on the screen and on paper.
  const std::pair<double, int> cases[] = {{96.0, 300}, {96.0, 1000}, {600.0, 100}, {600.0, 250}};
  for (const auto& [dpi, height] : cases) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi, height " + std::to_string(height));
    const QImage expected = paint(dpi, height, true);
    ASSERT_TRUE(DarkBounds(expected).isValid());
    EXPECT_TRUE(paint(dpi, height, false) == expected) << "laid out at the first paint";
    // Each call builds a new canvas, so a second identical result shows a repeat paint of the same
    // text gives the same pixels as the first.
    EXPECT_TRUE(paint(dpi, height, false) == expected) << "drawn from the layout at the next";
  }
  {
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    QPainterCanvas canvas(painter, kScreenScale);
    canvas.SetFont(CanvasFont{.face = "Arial", .height = 300});
    // 20100 distinct strings through a throwaway canvas, far more texts than the few drawn above,
    // before the final comparison.
    for (int i = 0; i < 20100; ++i) canvas.TextOut({0, 0}, QString::number(i));
  }
  EXPECT_TRUE(paint(96.0, 300, false) == paint(96.0, 300, true)) << "after the kept texts were dropped";
}

TEST_F(Render, EscapementTurnsTextCounterClockwiseAboutItsReferencePoint) {
  struct Case {
    int escapement;
    int dx, dy;  // direction in which the text runs, device pixels
  };
  // Escapement is in tenths of a degree: 900 is 90° counter-clockwise, which in device pixels (y
  // down) runs upward, dy = -1.
  const Case cases[] = {{0, 1, 0}, {900, 0, -1}, {1800, -1, 0}, {2700, 0, 1}};
  painter.end();
  for (const Case& c : cases) {
    QImage out(800, 800, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    QPainterCanvas canvas(p, 0.1, QPointF(400, 400));  // logical (0, 0) at the centre
    canvas.SetFont(CanvasFont{.face = "Arial", .height = 800, .escapement = c.escapement});
    canvas.SetTextAlign(HAlign::Left, VAlign::Baseline);
    // Height 800 units gives an 80-pixel cell, so eight letters run well past 100 pixels from the
    // centre.
    canvas.TextOut({0, 0}, "LLLLLLLL");
    p.end();
    const QRect box = DarkBounds(out);
    ASSERT_TRUE(box.isValid()) << c.escapement;
    const QPoint centre = box.center();
    // The text starts at the reference point and runs in its direction; its glyphs stand on the
    // left side of that direction (above the baseline for horizontal text).
    if (c.dx != 0) {
      EXPECT_GT(box.width(), 3 * box.height()) << c.escapement;
      EXPECT_GT((centre.x() - 400) * c.dx, 100) << c.escapement;
      // For dx = 1 the centre lies above row 400; for 1800 (dx = -1) the text is upside down and
      // the glyphs lie below it.
      EXPECT_LT((centre.y() - 400) * c.dx, 0) << c.escapement;
    } else {
      EXPECT_GT(box.height(), 3 * box.width()) << c.escapement;
      EXPECT_GT((centre.y() - 400) * c.dy, 100) << c.escapement;
      // For text running up (dy = -1) the glyphs lie left of column 400; for 2700 running down
      // they lie right of it.
      EXPECT_GT((centre.x() - 400) * c.dy, 0) << c.escapement;
    }
  }
}

TEST_F(Render, TextRunningUpwardIsNotMirrored) {
  // An "L" turned counter-clockwise by 90 degrees: its stem lies along the bottom, its foot
  // stands up on the right.
  Canvas().SetFont(CanvasFont{.face = "Arial", .height = 2000, .weight = 700, .escapement = 900});
  Canvas().SetTextAlign(HAlign::Left, VAlign::Baseline);
  // Reference pixel (300, 400); the baseline runs upward from there.
  Canvas().TextOut({2000, -3000}, "L");
  const QImage& out = Finish();
  const QRect box = DarkBounds(out);
  ASSERT_TRUE(box.isValid());
  const int w = box.width(), h = box.height();
  const QRect bottomLeft(box.left(), box.bottom() - h / 6, w / 3, h / 6);
  const QRect topLeft(box.left(), box.top(), w / 2, h / 3);
  const QRect topRight(box.right() - w / 6, box.top(), w / 6, h / 3);
  EXPECT_GT(DarkCount(out, bottomLeft), bottomLeft.width() * bottomLeft.height() / 3);
  // A mirrored turn would put the stem at the top or the foot on the left.
  EXPECT_EQ(DarkCount(out, topLeft), 0);
  EXPECT_GT(DarkCount(out, topRight), topRight.width() * topRight.height() / 3);
}

// Draws the same things on any canvas: lines and filled rectangles placed by window origins.
void DrawScene(Canvas& canvas) {
  DcZustand zustand(canvas);
  // Points are recorded relative to the window origin: after the two offsets below the origin is
  // (-500, 2800), so the rectangle corner (500, -200) is recorded as (1000, -3000).
  canvas.SetWindowOrg({-500, 300});
  canvas.SetPen(CanvasPen::Solid(30, RgbColor(0, 0, 0)));
  canvas.MoveTo({0, 0});
  canvas.LineTo({4000, 0});
  canvas.LineTo({4000, -2000});
  canvas.OffsetWindowOrg(0, 2500);
  canvas.SetPen(CanvasPen::Null());
  canvas.SetBrush(CanvasBrush::Solid(RgbColor(255, 0, 0)));
  // With the null pen the rectangle is filled without an outline, so its edges are the fill edges.
  canvas.Rectangle({500, -200, 1500, -1200});
  canvas.OffsetWindowOrg(-2000, 0);
  canvas.SetBrush(CanvasBrush::Solid(RgbColor(0, 0, 255)));
  // After the origin moves to (-2500, 2800) the apex (500, -1200) is recorded as (3000, -4000),
  // device (400, 500): it points down on screen, under the base at row 400.
  canvas.Polygon({{0, -200}, {1000, -200}, {500, -1200}});
}

TEST_F(Render, LinesAndFillsSitWhereTheRecorderSaysTheyAre) {
  RecordingCanvas recorder;
  DrawScene(recorder);
  DrawScene(Canvas());
  const QImage& out = Finish();
  // Four ops: the two LineTo segments, the rectangle and the polygon.
  ASSERT_EQ(recorder.ops.size(), 4);
  for (const RecordedOp& op : recorder.OpsOfKind(RecordedOp::Kind::Line)) {
    const QPointF from = canvas->ToDevice(op.points[0]);
    const QPointF to = canvas->ToDevice(op.points[1]);
    const QPoint middle = ((from + to) / 2).toPoint();
    EXPECT_EQ(QColor(out.pixel(middle)), QColor(Qt::black)) << middle.x() << "," << middle.y();
    // The pen is 30 units, 3 pixels wide: 5 pixels beside the line is white.
    const QPoint beside = from.y() == to.y() ? middle + QPoint(0, 5) : middle + QPoint(5, 0);
    EXPECT_EQ(QColor(out.pixel(beside)), QColor(Qt::white)) << beside.x() << "," << beside.y();
  }
  const RecordedOp rect = recorder.OpsOfKind(RecordedOp::Kind::Rectangle).at(0);
  EXPECT_EQ(rect.rect, (LogicalRect{1000, -3000, 2000, -4000}));
  const QRectF deviceRect(canvas->ToDevice({rect.rect.left, rect.rect.top}),
                          canvas->ToDevice({rect.rect.right, rect.rect.bottom}));
  // 100 + 1000 × 0.1 = 200 and 100 + 3000 × 0.1 = 400; 1000 units on each side become 100 pixels.
  EXPECT_EQ(deviceRect, QRectF(200, 400, 100, 100));
  EXPECT_EQ(QColor(out.pixel(deviceRect.center().toPoint())), QColor(Qt::red));
  // Corners just inside and points just outside show the fill covers exactly columns and rows 200
  // to 299.
  EXPECT_EQ(QColor(out.pixel(201, 401)), QColor(Qt::red));
  EXPECT_EQ(QColor(out.pixel(298, 498)), QColor(Qt::red));
  EXPECT_EQ(QColor(out.pixel(198, 450)), QColor(Qt::white));
  EXPECT_EQ(QColor(out.pixel(250, 501)), QColor(Qt::white));
  const RecordedOp triangle = recorder.OpsOfKind(RecordedOp::Kind::Polygon).at(0);
  const QPointF apex = canvas->ToDevice(triangle.points[2]);
  // Above the downward apex is inside the triangle, below it is outside.
  EXPECT_EQ(QColor(out.pixel((apex + QPointF(0, -5)).toPoint())), QColor(Qt::blue));
  EXPECT_EQ(QColor(out.pixel((apex + QPointF(0, 5)).toPoint())), QColor(Qt::white));
}

TEST_F(Render, ColourValuesKeepRedInTheLowByte) {
  // ColorRef keeps red in the low byte and blue in the third, so 0x7FFFFF is red 255, green 255,
  // blue 127.
  const std::pair<ColorRef, QColor> cases[] = {
      {0x0000FF, QColor(255, 0, 0)},
      {0x00FF00, QColor(0, 255, 0)},
      {0xFF0000, QColor(0, 0, 255)},
      {0xFF00FF, QColor(255, 0, 255)},
      {0x7FFFFF, QColor(255, 255, 127)},
      {0x505050, QColor(80, 80, 80)},
      {RgbColor(18, 52, 86), QColor(18, 52, 86)},
  };
  int x = 0;
  for (const auto& [color, expected] : cases) {
    Canvas().SetPen(CanvasPen::Null());
    Canvas().SetBrush(CanvasBrush::Solid(color));
    // Each swatch is 40 pixels wide, 10 apart, in rows 100 to 140.
    Canvas().Rectangle({x, 0, x + 400, -400});
    x += 500;
  }
  Canvas().SetTextColor(0x0000FF);
  Canvas().SetFont(CanvasFont{.height = 3000, .weight = 900});
  // The text colour 0x0000FF is red; the full block glyph gives a solid area of ink to sample.
  Canvas().TextOut({0, -1000}, QString(QChar(0x2588)) + "I");  // a full block
  const QImage& out = Finish();
  x = 0;
  for (const auto& [color, expected] : cases) {
    // The sample point is 20 pixels into each swatch, e.g. pixel (120, 120) for the first.
    EXPECT_EQ(QColor(out.pixel(Pixel({x + 200, -200}))), expected) << std::hex << color;
    x += 500;
  }
  // The crop starts at row 180, below the swatches, which would otherwise count as dark; the
  // bounds are shifted back into image coordinates.
  const QRect text = DarkBounds(out.copy(0, 180, 800, 420)).translated(0, 180);
  ASSERT_TRUE(text.isValid());
  EXPECT_EQ(QColor(out.pixel(text.center())), QColor(255, 0, 0));
}

TEST_F(Render, HatchesRunInTheirDirection) {
  struct Case {
    HatchStyle hatch;
    QPoint along;  // from one line pixel to the next, device pixels (y down)
    QPoint across;
  };
  // Device y points down, so a line rising from left to right steps by (1, -1).
  const Case cases[] = {
      {HatchStyle::BackwardDiagonal, {1, -1}, {1, 1}},  // rising from left to right
      {HatchStyle::ForwardDiagonal, {1, 1}, {1, -1}},   // falling from left to right
      {HatchStyle::Horizontal, {1, 0}, {0, 1}},
      {HatchStyle::Vertical, {0, 1}, {1, 0}},
  };
  painter.end();
  for (const Case& c : cases) {
    QImage out(200, 200, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    QPainterCanvas canvas(p, kScreenScale);
    // Transparent background leaves the gaps between hatch lines white.
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetPen(CanvasPen::Null());
    canvas.SetBrush(CanvasBrush::Hatched(c.hatch, RgbColor(0, 0, 0)));
    // 5000 units is about 189 pixels; sampling in 20..149 stays away from the fill's edges.
    canvas.Rectangle({0, 0, 5000, -5000});
    p.end();
    int dark = 0, continued = 0, crossed = 0;
    for (int y = 20; y < 150; ++y) {
      for (int x = 20; x < 150; ++x) {
        if (!IsDark(out, x, y)) continue;
        ++dark;
        continued += IsDark(out, x + c.along.x(), y + c.along.y()) ? 1 : 0;
        crossed += IsDark(out, x + c.across.x(), y + c.across.y()) ? 1 : 0;
      }
    }
    EXPECT_GT(dark, 130 * 130 / 16) << int(c.hatch);
    // Every dark pixel continuing along its line and none touching the next across shows one-pixel
    // lines running in the stated direction.
    EXPECT_EQ(continued, dark) << int(c.hatch);
    EXPECT_EQ(crossed, 0) << int(c.hatch);
  }
}

TEST_F(Render, HatchesKeepTheirScreenSpacingOnPaper) {
  painter.end();
  auto period = [](double scale) {
    QImage out(1200, 100, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    QPainterCanvas canvas(p, scale);
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetPen(CanvasPen::Null());
    canvas.SetBrush(CanvasBrush::Hatched(HatchStyle::Vertical, RgbColor(0, 0, 0)));
    // The rectangle is sized in logical units to cover the full image width at any scale.
    canvas.Rectangle({0, 0, int(1200 / scale), int(-100 / scale)});
    p.end();
    // Distance between the first and the last line start along a row, per line.
    int first = -1, last = -1, lines = 0;
    for (int x = 1; x < out.width(); ++x) {
      if (IsDark(out, x, 50) && !IsDark(out, x - 1, 50)) {
        if (first < 0) first = x;
        last = x;
        ++lines;
      }
    }
    // The mean spacing in pixels divided by the scale gives the spacing in logical units; with
    // fewer than two lines it reports 0.
    return lines > 1 ? (last - first) / (lines - 1) / scale : 0.0;
  };
  const double onScreen = period(kScreenScale);
  EXPECT_GT(onScreen, 100.0);  // logical units between two lines
  // At ten times the resolution the hatch spacing in logical units stays within 5%, so it scales
  // with the device.
  EXPECT_NEAR(period(10 * kScreenScale), onScreen, onScreen * 0.05);
}

TEST_F(Render, PenWidthsScaleAndZeroOrOneIsTheThinnest) {
  struct Case {
    double scale;
    int width, pixels;
  };
  const Case cases[] = {{0.1, 0, 1}, {0.1, 1, 1}, {0.1, 5, 1},  {0.1, 100, 10}, {0.1, 300, 30},
                        {5.0, 0, 1}, {5.0, 1, 1}, {5.0, 2, 10}, {5.0, 4, 20}};
  painter.end();
  for (const Case& c : cases) {
    QImage out(200, 200, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    // Logical y = 0 is device row 100, centred in the sampled rows 50 to 149.
    QPainterCanvas canvas(p, c.scale, QPointF(0, 100));
    canvas.SetPen(CanvasPen::Solid(c.width, 0));
    canvas.MoveTo({0, 0});
    canvas.LineTo({int(200 / c.scale), 0});
    p.end();
    int thickness = 0;
    for (int y = 50; y < 150; ++y) thickness += IsDark(out, 100, y) ? 1 : 0;
    EXPECT_NEAR(thickness, c.pixels, 1) << c.width << " at " << c.scale;
  }
}

TEST_F(Render, OpaqueTextFillsItsCellWithTheBackgroundColour) {
  Canvas().SetFont(CanvasFont{.height = 1000});
  Canvas().SetBkColor(RgbColor(0, 255, 0));
  Canvas().SetBkMode(BkMode::Opaque);
  // Height 1000 units gives a 100-pixel cell, rows 100 to 200 for this text.
  Canvas().TextOut({0, 0}, "..");
  Canvas().SetBkMode(BkMode::Transparent);
  Canvas().TextOut({0, -2000}, "..");
  const QImage& out = Finish();
  // Above the dots, inside the cell.
  EXPECT_EQ(QColor(out.pixel(Pixel({100, -200}))), QColor(0, 255, 0));
  // The same point in the transparent text's cell, 200 pixels lower, stays white.
  EXPECT_EQ(QColor(out.pixel(Pixel({100, -2200}))), QColor(Qt::white));
}

TEST_F(Render, TextCentredInARectangle) {
  Canvas().SetFont(CanvasFont{.height = 1000});
  // Right/bottom alignment would move the text away from the centre if DrawTextCentered used it.
  Canvas().SetTextAlign(HAlign::Right, VAlign::Bottom);          // not used by centred text
  Canvas().DrawTextCentered({1000, -1000, 5000, -3000}, "HHH");  // pixels 200..600 x 200..400
  const QImage& out = Finish();
  const QRect box = DarkBounds(out);
  ASSERT_TRUE(box.isValid());
  EXPECT_NEAR((box.left() + box.right()) / 2.0, 400, 2);
  EXPECT_NEAR((box.top() + box.bottom()) / 2.0, 300, 8);  // the cap height sits a little above centre
  // The 100-pixel cell bounds the glyph height.
  EXPECT_LT(box.height(), 100);
}

TEST_F(Render, ImagesAreStretchedUpright) {
  QImage source(2, 2, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(255, 0, 0));
  source.setPixel(1, 0, qRgb(0, 255, 0));
  source.setPixel(0, 1, qRgb(0, 0, 255));
  source.setPixel(1, 1, qRgb(0, 0, 0));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(source.save(&buffer, "BMP"));
  // The image bytes are handed to StretchImage as a BMP file in memory.
  ASSERT_TRUE(bmp.startsWith("BM"));

  Canvas().SetWindowOrg({-1000, 1000});
  // With origin (-1000, 1000), logical (0, 0) to (2000, -2000) maps to pixels 200..400, so each
  // source pixel covers a 100 × 100 block.
  Canvas().StretchImage({0, 0, 2000, -2000}, bmp);  // pixels 200..400
  // Unreadable bytes must draw nothing over the picture already there.
  Canvas().StretchImage({0, 0, 2000, -2000}, QByteArray("not an image"));
  const QImage& out = Finish();
  // The source's top row stays at the top, red left of green, though logical y points up.
  EXPECT_EQ(QColor(out.pixel(250, 250)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(out.pixel(350, 250)), QColor(0, 255, 0));
  EXPECT_EQ(QColor(out.pixel(250, 350)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(out.pixel(350, 350)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(out.pixel(195, 250)), QColor(Qt::white));
}
