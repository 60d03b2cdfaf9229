/*
 * Keeps one run window's view state outside its widget and turns it into drawn pages: zoom level
 * and factor, the page plan from DiagramPages, the current page, the title and the print mode.
 * OnDraw and PrintDiagramPage both end in DrawPageAt, which places a page's origin and lets
 * DrawPage stack its strips. PrintPage relies on PreparePrinting having run first: it sets the
 * print zoom, the page plan, the report lines in report mode, and m_printing, which EndPrinting
 * clears again. Report pages are built as items from those report lines and painted through the
 * PageItemPainter overrides, which supply the logo and the product line.
 */
#include "view/DiagramView.h"

#include <QDate>
#include <algorithm>

#include "app/AppServices.h"
#include "app/Conversions.h"
#include "app/PlotPageTexts.h"
#include "document/RilvanDoc.h"
#include "platform/DcZustand.h"
#include "platform/ProfileStore.h"
#include "view/DiagramPrintPage.h"

namespace {

// Key of the strips-per-page value in the profile.
const QString kProfileStripsPerPage = QStringLiteral("DiagrammeProSeite");

}  // namespace

double DiagramView::ZoomFactorOf(int level) {
  // Lower levels give larger factors; level 5, the print level, and any level outside -2..4 give
  // 1.0.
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
  // A correction moves the strips right only; one below 0, from a hand-edited file, would push
  // the axis labels off the printable area.
  long long x = static_cast<long long>(drawRect.left) + std::max(leftMargin, 0);
  // The strips keep their scale: a correction larger than the sheet allows is taken as the
  // largest it allows, and one it has no room for at all is left out.
  const long long widest =
      static_cast<long long>(drawRect.right) - (kStripLeft + kStripWidth + kPrintedRightRoom);
  // With drawRect 0..30000 the widest start is 30000 - 27800 = 2200, so a margin of 3000 becomes
  // 2200; on a sheet 0..26000 the widest is -1800, x falls back to the left edge 0, and the next
  // check moves it to -1000.
  if (x > widest) x = std::max(widest, static_cast<long long>(drawRect.left));
  if (drawRect.right - x < kPrintedStripsWidth)
    x = static_cast<long long>(drawRect.right) - kPrintedStripsWidth;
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
  // A positive direction lowers the level, which enlarges the picture.
  if (direction > 0) {
    level = std::max(level - 1, kMinZoomLevel);
  } else if (direction < 0) {
    level = std::min(level + 1, kMaxZoomLevel);
  } else {
    // Direction 0 steps down and wraps: from -2 the level becomes 5.
    --level;
    if (level < kMinZoomLevel) level = kMaxZoomLevel;
  }
  m_zoomLevel = level;
  UpdateScrollSizes();
}

void DiagramView::UpdateScrollSizes() {
  // Reapplies the level so the factor matches it, since StepZoom sets only the level; at level 4
  // (factor 1.2) the total is 42000 x 21600, a page half of that and a line a twentieth.
  SetZoomLevel(m_zoomLevel);
  const QSize total(TruncToInt(kPageWidth * m_zoomFactor), TruncToInt(18000 * m_zoomFactor));
  m_scrollSizes = {total, total / 2, QSize(total.width() / 20, total.height() / 20)};
}

int DiagramView::ScaleByZoom(int n) const {
  // Truncated toward zero: at level -2, factor 5.0, 1100 gives 5500.
  return TruncToInt(n * m_zoomFactor);
}

void DiagramView::LoadStripsPerPage(const ProfileStore& profile) {
  // The current count is the default when the profile holds no value.
  SetStripsPerPage(profile.GetInt(kSonstigesSection, kProfileStripsPerPage, GetStripsPerPage()));
}

void DiagramView::StoreStripsPerPage(ProfileStore& profile) const {
  profile.WriteInt(kSonstigesSection, kProfileStripsPerPage, GetStripsPerPage());
}

void DiagramView::CalcPages() {
  // The length scale is handed over before the pages are computed from the run.
  m_pages.SetLengthScale(m_doc.m_bearbeitungsstand.GetMassstabDerLaenge());
  m_pages.CalcPages(m_doc.m_run);
  // Another window on the run may have changed its length scale, and with it the page count.
  m_currentPage = std::clamp(m_currentPage, 1, std::max(1, GetPageCount()));
}

int DiagramView::GetPageOfStation(int station) const {
  return m_pages.GetPageOfStation(station, m_doc.m_bearbeitungsstand.GetMassstabDerLaenge());
}

