/*
 * The main window holds an MDI area of run windows kept by a DocumentManager, a status bar with a
 * prompt pane and a station-mark pane, a toolbar and a file viewer dialog. A command id goes
 * through OnCommand: the static frame table is searched first, and its row's enable rule is
 * checked before its handler runs; any other id goes to the CommandTarget found on the active run
 * window's view. UpdateCommandUi works out every action's enabled and checked state by the same
 * rules, whenever the event loop is about to block and after each command. A change of the active
 * sub-window or of the list of frames refreshes the title, the file viewer, the station marks and
 * the menus. Window geometry, toolbar state and the recent file list are written to the profile,
 * and FlushProfile reports a failed write at most once until a flush succeeds again.
 */
#include "shell/ui/MainFrame.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

#include "app/AppServices.h"
#include "app/Commands.h"
#include "app/StationMarks.h"
#include "app/UserMessages.h"
#include "app/ui/AllgEinstellungenDlg.h"
#include "app/ui/DruckereinrichtungDlg.h"
#include "app/ui/NMDateiDlg.h"
#include "platform/ProfileStore.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/FooApp.h"
#include "shell/ui/WindowTitle.h"
// Upward: the main frame (app/ by the layout) shows the document of the active run window.
#include "document/RilvanDoc.h"

namespace {

// Profile section that holds the window geometry under "MainFrame" and the toolbar and dock state
// under "Toolbars", both as Base64 text.
const QString kWorkspace = QStringLiteral("Workspace");
// The profile could not be written: the settings for new runs, the recent files, the workspace.
constexpr int kFehlerProfil = 1212;

}  // namespace

CMainFrame::CMainFrame(CFooApp& app, DocumentManager::Factories factories, QWidget* parent)
    : QMainWindow(parent), m_app(app) {
  setObjectName(QStringLiteral("MainFrame"));
  setWindowTitle(CFooApp::Title());

  m_mdi = new QMdiArea(this);
  m_mdi->setObjectName(QStringLiteral("mdiArea"));
  setCentralWidget(m_mdi);
  // The manager works on m_mdi, so the area is made first; every later step that asks for the
  // active frame needs the manager.
  m_documents = std::make_unique<DocumentManager>(*m_mdi, app.Services(), std::move(factories));
  m_recentFiles.ReadList(app.Services().profile);

  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  CreateFileViewer();
  resize(1024, 700);

  connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMainFrame::OnActiveWindowChanged);
  connect(m_documents.get(), &DocumentManager::framesChanged, this, &CMainFrame::OnFramesChanged);
  // Menu and toolbar states are brought up to date whenever the program waits for input.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CMainFrame::UpdateCommandUi);
  // Both run last, once the viewer and the manager exist: with no run window yet, the viewer shows
  // its placeholder text and every command without a frame rule is disabled.
  UpdateFileViewer();
  UpdateCommandUi();
}

CMainFrame::~CMainFrame() {
  // The run windows go while the frame is whole: their documents save now.
  disconnect(m_documents.get(), nullptr, this, nullptr);
  disconnect(m_mdi, nullptr, this, nullptr);
  m_mdi->closeAllSubWindows();
  // Deletes whatever sub-windows are still listed after the close, so that none outlives the
  // frame.
  qDeleteAll(m_mdi->subWindowList());
}

// Walks up the parent chain, starting with the widget itself; nullptr for a null widget or one
// that no CMainFrame contains.
CMainFrame* CMainFrame::Of(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<CMainFrame*>(w)) return frame;
  return nullptr;
}

// ---- status bar and file viewer

