#include "platform/ui/QPainterCanvas.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/ui/QtColor.h"

// A text laid out once for a font on a device, kept across paints: a repaint of a page with
// thousands of labels shapes none of them anew.
struct LaidOutText {
  QStaticText layout;
  double width = 0.0;
};

namespace {

// The laid-out texts of each font on a device, by the font's key and the device's resolution.
// The map's nodes stay where they are, so a canvas may keep a pointer to its font's texts.
std::map<QString, QHash<QString, LaidOutText>>& LaidOutFonts() {
  thread_local std::map<QString, QHash<QString, LaidOutText>> fonts;
  return fonts;
}

// Bounded: once this many texts are kept, all are dropped and laid out anew when drawn.
constexpr qsizetype kMaxLaidOutTexts = 20000;

Qt::PenStyle ToQtPenStyle(PenStyle style) {
  switch (style) {
    case PenStyle::Solid:
      return Qt::SolidLine;
    case PenStyle::Dash:
      return Qt::DashLine;
    case PenStyle::Dot:
      return Qt::DotLine;
    case PenStyle::DashDot:
      return Qt::DashDotLine;
    case PenStyle::DashDotDot:
      return Qt::DashDotDotLine;
    case PenStyle::Null:
      return Qt::NoPen;
  }
  return Qt::SolidLine;
}

Qt::BrushStyle ToQtHatch(HatchStyle hatch) {
  switch (hatch) {
    case HatchStyle::Horizontal:
      return Qt::HorPattern;
    case HatchStyle::Vertical:
      return Qt::VerPattern;
    case HatchStyle::ForwardDiagonal:
      return Qt::FDiagPattern;
    case HatchStyle::BackwardDiagonal:
      return Qt::BDiagPattern;
    case HatchStyle::Cross:
      return Qt::CrossPattern;
    case HatchStyle::DiagonalCross:
      return Qt::DiagCrossPattern;
  }
  return Qt::HorPattern;
}

// Hatch lines keep the spacing they have on a 96-dpi screen on every device, so that a hatched
// range on paper looks like the one on the screen instead of a grey tone.
constexpr double kScreenScale = 96.0 / 2540.0;

}  // namespace

