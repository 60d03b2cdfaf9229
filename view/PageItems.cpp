/*
 * Replays a PageItems list on a canvas in list order, after setting black text on white, the black
 * pen and a null brush. Text items set their own font, alignment and background, lines and boxes
 * use the pen, and the logo and program line go to the painter.
 */
#include "view/PageItems.h"

#include "platform/DcZustand.h"

namespace {

void UseFont(Canvas& canvas, const PageItem& item) {
  canvas.SetFont(ViewResources::ReportFont(item.font));
  canvas.SetTextAlign(item.hAlign, item.vAlign);
  canvas.SetBkMode(item.opaque ? BkMode::Opaque : BkMode::Transparent);
}

}  // namespace

void DrawPageItems(Canvas& canvas, const PageItems& items, PageItemPainter& painter) {
  DcZustand zustand(canvas);
  canvas.SetTextColor(RgbColor(0, 0, 0));
  canvas.SetBkColor(RgbColor(255, 255, 255));
  canvas.SetPen(ViewResources::BlackPen());
  canvas.SetBrush(CanvasBrush::Null());
  for (const PageItem& item : items) {
    switch (item.kind) {
      case PageItem::Kind::Text:
        UseFont(canvas, item);
        canvas.TextOut(item.at, item.text);
        break;
      case PageItem::Kind::TextInRect:
        UseFont(canvas, item);
        canvas.DrawTextCentered(item.rect, item.text);
        break;
      case PageItem::Kind::TextPair: {
        UseFont(canvas, item);
        canvas.TextOut(item.at, item.text);
        // The second text starts where the first pairOffset characters end in the current font, so
        // offset 17 puts it over the 18th character.
        const int offset = canvas.TextExtent(item.text.left(item.pairOffset)).width();
        canvas.TextOut(item.at + QPoint(offset, 0), item.second);
        break;
      }
      case PageItem::Kind::Line:
        canvas.MoveTo(item.at);
        canvas.LineTo(item.to);
        break;
      case PageItem::Kind::Rectangle:
        canvas.Rectangle(item.rect);
        break;
      case PageItem::Kind::FilledRect: {
        // Save and Restore keep the solid brush from filling later Rectangle items.
        canvas.Save();
        canvas.SetBrush(CanvasBrush::Solid(RgbColor(0, 0, 0)));
        canvas.Rectangle(item.rect);
        canvas.Restore();
        break;
      }
      case PageItem::Kind::Logo:
        painter.DrawLogo(canvas, item.rect);
        break;
      case PageItem::Kind::ProductLine:
        painter.DrawProductLine(canvas, item.at.x(), item.at.y(), item.pairOffset);
        break;
    }
  }
}
