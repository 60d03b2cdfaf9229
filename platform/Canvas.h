#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include "platform/ColorRef.h"

// A rectangle in logical units given by its edges, as the drawing formulas name them. With y
// growing upward the top edge normally has the larger y.
struct LogicalRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return top - bottom; }
  LogicalRect Translated(QPoint offset) const {
    return {left + offset.x(), top + offset.y(), right + offset.x(), bottom + offset.y()};
  }
  bool operator==(const LogicalRect&) const = default;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };

struct CanvasPen {
  PenStyle style = PenStyle::Solid;
  int width = 0;  // logical units; 0 and 1 draw the thinnest line the device has
  ColorRef color = 0;

  static CanvasPen Solid(int width, ColorRef color) { return {PenStyle::Solid, width, color}; }
  static CanvasPen Null() { return {PenStyle::Null, 0, 0}; }
  bool operator==(const CanvasPen&) const = default;
};

enum class BrushStyle { Solid, Hatched, Null };

// The six hatches of the Windows platform. BackwardDiagonal: 45-degree lines rising from left
// to right; ForwardDiagonal: falling from left to right.
enum class HatchStyle { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

struct CanvasBrush {
  BrushStyle style = BrushStyle::Solid;
  ColorRef color = RgbColor(255, 255, 255);
  HatchStyle hatch = HatchStyle::Horizontal;  // only for Hatched

  static CanvasBrush Solid(ColorRef color) { return {BrushStyle::Solid, color, HatchStyle::Horizontal}; }
  static CanvasBrush Hatched(HatchStyle hatch, ColorRef color) { return {BrushStyle::Hatched, color, hatch}; }
  static CanvasBrush Null() { return {BrushStyle::Null, 0, HatchStyle::Horizontal}; }
  bool operator==(const CanvasBrush&) const = default;
};

struct CanvasFont {
  QString face = QStringLiteral("Arial");
  int height = 400;  // cell height (ascent + descent) in logical units
  int weight = 400;  // 100 (thin) to 900 (black); 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  int escapement = 0;  // angle of the baseline in tenths of a degree, counter-clockwise

  bool operator==(const CanvasFont&) const = default;
};

enum class BkMode { Transparent, Opaque };

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Baseline, Bottom };

// Where the reference point of a text lies on the text, measured along its baseline.
struct TextAlign {
  HAlign horizontal = HAlign::Left;
  VAlign vertical = VAlign::Top;
  bool operator==(const TextAlign&) const = default;
};

// Everything Save() keeps and Restore() brings back.
struct CanvasState {
  CanvasPen pen;
  CanvasBrush brush;
  CanvasFont font;
  ColorRef textColor = 0;
  ColorRef bkColor = RgbColor(255, 255, 255);
  BkMode bkMode = BkMode::Opaque;
  TextAlign align;
  QPoint windowOrg;   // logical point drawn at the device origin
  QPoint currentPos;  // MoveTo/LineTo position, logical
  bool operator==(const CanvasState&) const = default;
};

// Drawing surface in logical units of 1/100 mm with y growing upward, shared by the screen, the
// printer and the tests. The window origin works as on the Windows platform: a point p is drawn
// at p - origin, so moving the origin by +dy in y draws what follows dy lower. Implementations
// receive every position with the origin already applied.
class Canvas {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  virtual ~Canvas() = default;

  const CanvasState& State() const { return state_; }
  void Save();
  // Brings back the state of the matching Save(); without one it changes nothing.
  void Restore();

  void SetPen(const CanvasPen& pen) { state_.pen = pen; }
  void SetBrush(const CanvasBrush& brush) { state_.brush = brush; }
  void SetFont(const CanvasFont& font) { state_.font = font; }
  void SetTextColor(ColorRef color) { state_.textColor = color; }
  void SetBkColor(ColorRef color) { state_.bkColor = color; }
  void SetBkMode(BkMode mode) { state_.bkMode = mode; }
  void SetTextAlign(HAlign horizontal, VAlign vertical) { state_.align = {horizontal, vertical}; }
  // Both return the previous origin.
  QPoint SetWindowOrg(QPoint origin);
  QPoint OffsetWindowOrg(int dx, int dy);

  void MoveTo(QPoint point) { state_.currentPos = point; }
  void LineTo(QPoint point);
  // Outlined with the pen, filled with the brush.
  void Rectangle(const LogicalRect& rect);
  // Closed, outlined with the pen and filled with the brush.
  void Polygon(const QList<QPoint>& points);
  void Polyline(const QList<QPoint>& points);
  // At the reference point, with the current alignment, font, angle and text colour.
  void TextOut(QPoint point, const QString& text);
  // On one line, centred both ways in the rectangle, upright; alignment is not used.
  void DrawTextCentered(const LogicalRect& rect, const QString& text);
  // Advance width and cell height of the text in the current font, logical units.
  virtual QSize TextExtent(const QString& text) const = 0;
  // Logical units covered by one device pixel; a curve needs no more detail than this.
  virtual double DevicePixelSize() const { return 1.0; }
  // The part of the logical plane (window origin applied) that the device shows; false when
  // the canvas cannot tell, and everything counts as shown.
  bool VisibleBox(LogicalRect& box) const;
  // An encoded image file (BMP, PNG, ...) stretched into the rectangle; nothing when it does not decode.
  void StretchImage(const LogicalRect& rect, const QByteArray& encodedImage);

 protected:
  virtual void DrawLine(QPoint from, QPoint to) = 0;
  virtual void DrawRectangle(const LogicalRect& rect) = 0;
  virtual void DrawPolygon(const QList<QPoint>& points) = 0;
  virtual void DrawPolyline(const QList<QPoint>& points) = 0;
  virtual void DrawText(QPoint point, const QString& text) = 0;
  virtual void DrawTextInRect(const LogicalRect& rect, const QString& text) = 0;
  virtual void DrawImage(const LogicalRect& rect, const QByteArray& encodedImage) = 0;
  // The device's shown area in absolute logical units (left < right, bottom < top).
  virtual bool DeviceBox(LogicalRect&) const { return false; }

 private:
  QPoint ToAbsolute(QPoint point) const { return point - state_.windowOrg; }
  QList<QPoint> ToAbsolute(const QList<QPoint>& points) const;
  LogicalRect ToAbsolute(const LogicalRect& rect) const { return rect.Translated(-state_.windowOrg); }

  CanvasState state_;
  QList<CanvasState> saved_;
};