void CMainFrame::CreateStatusBar() {
  statusBar()->setObjectName(QStringLiteral("statusBar"));
  // Pane 0 shows the prompts of menu items and toolbar buttons (see event()), pane 1 the
  // station marks; a temporary status message would cover both, so none is used.
  m_prompts = new QLabel(statusBar());
  m_prompts->setObjectName(QStringLiteral("prompts"));
  m_prompts->setFixedWidth(300);
  statusBar()->addWidget(m_prompts);
  m_stationMarks = new QLabel(statusBar());
  m_stationMarks->setObjectName(QStringLiteral("stationMarks"));
  m_stationMarks->setMinimumWidth(200);
  // The stretch of 1 gives the station marks all the width that is left over.
  statusBar()->addWidget(m_stationMarks, 1);
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // Returning true keeps QMainWindow from showing the tip as a temporary status message; an
    // empty tip clears the pane.
    m_prompts->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

QString CMainFrame::Prompt() const {
  return m_prompts->text();
}

void CMainFrame::CreateFileViewer() {
  m_viewer = new CNMDateiDlg(this);
  connect(m_viewer, &CNMDateiDlg::hiddenByUser, this, [this] {
    // Hidden by Escape or by the window manager: the toolbar button follows.
    m_viewerVisible = false;
    UpdateCommandUi();
  });
}

// ---- commands

// One row per command that the frame handles itself, with its handler and its enable and check
// rules (none: always enabled, never checked). Every other command goes to the active run
// window's view.
const CMainFrame::FrameCommand* CMainFrame::FindFrameCommand(int id) {
  using F = CMainFrame;
  // Rows cover an id range, as the MRU row from kFileMruFirst + 1 to kFileMruLast shows. Run<...>
  // adapts a handler that takes no id; OnRecentFile takes the id itself. Only the first
  // recent-file entry depends on HasRecentFiles; a later one with no file behind it opens nothing,
  // because OpenRecentFile gets an empty path.
  static const FrameCommand kTable[] = {
      {Cmd::kFileOpen, Cmd::kFileOpen, &F::Run<&F::OnFileOpen>, nullptr, nullptr},
      {Cmd::kFileClose, Cmd::kFileClose, &F::Run<&F::OnFileClose>, &F::HasRunWindow, nullptr},
      {Cmd::kFilePrintSetup, Cmd::kFilePrintSetup, &F::Run<&F::OnFilePrintSetup>, nullptr, nullptr},
      {Cmd::kFileMruFirst, Cmd::kFileMruFirst, &F::OnRecentFile, &F::HasRecentFiles, nullptr},
      {Cmd::kFileMruFirst + 1, Cmd::kFileMruLast, &F::OnRecentFile, nullptr, nullptr},
      {Cmd::kWindowNew, Cmd::kWindowNew, &F::Run<&F::OnWindowNew>, &F::HasRunWindow, nullptr},
      {Cmd::kWindowCascade, Cmd::kWindowCascade, &F::Run<&F::OnWindowCascade>, &F::HasRunWindow, nullptr},
      {Cmd::kWindowTile, Cmd::kWindowTile, &F::Run<&F::OnWindowTile>, &F::HasRunWindow, nullptr},
      {Cmd::kAppAbout, Cmd::kAppAbout, &F::Run<&F::OnAppAbout>, nullptr, nullptr},
      {Cmd::kAppExit, Cmd::kAppExit, &F::Run<&F::OnAppExit>, nullptr, nullptr},
      {Cmd::kViewToolbar, Cmd::kViewToolbar, &F::Run<&F::OnViewToolbar>, nullptr, &F::IsToolbarShown},
      {Cmd::kViewStatusBar, Cmd::kViewStatusBar, &F::Run<&F::OnViewStatusBar>, nullptr, &F::IsStatusBarShown},
      {Cmd::kToggleFileViewer, Cmd::kToggleFileViewer, &F::Run<&F::OnToggleFileViewer>, nullptr,
       &F::IsFileViewerOn},
      {Cmd::kNewRunDefaults, Cmd::kNewRunDefaults, &F::Run<&F::OnNewRunDefaults>, nullptr, nullptr},
      {Cmd::kRedockBars, Cmd::kRedockBars, &F::Run<&F::RedockBars>, nullptr, nullptr},
      // The document's command: the frame runs it on the active window's document.
      {Cmd::kUeberschriften, Cmd::kUeberschriften, &F::Run<&F::OnUeberschriften>, &F::HasRunWindow, nullptr},
  };
  return FindCommandRow(kTable, id);
}

CommandTarget::State CMainFrame::StateOf(const FrameCommand& command) const {
  CommandTarget::State state;
  // A missing rule means enabled and unchecked; for kViewToolbar, for example, the item is always
  // enabled and is checked exactly while the toolbar shows.
  state.enabled = !command.enabled || (this->*command.enabled)();
  state.checked = command.checked && (this->*command.checked)();
  return state;
}

// Returns the view itself when it is a CommandTarget, otherwise its first direct child that is
// one; grandchildren are not searched. Returns nullptr with no active frame or view.
CommandTarget* CMainFrame::ActiveTarget() const {
  CChildFrame* frame = m_documents->ActiveFrame();
  QWidget* view = frame ? frame->View() : nullptr;
  if (!view) return nullptr;
  if (auto* target = dynamic_cast<CommandTarget*>(view)) return target;
  for (QObject* child : view->children())
    if (auto* target = dynamic_cast<CommandTarget*>(child)) return target;
  return nullptr;
}

FileViewerSource* CMainFrame::ActiveFileViewerSource() const {
  CChildFrame* frame = m_documents->ActiveFrame();
  // Unlike ActiveTarget, only the view itself is asked, not its children.
  return frame ? dynamic_cast<FileViewerSource*>(frame->View()) : nullptr;
}

void CMainFrame::UpdateCommandUi() {
  // A nested call made while the loop runs returns at once, so only one call walks the actions at
  // a time.
  if (m_updatingUi) return;
  m_updatingUi = true;
  // Found once for the whole loop, not once for each action.
  CommandTarget* target = ActiveTarget();
  for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
    const int id = it.key();
    CommandTarget::State state;
    if (const FrameCommand* command = FindFrameCommand(id)) {
      state = StateOf(*command);
    } else if (!target || !target->UpdateCommand(id, state)) {
      // No handler: disabled, as an item of a run window without a run window.
      state = {false, false};
    }
    it.value()->setEnabled(state.enabled);
    // An action that is not checkable keeps its checked state untouched.
    if (it.value()->isCheckable()) it.value()->setChecked(state.checked);
  }
  m_updatingUi = false;
}

