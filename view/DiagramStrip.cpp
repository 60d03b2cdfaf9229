// One strip of a diagram page: axes, sections, grid, highlight, curves and annotations, in the
// order in which they overlap.
#include <algorithm>
#include <cmath>

#include "app/AppServices.h"
#include "app/Conversions.h"
#include "app/PlotPageTexts.h"
#include "document/RilvanDoc.h"
#include "platform/DcZustand.h"
#include "view/DiagramPrintPage.h"
#include "view/DiagramView.h"
#include "view/FittedText.h"
#include "view/StripRules.h"

namespace {

// Indices into the settings' colours and line widths for SettingsColor and SettingsPen; comparison
// run k uses kComparisonIndex + k.
constexpr unsigned kGridIndex = 0;
constexpr unsigned kZeroLineIndex = 1;
constexpr unsigned kLimitIndex = 2;
constexpr unsigned kCurveIndex = 3;
constexpr unsigned kComparisonIndex = 4;
constexpr unsigned kSpeedIndex = 8;
// Between the value-axis title and the widest value label.
constexpr int kAxisTitleGap = 50;
// The product line is drawn this far left of the point it is given.
constexpr int kProductLineShift = 60;
// Between a section separator's line and its texts.
constexpr int kSeparatorTextGap = 100;

// The first displayed point at or beyond a station in the drawing direction: by binary search
// where the stations are monotonic, else by a scan, since file order is kept and stations may
// step back. A monotonic run listed against the drawing direction can only start at its first
// point.
size_t FirstPointFrom(std::span<const MESSUNG> points, bool monotonic, int offset, int from, bool ascending) {
  // Station plus offset is summed in long long so it cannot overflow; drawing ascending, a point
  // is reached at s >= from, drawing descending at s <= from.
  auto reached = [&](const MESSUNG& point) {
    const long long s = static_cast<long long>(point.station) + offset;
    return ascending ? s >= from : s <= from;
  };
  if (points.empty()) return 0;
  if (!monotonic)
    return static_cast<size_t>(std::find_if(points.begin(), points.end(), reached) - points.begin());
  const bool runAscending = points.front().station <= points.back().station;
  // Against the drawing direction the first point lies furthest along, so if it is not reached
  // none is: stations 900, 800, 700 drawn ascending give 0 from 750 and size() from 1000.
  if (runAscending != ascending) return reached(points.front()) ? 0 : points.size();
  // In the drawing direction unreached points precede reached ones, as partition_point needs:
  // stations 0, 100, 200 with offset 0, drawn ascending from 150, give 2.
  return static_cast<size_t>(
      std::partition_point(points.begin(), points.end(), [&](const MESSUNG& p) { return !reached(p); }) -
      points.begin());
}

}  // namespace

ColorRef DiagramView::SettingsColor(unsigned index) const {
  return static_cast<ColorRef>(m_doc.m_bearbeitungsstand.GetEinstellungen().GetFarbe(index));
}

CanvasPen DiagramView::SettingsPen(unsigned index) const {
  const EINSTELLUNGEN& settings = m_doc.m_bearbeitungsstand.GetEinstellungen();
  return CanvasPen::Solid(settings.GetZeichenDicke(index), static_cast<ColorRef>(settings.GetFarbe(index)));
}

// Gives every exceedance the page of its station when page 1 is drawn for the first time or after
// another page; later drawings of page 1, and its further strips, find the flag cleared and skip
// the scan.
void DiagramView::UpdatePagePass() {
  if (m_currentPage != 1) {
    m_pagePass = true;
    return;
  }
  if (!m_pagePass) return;
  CUeberschreitungsListe& list = m_doc.m_ueberschreitungen;
  UEBERSCHREITUNG record;
  for (int i = 0; i < list.GetCount(); ++i) {
    list.GetAt(i, record);
    list.SetSeite(i, GetPageOfStation(record.station));
  }
  m_pagePass = false;
}

