#pragma once

#include <QPoint>
#include <QString>

#include "platform/Canvas.h"

// Texts kept to a width on a printed page: the header band, and the strip texts that would
// leave the printable area or run onto others.

// Where an elided text may be cut: anywhere, or only where it keeps every number whole, so that
// no shorter number is read where a longer one stood.
enum class Elide { Anywhere, KeepingNumbers };

// The longest start of the text that fits the width with an ellipsis (and then the suffix)
// after it; the whole text and suffix when they fit, nothing when not even the ellipsis and the
// suffix do.
QString ElidedToWidth(const Canvas& canvas, const QString& text, int width, const QString& suffix = QString(),
                      Elide elide = Elide::Anywhere);

// Below the size of the station labels under the strips a printed text is no longer read.
int SmallestReadableHeight();

// The texts beside a strip, already smaller than its station labels, are still read in 2 mm type.
constexpr int kSmallestStripTextHeight = 200;

// A text wider than it may be is drawn in a smaller font, as large as still fits but no smaller
// than can be read (or than the given height, where that is smaller); what is too wide even then
// ends with an ellipsis. Its reference point stays, so a top-aligned text keeps its top.
void TextOutFitted(Canvas& canvas, QPoint at, const QString& text, int width, Elide elide = Elide::Anywhere,
                   int smallestHeight = SmallestReadableHeight());
