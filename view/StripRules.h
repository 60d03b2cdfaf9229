#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <climits>
#include <optional>
#include <vector>

#include "app/Conversions.h"
#include "run/Messung.h"
#include "view/Skalierung.h"
#include "view/ViewResources.h"

// The rules of a diagram strip that need no canvas: axis ticks and labels, section separator
// texts and their stagger, 2-m grid bands, the click highlight, the section drawing list and
// the curve positions.
namespace StripRules {

// The station axis: the tick step in metres for a length scale; a scale that is none of the
// known ones counts as 400.
int TickStepMetres(int lengthScale);
struct Tick {
  int x = 0;
  QString label;
  bool operator==(const Tick&) const = default;
};
// Ticks of a strip of width w starting at a station (dm) in direction d (+1 or -1); the labels
// are km with four decimals and a decimal comma.
QList<Tick> StationTicks(int width, int startStation, int lengthScale, int direction);

// One item of the section drawing list: its kind letter and its numeric fields after it.
struct Zeichenelement {
  QChar kind;
  std::vector<int> fields;
  bool operator==(const Zeichenelement&) const = default;
};
// The bracketed items in list order; anything outside brackets and an unclosed item are left out.
std::vector<Zeichenelement> ParseZeichenliste(const QString& list);

// The text of a separator side: "limit label %.1fmm|width label %dcm"; empty without a section.
QString SeparatorText(bool found, int grenzwert, int breiteCm, const QString& limitLabel,
                      const QString& widthLabel);
// The station whose section is written left of a separator at s: the one met first in the run's
// direction (s - 1 ascending, s + 1 descending); the right one is the other.
int LeftSectionStation(int separatorStation, int direction);
int RightSectionStation(int separatorStation, int direction);

// Raises close separators of a strip on a page with two strips, so their texts do not overlap.
class SeparatorStagger {
 public:
  explicit SeparatorStagger(bool twoStripsPerPage) : m_staggered(twoStripsPerPage) {}
  // The height offset of the next separator at station s.
  int Next(int station);

 private:
  bool m_staggered;
  int m_counter = 0;
  long long m_previous = 0;
};

// Font and text rows of a separator by zoom level: y1 := offset * k / 500, y2 := y1 - g.
struct SeparatorLayout {
  ViewResources::FontRole font;
  int k;
  int g;
};
SeparatorLayout SeparatorLayoutFor(int zoomLevel);

// The fonts of value-axis labels and of text boxes by zoom level.
ViewResources::FontRole ValueAxisFontFor(int zoomLevel);
ViewResources::FontRole TextboxFontFor(int zoomLevel);

// 2-m grid bands between two stations (dm), as station pairs in drawing order.
struct Band {
  int from = 0;
  int to = 0;
  bool operator==(const Band&) const = default;
};
QList<Band> GridBands(int from, int to, int phase, int halfCell, bool ascending);

// The highlighted stations of a strip [from, to) from the two newest clicks (empty texts: no
// click), clamped to the strip; nothing when the clicks do not reach the strip.
std::optional<Band> ClickHighlight(const QString& newest, const QString& second, int from, int to);

// The y of a point before negation: the value scale, or the speed scale for the speed curve
// (a point without speed lies 50 units below the 0 km/h line).
int GetCurveY(const MESSUNG& point, bool negativeAsZero, bool speedCurve, const Skalierung& valueScale,
              const Skalierung& speedScale);

// The label of an exceedance marker and whether it is written left-aligned beside its line.
// With a remark, text is head + remark + tail, and plain is the label it would have without.
struct MarkerLabel {
  QString text;
  bool withRemark = false;
  QString head;  // "12: ", "(7: "
  QString tail;  // "", ")"
  QString plain;
  QString Remark() const {
    return withRemark ? text.mid(head.size(), text.size() - head.size() - tail.size()) : QString();
  }
};
MarkerLabel MarkerLabelFor(int runningNumber, bool considered, const QString& remark);

// A remark label starts this far left of its marker's line.
constexpr int kRemarkShift = 80;
// What a remark label keeps clear of: other labels and markers' lines.
constexpr int kMarkerLabelGap = 100;

// A marker's line, the row of its label and the x range its label covers.
struct MarkerSpan {
  int line = 0;
  int row = 0;
  int left = 0;
  int right = 0;
};

// The x range a remark label `width` wide may take in `row`, its marker's line at `line`. It
// starts beside its line; where it would run past the strip's end there, it moves left as far as
// it needs to end at the strip's end or before what stands right of it, but not onto what stands
// left of it. A label of its row keeps it a gap away, and so does the line of a marker whose
// label stands in the lower row, which runs down through the upper one.
class RemarkRoom {
 public:
  RemarkRoom(int line, int row, int width, int stripEnd)
      : m_line(line), m_row(row), m_width(width), m_stripEnd(stripEnd), m_to(stripEnd) {}
  // A marker right of this one: the room ends before it.
  void AddRight(const MarkerSpan& span);
  // A marker left of this one: the room starts after it.
  void AddLeft(const MarkerSpan& span);
  // Whether the row has room for a label of the marker at all: from its start on, clear of what
  // stands left of it, and reaching past its line.
  bool Holds() const { return From() >= m_clear && m_to > m_line; }
  int From() const;
  int To() const { return ClampToInt(m_to); }
  long long Width() const { return static_cast<long long>(To()) - From(); }

 private:
  long long BesideItsLine() const { return static_cast<long long>(m_line) - kRemarkShift; }

  int m_line;
  int m_row;
  int m_width;
  int m_stripEnd;
  long long m_to;
  long long m_clear = LLONG_MIN;
};

// Alternates neighbouring marker labels between two rows when they would touch.
class MarkerRows {
 public:
  int Next(int x, int labelLength);

 private:
  long long m_previousX = 50000;
  int m_row = 0;
};

// Points of a polyline thinned to what a device pixel column can show: per column the lowest
// and the highest point in their order, and the curve's own first and last point. Columns are
// pixelSize logical units wide; a pixel size of 1 or less keeps every point.
class CurveThinner {
 public:
  CurveThinner(QList<QPoint>& out, double pixelSize) : m_out(out), m_pixelSize(pixelSize) {}
  void Add(QPoint point);
  void Finish();

 private:
  void Flush();

  QList<QPoint>& m_out;
  double m_pixelSize;
  bool m_open = false;
  long long m_column = 0;
  QPoint m_min, m_max, m_last;
  int m_minOrder = 0, m_maxOrder = 0, m_count = 0;
};

}  // namespace StripRules