void CMainFrame::OnCommand(int id) {
  if (const FrameCommand* command = FindFrameCommand(id)) {
    // The enable rule is checked again, so an id that arrives while it is disabled, such as
    // kFileClose with no run window, does nothing.
    if (StateOf(*command).enabled) (this->*command->handler)(id);
  } else if (CommandTarget* target = ActiveTarget()) {
    CommandTarget::State state;
    if (target->UpdateCommand(id, state) && state.enabled) target->OnCommand(id);
  }
  // The states follow the command's effect at once, without waiting for the loop to go idle.
  UpdateCommandUi();
}

void CMainFrame::PostCommand(int id) {
  // With a zero delay, OnCommand runs from the event loop after the caller returns; because the
  // timer has the frame as its context, it is dropped if the frame goes first.
  QTimer::singleShot(0, this, [this, id] { OnCommand(id); });
}

// ---- the frame's rules and handlers

bool CMainFrame::HasRunWindow() const {
  return m_documents->ActiveFrame() != nullptr;
}

bool CMainFrame::HasRecentFiles() const {
  return !m_recentFiles.Entries().isEmpty();
}

bool CMainFrame::IsToolbarShown() const {
  return !m_toolbar->isHidden();
}

bool CMainFrame::IsStatusBarShown() const {
  return !statusBar()->isHidden();
}

void CMainFrame::OnFileOpen() {
  m_app.OnFileOpen(*this);
}

void CMainFrame::OnFileClose() {
  if (CRilvanDoc* doc = m_documents->ActiveDocument()) m_documents->CloseDocument(*doc);
}

void CMainFrame::OnFilePrintSetup() {
  CDruckereinrichtungDlg dialog(m_app.Printer(), this);
  dialog.exec();
}

void CMainFrame::OnRecentFile(int id) {
  // For example, kFileMruFirst + 2 gives index 2, the third entry.
  OpenRecentFile(id - Cmd::kFileMruFirst);
}

void CMainFrame::OnWindowNew() {
  if (CRilvanDoc* doc = m_documents->ActiveDocument()) m_documents->NewWindow(*doc);
}

void CMainFrame::OnWindowCascade() {
  m_documents->Cascade();
}

void CMainFrame::OnWindowTile() {
  m_mdi->tileSubWindows();
}

void CMainFrame::OnAppAbout() {
  m_app.OnAppAbout(this);
}

void CMainFrame::OnAppExit() {
  close();
}

void CMainFrame::OnViewToolbar() {
  // setVisible(isHidden()) shows a hidden bar and hides a shown one.
  m_toolbar->setVisible(m_toolbar->isHidden());
}

void CMainFrame::OnViewStatusBar() {
  statusBar()->setVisible(statusBar()->isHidden());
}

