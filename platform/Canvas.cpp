/*
 * Keeps the pen, brush, font, colours, alignment, window origin and current position in one state,
 * which Save stacks and Restore pops. Each drawing call reaches the device with the origin
 * subtracted: with origin (0, 100), the point (50, 100) is drawn at (50, 0).
 */
#include "platform/Canvas.h"

void Canvas::Save() {
  saved_.append(state_);
}

void Canvas::Restore() {
  if (!saved_.isEmpty()) state_ = saved_.takeLast();
}

QPoint Canvas::SetWindowOrg(QPoint origin) {
  const QPoint previous = state_.windowOrg;
  state_.windowOrg = origin;
  return previous;
}

QPoint Canvas::OffsetWindowOrg(int dx, int dy) {
  return SetWindowOrg(state_.windowOrg + QPoint(dx, dy));
}

void Canvas::LineTo(QPoint point) {
  // The current position is kept in logical units, so an origin change made after this call also
  // moves where the next line starts.
  DrawLine(ToAbsolute(state_.currentPos), ToAbsolute(point));
  state_.currentPos = point;
}

void Canvas::Rectangle(const LogicalRect& rect) {
  DrawRectangle(ToAbsolute(rect));
}

void Canvas::Polygon(const QList<QPoint>& points) {
  if (!points.isEmpty()) DrawPolygon(ToAbsolute(points));
}

void Canvas::Polyline(const QList<QPoint>& points) {
  // A single point makes no line, so fewer than two points draw nothing.
  if (points.size() >= 2) DrawPolyline(ToAbsolute(points));
}

void Canvas::TextOut(QPoint point, const QString& text) {
  if (!text.isEmpty()) DrawText(ToAbsolute(point), text);
}

void Canvas::DrawTextCentered(const LogicalRect& rect, const QString& text) {
  if (!text.isEmpty()) DrawTextInRect(ToAbsolute(rect), text);
}

void Canvas::StretchImage(const LogicalRect& rect, const QByteArray& encodedImage) {
  if (!encodedImage.isEmpty()) DrawImage(ToAbsolute(rect), encodedImage);
}

QList<QPoint> Canvas::ToAbsolute(const QList<QPoint>& points) const {
  QList<QPoint> absolute;
  absolute.reserve(points.size());
  for (QPoint point : points) absolute.append(ToAbsolute(point));
  return absolute;
}

bool Canvas::VisibleBox(LogicalRect& box) const {
  if (!DeviceBox(box)) return false;
  // The device box is in absolute units; adding the origin back turns it into logical units.
  box = box.Translated(state_.windowOrg);
  return true;
}