QString DiagramView::PageTitle(const QString& fileName, int page, int pageCount) {
  // Gives e.g. "a.dat   Seite 2 von 7".
  return fileName + QStringLiteral("   Seite ") + FormatInt(page) + QStringLiteral(" von ") +
         FormatInt(pageCount);
}

void DiagramView::UpdateTitle() {
  m_title = PageTitle(m_doc.GetFileName(), m_currentPage, GetPageCount());
}

void DiagramView::OnDraw(Canvas& canvas) {
  // The page plan and the title are brought up to date on every screen drawing.
  CalcPages();
  UpdateTitle();
  DrawPageAt(canvas, m_currentPage, 0, kScreenPageY);
}

void DiagramView::DrawPageAt(Canvas& canvas, int page, int x, int y) {
  // The previous origin is restored afterwards, so callers see no change.
  const QPoint previous = canvas.SetWindowOrg(QPoint(-x, -y));
  DrawPage(canvas, page);
  canvas.SetWindowOrg(previous);
}

void DiagramView::DrawPage(Canvas& canvas, int page) {
  const QPoint saved = canvas.State().windowOrg;
  const int height = ScaleByZoom(kStripHeight);
  // Normally strips stand a strip height plus S(1400) apart; with two strips per page they start
  // S(2400) lower and stand a fixed S(6800) apart.
  int pitch = height + ScaleByZoom(kStripGap);
  const bool twoStrips = GetStripsPerPage() == 2;
  if (twoStrips) {
    canvas.OffsetWindowOrg(0, ScaleByZoom(kTwoStripsTop));
    pitch = ScaleByZoom(kTwoStripsPitch);
  }
  // Strips are counted from 0: page 3 with 3 strips per page starts at strip 6.
  const int firstStrip = (page - 1) * GetStripsPerPage();
  // A printout keeps the screen page's strips, where the clicks come.
  if (!m_printing) m_mouseDm.Reset();
  m_drawnStrips.clear();
  // The first strip is drawn regardless of StripsOnPage and marked first on its page; each further
  // one is shifted down by pitch.
  DrawStrip(canvas, m_pages.StripStart(firstStrip), height, true, twoStrips, page);
  const int strips = m_pages.StripsOnPage(page);
  for (int k = 1; k < strips; ++k) {
    canvas.OffsetWindowOrg(0, pitch);
    DrawStrip(canvas, m_pages.StripStart(firstStrip + k), height, false, twoStrips, page);
  }
  canvas.SetWindowOrg(saved);
}

bool DiagramView::PreparePrinting(PrintInfo& info) {
  // The print level sets factor 1.0 for every page of the job.
  SetZoomLevel(kPrintZoomLevel);
  // A window printed before it was ever drawn still needs its page plan.
  CalcPages();
  if (m_printMode == PrintMode::Report) {
    // Report mode builds the report pages from the exceedance report lines, all sections and the
    // excluded ranges, and indexes them for ReportPageItems.
    AuswertungsEingabe eingabe;
    m_doc.m_ueberschreitungen.GetBerichtszeilen(eingabe.berichtszeilen);
    const CBearbeitungsstand& stand = m_doc.m_bearbeitungsstand;
    const int sections = stand.GetAbschnittCount();
    eingabe.abschnitte.reserve(sections);
    for (int i = 0; i < sections; ++i) eingabe.abschnitte.push_back(stand.GetAbschnitt(i));
    eingabe.ausgeschlossen = m_doc.m_bereicheOhneErkennung;
    m_doc.m_auswertungsSeiten.Build(eingabe);
    m_reportPages = ReportPageIndex(m_doc.m_auswertungsSeiten.GetLines());
    info.maxPage = m_doc.m_auswertungsSeiten.GetPageCount();
    // Reports print portrait, diagrams landscape.
    info.orientation = PageOrientation::Portrait;
  } else {
    info.maxPage = GetPageCount();
    info.orientation = PageOrientation::Landscape;
  }
  info.currentPage = m_currentPage;
  info.documentName = m_doc.GetFileName();
  m_printing = true;
  // While printing, the title is the file name alone, without page numbers.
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
  // Stored before drawing, since DrawStrip reads it to place the printable left edge.
  m_printRect = info.drawRect;
  const CBearbeitungsstand& stand = m_doc.m_bearbeitungsstand;
  const CMessFahrtDaten& run = m_doc.m_run;
  DiagramPageInput input;
  input.ueberschriften = {stand.GetUeberschriftZeile1(), stand.GetUeberschriftZeile2(),
                          stand.GetUeberschriftZeile3()};
  input.anlagennummer = stand.GetAnlagennummerDiagrammseiten();
  input.formatCode = run.GetFormatCode();
  for (int i = 0; i < CMessFahrtDaten::kProtokollTexte; ++i)
    input.protokollTexte[i] = run.GetProtokollText(i);
  input.kopfdatenText = run.GetKopfdaten();
  input.kopfdaten = stand.GetKopfdaten();
  for (int i = 0; i < stand.GetAbschnittCount(); ++i) input.abschnitte.push_back(stand.GetAbschnitt(i));
  input.massstab = stand.GetMassstabDerLaenge();
  input.fileName = m_doc.GetFileName();
  input.metadatenAufFolgeseiten = stand.GetEinstellungen().MetadatenAufFolgeseiten != 0;
  input.logo = m_doc.m_services.logo.IsValid();
  input.briefkopf = m_doc.m_services.briefkopf;
  // A date set through SetPrintDate replaces today's, which is formatted dd.MM.yyyy.
  input.druckdatum =
      m_printDate.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) : m_printDate;
  // The header comes first, then the page's strips at PrintedPageX from the left margin setting
  // and at kPrintedPageY.
  DiagramPageHeader(input, m_pageTexts, *this).Draw(canvas, info.currentPage, info.maxPage, m_printRect);
  const int x = PrintedPageX(m_printRect, stand.GetEinstellungen().linkerRand);
  DrawPageAt(canvas, info.currentPage, x, kPrintedPageY);
}

