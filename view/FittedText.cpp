/*
 * Fits a string to a width on a canvas. TextOutFitted scales the font height down by the ratio of
 * allowed to natural width, then steps it lower until the text fits or the floor is reached.
 * Whatever still overflows goes to ElidedToWidth, which binary-searches the longest start that
 * fits before an ellipsis and the suffix.
 */
#include "view/FittedText.h"

#include <algorithm>

#include "view/DiagramView.h"
#include "view/StripRules.h"
#include "view/ViewResources.h"

namespace {

bool PartOfNumber(QChar c) {
  return c.isDigit() || c == u'.' || c == u',';
}

}  // namespace

QString ElidedToWidth(const Canvas& canvas, const QString& text, int width, const QString& suffix,
                      Elide elide) {
  if (canvas.TextExtent(text + suffix).width() <= width) return text + suffix;
  const QString ellipsis(u'…');
  const auto fits = [&](qsizetype length) {
    return canvas.TextExtent(text.left(length) + ellipsis + suffix).width() <= width;
  };
  if (!fits(0)) return QString();
  // low stays a length that fits, since fits(0) passed; middle rounds up so the loop still ends
  // when low = middle.
  qsizetype low = 0, high = text.size() - 1;
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // Moves the cut to the start of a number it would split: with "12,5" cut after "12," it backs up
  // to length 0.
  if (elide == Elide::KeepingNumbers) {
    while (low > 0 && PartOfNumber(text[low - 1]) && PartOfNumber(text[low])) --low;
  }
  if (low > 0 && text[low - 1].isHighSurrogate()) --low;
  while (low > 0 && text[low - 1].isSpace()) --low;
  return text.left(low) + ellipsis + suffix;
}

int SmallestReadableHeight() {
  return ViewResources::Font(StripRules::ValueAxisFontFor(DiagramView::kPrintZoomLevel)).height;
}

void TextOutFitted(Canvas& canvas, QPoint at, const QString& text, int width, Elide elide,
                   int smallestHeight) {
  CanvasFont font = canvas.State().font;
  const int natural = canvas.TextExtent(text).width();
  if (natural <= width || width <= 0) {
    canvas.TextOut(at, text);
    return;
  }
  const int smallest = std::min(font.height, smallestHeight);
  canvas.Save();
  // long long keeps height times width from overflowing; height 300, width 1000 and natural 1500
  // give 200.
  font.height = std::max(smallest, static_cast<int>(static_cast<long long>(font.height) * width / natural));
  canvas.SetFont(font);
  // Widths need not shrink in step with the height; a step more settles it.
  while (font.height > smallest && canvas.TextExtent(text).width() > width) {
    --font.height;
    canvas.SetFont(font);
  }
  canvas.TextOut(at, ElidedToWidth(canvas, text, width, QString(), elide));
  canvas.Restore();
}
