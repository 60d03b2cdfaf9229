#include "view/DiagramView.h"

#include <algorithm>

#include "app/Conversions.h"
#include "app/PlotPageTexts.h"
#include "platform/DcZustand.h"
#include "platform/ProfileStore.h"
#include "run/RilvanDoc.h"

namespace {

const QString kProfileSection = QStringLiteral("Sonstiges");
const QString kProfileStripsPerPage = QStringLiteral("DiagrammeProSeite");

// The header band of a printed diagram page, relative to the sheet's drawing rectangle.
constexpr int kHeaderBandTop = 1600;
constexpr int kHeaderBandBottom = 3600;
constexpr int kHeadlineBoxWidth = 14000;

}  // namespace

double DiagramView::ZoomFactorOf(int level) {
  switch (level) {
    case -2:
      return 5.0;
    case -1:
      return 4.0;
    case 0:
      return 3.0;
    case 1:
      return 2.0;
    case 2:
      return 1.7;
    case 3:
      return 1.4;
    case 4:
      return 1.2;
    default:
      return 1.0;
  }
}

int DiagramView::PrintedPageX(const LogicalRect& drawRect, int leftMargin) {
  const long long x = static_cast<long long>(drawRect.left) + leftMargin;
  if (drawRect.right - x < kPrintedStripsWidth)
    return ClampToInt(static_cast<long long>(drawRect.right) - kPrintedStripsWidth);
  return ClampToInt(x);
}

DiagramView::DiagramView(CRilvanDoc& doc, const PlotPageTexts& pageTexts)
    : m_doc(doc), m_pageTexts(pageTexts) {}

void DiagramView::SetZoomLevel(int level) {
  m_zoomLevel = level;
  m_zoomFactor = ZoomFactorOf(level);
}

void DiagramView::StepZoom(int direction) {
  int level = m_zoomLevel;
  if (direction > 0) {
    level = std::max(level - 1, kMinZoomLevel);
  } else if (direction < 0) {
    level = std::min(level + 1, kMaxZoomLevel);
  } else {
    --level;
    if (level < kMinZoomLevel) level = kMaxZoomLevel;
  }
  m_zoomLevel = level;
  UpdateScrollSizes();
}

void DiagramView::UpdateScrollSizes() {
  SetZoomLevel(m_zoomLevel);
  const QSize total(TruncToInt(35000 * m_zoomFactor), TruncToInt(18000 * m_zoomFactor));
  m_scrollSizes = {total, total / 2, QSize(total.width() / 20, total.height() / 20)};
}

int DiagramView::ScaleByZoom(int n) const {
  return TruncToInt(n * m_zoomFactor);
}

void DiagramView::LoadStripsPerPage(const ProfileStore& profile) {
  SetStripsPerPage(profile.GetInt(kProfileSection, kProfileStripsPerPage, GetStripsPerPage()));
}

void DiagramView::StoreStripsPerPage(ProfileStore& profile) const {
  profile.WriteInt(kProfileSection, kProfileStripsPerPage, GetStripsPerPage());
}

void DiagramView::CalcPages() {
  m_pages.SetLengthScale(m_doc.m_bearbeitungsstand.GetMassstabDerLaenge());
  m_pages.CalcPages(m_doc.m_run);
}

int DiagramView::GetPageOfStation(int station) const {
  return m_pages.GetPageOfStation(station, m_doc.m_bearbeitungsstand.GetMassstabDerLaenge());
}

QString DiagramView::PageTitle(const QString& fileName, int page, int pageCount) {
  return fileName + QStringLiteral("   Seite ") + FormatInt(page) + QStringLiteral(" von ") +
         FormatInt(pageCount);
}

void DiagramView::UpdateTitle() {
  m_title = PageTitle(m_doc.GetFileName(), m_currentPage, GetPageCount());
}

void DiagramView::OnDraw(Canvas& canvas) {
  CalcPages();
  UpdateTitle();
  DrawPageAt(canvas, m_currentPage, 0, kScreenPageY);
}

void DiagramView::DrawPageAt(Canvas& canvas, int page, int x, int y) {
  const QPoint previous = canvas.SetWindowOrg(QPoint(-x, -y));
  DrawPage(canvas, page);
  canvas.SetWindowOrg(previous);
}

void DiagramView::DrawPage(Canvas& canvas, int page) {
  const QPoint saved = canvas.State().windowOrg;
  const int height = ScaleByZoom(kStripHeight);
  int pitch = height + ScaleByZoom(kStripGap);
  const bool twoStrips = GetStripsPerPage() == 2;
  if (twoStrips) {
    canvas.OffsetWindowOrg(0, ScaleByZoom(kTwoStripsTop));
    pitch = ScaleByZoom(kTwoStripsPitch);
  }
  const int firstStrip = (page - 1) * GetStripsPerPage();
  // A printout keeps the screen page's strips, where the clicks come.
  if (!m_printing) m_mouseDm.Reset();
  DrawStrip(canvas, m_pages.StripStart(firstStrip), height, true, twoStrips, page);
  const int strips = m_pages.StripsOnPage(page);
  for (int k = 1; k < strips; ++k) {
    canvas.OffsetWindowOrg(0, pitch);
    DrawStrip(canvas, m_pages.StripStart(firstStrip + k), height, false, twoStrips, page);
  }
  canvas.SetWindowOrg(saved);
}

