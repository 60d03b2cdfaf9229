#include "view/ui/RilvanView.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>

#include "app/AppServices.h"
#include "app/ui/FrameHost.h"
#include "document/RilvanDoc.h"
#include "evaluation/ui/BereichOhneErkennungDlg.h"
#include "platform/ui/QPainterCanvas.h"
#include "view/ZoomKeys.h"

namespace {

constexpr double kUnitsPerInch = 2540.0;

// What the platform's key events carry as native codes.
NativeKeyboard PlatformKeyboard() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("windows")) return NativeKeyboard::Windows;
  if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
    return NativeKeyboard::Xkb;
  return NativeKeyboard::None;
}

void SetScrollRange(QScrollBar& bar, int totalPixels, int viewportPixels, int pagePixels, int linePixels) {
  bar.setRange(0, std::max(0, totalPixels - viewportPixels));
  bar.setPageStep(std::max(1, pagePixels));
  bar.setSingleStep(std::max(1, linePixels));
}

}  // namespace

CRilvanView::CRilvanView(CRilvanDoc& doc, AppServices& services, QWidget* parent)
    : QAbstractScrollArea(parent), m_services(services), m_diagram(doc, services.pageTexts) {
  setFocusPolicy(Qt::StrongFocus);
  m_bereichDialog = [this](BereichOhneErkennungWerte& werte) {
    return RunBereichOhneErkennungDlg(werte, this);
  };
  // Never a command line: the desktop picks the application for the file itself.
  m_fileOpener = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  m_diagram.LoadStripsPerPage(services.profile);
  UpdateScrollSizes();
  m_diagram.CalcPages();
  m_diagram.UpdateTitle();
  m_shownTitle = m_diagram.GetTitle();
  doc.AddView(*this);
}

CRilvanView::~CRilvanView() {
  Document().RemoveView(*this);
  m_diagram.StoreStripsPerPage(m_services.profile);
}

void CRilvanView::OnUpdate() {
  viewport()->update();
}

double CRilvanView::ScreenScale() const {
  return viewport()->logicalDpiX() / kUnitsPerInch;
}

void CRilvanView::StepZoom(int direction) {
  m_diagram.StepZoom(direction);
  ApplyScrollRanges();
  viewport()->update();
}

void CRilvanView::UpdateScrollSizes() {
  m_diagram.UpdateScrollSizes();
  ApplyScrollRanges();
}

void CRilvanView::ApplyScrollRanges() {
  const double scale = ScreenScale();
  const ScrollSizes& sizes = m_diagram.GetScrollSizes();
  auto pixels = [scale](int units) { return qRound(units * scale); };
  SetScrollRange(*horizontalScrollBar(), pixels(sizes.total.width()), viewport()->width(),
                 pixels(sizes.page.width()), pixels(sizes.line.width()));
  SetScrollRange(*verticalScrollBar(), pixels(sizes.total.height()), viewport()->height(),
                 pixels(sizes.page.height()), pixels(sizes.line.height()));
}

void CRilvanView::PublishTitle() {
  if (m_diagram.GetTitle() == m_shownTitle) return;
  m_shownTitle = m_diagram.GetTitle();
  emit titleChanged(m_shownTitle);
}

QPointF CRilvanView::ScrollOffset() const {
  return QPointF(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

QPoint CRilvanView::LogicalAt(QPointF viewportPoint) const {
  return QPainterCanvas::ToLogical(viewportPoint, ScreenScale(), ScrollOffset());
}

void CRilvanView::Repaint() {
  Document().UpdateAllViews();
}

void CRilvanView::ShowStationMarks() {
  const CFifo& klicks = Document().m_klicks;
  if (FrameHost* frame = FrameHost::Of(this)) frame->ShowStationMarks(klicks.Get(0), klicks.Get(1));
}

void CRilvanView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  // Lines unsmoothed: a long curve squeezed into a strip is thousands of segments, and
  // smoothing them costs more than a frame.
  painter.setRenderHints(QPainter::TextAntialiasing);
  QPainterCanvas canvas(painter, ScreenScale(), ScrollOffset());
  m_diagram.OnDraw(canvas);
  painter.end();
  PublishTitle();
}

void CRilvanView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  ApplyScrollRanges();
}

// The keys zoom and then go on as usual, so that the window's shortcuts still see them.
void CRilvanView::keyPressEvent(QKeyEvent* event) {
  ZoomKeyPress press;
  press.key = event->key();
  press.shift = event->modifiers() & Qt::ShiftModifier;
  press.keypad = event->modifiers() & Qt::KeypadModifier;
  press.nativeScanCode = event->nativeScanCode();
  press.nativeVirtualKey = event->nativeVirtualKey();
  if (const int step = ZoomStepOfKey(press, PlatformKeyboard())) StepZoom(step);
  QAbstractScrollArea::keyPressEvent(event);
}

void CRilvanView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnLButtonDown(event->modifiers(), event->position());
  QAbstractScrollArea::mousePressEvent(event);
}

// The strips of the page shown on the screen find the station; a printout never registers
// its strips there.
void CRilvanView::OnLButtonDown(Qt::KeyboardModifiers modifiers, QPointF viewportPoint) {
  const QPoint logical = LogicalAt(viewportPoint);
  const std::optional<int> station = m_diagram.MouseMapper().GetStation(logical.x(), logical.y());
  if (!station) return;
  // Qt does not tell the left Ctrl key from the right one: either one holds the click back.
  if (modifiers & Qt::ControlModifier) return;
  if (modifiers & Qt::AltModifier) {
    EditBereichOhneErkennungAt(*station);
    return;
  }
  // Window managers often take Alt+click for themselves, so Shift+click opens the editor too,
  // but only on an excluded range: anywhere else it is a plain click.
  if ((modifiers & Qt::ShiftModifier) && FindBereichAt(Document().m_bereicheOhneErkennung, *station) >= 0) {
    EditBereichOhneErkennungAt(*station);
    return;
  }
  const QString text = QString::number(*station);
  CFifo& klicks = Document().m_klicks;
  if (text == klicks.Get(0)) return;
  klicks.Push(text);
  ShowStationMarks();
  Repaint();
}

void CRilvanView::InsertBereichOhneErkennung() {
  if (::InsertBereichOhneErkennung(Document(), m_services.messages, m_bereichDialog)) Repaint();
}

void CRilvanView::EditBereichOhneErkennungAt(int station) {
  if (::EditBereichOhneErkennungAt(Document(), station, m_bereichDialog)) Repaint();
}

bool CRilvanView::FillFileViewer(QString& caption, FileViewerLines& lines) const {
  return m_diagram.FillFileViewer(caption, lines);
}

bool CRilvanView::PreparePrinting(PrintInfo& info) {
  const bool prepared = m_diagram.PreparePrinting(info);
  PublishTitle();
  return prepared;
}

void CRilvanView::PrintPage(Canvas& canvas, const PrintInfo& info) {
  m_diagram.PrintPage(canvas, info);
}

void CRilvanView::EndPrinting() {
  m_diagram.EndPrinting();
  viewport()->update();
}