void CMainFrame::OnUeberschriften() {
  if (CRilvanDoc* doc = m_documents->ActiveDocument()) doc->OnUeberschriftenBearbeiten();
}

CRilvanDoc* CMainFrame::OpenDocumentFile(const QString& path) {
  CRilvanDoc* doc = m_documents->OpenDocumentFile(path);
  if (doc) {
    // Only a file that opened joins the list, stored as an absolute, cleaned path so that it opens
    // again from any working folder.
    m_recentFiles.Add(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    m_recentFiles.WriteList(m_app.Services().profile);
    FlushProfile();
  }
  return doc;
}

void CMainFrame::OpenRecentFile(int index) {
  // value() gives an empty string for an index past the end, so such an id does nothing.
  const QString path = m_recentFiles.Entries().value(index);
  if (path.isEmpty() || OpenDocumentFile(path)) return;
  // A file that no longer opens leaves the list.
  m_recentFiles.Remove(static_cast<int>(m_recentFiles.Entries().indexOf(path)));
  m_recentFiles.WriteList(m_app.Services().profile);
  FlushProfile();
}

// ---- frame behaviour

void CMainFrame::ShowStationMarks(const QString& newest, const QString& previous) {
  m_stationMarks->setText(StationMarksText(newest, previous));
  // repaint() paints at once, so the new marks show even while the caller keeps the event loop
  // from running.
  m_stationMarks->repaint();
}

QString CMainFrame::StationMarks() const {
  return m_stationMarks->text();
}

// A view that is a FileViewerSource fills the caption and lines itself; when it returns false, the
// viewer keeps its old text and is not shown anew. Otherwise, the document's file name and its raw
// run lines are used.
void CMainFrame::UpdateFileViewer() {
  if (CChildFrame* frame = m_documents->ActiveFrame()) {
    QString caption;
    FileViewerLines lines;
    if (FileViewerSource* source = ActiveFileViewerSource()) {
      if (!source->FillFileViewer(caption, lines)) return;
    } else {
      const CRilvanDoc& doc = frame->Document();
      caption = doc.GetFileName();
      lines = RawFileLines(doc.m_run);
    }
    m_viewer->setWindowTitle(PlainWindowTitle(caption));
    // The view goes before its share of the document, so its end ends the lines too.
    m_viewer->SetLines(std::move(lines), frame->View());
  } else {
    m_viewer->setWindowTitle(QStringLiteral("keine Datei geladen"));
    m_viewer->SetText(QStringLiteral("keine Datei geladen"));
  }
  m_viewer->ShowText();
}

bool CMainFrame::IsPrinting() const {
  const FileViewerSource* source = ActiveFileViewerSource();
  // False with no run window, or when the view is not a FileViewerSource.
  return source && source->IsPrinting();
}

// m_viewerVisible holds the user's choice, apart from the viewer's real visibility, which
// changeEvent hides on minimizing; activateWindow gives focus back to the frame after the viewer
// shows.
void CMainFrame::OnToggleFileViewer() {
  if (m_viewerVisible)
    m_viewer->hide();
  else
    m_viewer->show();
  m_viewerVisible = !m_viewerVisible;
  activateWindow();
}

void CMainFrame::OnNewRunDefaults() {
  AppServices& services = m_app.Services();
  CAllgEinstellungenDlg dialog(services.settings, false, services.settings, services.messages, this);
  // A cancelled dialog leaves the settings as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  services.settings = dialog.Record();
  // Asked for by the user: told whenever it fails.
  if (!services.settings.SaveToRegistry(services.profile)) TellProfileNotWritten();
  // Only the active view is repainted; other run windows are not.
  if (CChildFrame* frame = m_documents->ActiveFrame()) frame->View()->update();
}

void CMainFrame::RedockBars() {
  m_toolbar->show();
  // Adding the bar again puts it back in the top area wherever it was moved or floated.
  addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void CMainFrame::BringToFront() {
  // A maximized window is restored to its normal size too, not only a minimized one.
  if (isMinimized() || isMaximized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
}

void CMainFrame::UpdateFrameTitle() {
  CChildFrame* frame = m_documents->ActiveFrame();
  if (frame && !frame->isMaximized() && !frame->BaseTitle().isEmpty())
    setWindowTitle(CFooApp::Title() + QStringLiteral(" - ") + PlainWindowTitle(frame->BaseTitle()));
  else
    setWindowTitle(CFooApp::Title());
}

void CMainFrame::OnActiveWindowChanged() {
  UpdateFrameTitle();
  UpdateFileViewer();
  if (CChildFrame* frame = m_documents->ActiveFrame()) {
    const CRilvanDoc& doc = frame->Document();
    // Entry 0 goes in as the newest mark and entry 1 as the previous one.
    ShowStationMarks(doc.m_klicks.Get(0), doc.m_klicks.Get(1));
  } else if (m_documents->AllFrames().isEmpty()) {
    m_stationMarks->clear();
  }
  UpdateCommandUi();
}

void CMainFrame::OnFramesChanged() {
  for (CChildFrame* frame : m_documents->AllFrames()) {
    // UniqueConnection keeps a frame that was already handled in an earlier call from being
    // connected twice.
    connect(frame, &QWidget::windowTitleChanged, this, &CMainFrame::UpdateFrameTitle, Qt::UniqueConnection);
    connect(frame, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::UpdateFrameTitle,
            Qt::UniqueConnection);
  }
  ShowMenusFor(!m_documents->AllFrames().isEmpty());
  OnActiveWindowChanged();
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // The viewer hides with the minimized frame and comes back on restore only when the user had it
  // on; m_viewerVisible stays as it is, so the toolbar button keeps its state.
  if (isMinimized()) {
    m_viewer->hide();
    m_wasMinimized = true;
    return;
  }
  if (m_wasMinimized && m_viewerVisible) m_viewer->show();
  m_wasMinimized = false;
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_ScrollLock) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  // Holding the key down opens the file once. X11 repeats the key as pairs of release and
  // press at one time stamp, and Qt marks only some of those presses as repeats.
  const bool repeated =
      event->isAutoRepeat() || (event->timestamp() != 0 && event->timestamp() == m_scrollLockReleasedAt);
  if (!repeated) OnCommand(Cmd::kOpenEditStateFile);
  event->accept();
}

void CMainFrame::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_ScrollLock) {
    QMainWindow::keyReleaseEvent(event);
    return;
  }
  m_scrollLockReleasedAt = event->timestamp();
  event->accept();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The workspace is saved before the run windows are asked to close, so it is saved even when a
  // window refuses and the frame stays open.
  SaveWorkspace();
  m_mdi->closeAllSubWindows();
  // A run window still open refused to close, so the frame stays too.
  if (!m_documents->AllFrames().isEmpty()) {
    event->ignore();
    return;
  }
  m_viewer->hide();
  event->accept();
}

