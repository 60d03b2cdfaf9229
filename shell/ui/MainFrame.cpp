#include "shell/ui/MainFrame.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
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
#include "shell/ui/ToolbarIcons.h"
// Upward: the main frame (app/ by the layout) shows the document of the active run window.
#include "document/RilvanDoc.h"

namespace {

const QString kWorkspace = QStringLiteral("Workspace");
// The settings for new runs could not be written into the profile.
constexpr int kFehlerProfil = 1212;
const char* const kCommandId = "commandId";
const char* const kRecentEntry = "recentEntry";
const char* const kWindowEntry = "windowEntry";

constexpr int kScaleIds[] = {Cmd::kScale100,  Cmd::kScale200,  Cmd::kScale400,
                             Cmd::kScale1000, Cmd::kScale2000, Cmd::kScale5000};

// Commands that only accelerators send: they live on the window, in no menu.
struct Accelerator {
  int id;
  QKeySequence keys;
};

}  // namespace

CMainFrame::CMainFrame(CFooApp& app, DocumentManager::Factories factories, QWidget* parent)
    : QMainWindow(parent), m_app(app) {
  setObjectName(QStringLiteral("MainFrame"));
  setWindowTitle(CFooApp::Title());

  m_mdi = new QMdiArea(this);
  m_mdi->setObjectName(QStringLiteral("mdiArea"));
  setCentralWidget(m_mdi);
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
  UpdateFileViewer();
  UpdateCommandUi();
}

CMainFrame::~CMainFrame() {
  // The run windows go while the frame is whole: their documents save now.
  disconnect(m_documents.get(), nullptr, this, nullptr);
  disconnect(m_mdi, nullptr, this, nullptr);
  m_mdi->closeAllSubWindows();
  qDeleteAll(m_mdi->subWindowList());
}

CMainFrame* CMainFrame::Of(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* frame = qobject_cast<CMainFrame*>(w)) return frame;
  return nullptr;
}

// ---- actions, menus, toolbar, status bar

QAction* CMainFrame::AddAction(int id, bool checkable) {
  const CommandInfo* info = FindCommand(id);
  auto* action = new QAction(this);
  action->setObjectName(QStringLiteral("cmd%1").arg(id));
  action->setProperty(kCommandId, id);
  if (info) {
    action->setText(info->text.isEmpty() ? info->tooltip : info->text);
    if (!info->prompt.isEmpty()) action->setStatusTip(info->prompt);
    if (!info->tooltip.isEmpty()) action->setToolTip(info->tooltip);
  }
  action->setCheckable(checkable);
  action->setIcon(ToolbarIcon(id));
  action->setIconVisibleInMenu(false);
  connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  m_actions.insert(id, action);
  return action;
}

void CMainFrame::CreateActions() {
  for (const CommandInfo& info : CommandTable()) AddAction(info.id);
  for (int id : {Cmd::kToggleFileViewer, Cmd::kViewToolbar, Cmd::kViewStatusBar, Cmd::kToggleGrid})
    m_actions[id]->setCheckable(true);

  auto* surfaces = new QActionGroup(this);
  surfaces->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (int id = Cmd::kSurfaceFirst; id <= Cmd::kSurfaceLast; ++id) {
    m_actions[id]->setCheckable(true);
    surfaces->addAction(m_actions[id]);
  }
  auto* scales = new QActionGroup(this);
  scales->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (int id : kScaleIds) {
    m_actions[id]->setCheckable(true);
    scales->addAction(m_actions[id]);
  }

  m_actions[Cmd::kFileOpen]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  const Accelerator accelerators[] = {
      {Cmd::kFilePrint, QKeySequence(Qt::CTRL | Qt::Key_P)},
      {Cmd::kPagePrevKey, QKeySequence(Qt::Key_PageUp)},
      {Cmd::kPageNextKey, QKeySequence(Qt::Key_PageDown)},
      {Cmd::kOpenEditStateFile, QKeySequence(Qt::Key_ScrollLock)},
  };
  for (const Accelerator& accelerator : accelerators)
    m_actions[accelerator.id]->setShortcut(accelerator.keys);
  // Shortcuts work wherever the focus is in the window, whichever menus it shows.
  for (int id :
       {Cmd::kFileOpen, Cmd::kFilePrint, Cmd::kPagePrevKey, Cmd::kPageNextKey, Cmd::kOpenEditStateFile})
    addAction(m_actions[id]);
}