void DiagramView::DrawStrip(Canvas& canvas, int startStation, int height, bool firstOnPage,
                            bool twoStripsPerPage, int page) {
  UpdatePagePass();
  DcZustand zustand(canvas);
  // Puts logical (0, 0) at the strip area's top left, S(1100) right of and S(600) below the slot
  // origin.
  canvas.OffsetWindowOrg(-ScaleByZoom(kStripLeft), ScaleByZoom(kStripTop));

  StripFrame strip;
  strip.start = startStation;
  strip.direction = m_pages.GetDirection();
  // Summed in long long and clamped: start 1000, length 5000 and direction -1 give end -4000.
  strip.end = ClampToInt(static_cast<long long>(startStation) +
                         static_cast<long long>(m_pages.GetStripLength()) * strip.direction);
  strip.from = std::min(strip.start, strip.end);
  strip.to = std::max(strip.start, strip.end);
  strip.width = ScaleByZoom(kStripWidth);
  strip.height = height;

  // Subtracting the window origin gives the area in absolute logical units, which the mouse mapper
  // and DrawnStrips keep without needing the canvas state.
  const LogicalRect area = LogicalRect{0, 0, strip.width, -height}.Translated(-canvas.State().windowOrg);
  m_drawnStrips.append(area);
  // A printed page must not take the place of the page on the screen, where the clicks come.
  if (!m_printing) m_mouseDm.AddStreifen(area, strip.start, strip.end);

  // The print rectangle's left edge in this strip's coordinates; INT_MIN on the screen makes the
  // room for left separator texts as large as int allows.
  m_printableLeft = m_printing
                        ? ClampToInt(static_cast<long long>(m_printRect.left) + canvas.State().windowOrg.x())
                        : INT_MIN;
  // Unbounded for each strip, then narrowed to the box the canvas reports visible, whose edges may
  // come in either order.
  m_visibleLeft = INT_MIN;
  m_visibleRight = INT_MAX;
  if (LogicalRect shown; canvas.VisibleBox(shown)) {
    m_visibleLeft = std::min(shown.left, shown.right);
    m_visibleRight = std::max(shown.left, shown.right);
  }
  // Set for each strip: stations start..end across the width, values -5..25 and speed 12..0 over
  // the height; X and V depend on this for all drawing below.
  m_stationScale.Init(strip.width, strip.start, strip.end);
  m_valueScale.Init(height, -5.0, 25.0);
  m_speedScale.Init(height, 12.0, 0.0);

  const EINSTELLUNGEN& settings = m_doc.m_bearbeitungsstand.GetEinstellungen();
  // The speed curve, labels and title appear only when the run has speed data and the setting is
  // non-zero.
  const bool speedShown = m_doc.m_run.HasSpeedData() && settings.GetDisplaySpeed() != 0;

  if (!m_printing) DrawClickHighlight(canvas, strip);
  // Limit lines are gathered while the section list is drawn, then drawn after the grid, zero line
  // and station ticks so that they lie over them.
  QList<std::array<int, 3>> limitLines;
  DrawSectionList(canvas, strip, twoStripsPerPage, limitLines);
  DrawExcludedRanges(canvas, strip);
  const int widestValueLabel = DrawValueAxis(canvas, strip, speedShown);
  const int u = ScaleByZoom(100);
  canvas.SetPen(SettingsPen(kZeroLineIndex));
  canvas.MoveTo({-u, -V(0.0)});
  canvas.LineTo({strip.width, -V(0.0)});
  DrawStationAxis(canvas, strip);
  const CanvasPen limitPen = SettingsPen(kLimitIndex);
  for (const auto& [from, to, limit] : limitLines) DrawLimitLine(canvas, from, to, limit, limitPen);
  // Only the first strip of a printed page carries the product line, 400 units below the strip.
  if (m_printing && firstOnPage) {
    // The line runs up beside the strips; where the speed axis's title stands there, it keeps
    // to the right of it, clear by its own descent.
    int x = strip.width + 1200;
    if (speedShown) {
      const int speedTitleRight = SpeedTitleX(strip) + ViewResources::Font(ViewResources::FontRole::D).height;
      // The product line's own font height and kProductLineShift are added because it is drawn
      // shifted left of x.
      x = std::max(x, speedTitleRight + ViewResources::ProductLineFont().height + kProductLineShift);
    }
    DrawProductFooter(canvas, x, -height - 400, 1, m_doc.m_services.versionText);
  }
  DrawAxisTitles(canvas, strip, speedShown, widestValueLabel);
  DrawRangeTexts(canvas, strip);
  DrawTextboxes(canvas, strip);
  DrawCurves(canvas, strip, speedShown);
  DrawExceedanceMarkers(canvas, strip, page);
}

