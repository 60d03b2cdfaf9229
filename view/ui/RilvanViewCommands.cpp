// The commands a run window's view handles; the frame disables every other one.
#include <QPrinter>

#include "app/Commands.h"
#include "app/ui/MainFrame.h"
#include "run/RilvanDoc.h"
#include "view/ui/RilvanView.h"

namespace {

bool IsPrintCommand(int id) {
  return id == Cmd::kFilePrint || id == Cmd::kDiagramPrint || id == Cmd::kDiagramPreview ||
         id == Cmd::kReportPrint || id == Cmd::kReportPreview;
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
    case Cmd::kRecognition:
    case Cmd::kEditHeadFootTexts:
      state.enabled = true;
      return true;
    case Cmd::kEditHeaderData:
      state.enabled = Document().m_run.IsKopfdatenFormat();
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
    case Cmd::kRecognition:
      AutoRecognize();
      break;
    case Cmd::kEditHeaderData:
      EditKopfdaten();
      break;
    case Cmd::kEditHeadFootTexts:
      EditKopfFussdaten();
      break;
    case Cmd::kDiagramPrint:
    case Cmd::kDiagramPreview:
      Print(PrintMode::Diagram, id == Cmd::kDiagramPreview);
      break;
    case Cmd::kReportPrint:
    case Cmd::kReportPreview:
      Print(PrintMode::Report, id == Cmd::kReportPreview);
      break;
    case Cmd::kFilePrint:
      // The framework's own print command prints in the mode last set.
      Print(m_diagram.GetPrintMode(), false);
      break;
    default:
      return false;
  }
  viewport()->update();
  return true;
}
