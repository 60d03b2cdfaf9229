// Range texts, text boxes and exceedance markers of a diagram strip.
#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <optional>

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
// Around a diagram remark, a label has its running number, ": " and the brackets of one not
// counted.
constexpr int kLongestMarkerHead = 15;
constexpr int kLongestLabelReach =
    static_cast<int>(LabelReach(kLongestMarkerHead + CUeberschreitungsListe::kLongestDiagrammBemerkung));
// A label's characters as its row and its reach count them: no more than an int holds, whatever
// a hand-edited file says.
constexpr qsizetype kLongestCountedLabel = 1 << 20;
int CountedLength(const QString& label) {
  return static_cast<int>(std::min(label.size(), kLongestCountedLabel));
}
// A remark cut shorter than this says nothing; its number then stands alone.
constexpr int kShortestRemarkCut = 4;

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

// The labels a strip's markers have so far, and what they leave to the next one. The markers are
// drawn from the strip's end back, so every label placed stands right of the next one's line,
// and per row the one that starts furthest left is the nearest.
class PlacedLabels {
 public:
  void Add(const StripRules::MarkerSpan& span, bool withRemark) {
    KeepNearest(m_nearest[span.row], span);
    if (withRemark) KeepNearest(m_nearestWithRemark[span.row], span);
    // A line of the lower row runs down through the upper one.
    if (span.row == 1 && (!m_lowerLine || span.line < m_lowerLine->line)) m_lowerLine = span;
  }
  // The room of a remark label in a row ends before these.
  void NarrowRoom(StripRules::RemarkRoom& room) const {
    for (const auto& span : {m_nearest[0], m_nearest[1], m_lowerLine}) {
      if (span) room.AddRight(*span);
    }
  }
  // Whether the line of a label in the lower row would cross no label of the upper one: every
  // label placed reaches at least to its own line, right of this one.
  bool UpperRowClearAt(int line) const { return !m_nearest[0] || m_nearest[0]->left > line; }
  bool RemarkStartsBefore(int row, long long x) const {
    return m_nearestWithRemark[row] && m_nearestWithRemark[row]->left < x;
  }
  // Whether a label ending at `right` would stand on a label with a remark in the row.
  bool OnARemark(int row, long long right) const {
    return m_nearestWithRemark[row] && right > m_nearestWithRemark[row]->left;
  }

 private:
  static void KeepNearest(std::optional<StripRules::MarkerSpan>& nearest,
                          const StripRules::MarkerSpan& span) {
    if (!nearest || span.left < nearest->left) nearest = span;
  }

  std::array<std::optional<StripRules::MarkerSpan>, 2> m_nearest;
  std::array<std::optional<StripRules::MarkerSpan>, 2> m_nearestWithRemark;
  std::optional<StripRules::MarkerSpan> m_lowerLine;
};

// Places the labels of one strip's markers, from the strip's end back. A label without a remark
// alternates between the two rows where it would touch its neighbour. A label with a remark
// takes a row where it has room whole: beside its line, or moved left to end at the strip's end
// or before the nearest label of its row, and in the lower row only where its line crosses no
// label of the upper one. Where neither row has room, its remark is cut to the larger room.
class MarkerLabelPlacer {
 public:
  MarkerLabelPlacer(const Canvas& canvas, CUeberschreitungsListe& list, int first, int stripEnd,
                    std::function<int(int)> stationX)
      : m_canvas(canvas),
        m_list(list),
        m_first(first),
        m_stripEnd(stripEnd),
        m_stationX(std::move(stationX)) {}

  StripRules::MarkerLabel LabelOf(const UEBERSCHREITUNG& record) const {
    return StripRules::MarkerLabelFor(
        record.laufendeNummer, record.beruecksichtigt,
        m_list.GetDiagrammBemerkung(CUeberschreitungsListe::StationKey(record.station)));
  }

  // The label of marker i, its line at x.
  PlacedLabel Place(int i, int x, const StripRules::MarkerLabel& label) {
    const int length = CountedLength(label.text);
    const int row = m_rows.Next(x, length);
    const PlacedLabel placed =
        label.withRemark ? WithRemark(i, x, label, row) : WithoutRemark(x, label.plain, row);
    m_placed.Add(SpanOf(m_canvas, placed), !placed.centred);
    return placed;
  }

 private:
  // In the row the alternation gives, or in the other where only that keeps it off a remark.
  PlacedLabel WithoutRemark(int x, const QString& text, int row) {
    const long long right = static_cast<long long>(x) + (m_canvas.TextExtent(text).width() + 1) / 2;
    if (m_placed.OnARemark(row, right) && !m_placed.OnARemark(1 - row, right)) {
      row = 1 - row;
      m_rows.SetLastRow(row);
    }
    return {x, row, x, true, text};
  }

