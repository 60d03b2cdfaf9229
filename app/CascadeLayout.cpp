#include "app/CascadeLayout.h"

#include <algorithm>

namespace CascadeLayout {

namespace {

// A workspace not laid out yet (a hidden main window) still gets usable windows.
constexpr QSize kSmallestWindow(400, 300);

}  // namespace

int StepsIn(QSize area, int step) {
  if (step <= 0) return 1;
  // The offsets take at most a quarter of the shorter side, so the windows stay large.
  return 1 + std::max(0, std::min(area.width(), area.height()) / 4 / step);
}

QList<QRect> Arrange(QSize area, int count, int step) {
  QList<QRect> rects;
  if (count <= 0) return rects;
  const int steps = std::min(count, StepsIn(area, step));
  const int shrink = (steps - 1) * std::max(step, 0);
  const QSize size = QSize(area.width() - shrink, area.height() - shrink).expandedTo(kSmallestWindow);
  for (int k = 0; k < count; ++k) {
    const int offset = (k % steps) * std::max(step, 0);
    rects.append(QRect(QPoint(offset, offset), size));
  }
  return rects;
}

QRect NewWindow(QSize area, int index, int step) {
  const int offset = (std::max(index, 0) % StepsIn(area, step)) * std::max(step, 0);
  const QSize large(area.width() * 9 / 10, area.height() * 9 / 10);
  const QSize room(area.width() - offset, area.height() - offset);
  return QRect(QPoint(offset, offset), large.boundedTo(room).expandedTo(kSmallestWindow));
}

}  // namespace CascadeLayout
