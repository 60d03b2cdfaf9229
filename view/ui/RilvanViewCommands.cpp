// The commands of a run window: one table row per command with its handler and its enable and
// check rules.
#include <QPrinter>

#include "app/AppServices.h"
#include "app/Commands.h"
#include "app/UserMessages.h"
#include "app/ui/AllgEinstellungenDlg.h"
#include "app/ui/FrameHost.h"
#include "document/RilvanDoc.h"
#include "platform/ProfileStore.h"
#include "platform/RegularFile.h"
#include "platform/ui/PrintJob.h"
#include "view/ViewCommandRules.h"
#include "view/ui/RilvanView.h"

namespace {

// The stored column layouts of the list controls.
const QString kSpaltenbreiten = QStringLiteral("Spaltenbreiten");

}  // namespace

const CRilvanView::CommandEntry* CRilvanView::FindViewCommand(int id) {
  using V = CRilvanView;
  static const CommandEntry kTable[] = {
      {Cmd::kSurfaceFirst, kSurfaceCommandLast, &V::OnSurface, &V::Always, &V::IsSurfaceChosen},
      {Cmd::kVergleichsfahrten, Cmd::kVergleichsfahrten, &V::OnComparisonRuns, &V::Always, nullptr},
      {Cmd::kRunSettings, Cmd::kRunSettings, &V::OnRunSettings, &V::Always, nullptr},
      {Cmd::kResetEditState, Cmd::kResetEditState, &V::OnResetEditState, &V::Always, nullptr},
      {Cmd::kInsertFreeText, Cmd::kInsertFreeText, &V::OnInsertFreeText, &V::HasNewestClickRule, nullptr},
      {Cmd::kInsertRangeText, Cmd::kInsertRangeText, &V::OnInsertRangeText, &V::HasSecondClickRule, nullptr},
      {Cmd::kInsertExclusion, Cmd::kInsertExclusion, &V::OnInsertExclusion, &V::HasSecondClickRule, nullptr},
      {Cmd::kEditFreeTexts, Cmd::kEditFreeTexts, &V::OnEditFreeTexts, &V::HasFreeTextsRule, nullptr},
      {Cmd::kEditRangeTexts, Cmd::kEditRangeTexts, &V::OnEditRangeTexts, &V::HasRangeTextsRule, nullptr},
      {Cmd::kEditComments, Cmd::kEditComments, &V::OnEditComments, &V::HasCommentsRule, nullptr},
      {Cmd::kEditHeaderData, Cmd::kEditHeaderData, &V::OnEditHeaderData, &V::HasHeaderDataRule, nullptr},
      {Cmd::kEditHeadFootTexts, Cmd::kEditHeadFootTexts, &V::OnEditHeadFootTexts, &V::Always, nullptr},
      {Cmd::kCorrection, Cmd::kCorrection, &V::OnCorrection, &V::HasExportRowsRule, nullptr},
      {Cmd::kRecognition, Cmd::kRecognition, &V::OnRecognition, &V::Always, nullptr},
      {Cmd::kShowEvaluation, Cmd::kShowEvaluation, &V::OnShowEvaluation, &V::Always, nullptr},
      {Cmd::kEditSections, Cmd::kEditSections, &V::OnEditSections, &V::Always, nullptr},
      {Cmd::kExportData, Cmd::kExportData, &V::OnExportData, &V::HasExportRowsRule, nullptr},
      {Cmd::kScale100, Cmd::kScale100, &V::OnSetLengthScale, &V::Always, &V::IsLengthScaleChosen},
      {Cmd::kScale200, Cmd::kScale200, &V::OnSetLengthScale, &V::Always, &V::IsLengthScaleChosen},
      {Cmd::kScale400, Cmd::kScale400, &V::OnSetLengthScale, &V::Always, &V::IsLengthScaleChosen},
      {Cmd::kScale1000, Cmd::kScale1000, &V::OnSetLengthScale, &V::Always, &V::IsLengthScaleChosen},
      {Cmd::kScale2000, Cmd::kScale2000, &V::OnSetLengthScale, &V::Always, &V::IsLengthScaleChosen},
      {Cmd::kScale5000, Cmd::kScale5000, &V::OnSetLengthScale, &V::Always, &V::IsLengthScaleChosen},
      {Cmd::kPagePrevKey, Cmd::kPagePrevKey, &V::OnPagePrev, &V::Always, nullptr},
      {Cmd::kPagePrev, Cmd::kPagePrev, &V::OnPagePrev, &V::Always, nullptr},
      {Cmd::kPageNextKey, Cmd::kPageNextKey, &V::OnPageNext, &V::Always, nullptr},
      {Cmd::kPageNext, Cmd::kPageNext, &V::OnPageNext, &V::Always, nullptr},
      {Cmd::kToggleGrid, Cmd::kToggleGrid, &V::OnToggleGrid, &V::Always, &V::IsGridShownRule},
      {Cmd::kToggleStrips, Cmd::kToggleStrips, &V::OnToggleStrips, &V::Always, nullptr},
      {Cmd::kZoom, Cmd::kZoom, &V::OnZoom, &V::Always, nullptr},
      {Cmd::kDisplayedStations, Cmd::kDisplayedStations, &V::OnDisplayedStations, &V::Always, nullptr},
      {Cmd::kOpenEditStateFile, Cmd::kOpenEditStateFile, &V::OnOpenEditStateFile, &V::Always, nullptr},
      {Cmd::kDiagramPrint, Cmd::kDiagramPrint, &V::OnDiagramPrint, &V::CanPrint, nullptr},
      {Cmd::kDiagramPreview, Cmd::kDiagramPreview, &V::OnDiagramPrint, &V::CanPrint, nullptr},
      {Cmd::kReportPrint, Cmd::kReportPrint, &V::OnReportPrint, &V::CanPrint, nullptr},
      {Cmd::kReportPreview, Cmd::kReportPreview, &V::OnReportPrint, &V::CanPrint, nullptr},
      {Cmd::kFilePrint, Cmd::kFilePrint, &V::OnFilePrint, &V::CanPrint, nullptr},
      {Cmd::kResetWindowLayout, Cmd::kResetWindowLayout, &V::OnResetWindowLayout, &V::Always, nullptr},
  };
  return FindCommandRow(kTable, id);
}

