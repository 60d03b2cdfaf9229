// Range texts, text boxes and exceedance markers of a diagram strip.
#include <algorithm>

#include "app/Conversions.h"
#include "document/RilvanDoc.h"
#include "platform/DcZustand.h"
#include "view/DiagramView.h"
#include "view/FittedText.h"
#include "view/StripRules.h"

namespace {

// A text from a hand-edited file can be any length; no box on a page shows more than this.
constexpr qsizetype kMaxShownText = 300;

QString ShownText(const QString& text) {
  return text.size() > kMaxShownText ? text.left(kMaxShownText) : text;
}

constexpr ColorRef kGrey = 0x7F7F7F;
constexpr unsigned kLimitIndex = 2;

// A marker label reaches at most a font height per character beside its line.
constexpr long long LabelReach(int length) {
  return static_cast<long long>(length) * 300 + 100;
}
// No marker label is longer than a running number and a diagram remark of 15 characters, with
// their brackets.
constexpr int kLongestLabelReach = static_cast<int>(LabelReach(30));

// A marker's label as it is drawn: centred under its line, or starting at x.
struct PlacedLabel {
  int line = 0;
  int row = 0;
  int x = 0;
  bool centred = true;
  QString text;
};

// Where a marker's label stands unless it is moved: with a remark it starts a little left of its
// line and runs right, else it is centred under it.
PlacedLabel BesideItsLine(int line, int row, const StripRules::MarkerLabel& label) {
  if (label.withRemark) return {line, row, line - StripRules::kRemarkShift, false, label.text};
  return {line, row, line, true, label.text};
}

StripRules::MarkerSpan SpanOf(const Canvas& canvas, const PlacedLabel& label) {
  const int width = canvas.TextExtent(label.text).width();
  const int left = label.centred ? label.x - width / 2 : label.x;
  return {label.line, label.row, left, ClampToInt(static_cast<long long>(left) + width)};
}

// A remark label in the room it has at the strip's end, with as much of its remark as fits.
// Its number is always read whole: where not even a character of the remark fits beside it, or
// the room does not reach the marker's line, the label is the number alone, as without a remark.
PlacedLabel RemarkInRoom(const Canvas& canvas, const StripRules::MarkerLabel& label, int line, int row,
                         const StripRules::RemarkRoom& room) {
  const int from = room.From();
  const long long width = static_cast<long long>(room.To()) - from;
  if (width > 0) {
    const QString text = ElidedToWidth(canvas, label.head + label.Remark(), ClampToInt(width), label.tail,
                                       Elide::KeepingNumbers);
    const bool keepsSomeRemark =
        text == label.text || text.size() > label.head.size() + label.tail.size() + 1;
    if (keepsSomeRemark && text.startsWith(label.head) &&
        static_cast<long long>(from) + canvas.TextExtent(text).width() > line)
      return {line, row, from, false, text};
  }
  return {line, row, line, true, label.plain};
}

}  // namespace

void DiagramView::DrawRangeTexts(Canvas& canvas, const StripFrame& strip) {
  DcZustand zustand(canvas);
  const EINSTELLUNGEN& settings = m_doc.m_bearbeitungsstand.GetEinstellungen();
  const CanvasFont font = ViewResources::Font(StripRules::TextboxFontFor(m_zoomLevel));
  const int yb = -V(-3.1);
  const int yt = -V(-5.1);
  const int y0 = -V(0.0);
  const int stripStartX = X(strip.start);
  const int stripEndX = X(strip.end);
  for (const BEREICHSTEXTDATEN& range : m_doc.m_bereichstexte) {
    const bool holdsStart = strip.Holds(range.von);
    const bool holdsEnd = strip.Holds(range.bis);
    if (!holdsEnd && !(holdsStart && !range.text.isEmpty())) continue;
    const ColorRef color = static_cast<ColorRef>(settings.GetTextgruppenFarbe(range.GetFarbgruppe()));
    canvas.SetPen(CanvasPen::Solid(10, color));
    canvas.SetBrush(CanvasBrush::Solid(color));
    const int x0 = holdsStart ? X(range.von) : 0;
    const int x1 = holdsEnd ? X(range.bis) : 0;
    const int a80 = ScaleByZoom(80);
    if (holdsStart) canvas.Polygon({{x0, yb}, {x0, y0}, {x0 + a80, yb}});
    if (holdsEnd) canvas.Polygon({{x1, yb}, {x1, y0}, {x1 - a80, yb}});
    int xm = 0;
    if (holdsStart && !holdsEnd) {
      // The range goes on after the strip: an arrow head beyond its end.
      xm = (stripEndX + x0) / 2;
      canvas.MoveTo({x0, yb});
      canvas.LineTo({stripEndX + 200, yb});
      canvas.LineTo({stripEndX + 100, yb + 100});
      canvas.MoveTo({stripEndX + 200, yb});
      canvas.LineTo({stripEndX + 100, yb - 100});
      canvas.MoveTo({xm, yb});
      canvas.LineTo({xm, yt});
    } else if (holdsEnd && !holdsStart) {
      canvas.MoveTo({x1, yb});
      canvas.LineTo({stripStartX - 200, yb});
      canvas.LineTo({stripStartX - 100, yb + 100});
      canvas.MoveTo({stripStartX - 200, yb});
      canvas.LineTo({stripStartX - 100, yb - 100});
      continue;
    } else {
      xm = (x0 + x1) / 2;
      canvas.MoveTo({x1, yb});
      canvas.LineTo({x0, yb});
      canvas.MoveTo({xm, yb});
      canvas.LineTo({xm, yt});
    }
    DrawRangeTextBox(canvas, range, font, xm, -V(-3.6), stripEndX + 300);
  }
}