void DiagramView::DrawClickHighlight(Canvas& canvas, const StripFrame& strip) {
  const CFifo& klicks = m_doc.m_klicks;
  // ClickHighlight turns the first two entries of the click queue into a station band within
  // from..to, or into none, which draws nothing.
  const std::optional<StripRules::Band> band =
      StripRules::ClickHighlight(klicks.Get(0), klicks.Get(1), strip.from, strip.to);
  if (!band) return;
  DcZustand zustand(canvas);
  const int x0 = X(band->from);
  int x1 = X(band->to);
  // A band of one station has no width, so it is widened to 10 units to stay visible.
  if (x0 == x1) x1 = x0 + 10;
  canvas.SetPen(ViewResources::NullPen());
  canvas.SetBrush(ViewResources::HighlightBrush());
  canvas.Rectangle({x0, -V(-4.8), x1, -V(24.8)});
}

void DiagramView::DrawSectionList(Canvas& canvas, const StripFrame& strip, bool twoStripsPerPage,
                                  QList<std::array<int, 3>>& limitLines) {
  const CBearbeitungsstand& stand = m_doc.m_bearbeitungsstand;
  const QString limitLabel = m_pageTexts.Get(QStringLiteral("PLOTPAGE_REQUIREMENT_SECTION_SEPARATOR"), false);
  const QString widthLabel = m_pageTexts.Get(QStringLiteral("PLOTPAGE_LANE_WIDTH_SECTION_SEPARATOR"), false);
  // Looks up the section at a station; only its limit and width go into the separator text, and a
  // station outside every section is passed on as not found.
  auto sectionText = [&](int station) {
    int index = 0, breite = 0, grenzwert = 0;
    double k = 0.0, preis = 0.0;
    bool auswerten = false;
    const bool found = stand.GetAbschnittAt(station, index, breite, grenzwert, k, preis, auswerten);
    return StripRules::SeparatorText(found, grenzwert, breite, limitLabel, widthLabel);
  };
  StripRules::SeparatorStagger stagger(twoStripsPerPage);
  for (const StripRules::Zeichenelement& item :
       StripRules::ParseZeichenliste(stand.GetAbschnittZeichenliste(strip.start, strip.end))) {
    const auto field = [&item](size_t i) { return i < item.fields.size() ? item.fields[i] : 0; };
    if (item.kind == QLatin1Char('w')) {
      // A separator at s: the texts of the sections left and right of it, which depend on the
      // drawing direction, and its height from the stagger.
      const int s = field(0);
      const QString left = sectionText(StripRules::LeftSectionStation(s, strip.direction));
      const QString right = sectionText(StripRules::RightSectionStation(s, strip.direction));
      DrawSectionSeparator(canvas, s, stagger.Next(s), strip.height, left, right);
    } else if (item.kind == QLatin1Char('g')) {
      // From, to and limit, kept for DrawStrip to draw after the axes.
      limitLines.append({field(0), field(1), field(2)});
    } else if (item.kind == QLatin1Char('r') && m_gridShown) {
      // From, to, phase and half cell; grid bands appear only while the grid is switched on.
      DrawGridBands(canvas, field(0), field(1), field(2), field(3), strip.direction > 0);
    }
  }
}