bool CRilvanView::UpdateCommand(int id, State& state) const {
  const CommandEntry* entry = FindViewCommand(id);
  if (!entry) return false;
  state.enabled = !entry->enabled || (this->*entry->enabled)(id);
  state.checked = entry->checked && (this->*entry->checked)(id);
  return true;
}

bool CRilvanView::OnCommand(int id) {
  const CommandEntry* entry = FindViewCommand(id);
  if (!entry) return false;
  (this->*entry->handler)(id);
  return true;
}

// ---- rules

bool CRilvanView::Always(int) const {
  return true;
}

bool CRilvanView::CanPrint(int) const {
  return m_printer != nullptr;
}

bool CRilvanView::HasNewestClickRule(int) const {
  return HasNewestClick(Document());
}

bool CRilvanView::HasSecondClickRule(int) const {
  return HasSecondClick(Document());
}

bool CRilvanView::IsSurfaceChosen(int id) const {
  return SurfaceIndexOfCommand(id) == Document().m_bearbeitungsstand.GetFahrbahnIndex();
}

bool CRilvanView::IsLengthScaleChosen(int id) const {
  return LengthScaleOfCommand(id) == Document().m_bearbeitungsstand.GetMassstabDerLaenge();
}

bool CRilvanView::HasHeaderDataRule(int) const {
  return HasEditableHeaderData(Document());
}

bool CRilvanView::IsGridShownRule(int) const {
  return m_diagram.IsGridShown();
}

// ---- handlers

// Stored under its name; the window shows nothing of it and the file waits for the closing.
void CRilvanView::OnSurface(int id) {
  const int index = SurfaceIndexOfCommand(id);
  if (index >= 0) Document().m_bearbeitungsstand.SetFahrbahn(index);
}

void CRilvanView::OnRunSettings(int) {
  CBearbeitungsstand& stand = Document().m_bearbeitungsstand;
  CAllgEinstellungenDlg dialog(stand.GetEinstellungen(), true, m_services.settings, m_services.messages,
                               this);
  if (dialog.exec() != QDialog::Accepted) return;
  Document().SetFahrtEinstellungen(dialog.Record());
  Document().SaveBearbeitungsstand();
  Repaint();
}