PageItems DiagramView::ReportPageItems(int n, int maxPage, const LogicalRect& drawRect,
                                       const ReportTextWidth& textWidth) const {
  const CBearbeitungsstand& stand = m_doc.m_bearbeitungsstand;
  const EINSTELLUNGEN& settings = stand.GetEinstellungen();
  ReportPageInput input;
  input.kopfFuss = KopfFussTexte::Parse(stand.GetKopfFussdaten());
  input.anlagennummer = stand.GetAnlagennummerAuswertungsseiten();
  input.manuVon = stand.GetManuVon();
  input.manuBis = stand.GetManuBis();
  input.variante = stand.GetTpEbene2017();
  input.massstab = stand.GetMassstabDerLaenge();
  input.nummerierung = settings.Nummerierung != 0;
  input.varKAnzeigen = settings.VarKanzeigen != 0;
  input.hasSpeedData = m_doc.HasSpeedData();
  // A hand-edited ".zi4" may have lost the currency; the report never prints "[]".
  const QString waehrung = m_doc.m_ueberschreitungen.GetWaehrungseinheit();
  // An empty unit keeps the default that ReportPageInput holds.
  if (!waehrung.isEmpty()) input.waehrung = waehrung;
  input.statGes = stand.GetStatGes();
  input.logo = m_doc.m_services.logo.IsValid();
  input.textWidth = textWidth;
  // Uses m_reportPages from the last report-mode PreparePrinting.
  return BuildReportPage(m_doc.m_auswertungsSeiten.GetLines(), m_reportPages, n, maxPage, drawRect, input);
}

void DiagramView::PrintReportPage(Canvas& canvas, const PrintInfo& info) {
  // Measures a text in the report font of its role; Save and Restore leave the canvas font
  // unchanged for the drawing that follows.
  const ReportTextWidth textWidth = [&canvas](ReportFontRole role, const QString& text) {
    canvas.Save();
    canvas.SetFont(ViewResources::ReportFont(role));
    const int width = canvas.TextExtent(text).width();
    canvas.Restore();
    return width;
  };
  DrawPageItems(canvas, ReportPageItems(info.currentPage, info.maxPage, info.drawRect, textWidth), *this);
}

void DiagramView::DrawLogo(Canvas& canvas, const LogicalRect& rect) {
  m_doc.m_services.logo.Draw(canvas, rect);
}

void DiagramView::DrawProductLine(Canvas& canvas, int x, int y, int direction) {
  DrawProductFooter(canvas, x, y, direction, m_doc.m_services.versionText);
}

bool DiagramView::FillFileViewer(QString& caption, FileViewerLines& lines) const {
  if (m_printing) return false;
  caption = m_doc.GetFileName();
  lines = RawFileLines(m_doc.m_run);
  return true;
}
