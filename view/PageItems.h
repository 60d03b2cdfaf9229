#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include "platform/Canvas.h"
#include "view/ViewResources.h"

// One drawing step of a printed page, kept as data so that a page can be checked without a
// display and drawn on any canvas.
struct PageItem {
  enum class Kind {
    Text,        // text at `at` with the alignment, in the font role
    TextInRect,  // text centred both ways in `rect`
    TextPair,    // text at `at`, then `second` where the first `pairOffset` characters of it end
    Line,        // from `at` to `to`, with the black pen
    Rectangle,   // `rect`, outlined with the black pen, not filled
    FilledRect,  // `rect`, outlined with the black pen and filled black
    Logo,        // the logo image stretched into `rect`
    ProductLine  // the program's line at `at`; `pairOffset` holds the direction code
  };

  Kind kind = Kind::Text;
  QPoint at;
  QPoint to;
  LogicalRect rect;
  QString text;
  QString second;
  int pairOffset = 0;
  ReportFontRole font = ReportFontRole::Value;
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool opaque = false;
};

using PageItems = QList<PageItem>;

// What the items need from outside: the logo and the program's line are drawn by their owners.
class PageItemPainter {
 public:
  virtual ~PageItemPainter() = default;
  virtual void DrawLogo(Canvas& canvas, const LogicalRect& rect) = 0;
  virtual void DrawProductLine(Canvas& canvas, int x, int y, int direction) = 0;
};

// Draws the items in order, leaving the canvas as it found it.
void DrawPageItems(Canvas& canvas, const PageItems& items, PageItemPainter& painter);