// The window closes through the frame; a view never closes its own window.
void CRilvanView::OnResetEditState(int) {
  if (!Document().AskReset()) return;
  if (FrameHost* frame = FrameHost::Of(this)) frame->PostCommand(Cmd::kFileClose);
}

void CRilvanView::OnInsertExclusion(int) {
  InsertBereichOhneErkennung();
}

void CRilvanView::OnRecognition(int) {
  AutoRecognize();
  Repaint();
}

void CRilvanView::OnEditHeaderData(int) {
  EditKopfdaten();
  Repaint();
}

void CRilvanView::OnEditHeadFootTexts(int) {
  EditKopfFussdaten();
}

void CRilvanView::OnSetLengthScale(int id) {
  SetLengthScale(m_diagram, LengthScaleOfCommand(id));
  Repaint();
}

void CRilvanView::OnPagePrev(int) {
  if (StepPage(m_diagram, -1)) viewport()->update();
}

void CRilvanView::OnPageNext(int) {
  if (StepPage(m_diagram, +1)) viewport()->update();
}

void CRilvanView::OnToggleGrid(int) {
  m_diagram.SetGridShown(!m_diagram.IsGridShown());
  viewport()->update();
}

// The new value reaches the profile when the window closes.
void CRilvanView::OnToggleStrips(int) {
  ToggleStripsPerPage(m_diagram);
  viewport()->update();
}

void CRilvanView::OnZoom(int) {
  StepZoom(0);
}

// The editor gets the file by its path without links, as the program finds it under its rule for
// links right before: a link that the program would not follow never leads the editor to a file
// of the user's, and the user learns why nothing opens. A name that no file can have is no file
// to hand on either, told as when the run was opened.
void CRilvanView::OnOpenEditStateFile(int) {
  const CBearbeitungsstand& stand = Document().m_bearbeitungsstand;
  const QString& path = stand.GetPath();
  if (path.isEmpty() || !m_fileOpener) return;
  if (stand.IsNameTooLong()) {
    m_services.messages.Warning(CBearbeitungsstand::NameTooLongWarningText(path), AppServices::Title());
    return;
  }
  // What was refused when the run was opened is not the run's, whatever stands there now.
  SaveRefusal refusal = stand.GetRefusal();
  QString realPath;
  RegularFileResult found = RegularFileResult::Untrusted;
  if (refusal == SaveRefusal::None) found = FindRealFile(path, realPath, stand.GetFolder(), &refusal);
  // A run opened for the first time has its state only in memory until the first save; a save
  // that fails has told why, and there is no file to open. Where none is found for another cause
  // (no search right in the folder, a folder in its place), the save tells that cause.
  if (found != RegularFileResult::Opened && found != RegularFileResult::Untrusted) {
    if (!Document().SaveBearbeitungsstand()) return;
    found = FindRealFile(path, realPath, stand.GetFolder(), &refusal);
  }
  if (found == RegularFileResult::Untrusted)
    m_services.messages.Warning(NotOpenedInEditorText(path, refusal), AppServices::Title());
  if (found != RegularFileResult::Opened) return;
  m_fileOpener(realPath);
}

void CRilvanView::OnDiagramPrint(int id) {
  m_diagram.SetPrintMode(PrintMode::Diagram);
  RunPrintJob(id == Cmd::kDiagramPreview);
}

void CRilvanView::OnReportPrint(int id) {
  m_diagram.SetPrintMode(PrintMode::Report);
  RunPrintJob(id == Cmd::kReportPreview);
}

// Ctrl+P prints in the mode the last print or preview command chose.
void CRilvanView::OnFilePrint(int) {
  RunPrintJob(false);
}

void CRilvanView::RunPrintJob(bool preview) {
  if (m_printer == nullptr) return;
  PrintJob job(*m_printer, *this);
  job.TellUnwrittenFile([this](const QString& path, long systemError) {
    m_services.messages.Warning(PrintoutNotWrittenText(path, systemError), AppServices::Title());
  });
  if (preview) {
    job.Preview(this);
  } else {
    job.Print(this);
  }
  Repaint();
}

void CRilvanView::OnResetWindowLayout(int) {
  m_services.profile.RemoveSection(kSpaltenbreiten);
}
