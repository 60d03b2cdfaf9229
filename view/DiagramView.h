#pragma once

#include <QSize>
#include <QString>
#include <array>
#include <climits>

#include "app/FileViewerSource.h"
#include "platform/Canvas.h"
#include "platform/PrintInfo.h"
#include "view/DiagramPages.h"
#include "view/GetMouseDm.h"
#include "view/PageItems.h"
#include "view/ReportPage.h"
#include "view/Skalierung.h"
#include "view/TextboxVerwaltung.h"

class CMessFahrtDaten;
class CRilvanDoc;
class PlotPageTexts;
struct BEREICHSTEXTDATEN;
struct TEXTDATEN;
class ProfileStore;

// Scroll sizes of the view in logical units.
struct ScrollSizes {
  QSize total;
  QSize page;
  QSize line;
  bool operator==(const ScrollSizes&) const = default;
};

// What a printout of the view produces.
enum class PrintMode { Diagram, Report };

// The diagram view of one run window without its widget: zoom, the division of the run into
// strips and pages, the page geometry and the drawing of a page on a canvas, for the screen and
// the printer alike. The widget only hands it a canvas and shows what it says.
class DiagramView : private PageItemPainter {
 public:
  static constexpr int kMinZoomLevel = -2;
  static constexpr int kMaxZoomLevel = 5;
  static constexpr int kStartZoomLevel = 4;
  // The printed scale: one logical unit is 1/100 mm on paper.
  static constexpr int kPrintZoomLevel = 5;

  // Page geometry at zoom factor 1.0; every size is scaled with ScaleByZoom.
  static constexpr int kStripHeight = 3200;
  static constexpr int kStripGap = 1400;
  static constexpr int kTwoStripsTop = 2400;
  static constexpr int kTwoStripsPitch = 6800;
  static constexpr int kStripLeft = 1100;
  static constexpr int kStripTop = 600;
  static constexpr int kStripWidth = 25000;
  // The width of a whole page, as far as the screen scrolls.
  static constexpr int kPageWidth = 35000;
  // Where the page origin lies on the screen and on a printed sheet.
  static constexpr int kScreenPageY = -500;
  static constexpr int kPrintedPageY = -4000;
  // A printed page keeps at least this width for its strips.
  static constexpr int kPrintedStripsWidth = 27000;
  // Right of a printed page's strips stand the speed labels, the speed axis's title and the
  // product line; below them the last station label must keep clear of the enclosure label at
  // the sheet's right edge. A margin correction moves the strips only as far as that still fits.
  static constexpr int kPrintedRightRoom = 1700;

  static double ZoomFactorOf(int level);
  // The left edge of a printed page's strips: the left margin of the run's settings (none when
  // below 0), as far as the sheet leaves room right of the strips, and moved in so that the
  // strips keep their width on a narrow sheet.
  static int PrintedPageX(const LogicalRect& drawRect, int leftMargin);

  DiagramView(CRilvanDoc& doc, const PlotPageTexts& pageTexts);
  DiagramView(const DiagramView&) = delete;
  DiagramView& operator=(const DiagramView&) = delete;

  CRilvanDoc& Document() const { return m_doc; }

  // Zoom. A lower level is a larger picture.
  void SetZoomLevel(int level);
  int GetZoomLevel() const { return m_zoomLevel; }
  double GetZoomFactor() const { return m_zoomFactor; }
  // +1 (key "+"): one level larger, stopping at the largest; -1 (key "-"): one level smaller,
  // stopping at the smallest; 0 (the zoom command): one level larger, after the largest back to
  // the smallest. Then the scroll sizes follow the level.
  void StepZoom(int direction);
  void UpdateScrollSizes();
  const ScrollSizes& GetScrollSizes() const { return m_scrollSizes; }
  int ScaleByZoom(int n) const;

  // Strips per page, shared by all run windows through the profile.
  int GetStripsPerPage() const { return m_pages.GetStripsPerPage(); }
  // Anything but 2 or 3 becomes 3.
  void SetStripsPerPage(int strips) { m_pages.SetStripsPerPage(strips); }
  void LoadStripsPerPage(const ProfileStore& profile);
  void StoreStripsPerPage(ProfileStore& profile) const;

  // Pages. The strip length and the page plan follow the document at every drawing, and the
  // current page stays within the plan.
  void CalcPages();
  const DiagramPages& Pages() const { return m_pages; }
  int GetPageCount() const { return m_pages.GetPageCount(); }
  int GetCurrentPage() const { return m_currentPage; }
  void SetCurrentPage(int page) { m_currentPage = page; }
  int GetPageOfStation(int station) const;

  bool IsGridShown() const { return m_gridShown; }
  void SetGridShown(bool shown) { m_gridShown = shown; }

  // The run window's title as the last drawing or print preparation left it.
  const QString& GetTitle() const { return m_title; }
  // The title with the current page and the page count.
  void UpdateTitle();
  static QString PageTitle(const QString& fileName, int page, int pageCount);

  // The screen: the current page below the top of the scrollable area.
  void OnDraw(Canvas& canvas);
  // Page p with its own origin at (x, y) of the canvas.
  void DrawPageAt(Canvas& canvas, int page, int x, int y);
  // Page p stacked downward from the canvas's window origin.
  void DrawPage(Canvas& canvas, int page);
  // One strip of a page, its slot's top left at the canvas's window origin: the strip area
  // lies S(1100) right of and S(600) below it.
  void DrawStrip(Canvas& canvas, int startStation, int height, bool firstOnPage, bool twoStripsPerPage,
                 int page);

