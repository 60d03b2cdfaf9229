// Range texts, text boxes and exceedance markers of a diagram strip.
#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <vector>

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
// A label's characters as its row and its reach count them: no more than an int holds, whatever
// a hand-edited file says.
constexpr qsizetype kLongestCountedLabel = 1 << 20;
int CountedLength(const QString& label) {
  return static_cast<int>(std::min(label.size(), kLongestCountedLabel));
}
// A remark cut shorter than this says nothing; its number then stands alone.
constexpr int kShortestRemarkCut = 4;

using StripRules::MarkerSpan;

// A marker's label as it is drawn: centred under its line, or starting at x.
struct PlacedLabel {
  int line = 0;
  int row = 0;
  int x = 0;
  bool centred = true;
  QString text;
};

MarkerSpan SpanOf(const Canvas& canvas, const PlacedLabel& label) {
  const int width = canvas.TextExtent(label.text).width();
  const int left = label.centred ? label.x - width / 2 : label.x;
  return {label.line, label.row, left, ClampToInt(static_cast<long long>(left) + width)};
}

int LettersOf(const QString& text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }));
}

// The label with as much of its remark as the width holds, cut after a whole word where one
// fits; empty where too little of the remark would be left.
QString CutRemark(const Canvas& canvas, const StripRules::MarkerLabel& label, int width) {
  const QString remark = label.Remark();
  const QString elided = ElidedToWidth(canvas, label.head + remark, width, label.tail, Elide::KeepingNumbers);
  const qsizetype kept = elided.size() - label.head.size() - label.tail.size() - 1;
  if (!elided.startsWith(label.head) || kept <= 0 || kept >= remark.size()) return QString();
  QString cut = remark.left(kept);
  if (!remark[kept].isSpace()) {
    const qsizetype space = cut.lastIndexOf(u' ');
    if (space > 0) cut = cut.left(space).trimmed();
  }
  if (LettersOf(cut) < kShortestRemarkCut) return QString();
  return label.head + cut + u'…' + label.tail;
}

// The labels on one side of a marker that stand nearest to it: per row the one that reaches
// furthest toward it, and of the lines running down to the lower row the nearest.
class NearestLabels {
 public:
  explicit NearestLabels(bool rightOfIt) : m_rightOfIt(rightOfIt) {}

  void Add(const MarkerSpan& span) {
    std::optional<MarkerSpan>& label = m_label[span.row];
    if (!label || Nearer(Edge(span), Edge(*label))) label = span;
    if (span.row == 1 && (!m_lowerLine || Nearer(span.line, m_lowerLine->line))) m_lowerLine = span;
  }
  void NarrowRoom(StripRules::RemarkRoom& room) const {
    for (const std::optional<MarkerSpan>& span : {m_label[0], m_label[1], m_lowerLine}) {
      if (!span) continue;
      if (m_rightOfIt) {
        room.AddRight(*span);
      } else {
        room.AddLeft(*span);
      }
    }
  }
  // Whether a label of the upper row stands within the gap of a line at x.
  bool UpperRowAt(int x) const {
    const std::optional<MarkerSpan>& label = m_label[0];
    if (!label) return false;
    const long long gap = StripRules::kMarkerLabelGap;
    return label->left - gap < x && label->right + gap > x;
  }

 private:
  int Edge(const MarkerSpan& span) const { return m_rightOfIt ? span.left : span.right; }
  bool Nearer(int a, int b) const { return m_rightOfIt ? a < b : a > b; }

  bool m_rightOfIt;
  std::array<std::optional<MarkerSpan>, 2> m_label;
  std::optional<MarkerSpan> m_lowerLine;
};

// Places the labels of one strip's markers. The numbers stand first, as they stand without
// remarks: centred under their lines, alternating between the two rows where a number would
// touch its neighbour. A remark then takes only the room the numbers leave it, its number
// moving with it: in its number's row, or in the other where the whole label shown, number
// and remark, stands clear of that row's labels too, and where its line, now running down
// through the upper row, crosses no label there. Beside its line it starts a little left of
// it; where it would run past the strip's end it moves left to end there. Where neither row
// holds it whole, it is cut to the larger room after a whole word, or left out, and its number
// stands where it stood. The remarks are placed from the strip's end back: right of a marker
// every label stands as it is drawn; left of it a remark's number stands for the remark.
class MarkerLabelPlacer {
 public:
  MarkerLabelPlacer(const Canvas& canvas, CUeberschreitungsListe& list, int first, int end, int stripEnd,
                    const std::function<int(int)>& stationX)
      : m_canvas(canvas), m_list(list), m_first(first), m_stripEnd(stripEnd) {
    const std::size_t count = static_cast<std::size_t>(std::max(0, end - first));
    m_numbers.resize(count);
    StripRules::MarkerRows rows;
    UEBERSCHREITUNG record;
    for (int i = end - 1; i >= first; --i) {
      m_list.GetAt(i, record);
      const int x = stationX(record.station);
      const QString number =
          StripRules::MarkerLabelFor(record.laufendeNummer, record.beruecksichtigt, QString()).plain;
      m_numbers[i - first] = SpanOf(canvas, {x, rows.Next(x, CountedLength(number)), x, true, number});
    }
    m_numbersLeft.reserve(count);
    NearestLabels left(false);
    for (const MarkerSpan& number : m_numbers) {
      m_numbersLeft.push_back(left);
      left.Add(number);
    }
  }

