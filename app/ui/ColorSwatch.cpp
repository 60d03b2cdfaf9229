/*
 * Paints a fixed-size rectangle, filled and outlined in the colour last given to SetColor, which
 * schedules the repaint.
 */
#include "app/ui/ColorSwatch.h"

#include <QPainter>

#include "platform/ui/QtColor.h"

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
  setFixedSize(kWidth, kHeight);
}

void ColorSwatch::SetColor(int color) {
  m_color = color;
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor color = ToQColor(m_color);
  painter.setPen(QPen(color, 1));
  painter.setBrush(color);
  // Shrinking by one pixel keeps the outline inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