// Only the strip area for now; its axes, curves and texts are drawn here in the same origin.
void DiagramView::DrawStrip(Canvas& canvas, int startStation, int height, [[maybe_unused]] bool firstOnPage,
                            [[maybe_unused]] bool twoStripsPerPage, [[maybe_unused]] int page) {
  DcZustand zustand(canvas);
  canvas.OffsetWindowOrg(-ScaleByZoom(kStripLeft), ScaleByZoom(kStripTop));
  const int width = ScaleByZoom(kStripWidth);
  // A printed page must not take the place of the page on the screen, where the clicks come.
  if (!m_printing) {
    const int endStation = startStation + m_pages.GetStripLength() * m_pages.GetDirection();
    const QPoint org = canvas.State().windowOrg;
    m_mouseDm.AddStreifen(LogicalRect{0, 0, width, -height}.Translated(-org), startStation, endStation);
  }
  const EINSTELLUNGEN& settings = m_doc.m_bearbeitungsstand.GetEinstellungen();
  canvas.SetPen(CanvasPen::Solid(settings.GetZeichenDicke(0), static_cast<ColorRef>(settings.GetFarbe(0))));
  canvas.SetBrush(CanvasBrush::Null());
  canvas.Rectangle({0, 0, width, -height});
}

bool DiagramView::PreparePrinting(PrintInfo& info) {
  SetZoomLevel(kPrintZoomLevel);
  // A window printed before it was ever drawn still needs its page plan.
  CalcPages();
  if (m_printMode == PrintMode::Report) {
    AuswertungsEingabe eingabe;
    m_doc.m_ueberschreitungen.GetBerichtszeilen(eingabe.berichtszeilen);
    const CBearbeitungsstand& stand = m_doc.m_bearbeitungsstand;
    const int sections = stand.GetAbschnittCount();
    eingabe.abschnitte.reserve(sections);
    for (int i = 0; i < sections; ++i) eingabe.abschnitte.push_back(stand.GetAbschnitt(i));
    eingabe.ausgeschlossen = m_doc.m_bereicheOhneErkennung;
    m_doc.m_auswertungsSeiten.Build(eingabe);
    info.maxPage = m_doc.m_auswertungsSeiten.GetPageCount();
    info.orientation = PageOrientation::Portrait;
  } else {
    info.maxPage = GetPageCount();
    info.orientation = PageOrientation::Landscape;
  }
  info.currentPage = m_currentPage;
  info.documentName = m_doc.GetFileName();
  m_printing = true;
  m_title = m_doc.GetFileName();
  return true;
}

void DiagramView::PrintPage(Canvas& canvas, const PrintInfo& info) {
  if (m_printMode == PrintMode::Report) {
    PrintReportPage(canvas, info);
  } else {
    PrintDiagramPage(canvas, info);
  }
}

void DiagramView::EndPrinting() {
  m_printing = false;
}

void DiagramView::PrintDiagramPage(Canvas& canvas, const PrintInfo& info) {
  m_printRect = info.drawRect;
  const LogicalRect& sheet = m_printRect;
  DrawHeadline(canvas, {sheet.right - kHeadlineBoxWidth, sheet.top - kHeaderBandTop, sheet.right,
                        sheet.top - kHeaderBandBottom});
  const int x = PrintedPageX(sheet, m_doc.m_bearbeitungsstand.GetEinstellungen().linkerRand);
  DrawPageAt(canvas, info.currentPage, x, kPrintedPageY);
}

void DiagramView::DrawHeadline(Canvas& canvas, const LogicalRect& box) {
  DcZustand zustand(canvas);
  const int centre = box.left + box.Width() / 2;
  canvas.SetTextAlign(HAlign::Center, VAlign::Top);
  canvas.SetFont(CanvasFont{.face = QStringLiteral("Arial"), .height = 520, .weight = 400});
  canvas.TextOut({centre, box.top}, m_pageTexts.Get(QStringLiteral("PLOTPAGE_HEADLINE"), false));
  const CBearbeitungsstand& stand = m_doc.m_bearbeitungsstand;
  canvas.SetFont(CanvasFont{.face = QStringLiteral("Arial"), .height = 420, .weight = 400});
  canvas.TextOut({centre, box.top - 700}, stand.GetUeberschriftZeile1());
  canvas.TextOut({centre, box.top - 1100}, stand.GetUeberschriftZeile2());
  canvas.TextOut({centre, box.top - 1500}, stand.GetUeberschriftZeile3());
}

// The report pages are laid out by the report builder; their printer draws them here.
void DiagramView::PrintReportPage([[maybe_unused]] Canvas& canvas, [[maybe_unused]] const PrintInfo& info) {}

bool DiagramView::FillFileViewer(QString& caption, QString& text) const {
  if (m_printing) return false;
  caption = m_doc.GetFileName();
  text = m_doc.m_run.GetRawText();
  return true;
}