  StripRules::MarkerLabel LabelOf(const UEBERSCHREITUNG& record) const {
    return StripRules::MarkerLabelFor(
        record.laufendeNummer, record.beruecksichtigt,
        m_list.GetDiagrammBemerkung(CUeberschreitungsListe::StationKey(record.station)));
  }

  // The label of marker i; called from the strip's last marker back to its first.
  PlacedLabel Place(int i, const StripRules::MarkerLabel& label) {
    const MarkerSpan& number = m_numbers[i - m_first];
    if (label.withRemark) {
      if (const std::optional<PlacedLabel> placed = WithRemark(i, label)) {
        m_labelsRight.Add(SpanOf(m_canvas, *placed));
        return *placed;
      }
    }
    m_labelsRight.Add(number);
    return {number.line, number.row, number.line, true, label.plain};
  }

 private:
  std::optional<PlacedLabel> WithRemark(int i, const StripRules::MarkerLabel& label) const {
    const MarkerSpan& number = m_numbers[i - m_first];
    const int x = number.line;
    const int width = m_canvas.TextExtent(label.text).width();
    const int rows[] = {number.row, 1 - number.row};
    const std::optional<StripRules::RemarkRoom> rooms[] = {RoomIn(i, rows[0], width),
                                                           RoomIn(i, rows[1], width)};
    for (int k : {0, 1}) {
      if (rooms[k] && rooms[k]->Width() >= width)
        return PlacedLabel{x, rows[k], rooms[k]->From(), false, label.text};
    }
    const int k = WiderRoom(rooms[0], rooms[1]);
    if (!rooms[k]) return std::nullopt;
    const int from = rooms[k]->From();
    const QString cut = CutRemark(m_canvas, label, ClampToInt(rooms[k]->Width()));
    if (cut.isEmpty() || static_cast<long long>(from) + m_canvas.TextExtent(cut).width() <= x)
      return std::nullopt;
    return PlacedLabel{x, rows[k], from, false, cut};
  }

  // The room of marker i's remark label in a row, or none where the row cannot take it at all.
  std::optional<StripRules::RemarkRoom> RoomIn(int i, int row, int width) const {
    const MarkerSpan& number = m_numbers[i - m_first];
    const NearestLabels& left = m_numbersLeft[i - m_first];
    // Its line would then run down through the upper row.
    if (row == 1 && number.row == 0 &&
        (m_labelsRight.UpperRowAt(number.line) || left.UpperRowAt(number.line)))
      return std::nullopt;
    StripRules::RemarkRoom room(number.line, row, width, m_stripEnd);
    m_labelsRight.NarrowRoom(room);
    left.NarrowRoom(room);
    if (!room.Holds()) return std::nullopt;
    return room;
  }

  static int WiderRoom(const std::optional<StripRules::RemarkRoom>& a,
                       const std::optional<StripRules::RemarkRoom>& b) {
    const auto width = [](const std::optional<StripRules::RemarkRoom>& room) {
      return room ? room->Width() : LLONG_MIN;
    };
    return width(b) > width(a) ? 1 : 0;
  }

  const Canvas& m_canvas;
  CUeberschreitungsListe& m_list;
  int m_first;
  int m_stripEnd;
  // Per marker, from the strip's first: its number as it stands without remarks, and what the
  // numbers left of it leave.
  std::vector<MarkerSpan> m_numbers;
  std::vector<NearestLabels> m_numbersLeft;
  // The labels placed so far, right of the next one.
  NearestLabels m_labelsRight{true};
};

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
  const auto [first, end] = list.IndicesBetween(strip.from, strip.to);
  MarkerLabelPlacer labels(canvas, list, first, end, strip.width, [this](int station) { return X(station); });
  UEBERSCHREITUNG record;
  for (int i = end - 1; i >= first; --i) {
    list.GetAt(i, record);
    const int x = X(record.station);
    const StripRules::MarkerLabel label = labels.LabelOf(record);
    const PlacedLabel placed = labels.Place(i, label);
    list.SetSeite(i, page);
    const long long reach = LabelReach(CountedLength(label.text));
    if (!Shows(x - reach, x + reach)) continue;
    canvas.SetTextAlign(placed.centred ? HAlign::Center : HAlign::Left, VAlign::Top);
    canvas.SetTextColor(record.beruecksichtigt ? limitColor : kGrey);
    canvas.SetPen(record.beruecksichtigt ? limitPen : greyPen);
    const int y = -V(20.0) - (placed.row * 270 + r0);
    canvas.MoveTo({x, -V(record.wert / 10.0 + 1.0)});
    canvas.LineTo({x, y});
    canvas.TextOut({placed.x, y}, placed.text);
  }
}