QAction* CMainFrame::Action(int id) const {
  return m_actions.value(id, nullptr);
}

QMenu* CMainFrame::NewMenu(const QString& title, const QString& name) {
  auto* menu = new QMenu(title, this);
  menu->setObjectName(name);
  connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
  return menu;
}

QMenu* CMainFrame::BuildFileMenu(bool forRun) {
  QMenu* menu = NewMenu(QStringLiteral("&Datei"),
                        forRun ? QStringLiteral("runMenuDatei") : QStringLiteral("menuDatei"));
  menu->addAction(m_actions[Cmd::kFileOpen]);
  if (forRun) {
    menu->addAction(m_actions[Cmd::kFileClose]);
    menu->addSeparator();
    for (int id : {Cmd::kDiagramPrint, Cmd::kDiagramPreview, Cmd::kReportPrint, Cmd::kReportPreview})
      menu->addAction(m_actions[id]);
  }
  menu->addAction(m_actions[Cmd::kFilePrintSetup]);
  if (forRun) {
    menu->addSeparator();
    menu->addAction(m_actions[Cmd::kExportData]);
  }
  menu->addSeparator();
  menu->addAction(m_actions[Cmd::kNewRunDefaults]);
  menu->addSeparator();
  menu->addAction(m_actions[Cmd::kFileMruFirst]);
  menu->addSeparator();
  menu->addAction(m_actions[Cmd::kAppExit]);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRecentFiles(menu); });
  return menu;
}

QMenu* CMainFrame::BuildViewMenu(bool forRun) {
  QMenu* menu = NewMenu(QStringLiteral("&Ansicht"),
                        forRun ? QStringLiteral("runMenuAnsicht") : QStringLiteral("menuAnsicht"));
  menu->addAction(m_actions[Cmd::kViewToolbar]);
  menu->addAction(m_actions[Cmd::kViewStatusBar]);
  if (forRun) {
    menu->addSeparator();
    for (int id : kScaleIds) menu->addAction(m_actions[id]);
    menu->addSeparator();
    menu->addAction(m_actions[Cmd::kResetWindowLayout]);
  }
  return menu;
}

QMenu* CMainFrame::BuildEditMenu() {
  QMenu* menu = NewMenu(QStringLiteral("&Bearbeiten"), QStringLiteral("runMenuBearbeiten"));
  for (int id : {Cmd::kUeberschriften, Cmd::kEditHeadFootTexts, Cmd::kEditHeaderData})
    menu->addAction(m_actions[id]);
  menu->addSeparator();
  for (int id : {Cmd::kInsertFreeText, Cmd::kEditFreeTexts, Cmd::kInsertRangeText, Cmd::kEditRangeTexts,
                 Cmd::kEditComments})
    menu->addAction(m_actions[id]);
  menu->addSeparator();
  QMenu* surfaces = menu->addMenu(QStringLiteral("Fahrbahnoberfl\u00e4che"));
  surfaces->setObjectName(QStringLiteral("runMenuFahrbahnoberflaeche"));
  connect(surfaces, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
  bool first = true;
  for (const QList<int>& group : SurfaceMenuGroups()) {
    if (!first) surfaces->addSeparator();
    first = false;
    for (int index : group) surfaces->addAction(m_actions[Cmd::kSurfaceFirst + index]);
  }
  for (int id : {Cmd::kDisplayedStations, Cmd::kCorrection, Cmd::kVergleichsfahrten})
    menu->addAction(m_actions[id]);
  menu->addSeparator();
  menu->addAction(m_actions[Cmd::kRunSettings]);
  menu->addAction(m_actions[Cmd::kResetEditState]);
  return menu;
}

// The recognition's message sends the user here for the sections.
QMenu* CMainFrame::BuildEvaluationMenu() {
  QMenu* menu = NewMenu(QStringLiteral("\u00dc&berschreitungen"), QStringLiteral("runMenuUeberschreitungen"));
  for (int id : {Cmd::kEditSections, Cmd::kRecognition, Cmd::kShowEvaluation}) menu->addAction(m_actions[id]);
  return menu;
}

QMenu* CMainFrame::BuildWindowMenu() {
  QMenu* menu = NewMenu(QStringLiteral("&Fenster"), QStringLiteral("runMenuFenster"));
  for (int id : {Cmd::kWindowNew, Cmd::kWindowCascade, Cmd::kWindowTile}) menu->addAction(m_actions[id]);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowList(menu); });
  return menu;
}