void DiagramView::DrawExcludedRanges(Canvas& canvas, const StripFrame& strip) {
  DcZustand zustand(canvas);
  canvas.SetPen(ViewResources::NullPen());
  canvas.SetBrush(ViewResources::ExclusionBrush());
  for (const BEREICH_OHNE_ERKENNUNG_DATEN& range : m_doc.m_bereicheOhneErkennung) {
    // Clamped to the strip, a range wholly outside collapses to one station and is skipped:
    // 2500..3000 on a strip 1000..2000 gives a = b = 2000.
    const int a = std::clamp(range.von, strip.from, strip.to);
    const int b = std::clamp(range.bis, strip.from, strip.to);
    if (a != b) canvas.Rectangle({X(a), -V(-4.8), X(b), -V(24.8)});
  }
}

int DiagramView::DrawValueAxis(Canvas& canvas, const StripFrame& strip, bool speedShown) {
  const int u = ScaleByZoom(100);
  int widestLabel = 0;
  canvas.SetFont(ViewResources::Font(StripRules::ValueAxisFontFor(m_zoomLevel)));
  canvas.SetTextAlign(HAlign::Right, VAlign::Top);
  canvas.SetPen(SettingsPen(kGridIndex));
  const ColorRef textColor = canvas.State().textColor;
  double speed = 12.0;
  // Seven grid lines at -5, 0, ..., 25 with speed 12, 10, ..., 0 alongside; speed 12 at -5 gets no
  // label, so the speed labels 10 to 0 stand at values 0 to 25.
  for (int step = 0; step <= 6; ++step, speed -= 2.0) {
    const double value = -5.0 + step * 5.0;
    const int y = -V(value);
    canvas.MoveTo({-u, y});
    canvas.LineTo({strip.width, y});
    canvas.SetTextColor(textColor);
    const QString label = FormatFixed(value, 1);
    canvas.TextOut({-2 * u, y + 150}, label);
    // Measured in the axis font so that DrawAxisTitles can keep its title clear of the labels.
    widestLabel = std::max(widestLabel, canvas.TextExtent(label).width());
    if (speedShown && speed < 12.0) {
      canvas.SetTextColor(SettingsColor(kSpeedIndex));
      canvas.TextOut({strip.width + 6 * u, y + 150}, FormatFixed(speed, 1));
    }
  }
  canvas.SetTextColor(textColor);
  return widestLabel;
}

void DiagramView::DrawStationAxis(Canvas& canvas, const StripFrame& strip) {
  const int u = ScaleByZoom(100);
  const int h = strip.height;
  canvas.SetPen(SettingsPen(kGridIndex));
  canvas.SetTextAlign(HAlign::Left, VAlign::Top);
  canvas.TextOut({-800, -h - 2 * u}, QStringLiteral("Station [km]"));
  canvas.SetTextAlign(HAlign::Center, VAlign::Top);
  // Tick positions and labels come from StripRules for width, start, length scale and direction;
  // each tick runs from the strip's top to S(100) below its bottom.
  for (const StripRules::Tick& tick : StripRules::StationTicks(
           strip.width, strip.start, m_doc.m_bearbeitungsstand.GetMassstabDerLaenge(), strip.direction)) {
    canvas.MoveTo({tick.x, 0});
    canvas.LineTo({tick.x, -h - u});
    canvas.TextOut({tick.x, -h - 2 * u - 400}, tick.label);
  }
}

int DiagramView::SpeedTitleX(const StripFrame& strip) const {
  return strip.width + ScaleByZoom(1000);
}

