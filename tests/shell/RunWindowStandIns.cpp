#include "RunWindowStandIns.h"

#include "DocumentTestAccess.h"
#include "platform/Canvas.h"

StandInView::StandInView(CRilvanDoc& document, StandInLog& log, QWidget* parent)
    : QWidget(parent), doc(document), m_log(log) {
  ++log.viewsMade;
  // The cast holds because makeUi below creates a StubDocumentUi. Keeping the shared flag lets the
  // destructor read it even after that interface is gone.
  m_documentAlive = static_cast<StubDocumentUi&>(DocumentTestAccess::Ui(doc)).Alive();
}

StandInView::~StandInView() {
  ++m_log.viewsGone;
  if (!*m_documentAlive) m_log.viewOutlivedDocument = true;
}

bool StandInView::PreparePrinting(PrintInfo& info) {
  info.maxPage = pageCount;
  info.currentPage = 1;
  info.orientation = PageOrientation::Landscape;
  return true;
}

void StandInView::PrintPage(Canvas& canvas, const PrintInfo& info) {
  canvas.TextOut({2000, -2000}, QStringLiteral("Seite %1").arg(info.currentPage));
}

bool StandInView::UpdateCommand(int id, State& state) const {
  if (!handled.contains(id)) return false;
  state = handled.value(id);
  return true;
}

bool StandInView::OnCommand(int id) {
  if (!handled.contains(id)) return false;
  m_log.commandsRun.append(id);
  return true;
}

DocumentManager::Factories StandInFactories(StandInLog& log, int pageCount) {
  DocumentManager::Factories factories;
  factories.makeUi = [&log] { return std::make_unique<StubDocumentUi>(log); };
  factories.makeView = [&log, pageCount](CRilvanDoc& doc, QWidget* parent) {
    auto* view = new StandInView(doc, log, parent);
    view->pageCount = pageCount;
    return view;
  };
  factories.open = [&log](CRilvanDoc& doc, const QString& path) {
    QFile file(path);
    // A name ending in ".bad" fails before any read, so a test can make an existing file fail to
    // open. Each failure raises failedOpens by one.
    if (path.endsWith(QStringLiteral(".bad")) || !file.open(QIODevice::ReadOnly)) {
      ++log.failedOpens;
      return false;
    }
    doc.m_run.LoadFromBytes(file.readAll());
    DocumentTestAccess::SetPath(doc, path);
    DocumentTestAccess::SetFileName(doc, QFileInfo(path).fileName());
    return true;
  };
  return factories;
}