QMenu* CMainFrame::BuildHelpMenu() {
  QMenu* menu = NewMenu(QStringLiteral("&?"), QStringLiteral("menuHilfe"));
  menu->addAction(m_actions[Cmd::kAppAbout]);
  return menu;
}

void CMainFrame::CreateMenus() {
  QMenu* help = BuildHelpMenu();
  m_frameMenus = {BuildFileMenu(false), BuildViewMenu(false), help};
  m_runMenus = {BuildFileMenu(true), BuildEditMenu(),   BuildEvaluationMenu(),
                BuildViewMenu(true), BuildWindowMenu(), help};
  m_showsRunMenus = true;  // so that the first call builds the bar
  ShowMenusFor(false);
}

void CMainFrame::ShowMenusFor(bool runOpen) {
  if (runOpen == m_showsRunMenus) return;
  m_showsRunMenus = runOpen;
  menuBar()->clear();
  for (QMenu* menu : runOpen ? m_runMenus : m_frameMenus) menuBar()->addMenu(menu);
}

QList<QMenu*> CMainFrame::CurrentMenus() const {
  return m_showsRunMenus ? m_runMenus : m_frameMenus;
}

void CMainFrame::CreateToolBar() {
  m_toolbar = new QToolBar(QStringLiteral("Symbolleiste"), this);
  m_toolbar->setObjectName(QStringLiteral("toolbar128"));
  m_toolbar->setIconSize(QSize(16, 16));
  m_toolbar->setMovable(true);
  m_toolbar->setFloatable(true);
  m_toolbar->setAllowedAreas(Qt::AllToolBarAreas);
  for (int id : ToolbarLayout()) {
    if (id == 0)
      m_toolbar->addSeparator();
    else
      m_toolbar->addAction(m_actions[id]);
  }
  addToolBar(Qt::TopToolBarArea, m_toolbar);
}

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
  statusBar()->addWidget(m_stationMarks, 1);
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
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

bool CMainFrame::IsFrameCommand(int id) const {
  switch (id) {
    case Cmd::kFileOpen:
    case Cmd::kFileClose:
    case Cmd::kFilePrintSetup:
    case Cmd::kWindowNew:
    case Cmd::kWindowCascade:
    case Cmd::kWindowTile:
    case Cmd::kAppAbout:
    case Cmd::kAppExit:
    case Cmd::kViewToolbar:
    case Cmd::kViewStatusBar:
    case Cmd::kToggleFileViewer:
    case Cmd::kNewRunDefaults:
    case Cmd::kRedockBars:
    case Cmd::kUeberschriften:
      return true;
    default:
      return id >= Cmd::kFileMruFirst && id <= Cmd::kFileMruLast;
  }
}

CommandTarget::State CMainFrame::FrameCommandState(int id) const {
  CommandTarget::State state;
  const bool runActive = m_documents->ActiveFrame() != nullptr;
  switch (id) {
    case Cmd::kFileClose:
    case Cmd::kWindowNew:
    case Cmd::kWindowCascade:
    case Cmd::kWindowTile:
    case Cmd::kUeberschriften:
      state.enabled = runActive;
      break;
    case Cmd::kViewToolbar:
      state.checked = !m_toolbar->isHidden();
      break;
    case Cmd::kViewStatusBar:
      state.checked = !statusBar()->isHidden();
      break;
    case Cmd::kToggleFileViewer:
      state.checked = m_viewerVisible;
      break;
    case Cmd::kFileMruFirst:
      state.enabled = !m_recentFiles.Entries().isEmpty();
      break;
    default:
      break;
  }
  return state;
}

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
  return frame ? dynamic_cast<FileViewerSource*>(frame->View()) : nullptr;
}