void DiagramView::DrawRangeTextBox(Canvas& canvas, const BEREICHSTEXTDATEN& range, const CanvasFont& font,
                                   int centreX, int bottomY, int rightLimit) {
  DcZustand zustand(canvas);
  const ColorRef color = static_cast<ColorRef>(
      m_doc.m_bearbeitungsstand.GetEinstellungen().GetTextgruppenFarbe(range.GetFarbgruppe()));
  const QString text = ShownText(range.text);
  canvas.SetFont(font);
  const QSize extent = canvas.TextExtent(text);
  const int width = extent.width() + ScaleByZoom(160);
  const int height = extent.height() + ScaleByZoom(50);
  int left = centreX - width / 2;
  int right = centreX + width / 2;
  if (right > rightLimit) {
    left -= right - rightLimit;
    right = rightLimit;
  }
  canvas.SetPen(CanvasPen::Solid(10, color));
  canvas.SetBrush(ViewResources::WhiteBrush());
  const LogicalRect box{left, bottomY + height, right, bottomY};
  canvas.Rectangle(box);
  canvas.SetTextColor(color);
  canvas.DrawTextCentered(box, text);
}

void DiagramView::DrawTextboxes(Canvas& canvas, const StripFrame& strip) {
  std::vector<const TEXTDATEN*> boxes;
  auto collect = [&](const QList<TEXTDATEN>& texts) {
    for (const TEXTDATEN& text : texts) {
      if (!text.text.isEmpty() && strip.Holds(text.station)) boxes.push_back(&text);
    }
  };
  collect(m_doc.m_sterntexte);
  collect(m_doc.m_freieTexte);
  // Stable, so equal stations keep their order, as neighbour swaps only on strict order would.
  const bool ascending = strip.direction > 0;
  std::stable_sort(boxes.begin(), boxes.end(), [ascending](const TEXTDATEN* a, const TEXTDATEN* b) {
    return ascending ? a->station < b->station : a->station > b->station;
  });
  DcZustand zustand(canvas);
  canvas.SetBrush(ViewResources::WhiteBrush());
  canvas.SetPen(CanvasPen::Solid(5, RgbColor(0, 0, 0)));
  m_textboxes.Init(X(strip.start) - 50, X(strip.end) + 200, m_zoomFactor);
  const CanvasFont font = ViewResources::Font(StripRules::TextboxFontFor(m_zoomLevel));
  for (const TEXTDATEN* box : boxes) DrawTextbox(canvas, *box, font, X(box->station));
}

void DiagramView::DrawTextbox(Canvas& canvas, const TEXTDATEN& box, const CanvasFont& font, int a) {
  DcZustand zustand(canvas);
  canvas.SetTextAlign(HAlign::Left, VAlign::Top);
  canvas.SetFont(font);
  const QString text = ShownText(box.text);
  const QSize extent = canvas.TextExtent(text);
  const int w = extent.width() + ScaleByZoom(160);
  const int height = extent.height() + ScaleByZoom(50);
  const QPoint place = m_textboxes.FindPlace(w, a);
  if (place == QPoint(0, 0)) return;
  // Boxes crowded out beyond the page keep their places but show nowhere, on the screen or on paper.
  if (place.x() > ScaleByZoom(kPageWidth - kStripLeft)) return;
  if (!Shows(std::min(place.x(), a - ScaleByZoom(100)), static_cast<long long>(place.x()) + w)) return;
  const int left = place.x();
  const int top = place.y();
  const int right = left + w;
  const int bottom = top - height;
  const int anchorY = -V(0.0);
  const int s100 = ScaleByZoom(100);
  const int s200 = ScaleByZoom(200);
  QList<QPoint> outline;
  if (anchorY > top) {
    outline = {{a - s100, top}, {a, top + s200}, {a + s100, top}, {right, top},
               {right, bottom}, {left, bottom},  {left, top}};
  } else {
    outline = {{a - s100, bottom}, {a, bottom - s200}, {a + s100, bottom}, {right, bottom},
               {right, top},       {left, top},        {left, bottom}};
  }
  outline[0].setX(std::max(outline[0].x(), left));
  outline[2].setX(std::min(outline[2].x(), right));
  const ColorRef color = static_cast<ColorRef>(
      m_doc.m_bearbeitungsstand.GetEinstellungen().GetTextgruppenFarbe(box.GetFarbgruppe()));
  canvas.SetPen(CanvasPen::Solid(10, color));
  canvas.SetBrush(ViewResources::WhiteBrush());
  canvas.Polygon(outline);
  canvas.SetTextColor(color);
  canvas.DrawTextCentered({left, top, right, bottom}, text);
}

