/*
 * Draws the toolbar pictures at run time on a transparent 16-pixel pixmap with antialiasing.
 * ToolbarIcon makes the pixmap and painter, and Draw picks the picture by command id. Each picture
 * is built from small helpers for pages, text lines, a magnifier, letters, a plus and an arrow,
 * which share the colour constants. An id without a case leaves the pixmap blank. ProgramIcon
 * draws a rounded blue square with a white letter at three sizes into one icon.
 */
#include "shell/ui/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "app/Commands.h"

namespace {

constexpr int kSize = 16;
const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(30, 90, 170);

// Callers pass half-pixel rectangles such as 1.5, which put the 1-pixel pen on pixel centres so
// the edges stay sharp.
void Page(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(r);
}

void TextLines(QPainter& p, const QRectF& r, int count) {
  p.setPen(QPen(QColor(110, 110, 110), 1));
  for (int i = 0; i < count; ++i) {
    // Example: with r.top() at 1.5 and count 5, the lines lie at y 4, 6, 8, 10 and 12.
    const double y = r.top() + 2.5 + i * 2.0;
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
  }
}

void Magnifier(QPainter& p, const QPointF& centre, double radius) {
  p.setPen(QPen(kBlue, 1.5));
  p.setBrush(QColor(200, 225, 255));
  p.drawEllipse(centre, radius, radius);
  // The handle runs diagonally down and right, from 0.7 to 1.8 radii along each axis, so it starts
  // about at the rim.
  p.drawLine(centre + QPointF(radius * 0.7, radius * 0.7), centre + QPointF(radius * 1.8, radius * 1.8));
}

void Letter(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, int pixelSize) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter, text);
}

void Plus(QPainter& p, const QPointF& centre) {
  p.setPen(QPen(QColor(0, 140, 0), 2));
  p.drawLine(centre - QPointF(3, 0), centre + QPointF(3, 0));
  p.drawLine(centre - QPointF(0, 3), centre + QPointF(0, 3));
}

void Arrow(QPainter& p, bool right) {
  // d mirrors every x offset. Pointing right, the tip is at (14, 8), the base at x 7 and the shaft
  // from x 2 to 7; pointing left, the tip is at (2, 8), the base at x 9 and the shaft from x 9 to
  // 14.
  const double d = right ? 1 : -1;
  const QPointF c(8, 8);
  QPolygonF head{c + QPointF(d * 6, 0), c + QPointF(-d * 1, -6), c + QPointF(-d * 1, 6)};
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawPolygon(head);
  p.drawRect(QRectF(right ? 2 : 9, 6, 5, 4));
}

void Draw(QPainter& p, int id) {
  switch (id) {
    case Cmd::kFileOpen: {
      p.setPen(QPen(QColor(120, 90, 10), 1));
      p.setBrush(QColor(240, 200, 80));
      p.drawPolygon(QPolygonF{{1, 4}, {6, 4}, {7, 5}, {14, 5}, {14, 13}, {1, 13}});
      break;
    }
    case Cmd::kDiagramPreview:
      Page(p, QRectF(1.5, 1.5, 10, 13));
      Magnifier(p, QPointF(9, 8), 3);
      break;
    case Cmd::kDiagramPrint:
      Page(p, QRectF(4.5, 1.5, 7, 6));
      p.setBrush(QColor(190, 190, 190));
      p.drawRect(QRectF(1.5, 7.5, 13, 6));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 11.5, 7, 3));
      break;
    case Cmd::kReportPreview:
      Page(p, QRectF(1.5, 1.5, 10, 13));
      TextLines(p, QRectF(1.5, 1.5, 10, 13), 5);
      Magnifier(p, QPointF(10, 10), 3);
      break;
    case Cmd::kEditComments:
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(255, 255, 200));
      p.drawRoundedRect(QRectF(1.5, 2.5, 13, 8), 2, 2);
      p.drawPolygon(QPolygonF{{4, 10.5}, {4, 14}, {8, 10.5}});
      Letter(p, QRectF(1.5, 2.5, 13, 8), QStringLiteral("*"), kInk, 9);
      break;
    case Cmd::kEditHeaderData:
      Page(p, QRectF(2.5, 1.5, 11, 13));
      p.fillRect(QRectF(3, 2, 10, 3), kBlue);
      TextLines(p, QRectF(2.5, 5.5, 11, 9), 4);
      break;
    case Cmd::kInsertFreeText:
      Letter(p, QRectF(0, 0, 11, 16), QStringLiteral("T"), kInk, 13);
      Plus(p, QPointF(12, 11));
      break;
    case Cmd::kEditFreeTexts:
      Page(p, QRectF(1.5, 1.5, 13, 13));
      Letter(p, QRectF(1.5, 1.5, 13, 13), QStringLiteral("T"), kInk, 11);
      break;
    case Cmd::kInsertRangeText:
      p.setPen(QPen(kInk, 1));
      p.drawLine(QPointF(1, 4), QPointF(11, 4));
      Letter(p, QRectF(0, 5, 11, 11), QStringLiteral("T"), kInk, 10);
      Plus(p, QPointF(12, 11));
      break;
    case Cmd::kEditRangeTexts:
      Page(p, QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(kInk, 1));
      p.drawLine(QPointF(3, 5), QPointF(13, 5));
      Letter(p, QRectF(1.5, 5, 13, 9), QStringLiteral("T"), kInk, 9);
      break;
    case Cmd::kToggleFileViewer:
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(191, 191, 191));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.fillRect(QRectF(2, 2, 12, 2), kBlue);
      TextLines(p, QRectF(1.5, 3.5, 13, 11), 5);
      break;
    case Cmd::kZoom:
      Magnifier(p, QPointF(6.5, 6.5), 4.5);
      break;
    case Cmd::kPagePrev:
      Arrow(p, false);
      break;
    case Cmd::kPageNext:
      Arrow(p, true);
      break;
    case Cmd::kToggleGrid:
      p.setPen(QPen(QColor(150, 150, 150), 1));
      // Four lines each way, at 1.5, 5.5, 9.5 and 13.5.
      for (double x = 1.5; x < 16; x += 4) p.drawLine(QPointF(x, 1), QPointF(x, 15));
      for (double y = 1.5; y < 16; y += 4) p.drawLine(QPointF(1, y), QPointF(15, y));
      break;
    case Cmd::kToggleStrips:
      Letter(p, QRectF(0, 0, 16, 16), QStringLiteral("2/3"), kInk, 8);
      break;
    case Cmd::kInsertExclusion:
      p.setPen(QPen(kInk, 1));
      p.setBrush(QBrush(QColor(80, 80, 80), Qt::BDiagPattern));
      p.drawRect(QRectF(3.5, 2.5, 9, 11));
      break;
    default:
      break;
  }
}

}  // namespace

QIcon ToolbarIcon(int commandId) {
  QPixmap pixmap(kSize, kSize);
  // A new pixmap's content is undefined, so it is cleared before drawing.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Draw(painter, commandId);
  // Painting ends before the pixmap is copied into the icon.
  painter.end();
  return QIcon(pixmap);
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    // Corner radius and letter size scale with the pixmap: 16 gives a radius of about 2.67 and a
    // 12-pixel letter, 48 gives 8 and 36.
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    Letter(painter, QRectF(0, 0, size, size), QStringLiteral("R"), Qt::white, size * 3 / 4);
    painter.end();
    // The icon holds all three sizes and picks among them for the size asked for.
    icon.addPixmap(pixmap);
  }
  return icon;
}
