#pragma once

#include <QImage>
#include <QRect>

class CDib;
class QPainter;

// The picture as an image, top row first; a null image when the picture is empty.
QImage DibToImage(const CDib& dib);
// Draws the source part of the picture into the destination: unscaled when both have
// the same size, else stretched. Returns the number of rows drawn, 0 when empty.
int DrawDib(QPainter& painter, const CDib& dib, const QRect& destination, const QRect& source);
