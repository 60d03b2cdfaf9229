#include "shell/ui/DocumentManager.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QStyle>
#include <algorithm>

#include "app/CascadeLayout.h"
#include "shell/ui/ChildFrame.h"

DocumentManager::DocumentManager(QMdiArea& area, AppServices& services, Factories factories, QObject* parent)
    : QObject(parent), m_area(area), m_services(services), m_factories(std::move(factories)) {}

QString DocumentManager::KeyOf(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

CRilvanDoc* DocumentManager::OpenDocumentFile(const QString& path) {
  if (path.isEmpty() || !m_factories.makeUi || !m_factories.makeView) return nullptr;
  const QString key = KeyOf(path);
  if (const auto open = Find(key)) {
    const QList<CChildFrame*> frames = Frames(*open->doc);
    if (!frames.isEmpty()) m_area.setActiveSubWindow(frames.first());
    return open->doc.get();
  }

  auto document = std::make_shared<OpenDocument>();
  document->key = key;
  document->ui = m_factories.makeUi();
  document->doc = std::make_unique<CRilvanDoc>(m_services, *document->ui);
  const QString fullPath = QFileInfo(path).absoluteFilePath();
  const bool loaded =
      m_factories.open ? m_factories.open(*document->doc, fullPath) : document->doc->OnOpenDocument(fullPath);
  if (!loaded) return nullptr;  // the document has told the user; it goes here

  m_documents.push_back(document);
  CreateFrame(document);
  return document->doc.get();
}

CChildFrame* DocumentManager::NewWindow(CRilvanDoc& doc) {
  const auto document = Find(doc);
  return document ? CreateFrame(document) : nullptr;
}

void DocumentManager::CloseDocument(CRilvanDoc& doc) {
  for (CChildFrame* frame : Frames(doc)) frame->close();
}

CChildFrame* DocumentManager::CreateFrame(const std::shared_ptr<OpenDocument>& document) {
  auto* frame = new CChildFrame(document);
  QWidget* view = m_factories.makeView(*document->doc, frame);
  frame->setWidget(view);
  // The view names the page it shows in the title; a view without a title shows the file name.
  const QVariant viewTitle = view->property("title");
  frame->SetBaseTitle(viewTitle.isValid() ? viewTitle.toString() : document->doc->GetFileName());
  if (view->metaObject()->indexOfSignal("titleChanged(QString)") >= 0)
    connect(view, SIGNAL(titleChanged(QString)), frame, SLOT(SetBaseTitle(QString)));
  connect(frame, &CChildFrame::documentReleased, this, [this, frame] { FrameGone(frame); });
  m_frames.append(frame);
  m_area.addSubWindow(frame);
  // A run window opens large, on the next step of the cascade, with its title bar inside the
  // workspace; not where the area would place a window of the view's small preferred size.
  frame->setGeometry(
      CascadeLayout::NewWindow(m_area.viewport()->size(), int(m_frames.size()) - 1, CascadeStep(*frame)));
  Renumber(*document->doc);
  frame->show();
  m_area.setActiveSubWindow(frame);
  view->setFocus();
  emit framesChanged();
  return frame;
}

int DocumentManager::CascadeStep(const QWidget& frame) {
  return frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame);
}

void DocumentManager::Cascade() {
  QList<CChildFrame*> frames;
  for (CChildFrame* frame : m_frames)
    if (!frame->isHidden() && !frame->isMinimized()) frames.append(frame);
  if (frames.isEmpty()) return;
  const QList<QRect> rects =
      CascadeLayout::Arrange(m_area.viewport()->size(), int(frames.size()), CascadeStep(*frames.first()));
  for (int k = 0; k < frames.size(); ++k) {
    if (frames[k]->isMaximized()) frames[k]->showNormal();
    frames[k]->setGeometry(rects[k]);
    frames[k]->raise();
  }
  if (CChildFrame* active = ActiveFrame()) active->raise();
}

void DocumentManager::FrameGone(CChildFrame* frame) {
  // The frame has let its share of the document go; a document without windows is gone too.
  m_frames.removeAll(frame);
  std::erase_if(m_documents, [](const std::weak_ptr<OpenDocument>& d) { return d.expired(); });
  for (CRilvanDoc* doc : Documents()) Renumber(*doc);
  emit framesChanged();
}

void DocumentManager::Renumber(const CRilvanDoc& doc) {
  const QList<CChildFrame*> frames = Frames(doc);
  for (int i = 0; i < frames.size(); ++i) frames[i]->SetWindowNumber(frames.size() > 1 ? i + 1 : 0);
}

std::shared_ptr<OpenDocument> DocumentManager::Find(const QString& key) const {
  for (const auto& weak : m_documents)
    if (auto document = weak.lock(); document && document->key == key) return document;
  return nullptr;
}

std::shared_ptr<OpenDocument> DocumentManager::Find(const CRilvanDoc& doc) const {
  for (const auto& weak : m_documents)
    if (auto document = weak.lock(); document && document->doc.get() == &doc) return document;
  return nullptr;
}

CChildFrame* DocumentManager::ActiveFrame() const {
  QMdiSubWindow* current = m_area.currentSubWindow();
  // As the program goes to the background, the area lets its active window go while its own
  // window still counts as active, and has no current window until that one is told too.
  if (!current) {
    const QList<QMdiSubWindow*> history = m_area.subWindowList(QMdiArea::ActivationHistoryOrder);
    if (!history.isEmpty()) current = history.constLast();
  }
  auto* frame = qobject_cast<CChildFrame*>(current);
  return frame && frame->HasDocument() ? frame : nullptr;
}

CRilvanDoc* DocumentManager::ActiveDocument() const {
  CChildFrame* frame = ActiveFrame();
  return frame ? &frame->Document() : nullptr;
}

QList<CRilvanDoc*> DocumentManager::Documents() const {
  QList<CRilvanDoc*> documents;
  for (const auto& weak : m_documents)
    if (auto document = weak.lock()) documents.append(document->doc.get());
  return documents;
}

QList<CChildFrame*> DocumentManager::AllFrames() const {
  return m_frames;
}

QList<CChildFrame*> DocumentManager::Frames(const CRilvanDoc& doc) const {
  QList<CChildFrame*> frames;
  for (CChildFrame* frame : AllFrames())
    if (&frame->Document() == &doc) frames.append(frame);
  return frames;
}