void CMainFrame::RestoreWorkspace() {
  const ProfileStore& profile = m_app.Services().profile;
  const QByteArray geometry = QByteArray::fromBase64(
      profile.GetString(kWorkspace, QStringLiteral("MainFrame"), QString()).toLatin1());
  const QByteArray state =
      QByteArray::fromBase64(profile.GetString(kWorkspace, QStringLiteral("Toolbars"), QString()).toLatin1());
  // A missing key gives an empty array, and the current geometry or state stays.
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  if (!state.isEmpty()) restoreState(state);
}

void CMainFrame::SaveWorkspace() {
  ProfileStore& profile = m_app.Services().profile;
  profile.WriteString(kWorkspace, QStringLiteral("MainFrame"),
                      QString::fromLatin1(saveGeometry().toBase64()));
  profile.WriteString(kWorkspace, QStringLiteral("Toolbars"), QString::fromLatin1(saveState().toBase64()));
  FlushProfile();
}

bool CMainFrame::FlushProfile() {
  ProfileStore& profile = m_app.Services().profile;
  if (profile.Flush()) {
    // A success clears the flag, so a later failure is reported again.
    m_profileFailureTold = false;
    return true;
  }
  // A profile with no file behind it is never reported.
  if (!m_profileFailureTold && profile.HasFile()) TellProfileNotWritten();
  return false;
}

void CMainFrame::TellProfileNotWritten() {
  const ProfileStore& profile = m_app.Services().profile;
  // The flag is set even when the message below is skipped.
  m_profileFailureTold = true;
  // What stays until the user acts is told once, by the start or by the first save that meets it.
  if (!m_app.IsNewProfileProblem(profile.SaveProblem())) return;
  ShowWriteError(m_app.Services().messages, kFehlerProfil, profile.Location(), profile.LastSystemError(),
                 ProfileSaveCause(profile.SaveProblem()));
}
