#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <optional>

#include "platform/Canvas.h"

class QPainter;
struct LaidOutText;

// The canvas on a QPainter (screen, image, printer, preview). A logical point (x, y) lies at
// device point offset + (x * scale, -y * scale): y is flipped in this mapping, never by a
// negative painter scale, which would mirror glyphs and hatches. The canvas sets the painter's
// pen, brush, font and background for each primitive; the painter's own transform is left to
// the caller and should be no more than a translation.
class QPainterCanvas : public Canvas {
 public:
  // scale: device units per logical unit (device dpi / 2540 for true size).
  QPainterCanvas(QPainter& painter, double scale, QPointF offset = QPointF());

  QPointF ToDevice(QPoint logical) const;
  // The logical point, rounded, that a canvas of this scale and offset draws at the device point;
  // a widget turns mouse positions back with the mapping it paints with.
  static QPoint ToLogical(QPointF device, double scale, QPointF offset);
  QSize TextExtent(const QString& text) const override;
  double DevicePixelSize() const override { return 1.0 / scale_; }
  // The Qt font for a canvas font: the font's cell height (ascent + descent) equals its height.
  QFont DeviceFont(const CanvasFont& font) const;
  // The Liberation face with the metrics of a Windows face ("Arial", "Times New Roman",
  // "Courier New"); empty for any other.
  static QString MetricTwin(const QString& face);
  // Draws every colour and image as its grey, as a printer set to grey scale would.
  void SetGrayscale(bool grayscale) { grayscale_ = grayscale; }

 protected:
  void DrawLine(QPoint from, QPoint to) override;
  void DrawRectangle(const LogicalRect& rect) override;
  void DrawPolygon(const QList<QPoint>& points) override;
  void DrawPolyline(const QList<QPoint>& points) override;
  void DrawText(QPoint point, const QString& text) override;
  void DrawTextInRect(const LogicalRect& rect, const QString& text) override;
  void DrawImage(const LogicalRect& rect, const QByteArray& encodedImage) override;
  bool DeviceBox(LogicalRect& box) const override;

 private:
  void HandStateToEngine();
  QColor Colour(ColorRef color) const;
  QRectF DeviceRect(const LogicalRect& rect) const;
  void UsePenAndBrush();
  const QFont& CurrentFont() const;
  const QFontMetricsF& CurrentMetrics() const;
  const LaidOutText& LaidOut(const QString& text) const;

  QPainter& painter_;
  double scale_;
  QPointF offset_;
  // Building a font measures it, so the last one is kept.
  mutable CanvasFont cachedFor_;
  mutable QFont cachedFont_;
  mutable std::optional<QFontMetricsF> cachedMetrics_;
  mutable QHash<QString, LaidOutText>* cachedTexts_ = nullptr;
  // What the painter was last given for lines and fills.
  bool hasApplied_ = false;
  bool grayscale_ = false;
  CanvasPen appliedPen_;
  CanvasBrush appliedBrush_;
  ColorRef appliedBkColor_ = 0;
  BkMode appliedBkMode_ = BkMode::Opaque;
};