void DiagramView::DrawAxisTitles(Canvas& canvas, const StripFrame& strip, bool speedShown,
                                 int widestValueLabel) {
  const CanvasFont font = ViewResources::Font(ViewResources::FontRole::D);
  canvas.SetFont(font);
  canvas.SetTextAlign(HAlign::Center, VAlign::Top);
  // The title runs up with its top to the left, so it covers the font's height to the right of
  // its point; at the small zoom levels that would be the value labels, which it keeps clear of.
  const int labelsLeft = -2 * ScaleByZoom(100) - widestValueLabel;
  // 380 units right of the slot's left edge unless the labels push it further left: at factor 1.0,
  // a widest label of 600 and font height 300, labelsLeft is -800 and titleX = min(-720, -1150) =
  // -1150.
  const int titleX = std::min(380 - ScaleByZoom(kStripLeft), labelsLeft - kAxisTitleGap - font.height);
  canvas.TextOut({titleX, -strip.height / 2}, m_pageTexts.Get(QStringLiteral("PLOTPAGE_Y_AXIS"), false));
  if (speedShown) {
    DcZustand zustand(canvas);
    canvas.SetTextColor(SettingsColor(kSpeedIndex));
    canvas.TextOut({SpeedTitleX(strip), -strip.height / 2}, QStringLiteral("Geschwindigkeit [km/h]"));
  }
}

void DiagramView::DrawCurves(Canvas& canvas, const StripFrame& strip, bool speedShown) {
  const bool negativeAsZero = m_doc.m_bearbeitungsstand.GetNegWerteNull();
  // The main run first, then each loaded comparison run with its own pen, then the main run's
  // speed curve over them all.
  canvas.SetPen(SettingsPen(kCurveIndex));
  DrawCurve(canvas, m_doc.m_run, strip.start, strip.end, negativeAsZero, false);
  for (unsigned k = 0; k < CRilvanDoc::kVergleichsfahrten; ++k) {
    const CMessFahrtDaten& run = m_doc.m_vergleichsfahrten[k];
    if (!run.IsLoaded()) continue;
    canvas.SetPen(SettingsPen(kComparisonIndex + k));
    DrawCurve(canvas, run, strip.start, strip.end, negativeAsZero, false);
  }
  if (speedShown) {
    canvas.SetPen(SettingsPen(kSpeedIndex));
    DrawCurve(canvas, m_doc.m_run, strip.start, strip.end, negativeAsZero, true);
  }
}

void DiagramView::DrawCurve(Canvas& canvas, const CMessFahrtDaten& run, int from, int to, bool negativeAsZero,
                            bool speedCurve) {
  // The comparison offset times 10, truncated: 1.25 gives 12, which is added to each station of
  // this run.
  const int offset = TruncToInt(run.GetVergleichsOffset() * 10.0);
  const bool ascending = m_pages.GetDirection() > 0;
  const std::span<const MESSUNG> points = run.GetDisplayed();
  const bool monotonic = run.IsDisplayedMonotonic();
  size_t i = FirstPointFrom(points, monotonic, offset, from, ascending);
  if (i >= points.size()) return;
  // A speed curve whose first point lacks speed is left out entirely.
  if (speedCurve && !points[i].HasSpeed()) return;
  // Only the shown part, from the last point before it to the first one after it.
  if (m_visibleLeft > 0) {
    const int shownFrom = ClampToInt(std::llround(m_stationScale.PixelToValue(m_visibleLeft)));
    if (ascending ? shownFrom > from : shownFrom < from) {
      const size_t shown = FirstPointFrom(points, monotonic, offset, shownFrom, ascending);
      if (shown > i) i = shown - 1;
    }
  }
  QList<QPoint> line;
  StripRules::CurveThinner thinner(line, canvas.DevicePixelSize());
  for (; i < points.size(); ++i) {
    const long long s = static_cast<long long>(points[i].station) + offset;
    if (ascending ? s > to : s < to) break;
    const int y = StripRules::GetCurveY(points[i], negativeAsZero, speedCurve, m_valueScale, m_speedScale);
    const int x = X(ClampToInt(s));
    thinner.Add({x, -y});
    // Stations that step back may return into view.
    if (monotonic && x > m_visibleRight) break;
  }
  thinner.Finish();
  canvas.Polyline(line);
}

