/*
 * Converts a picture into a 32-bit Qt image pixel by pixel and draws a chosen part of it, either
 * unscaled or stretched.
 */
#include "app/ui/DibImage.h"

#include <QPainter>

#include "app/Dib.h"

QImage DibToImage(const CDib& dib) {
  if (!dib.IsValid()) return QImage();
  QImage image(dib.GetWidth(), dib.GetHeight(), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const quint32 colour = dib.GetPixel(x, y);
      // Red sits in the low byte of each pixel value, so 0x000000FF becomes pure red.
      line[x] = qRgb(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
    }
  }
  return image;
}

int DrawDib(QPainter& painter, const CDib& dib, const QRect& destination, const QRect& source) {
  if (!dib.IsValid()) return 0;
  const QImage image = DibToImage(dib);
  if (destination.size() == source.size()) {
    // The same size draws at the top-left corner without scaling.
    painter.drawImage(destination.topLeft(), image, source);
  } else {
    painter.drawImage(destination, image, source);
  }
  return dib.GetHeight();
}