void CMainFrame::UpdateCommandUi() {
  if (m_updatingUi) return;
  m_updatingUi = true;
  CommandTarget* target = ActiveTarget();
  for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
    const int id = it.key();
    CommandTarget::State state;
    if (IsFrameCommand(id)) {
      state = FrameCommandState(id);
    } else if (!target || !target->UpdateCommand(id, state)) {
      // No handler: disabled, as an item of a run window without a run window.
      state = {false, false};
    }
    it.value()->setEnabled(state.enabled);
    if (it.value()->isCheckable()) it.value()->setChecked(state.checked);
  }
  m_updatingUi = false;
}

void CMainFrame::OnCommand(int id) {
  if (IsFrameCommand(id)) {
    if (FrameCommandState(id).enabled) RunFrameCommand(id);
  } else if (CommandTarget* target = ActiveTarget()) {
    CommandTarget::State state;
    if (target->UpdateCommand(id, state) && state.enabled) target->OnCommand(id);
  }
  UpdateCommandUi();
}

void CMainFrame::PostCommand(int id) {
  QTimer::singleShot(0, this, [this, id] { OnCommand(id); });
}

void CMainFrame::RunFrameCommand(int id) {
  if (id >= Cmd::kFileMruFirst && id <= Cmd::kFileMruLast) {
    OpenRecentFile(id - Cmd::kFileMruFirst);
    return;
  }
  switch (id) {
    case Cmd::kFileOpen:
      m_app.OnFileOpen(*this);
      break;
    case Cmd::kFileClose:
      if (CRilvanDoc* doc = m_documents->ActiveDocument()) m_documents->CloseDocument(*doc);
      break;
    case Cmd::kFilePrintSetup: {
      CDruckereinrichtungDlg dialog(m_app.Printer(), this);
      dialog.exec();
      break;
    }
    case Cmd::kWindowNew:
      if (CRilvanDoc* doc = m_documents->ActiveDocument()) m_documents->NewWindow(*doc);
      break;
    case Cmd::kWindowCascade:
      m_documents->Cascade();
      break;
    case Cmd::kWindowTile:
      m_mdi->tileSubWindows();
      break;
    case Cmd::kAppAbout:
      m_app.OnAppAbout(this);
      break;
    case Cmd::kAppExit:
      close();
      break;
    case Cmd::kViewToolbar:
      m_toolbar->setVisible(m_toolbar->isHidden());
      break;
    case Cmd::kViewStatusBar:
      statusBar()->setVisible(statusBar()->isHidden());
      break;
    case Cmd::kToggleFileViewer:
      OnToggleFileViewer();
      break;
    case Cmd::kNewRunDefaults:
      OnNewRunDefaults();
      break;
    case Cmd::kRedockBars:
      RedockBars();
      break;
    case Cmd::kUeberschriften:
      if (CRilvanDoc* doc = m_documents->ActiveDocument()) doc->OnUeberschriftenBearbeiten();
      break;
    default:
      break;
  }
}

CRilvanDoc* CMainFrame::OpenDocumentFile(const QString& path) {
  CRilvanDoc* doc = m_documents->OpenDocumentFile(path);
  if (doc) {
    m_recentFiles.Add(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    m_recentFiles.WriteList(m_app.Services().profile);
  }
  return doc;
}

void CMainFrame::OpenRecentFile(int index) {
  const QString path = m_recentFiles.Entries().value(index);
  if (path.isEmpty() || OpenDocumentFile(path)) return;
  // A file that no longer opens leaves the list.
  m_recentFiles.Remove(static_cast<int>(m_recentFiles.Entries().indexOf(path)));
  m_recentFiles.WriteList(m_app.Services().profile);
}

void CMainFrame::FillRecentFiles(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (action->property(kRecentEntry).toBool()) {
      menu->removeAction(action);
      action->deleteLater();
    }
  }
  QAction* placeholder = m_actions[Cmd::kFileMruFirst];
  const QStringList& entries = m_recentFiles.Entries();
  placeholder->setVisible(entries.isEmpty());
  for (int i = 0; i < entries.size(); ++i) {
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
    auto* action = new QAction(number + u' ' + QDir::toNativeSeparators(entries[i]), menu);
    action->setProperty(kRecentEntry, true);
    action->setProperty(kCommandId, Cmd::kFileMruFirst + i);
    connect(action, &QAction::triggered, this, [this, i] { OnCommand(Cmd::kFileMruFirst + i); });
    menu->insertAction(placeholder, action);
  }
}

