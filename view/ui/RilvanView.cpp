#include "view/ui/RilvanView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "app/AppServices.h"
#include "platform/ui/QPainterCanvas.h"

namespace {

constexpr double kUnitsPerInch = 2540.0;

void SetScrollRange(QScrollBar& bar, int totalPixels, int viewportPixels, int pagePixels, int linePixels) {
  bar.setRange(0, std::max(0, totalPixels - viewportPixels));
  bar.setPageStep(std::max(1, pagePixels));
  bar.setSingleStep(std::max(1, linePixels));
}

}  // namespace

CRilvanView::CRilvanView(CRilvanDoc& doc, AppServices& services, QWidget* parent)
    : QAbstractScrollArea(parent), m_services(services), m_diagram(doc, services.pageTexts) {
  setFocusPolicy(Qt::StrongFocus);
  m_diagram.LoadStripsPerPage(services.profile);
  UpdateScrollSizes();
  m_diagram.CalcPages();
  m_diagram.UpdateTitle();
  m_shownTitle = m_diagram.GetTitle();
}

CRilvanView::~CRilvanView() {
  m_diagram.StoreStripsPerPage(m_services.profile);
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

void CRilvanView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  const QPointF scrolled(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  QPainterCanvas canvas(painter, ScreenScale(), scrolled);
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
  if (event->key() == Qt::Key_Plus) {
    StepZoom(+1);
  } else if (event->key() == Qt::Key_Minus) {
    StepZoom(-1);
  }
  QAbstractScrollArea::keyPressEvent(event);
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