  PlacedLabel WithRemark(int i, int x, const StripRules::MarkerLabel& label, int row) {
    const int width = m_canvas.TextExtent(label.text).width();
    const int rows[] = {row, 1 - row};
    const std::optional<Room> rooms[] = {RoomIn(rows[0], i, x, width), RoomIn(rows[1], i, x, width)};
    for (int k : {0, 1}) {
      if (rooms[k] && rooms[k]->Width() >= width) return Taken(x, rows[k], rooms[k]->from, label.text);
    }
    const int k = WiderRoom(rooms[0], rooms[1]);
    if (rooms[k]) {
      const QString cut = CutRemark(m_canvas, label, ClampToInt(rooms[k]->Width()));
      if (!cut.isEmpty() && static_cast<long long>(rooms[k]->from) + m_canvas.TextExtent(cut).width() > x)
        return Taken(x, rows[k], rooms[k]->from, cut);
    }
    return WithoutRemark(x, label.plain, row);
  }

  // Where a remark label starts in a row and where it must end.
  struct Room {
    int from = 0;
    int to = 0;
    long long Width() const { return static_cast<long long>(to) - from; }
  };

  // The room of a remark label in a row, or none where the row cannot take it at all. It starts
  // beside its line, or, where it would run past the strip's end, as far left as it needs to end
  // there or before the labels right of it, clear of the markers left of it.
  std::optional<Room> RoomIn(int row, int i, int x, int width) {
    if (row == 1 && !m_placed.UpperRowClearAt(x)) return std::nullopt;
    StripRules::RemarkRoom room(x, row, width, m_stripEnd);
    m_placed.NarrowRoom(room);
    // A room that does not reach past its own line holds no label of it.
    if (room.To() <= x) return std::nullopt;
    const long long besideItsLine = static_cast<long long>(x) - StripRules::kRemarkShift;
    const bool moved = besideItsLine + width > m_stripEnd;
    // The lines of the markers left of it run down through the upper row. In the lower row their
    // labels keep off it themselves by taking the upper row, unless a remark stands there too.
    const bool trapped = m_placed.RemarkStartsBefore(1 - row, static_cast<long long>(x) + kLongestLabelReach);
    const auto from = [&room, moved, besideItsLine] { return moved ? room.From() : besideItsLine; };
    if ((row == 0 && moved) || trapped) {
      const long long clear = ClearOfTheMarkersLeft(room, i, row, from);
      if (trapped && clear > from()) return std::nullopt;
    }
    return Room{ClampToInt(from()), room.To()};
  }

  // Where the labels of the markers left of it end at the furthest, standing beside their lines
  // in the upper row: the rows they take are not known before this one stands, with one
  // exception: after a label in the lower row the next one takes the upper row, and a label in
  // the lower row passes under it, as its line ends above. A label moved left keeps clear of them.
  // `from` tells where the label starts as the room narrows.
  long long ClearOfTheMarkersLeft(StripRules::RemarkRoom& room, int i, int row,
                                  const std::function<long long()>& from) {
    long long clear = LLONG_MIN;
    UEBERSCHREITUNG left;
    for (int j = i - 1; j >= m_first && clear < from(); --j) {
      if (row == 1 && j == i - 1) continue;
      m_list.GetAt(j, left);
      const int leftX = m_stationX(left.station);
      if (static_cast<long long>(leftX) + kLongestLabelReach + StripRules::kMarkerLabelGap <= from()) break;
      const StripRules::MarkerSpan span = SpanOf(m_canvas, BesideItsLine(leftX, 0, LabelOf(left)));
      room.AddLeft(span);
      clear = std::max<long long>(
          clear, static_cast<long long>(std::max(span.line, span.right)) + StripRules::kMarkerLabelGap);
    }
    return clear;
  }

  static int WiderRoom(const std::optional<Room>& a, const std::optional<Room>& b) {
    const auto width = [](const std::optional<Room>& room) { return room ? room->Width() : LLONG_MIN; };
    return width(b) > width(a) ? 1 : 0;
  }

  PlacedLabel Taken(int x, int row, int from, const QString& text) {
    m_rows.SetLastRow(row);
    // The next label, left of it, has that much less room.
    m_rows.MoveLastLeft(std::max(0, x - StripRules::kRemarkShift - from));
    return {x, row, from, false, text};
  }

  const Canvas& m_canvas;
  CUeberschreitungsListe& m_list;
  int m_first;
  int m_stripEnd;
  std::function<int(int)> m_stationX;
  StripRules::MarkerRows m_rows;
  PlacedLabels m_placed;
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
  MarkerLabelPlacer labels(canvas, list, first, strip.width, [this](int station) { return X(station); });
  UEBERSCHREITUNG record;
  for (int i = end - 1; i >= first; --i) {
    list.GetAt(i, record);
    const int x = X(record.station);
    const StripRules::MarkerLabel label = labels.LabelOf(record);
    const PlacedLabel placed = labels.Place(i, x, label);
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
