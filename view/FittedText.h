#pragma once

#include <QPoint>
#include <QString>

#include "platform/Canvas.h"

// Texts kept to a width on a printed page.

// The longest start of the text that fits the width with an ellipsis after it; the whole text
// when it fits, nothing when not even the ellipsis does.
QString ElidedToWidth(const Canvas& canvas, const QString& text, int width);

// Below the size of the station labels under the strips a printed text is no longer read.
int SmallestReadableHeight();

// A text wider than it may be is drawn in a smaller font, as large as still fits but no smaller
// than can be read; what is too wide even then ends with an ellipsis. Its reference point stays,
// so a top-aligned text keeps its top.
void TextOutFitted(Canvas& canvas, QPoint at, const QString& text, int width);