void CMainFrame::FillWindowList(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (action->property(kWindowEntry).toBool()) {
      menu->removeAction(action);
      action->deleteLater();
    }
  }
  const QList<CChildFrame*> frames = m_documents->AllFrames();
  if (frames.isEmpty()) return;
  QAction* separator = menu->addSeparator();
  separator->setProperty(kWindowEntry, true);
  CChildFrame* active = m_documents->ActiveFrame();
  for (int i = 0; i < frames.size(); ++i) {
    CChildFrame* frame = frames[i];
    auto* action = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(frame->windowTitle()));
    action->setProperty(kWindowEntry, true);
    action->setCheckable(true);
    action->setChecked(frame == active);
    connect(action, &QAction::triggered, this, [this, frame] { m_mdi->setActiveSubWindow(frame); });
  }
}

// ---- frame behaviour

void CMainFrame::ShowStationMarks(const QString& newest, const QString& previous) {
  m_stationMarks->setText(StationMarksText(newest, previous));
  m_stationMarks->repaint();
}

QString CMainFrame::StationMarks() const {
  return m_stationMarks->text();
}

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
    m_viewer->setWindowTitle(caption);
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
  return source && source->IsPrinting();
}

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
  if (dialog.exec() != QDialog::Accepted) return;
  services.settings = dialog.Record();
  if (!services.settings.SaveToRegistry(services.profile))
    ShowFileError(services.messages, kFehlerProfil, services.profile.Location(),
                  services.profile.LastSystemError());
  if (CChildFrame* frame = m_documents->ActiveFrame()) frame->View()->update();
}

void CMainFrame::RedockBars() {
  m_toolbar->show();
  addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void CMainFrame::BringToFront() {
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
    setWindowTitle(CFooApp::Title() + QStringLiteral(" - ") + frame->BaseTitle());
  else
    setWindowTitle(CFooApp::Title());
}

void CMainFrame::OnActiveWindowChanged() {
  UpdateFrameTitle();
  UpdateFileViewer();
  if (CChildFrame* frame = m_documents->ActiveFrame()) {
    const CRilvanDoc& doc = frame->Document();
    ShowStationMarks(doc.m_klicks.Get(0), doc.m_klicks.Get(1));
  } else if (m_documents->AllFrames().isEmpty()) {
    m_stationMarks->clear();
  }
  UpdateCommandUi();
}

void CMainFrame::OnFramesChanged() {
  for (CChildFrame* frame : m_documents->AllFrames()) {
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
  if (isMinimized()) {
    m_viewer->hide();
    m_wasMinimized = true;
    return;
  }
  if (m_wasMinimized && m_viewerVisible) m_viewer->show();
  m_wasMinimized = false;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  SaveWorkspace();
  m_mdi->closeAllSubWindows();
  if (!m_documents->AllFrames().isEmpty()) {
    event->ignore();
    return;
  }
  m_viewer->hide();
  event->accept();
}

QMenu* CMainFrame::createPopupMenu() {
  QMenu* menu = QMainWindow::createPopupMenu();
  if (!menu) menu = new QMenu(this);
  menu->addSeparator();
  menu->addAction(m_actions[Cmd::kRedockBars]);
  return menu;
}

void CMainFrame::RestoreWorkspace() {
  const ProfileStore& profile = m_app.Services().profile;
  const QByteArray geometry = QByteArray::fromBase64(
      profile.GetString(kWorkspace, QStringLiteral("MainFrame"), QString()).toLatin1());
  const QByteArray state =
      QByteArray::fromBase64(profile.GetString(kWorkspace, QStringLiteral("Toolbars"), QString()).toLatin1());
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  if (!state.isEmpty()) restoreState(state);
}

void CMainFrame::SaveWorkspace() {
  ProfileStore& profile = m_app.Services().profile;
  profile.WriteString(kWorkspace, QStringLiteral("MainFrame"),
                      QString::fromLatin1(saveGeometry().toBase64()));
  profile.WriteString(kWorkspace, QStringLiteral("Toolbars"), QString::fromLatin1(saveState().toBase64()));
  profile.Flush();
}