void DiagramView::DrawSectionSeparator(Canvas& canvas, int station, int heightOffset, int h,
                                       const QString& leftText, const QString& rightText) {
  DcZustand zustand(canvas);
  canvas.SetPen(ViewResources::SeparatorPen());
  const StripRules::SeparatorLayout layout = StripRules::SeparatorLayoutFor(m_zoomLevel);
  canvas.SetFont(ViewResources::Font(layout.font));
  // The top scales the stagger offset by the layout's k over 500; the second text line stands
  // layout.g lower.
  const int y1 = heightOffset * layout.k / 500;
  const int y2 = y1 - layout.g;
  const int x = X(station);
  canvas.MoveTo({x, y1});
  // The line reaches 100 below the strip, with 300-wide ticks at both of its ends.
  canvas.LineTo({x, -h - 100});
  canvas.MoveTo({x - 150, y1});
  canvas.LineTo({x + 150, y1});
  canvas.MoveTo({x - 150, -h - 100});
  canvas.LineTo({x + 150, -h - 100});
  canvas.SetTextColor(RgbColor(255, 0, 255));
  const QString bar = QStringLiteral("|");
  // The texts of the section before the separator end 1 mm before its line. At a strip's first
  // station, on paper, that leaves them only the room from the printable area's edge: what is
  // wider is drawn smaller to fit, down to 2 mm type, then cut, and where not even an ellipsis
  // fits they are left out.
  const int leftEnd = x - kSeparatorTextGap;
  const long long leftRoom = static_cast<long long>(leftEnd) - m_printableLeft;
  canvas.SetTextAlign(HAlign::Right, VAlign::Top);
  for (const auto& [y, text] :
       {std::pair{y1, leftText.section(bar, 0, 0)}, std::pair{y2, leftText.section(bar, 1, 1)}}) {
    // A room of 0 or less skips the left texts, e.g. on paper with the line at the printable edge,
    // where leftRoom is -100.
    if (leftRoom > 0)
      TextOutFitted(canvas, {leftEnd, y}, text, ClampToInt(leftRoom), Elide::KeepingNumbers,
                    kSmallestStripTextHeight);
  }
  canvas.SetTextAlign(HAlign::Left, VAlign::Top);
  canvas.TextOut({x + kSeparatorTextGap, y1}, rightText.section(bar, 0, 0));
  canvas.TextOut({x + kSeparatorTextGap, y2}, rightText.section(bar, 1, 1));
}

void DiagramView::DrawLimitLine(Canvas& canvas, int from, int to, int limit, const CanvasPen& pen) {
  // A limit of 0 draws nothing; other limits are tenths of a value, so 125 is drawn at 12.5.
  if (limit == 0) return;
  DcZustand zustand(canvas);
  canvas.SetPen(pen);
  const int y = -V(limit / 10.0);
  canvas.MoveTo({X(from), y});
  canvas.LineTo({X(to), y});
}

void DiagramView::DrawGridBands(Canvas& canvas, int from, int to, int phase, int halfCell, bool ascending) {
  DcZustand zustand(canvas);
  canvas.SetPen(ViewResources::NullPen());
  canvas.SetBrush(ViewResources::GridBrush());
  for (const StripRules::Band& band : StripRules::GridBands(from, to, phase, halfCell, ascending)) {
    const int x0 = X(band.from);
    const int x1 = X(band.to);
    if (Shows(std::min(x0, x1), std::max(x0, x1))) canvas.Rectangle({x0, -V(-5.0), x1, -V(25.0)});
  }
}