void DiagramView::DrawExceedanceMarkers(Canvas& canvas, const StripFrame& strip, int page) {
  DcZustand zustand(canvas);
  canvas.SetFont(ViewResources::Font(ViewResources::FontRole::A));
  const int r0 = ScaleByZoom(550);
  const CanvasPen limitPen = SettingsPen(kLimitIndex);
  const ColorRef limitColor = SettingsColor(kLimitIndex);
  const CanvasPen greyPen = CanvasPen::Solid(10, kGrey);
  CUeberschreitungsListe& list = m_doc.m_ueberschreitungen;
  // Plain names: clang does not let a lambda capture a structured binding.
  const auto indices = list.IndicesBetween(strip.from, strip.to);
  const int first = indices.first;
  const int end = indices.second;
  const auto labelOf = [&list](const UEBERSCHREITUNG& record) {
    return StripRules::MarkerLabelFor(
        record.laufendeNummer, record.beruecksichtigt,
        list.GetDiagrammBemerkung(CUeberschreitungsListe::StationKey(record.station)));
  };
  StripRules::MarkerRows rows;
  // The labels placed so far; the markers are drawn from the strip's end back, so all of them
  // stand right of the next one, the nearest last.
  QList<PlacedLabel> placed;
  // A remark label that would run past the strip's end moves left to end there, clear of the
  // speed labels and the product line beside the strip, but only as far as no other marker's
  // label or line stands in its way; what does not fit then ends with an ellipsis.
  const auto fitAtStripEnd = [&](int i, int x, int row, const StripRules::MarkerLabel& label, int width) {
    StripRules::RemarkRoom room(x, row, width, strip.width);
    for (qsizetype k = placed.size() - 1;
         k >= 0 && room.MayNarrowFromRight(placed[k].line, kLongestLabelReach); --k)
      room.AddRight(SpanOf(canvas, placed[k]));
    // The rows of the markers left of it are not known before it stands, with one exception:
    // after a label in the lower row the next one takes the upper row, and a label in the lower
    // row passes under it, as its line ends above.
    UEBERSCHREITUNG left;
    for (int j = i - 1; j >= first; --j) {
      list.GetAt(j, left);
      const int leftX = X(left.station);
      if (!room.MayNarrowFromLeft(leftX, kLongestLabelReach)) break;
      if (row == 1 && j == i - 1) continue;
      room.AddLeft(SpanOf(canvas, BesideItsLine(leftX, 0, labelOf(left))));
    }
    return RemarkInRoom(canvas, label, x, row, room);
  };
  UEBERSCHREITUNG record;
  for (int i = end - 1; i >= first; --i) {
    list.GetAt(i, record);
    const int x = X(record.station);
    const StripRules::MarkerLabel label = labelOf(record);
    const int length = static_cast<int>(std::min<qsizetype>(label.text.size(), 1 << 20));
    const int row = rows.Next(x, length);
    list.SetSeite(i, page);
    const long long reach = LabelReach(length);
    PlacedLabel placing = BesideItsLine(x, row, label);
    // Measured only where it may reach so far.
    if (label.withRemark && placing.x + reach > strip.width) {
      const int width = canvas.TextExtent(label.text).width();
      if (static_cast<long long>(placing.x) + width > strip.width) {
        const int normalX = placing.x;
        placing = fitAtStripEnd(i, x, row, label, width);
        rows.MoveLastLeft(placing.centred ? 0 : normalX - placing.x);
      }
    }
    placed.append(placing);
    if (!Shows(x - reach, x + reach)) continue;
    canvas.SetTextAlign(placing.centred ? HAlign::Center : HAlign::Left, VAlign::Top);
    canvas.SetTextColor(record.beruecksichtigt ? limitColor : kGrey);
    canvas.SetPen(record.beruecksichtigt ? limitPen : greyPen);
    const int y = -V(20.0) - (row * 270 + r0);
    canvas.MoveTo({x, -V(record.wert / 10.0 + 1.0)});
    canvas.LineTo({x, y});
    canvas.TextOut({placing.x, y}, placing.text);
  }
}
