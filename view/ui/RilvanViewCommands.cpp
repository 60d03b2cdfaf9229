// The commands a run window's view handles; the frame disables every other one.
#include <QPrinter>

#include "app/Commands.h"
#include "app/ui/MainFrame.h"
#include "platform/ui/PrintJob.h"
#include "run/RilvanDoc.h"
#include "view/ui/RilvanView.h"

namespace {

bool IsPrintCommand(int id) {
  return id == Cmd::kFilePrint || id == Cmd::kDiagramPrint || id == Cmd::kDiagramPreview;
}

}  // namespace

bool CRilvanView::UpdateCommand(int id, State& state) const {
  if (IsPrintCommand(id)) {
    state.enabled = m_printer != nullptr;
    return true;
  }
  switch (id) {
    case Cmd::kPagePrev:
    case Cmd::kPagePrevKey:
    case Cmd::kPageNext:
    case Cmd::kPageNextKey:
    case Cmd::kZoom:
    case Cmd::kUeberschriften:
    case Cmd::kResetEditState:
      state.enabled = true;
      return true;
    default:
      return false;
  }
}

bool CRilvanView::OnCommand(int id) {
  switch (id) {
    case Cmd::kPagePrev:
    case Cmd::kPagePrevKey:
      m_diagram.SetCurrentPage(std::max(1, m_diagram.GetCurrentPage() - 1));
      break;
    case Cmd::kPageNext:
    case Cmd::kPageNextKey:
      m_diagram.SetCurrentPage(
          std::max(1, std::min(m_diagram.GetPageCount(), m_diagram.GetCurrentPage() + 1)));
      break;
    case Cmd::kZoom:
      StepZoom(0);
      break;
    case Cmd::kUeberschriften:
      Document().OnUeberschriftenBearbeiten();
      break;
    case Cmd::kResetEditState:
      // The window closes through the frame; a view never closes its own window.
      if (Document().AskReset()) {
        if (CMainFrame* frame = CMainFrame::Of(this)) frame->PostCommand(Cmd::kFileClose);
      }
      return true;
    case Cmd::kDiagramPrint:
    case Cmd::kDiagramPreview:
    case Cmd::kFilePrint: {
      if (m_printer == nullptr) return true;
      if (id != Cmd::kFilePrint) m_diagram.SetPrintMode(PrintMode::Diagram);
      PrintJob job(*m_printer, *this);
      if (id == Cmd::kDiagramPreview) {
        job.Preview(this);
      } else {
        job.Print(this);
      }
      break;
    }
    default:
      return false;
  }
  viewport()->update();
  return true;
}