  // Printing, for the print job and the preview alike.
  PrintMode GetPrintMode() const { return m_printMode; }
  void SetPrintMode(PrintMode mode) { m_printMode = mode; }
  bool PreparePrinting(PrintInfo& info);
  void PrintPage(Canvas& canvas, const PrintInfo& info);
  void EndPrinting();
  // From the preparation of a printout to its end; no click highlight, no file viewer update.
  bool IsPrinting() const { return m_printing; }
  // The drawing rectangle of the diagram page printed last.
  const LogicalRect& GetPrintRect() const { return m_printRect; }
  // The printed report page n of a job whose last page is maxPage, as drawing items; the
  // report lines are those of the last preparation in report mode. Texts are fitted to their
  // places with the widths textWidth gives, when it is given.
  PageItems ReportPageItems(int n, int maxPage, const LogicalRect& drawRect,
                            const ReportTextWidth& textWidth = {}) const;
  // Today's date as the diagram pages print it; tests set a fixed one.
  void SetPrintDate(const QString& date) { m_printDate = date; }

  // The strips of the page drawn last, where a mouse point finds its station.
  CGetMouseDm& MouseMapper() { return m_mouseDm; }
  // The strip areas of the page drawn last, screen or printer, in absolute logical units.
  const QList<LogicalRect>& DrawnStrips() const { return m_drawnStrips; }

  // Caption and lines of the raw-file viewer for this run; false while printing.
  bool FillFileViewer(QString& caption, FileViewerLines& lines) const;

 private:
  void PrintDiagramPage(Canvas& canvas, const PrintInfo& info);
  void PrintReportPage(Canvas& canvas, const PrintInfo& info);
  // What one strip covers while it is drawn.
  struct StripFrame {
    int start = 0;
    int end = 0;
    int direction = 1;
    int from = 0;  // the lower of start and end
    int to = 0;    // the higher; the strip holds s when from <= s < to
    int width = 0;
    int height = 0;
    bool Holds(int s) const { return from <= s && s < to; }
  };
  void UpdatePagePass();
  void DrawClickHighlight(Canvas& canvas, const StripFrame& strip);
  void DrawSectionList(Canvas& canvas, const StripFrame& strip, bool twoStripsPerPage,
                       QList<std::array<int, 3>>& limitLines);
  void DrawExcludedRanges(Canvas& canvas, const StripFrame& strip);
  // Returns the width of the widest value label.
  int DrawValueAxis(Canvas& canvas, const StripFrame& strip, bool speedShown);
  void DrawStationAxis(Canvas& canvas, const StripFrame& strip);
  int SpeedTitleX(const StripFrame& strip) const;
  void DrawAxisTitles(Canvas& canvas, const StripFrame& strip, bool speedShown, int widestValueLabel);
  void DrawCurves(Canvas& canvas, const StripFrame& strip, bool speedShown);
  void DrawCurve(Canvas& canvas, const CMessFahrtDaten& run, int from, int to, bool negativeAsZero,
                 bool speedCurve);
  void DrawSectionSeparator(Canvas& canvas, int station, int heightOffset, int h, const QString& leftText,
                            const QString& rightText);
  void DrawLimitLine(Canvas& canvas, int from, int to, int limit, const CanvasPen& pen);
  void DrawGridBands(Canvas& canvas, int from, int to, int phase, int halfCell, bool ascending);
  // The annotations of a strip.
  void DrawRangeTexts(Canvas& canvas, const StripFrame& strip);
  void DrawRangeTextBox(Canvas& canvas, const BEREICHSTEXTDATEN& range, const CanvasFont& font, int centreX,
                        int bottomY, int rightLimit);
  void DrawTextboxes(Canvas& canvas, const StripFrame& strip);
  void DrawTextbox(Canvas& canvas, const TEXTDATEN& box, const CanvasFont& font, int anchorX);
  void DrawExceedanceMarkers(Canvas& canvas, const StripFrame& strip, int page);
  int X(int station) const { return m_stationScale.ValueToPixel(station); }
  int V(double value) const { return m_valueScale.ValueToHeight(value); }
  ColorRef SettingsColor(unsigned index) const;
  CanvasPen SettingsPen(unsigned index) const;

  void DrawLogo(Canvas& canvas, const LogicalRect& rect) override;
  void DrawProductLine(Canvas& canvas, int x, int y, int direction) override;

  CRilvanDoc& m_doc;
  const PlotPageTexts& m_pageTexts;
  PrintMode m_printMode = PrintMode::Diagram;
  int m_zoomLevel = kStartZoomLevel;
  double m_zoomFactor = ZoomFactorOf(kStartZoomLevel);
  LogicalRect m_printRect;
  ReportPageIndex m_reportPages;
  QString m_printDate;
  int m_currentPage = 1;
  DiagramPages m_pages;
  ScrollSizes m_scrollSizes;
  bool m_gridShown = false;
  bool m_printing = false;
  QString m_title;
  CGetMouseDm m_mouseDm;
  CTextboxVerwaltung m_textboxes;
  QList<LogicalRect> m_drawnStrips;
  // The strip's x range that the device shows; what lies beyond is left out of the busy parts.
  int m_visibleLeft = INT_MIN;
  int m_visibleRight = INT_MAX;
  // The left edge of the printable area in the strip's own units; on the screen there is none.
  int m_printableLeft = INT_MIN;
  bool Shows(long long x0, long long x1) const { return x1 >= m_visibleLeft && x0 <= m_visibleRight; }
  // Set until page 1 has given every exceedance its page; set again by any other page.
  bool m_pagePass = true;
  // Set anew for every strip: station to x, measured value to y, speed to y.
  Skalierung m_stationScale;
  Skalierung m_valueScale;
  Skalierung m_speedScale;
};
