#pragma once

#include <QStringList>

#include "platform/Canvas.h"

// One primitive as the recording canvas saw it: positions with the window origin applied, and
// the whole drawing state at that moment (pen, brush, font, colours, alignment, origin).
struct RecordedOp {
  enum class Kind { Line, Rectangle, Polygon, Polyline, Text, TextInRect, Image };
  Kind kind = Kind::Line;
  QList<QPoint> points;  // line: from, to; polygon and polyline: corners; text: reference point
  LogicalRect rect;      // rectangle, text in a rectangle, image
  QString text;
  QByteArray image;
  CanvasState state;
};

// A canvas for tests: it draws nothing and records every primitive in order. Its font metrics
// are fixed: every character is half the font height wide, and a text is one font height high.
class RecordingCanvas : public Canvas {
 public:
  QList<RecordedOp> ops;

  QSize TextExtent(const QString& text) const override {
    const int height = State().font.height;
    return QSize(int(text.size()) * (height / 2), height);
  }

  QStringList Texts() const {
    QStringList texts;
    for (const RecordedOp& op : ops) {
      if (op.kind == RecordedOp::Kind::Text || op.kind == RecordedOp::Kind::TextInRect) texts.append(op.text);
    }
    return texts;
  }
  // The first text or text-in-rectangle with exactly this text, or nullptr.
  const RecordedOp* FindText(const QString& text) const {
    for (const RecordedOp& op : ops) {
      if ((op.kind == RecordedOp::Kind::Text || op.kind == RecordedOp::Kind::TextInRect) && op.text == text) {
        return &op;
      }
    }
    return nullptr;
  }
  QList<RecordedOp> OpsOfKind(RecordedOp::Kind kind) const {
    QList<RecordedOp> found;
    for (const RecordedOp& op : ops) {
      if (op.kind == kind) found.append(op);
    }
    return found;
  }

 protected:
  void DrawLine(QPoint from, QPoint to) override { Record(RecordedOp::Kind::Line, {from, to}); }
  void DrawRectangle(const LogicalRect& rect) override { Record(RecordedOp::Kind::Rectangle, {}, rect); }
  void DrawPolygon(const QList<QPoint>& points) override { Record(RecordedOp::Kind::Polygon, points); }
  void DrawPolyline(const QList<QPoint>& points) override { Record(RecordedOp::Kind::Polyline, points); }
  void DrawText(QPoint point, const QString& text) override {
    Record(RecordedOp::Kind::Text, {point}, {}, text);
  }
  void DrawTextInRect(const LogicalRect& rect, const QString& text) override {
    Record(RecordedOp::Kind::TextInRect, {}, rect, text);
  }
  void DrawImage(const LogicalRect& rect, const QByteArray& encodedImage) override {
    Record(RecordedOp::Kind::Image, {}, rect, {}, encodedImage);
  }

 private:
  void Record(RecordedOp::Kind kind, const QList<QPoint>& points, const LogicalRect& rect = {},
              const QString& text = {}, const QByteArray& image = {}) {
    ops.append(RecordedOp{kind, points, rect, text, image, State()});
  }
};