QString QPainterCanvas::MetricTwin(const QString& face) {
  if (face.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Sans");
  if (face.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("Liberation Serif");
  }
  if (face.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Mono");
  return QString();
}

QPainterCanvas::QPainterCanvas(QPainter& painter, double scale, QPointF offset)
    : painter_(painter), scale_(scale > 0.0 ? scale : kScreenScale), offset_(offset) {
  painter_.setRenderHint(QPainter::NonCosmeticBrushPatterns);
  HandStateToEngine();
}

void QPainterCanvas::HandStateToEngine() {
  // A printer keeps its paint engine from job to job, and a painter tells the engine only what
  // differs from its own state: a new job's black pen equals a new painter's default, so the
  // engine kept the last job's colour for the first text. Setting each part to something else
  // and back makes the painter hand all of it on, so every page starts from its own colours.
  const QPen pen = painter_.pen();
  const QBrush brush = painter_.brush();
  const QBrush background = painter_.background();
  const Qt::BGMode mode = painter_.backgroundMode();
  painter_.setPen(pen.style() == Qt::NoPen ? QPen(Qt::black) : QPen(Qt::NoPen));
  painter_.setPen(pen);
  painter_.setBrush(brush.style() == Qt::NoBrush ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
  painter_.setBrush(brush);
  painter_.setBackground(background.style() == Qt::NoBrush ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
  painter_.setBackground(background);
  painter_.setBackgroundMode(mode == Qt::OpaqueMode ? Qt::TransparentMode : Qt::OpaqueMode);
  painter_.setBackgroundMode(mode);
}

QPointF QPainterCanvas::ToDevice(QPoint logical) const {
  return offset_ + QPointF(logical.x() * scale_, -logical.y() * scale_);
}

QPoint QPainterCanvas::ToLogical(QPointF device, double scale, QPointF offset) {
  const double units = scale > 0.0 ? scale : kScreenScale;
  const QPointF moved = device - offset;
  auto toInt = [](double value) {
    constexpr double kLimit = 2147483647.0;
    return static_cast<int>(std::lround(std::clamp(value, -kLimit, kLimit)));
  };
  return QPoint(toInt(moved.x() / units), toInt(-moved.y() / units));
}

QRectF QPainterCanvas::DeviceRect(const LogicalRect& rect) const {
  return QRectF(ToDevice(QPoint(rect.left, rect.top)), ToDevice(QPoint(rect.right, rect.bottom)))
      .normalized();
}

QFont QPainterCanvas::DeviceFont(const CanvasFont& font) const {
  QFont device(font.face);
  // The pages name the Windows faces; their metric twins give the same text widths everywhere.
  const QString twin = MetricTwin(font.face);
  if (!twin.isEmpty()) device.setFamilies({twin, font.face});
  device.setWeight(QFont::Weight(std::clamp(font.weight > 0 ? font.weight : 400, 1, 1000)));
  device.setItalic(font.italic);
  device.setUnderline(font.underline);
  // Unhinted glyphs scale linearly, so text widths on the screen and on paper agree.
  device.setHintingPreference(QFont::PreferNoHinting);
  constexpr double kProbeSize = 100.0;
  device.setPointSizeF(kProbeSize);
  const QFontMetricsF probe(device, painter_.device());
  const double probeCell = probe.ascent() + probe.descent();
  const double wantedCell = std::max(font.height, 1) * scale_;
  if (probeCell > 0.0) device.setPointSizeF(kProbeSize * wantedCell / probeCell);
  return device;
}

const QFont& QPainterCanvas::CurrentFont() const {
  if (!cachedMetrics_ || cachedFor_ != State().font) {
    cachedFont_ = DeviceFont(State().font);
    cachedFor_ = State().font;
    cachedMetrics_.emplace(cachedFont_, painter_.device());
    const QPaintDevice* device = painter_.device();
    cachedTexts_ =
        &LaidOutFonts()[cachedFont_.key() + u'@' + QString::number(device ? device->logicalDpiY() : 0)];
  }
  return cachedFont_;
}

const LaidOutText& QPainterCanvas::LaidOut(const QString& text) const {
  CurrentFont();
  QHash<QString, LaidOutText>& texts = *cachedTexts_;
  auto found = texts.constFind(text);
  if (found != texts.constEnd()) return *found;
  thread_local qsizetype kept = 0;
  if (kept >= kMaxLaidOutTexts) {
    for (auto& [fontKey, fontTexts] : LaidOutFonts()) fontTexts.clear();
    kept = 0;
  }
  ++kept;
  // The layout itself is made at its first drawing, so text only measured is not laid out.
  LaidOutText laidOut;
  laidOut.layout.setText(text);
  laidOut.layout.setTextFormat(Qt::PlainText);
  laidOut.width = CurrentMetrics().horizontalAdvance(text);
  return *texts.insert(text, laidOut);
}

const QFontMetricsF& QPainterCanvas::CurrentMetrics() const {
  CurrentFont();
  return *cachedMetrics_;
}

void QPainterCanvas::UsePenAndBrush() {
  const CanvasState& state = State();
  // Long runs of primitives share their pen and brush; setting them again costs more than the line.
  if (hasApplied_ && appliedPen_ == state.pen && appliedBrush_ == state.brush &&
      appliedBkColor_ == state.bkColor && appliedBkMode_ == state.bkMode) {
    return;
  }
  hasApplied_ = true;
  appliedPen_ = state.pen;
  appliedBrush_ = state.brush;
  appliedBkColor_ = state.bkColor;
  appliedBkMode_ = state.bkMode;
  QPen pen(ToQtPenStyle(state.pen.style));
  pen.setColor(Colour(state.pen.color));
  const double width = state.pen.width * scale_;
  pen.setWidthF(state.pen.width <= 1 || width < 1.0 ? 0.0 : width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(pen);

  QBrush brush;
  switch (state.brush.style) {
    case BrushStyle::Solid:
      brush = QBrush(Colour(state.brush.color));
      break;
    case BrushStyle::Hatched: {
      brush = QBrush(Colour(state.brush.color), ToQtHatch(state.brush.hatch));
      const double patternScale = std::max(1.0, std::round(scale_ / kScreenScale));
      brush.setTransform(QTransform::fromScale(patternScale, patternScale));
      break;
    }
    case BrushStyle::Null:
      brush = QBrush(Qt::NoBrush);
      break;
  }
  painter_.setBrush(brush);
  painter_.setBackground(QBrush(Colour(state.bkColor)));
  painter_.setBackgroundMode(state.bkMode == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
}

void QPainterCanvas::DrawLine(QPoint from, QPoint to) {
  UsePenAndBrush();
  painter_.drawLine(ToDevice(from), ToDevice(to));
}

void QPainterCanvas::DrawRectangle(const LogicalRect& rect) {
  UsePenAndBrush();
  painter_.drawRect(DeviceRect(rect));
}

void QPainterCanvas::DrawPolygon(const QList<QPoint>& points) {
  UsePenAndBrush();
  QPolygonF polygon;
  for (QPoint point : points) polygon.append(ToDevice(point));
  painter_.drawPolygon(polygon, Qt::OddEvenFill);
}

void QPainterCanvas::DrawPolyline(const QList<QPoint>& points) {
  UsePenAndBrush();
  // On paper a curve's points go to whole device pixels: a printer's pixel is far below what
  // it shows, and the page's description of a long curve holds half the digits.
  const QPaintEngine* engine = painter_.paintEngine();
  const bool wholePixels = engine != nullptr && engine->type() != QPaintEngine::Raster;
  QPolygonF polyline;
  polyline.reserve(points.size());
  for (QPoint point : points) {
    const QPointF device = ToDevice(point);
    polyline.append(wholePixels ? QPointF(std::round(device.x()), std::round(device.y())) : device);
  }
  painter_.drawPolyline(polyline);
}

QSize QPainterCanvas::TextExtent(const QString& text) const {
  const QFontMetricsF& metrics = CurrentMetrics();
  return QSize(qRound(LaidOut(text).width / scale_), qRound((metrics.ascent() + metrics.descent()) / scale_));
}

void QPainterCanvas::DrawText(QPoint point, const QString& text) {
  const CanvasState& state = State();
  // A tenth of a degree turns no glyph by as much as a pixel: such text is drawn upright.
  const bool upright = std::abs(state.font.escapement) <= 1;
  const QFont& font = CurrentFont();
  const QFontMetricsF& metrics = CurrentMetrics();
  const LaidOutText& laidOut = LaidOut(text);
  const double width = laidOut.width;
  double x = 0.0;
  if (state.align.horizontal == HAlign::Center) x = -width / 2.0;
  if (state.align.horizontal == HAlign::Right) x = -width;
  double baseline = 0.0;
  if (state.align.vertical == VAlign::Top) baseline = metrics.ascent();
  if (state.align.vertical == VAlign::Bottom) baseline = -metrics.descent();

  if (upright && state.bkMode != BkMode::Opaque) {
    // Upright text needs no turned coordinate system; the painter's pen changes, so it is set anew later.
    painter_.setBackgroundMode(Qt::TransparentMode);
    painter_.setFont(font);
    painter_.setPen(Colour(state.textColor));
    // Screens and images repaint, paper does not; glyphs above the raster glyph cache's size
    // are drawn as outlines by drawText only.
    constexpr double kLargestCachedGlyph = 64.0;
    const QPaintEngine* engine = painter_.paintEngine();
    if (engine != nullptr && engine->type() == QPaintEngine::Raster &&
        metrics.ascent() + metrics.descent() <= kLargestCachedGlyph) {
      painter_.drawStaticText(ToDevice(point) + QPointF(x, baseline - metrics.ascent()), laidOut.layout);
    } else {
      painter_.drawText(ToDevice(point) + QPointF(x, baseline), text);
    }
    hasApplied_ = false;
    return;
  }
  // The text is laid out upright about its reference point and turned there by the escapement.
  painter_.save();
  painter_.translate(ToDevice(point));
  painter_.rotate(-state.font.escapement / 10.0);
  if (state.bkMode == BkMode::Opaque) {
    painter_.fillRect(QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                      Colour(state.bkColor));
  }
  painter_.setBackgroundMode(Qt::TransparentMode);
  painter_.setFont(font);
  painter_.setPen(Colour(state.textColor));
  painter_.drawText(QPointF(x, baseline), text);
  painter_.restore();
}

void QPainterCanvas::DrawTextInRect(const LogicalRect& rect, const QString& text) {
  const CanvasState& state = State();
  const QFont& font = CurrentFont();
  const QFontMetricsF& metrics = CurrentMetrics();
  const QRectF box = DeviceRect(rect);
  const double width = metrics.horizontalAdvance(text);
  const double cellHeight = metrics.ascent() + metrics.descent();
  const QRectF cell(box.center().x() - width / 2.0, box.center().y() - cellHeight / 2.0, width, cellHeight);

  painter_.save();
  painter_.setClipRect(box, Qt::IntersectClip);
  if (state.bkMode == BkMode::Opaque) painter_.fillRect(cell, Colour(state.bkColor));
  painter_.setBackgroundMode(Qt::TransparentMode);
  painter_.setFont(font);
  painter_.setPen(Colour(state.textColor));
  painter_.drawText(QPointF(cell.left(), cell.top() + metrics.ascent()), text);
  painter_.restore();
}

QColor QPainterCanvas::Colour(ColorRef color) const {
  if (!grayscale_) return ToQColor(color);
  const int grey = qGray(RedOf(color), GreenOf(color), BlueOf(color));
  return QColor(grey, grey, grey);
}

void QPainterCanvas::DrawImage(const LogicalRect& rect, const QByteArray& encodedImage) {
  QImage image = QImage::fromData(encodedImage);
  if (image.isNull()) return;
  if (grayscale_) image = image.convertToFormat(QImage::Format_Grayscale8);
  painter_.drawImage(DeviceRect(rect), image);
}

bool QPainterCanvas::DeviceBox(LogicalRect& box) const {
  const QPaintDevice* device = painter_.device();
  if (!device) return false;
  bool invertible = false;
  const QTransform inverse = painter_.transform().inverted(&invertible);
  if (!invertible) return false;
  QRectF shown = inverse.mapRect(QRectF(0.0, 0.0, device->width(), device->height()));
  if (painter_.hasClipping()) shown &= painter_.clipBoundingRect();
  const QPoint topLeft = ToLogical(shown.topLeft(), scale_, offset_);
  const QPoint bottomRight = ToLogical(shown.bottomRight(), scale_, offset_);
  box = {topLeft.x() - 1, topLeft.y() + 1, bottomRight.x() + 1, bottomRight.y() - 1};
  return true;
}
