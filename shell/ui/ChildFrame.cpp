/*
 * An MDI sub-window that holds one view and a shared share of an OpenDocument. An accepted close
 * deletes the view, drops the share and emits documentReleased. The caption joins the base title
 * and the window number.
 */
#include "shell/ui/ChildFrame.h"

#include <QCloseEvent>

#include "shell/ui/DocumentManager.h"
#include "shell/ui/WindowTitle.h"

CChildFrame::CChildFrame(std::shared_ptr<OpenDocument> document, QWidget* parent)
    : QMdiSubWindow(parent), m_document(std::move(document)) {
  // The frame deletes itself after closing, so the destructor runs ReleaseDocument a second time;
  // the early return at its top makes that call do nothing.
  setAttribute(Qt::WA_DeleteOnClose);
}

CChildFrame::~CChildFrame() {
  ReleaseDocument();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  // The base class decides whether the close goes ahead; a refused close keeps both the view and
  // the document.
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted()) ReleaseDocument();
}

void CChildFrame::ReleaseDocument() {
  if (!m_document) return;
  QWidget* view = widget();
  setWidget(nullptr);
  delete view;
  // The view is gone before the share is dropped, so it never outlives its document.
  m_document.reset();
  emit documentReleased();
}

CRilvanDoc& CChildFrame::Document() const {
  return *m_document->doc;
}

void CChildFrame::SetWindowNumber(int number) {
  m_number = number;
  UpdateTitle();
}

void CChildFrame::SetBaseTitle(const QString& title) {
  m_baseTitle = title;
  UpdateTitle();
}

QString CChildFrame::Caption() const {
  // Title "Plan" and number 2 give "Plan:2"; with number 0 the caption is just "Plan".
  return m_number > 0 ? QStringLiteral("%1:%2").arg(m_baseTitle).arg(m_number) : m_baseTitle;
}

void CChildFrame::UpdateTitle() {
  setWindowTitle(PlainWindowTitle(Caption()));
}
