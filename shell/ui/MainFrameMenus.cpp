// The main frame's actions, its menus for either state and its toolbar.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/Commands.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ToolbarIcons.h"

namespace {

// Names of dynamic properties: kCommandId tags each action with its command id, while kRecentEntry
// and kWindowEntry mark the entries that FillRecentFiles and FillWindowList add on each showing,
// so that the next showing can find and remove them.
const char* const kCommandId = "commandId";
const char* const kRecentEntry = "recentEntry";
const char* const kWindowEntry = "windowEntry";

// The scale commands in menu order; CreateActions puts them in one group and BuildViewMenu lists
// them in this order.
constexpr int kScaleIds[] = {Cmd::kScale100,  Cmd::kScale200,  Cmd::kScale400,
                             Cmd::kScale1000, Cmd::kScale2000, Cmd::kScale5000};

// Commands that only accelerators send: they live on the window, in no menu.
struct Accelerator {
  int id;
  QKeySequence keys;
};

// An entry of the recent-file or window list: its number, then the name. A name's own "&" is
// doubled so that it shows as itself; only 1 to 9 get their number as the access key, as the
// tenth's would share the first's 1.
QString NumberedEntry(int index, const QString& name) {
  // Example: index 0 and name "A&B" give "&1 A&&B", shown as "1 A&B" with access key 1; index 9
  // gives "10 A&&B" with no access key.
  const int number = index + 1;
  QString escaped = name;
  escaped.replace(u'&', QStringLiteral("&&"));
  return (number <= 9 ? QStringLiteral("&%1 ") : QStringLiteral("%1 ")).arg(number) + escaped;
}

}  // namespace

// Builds the action of one command id and files it in m_actions under that id. An id without a
// CommandInfo gets only its object name, id property and icon. The text falls back to the tooltip
// when the table gives none. A click goes through OnCommand, the same path as any other way of
// sending the id.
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
  // The drawn icons show on the toolbar only; menu items stay text only.
  action->setIconVisibleInMenu(false);
  connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  m_actions.insert(id, action);
  return action;
}

void CMainFrame::CreateActions() {
  // Every id of the command table gets its action first; each id used below must be among them, as
  // m_actions[id] on an absent id yields a null action.
  for (const CommandInfo& info : CommandTable()) AddAction(info.id);
  for (int id : {Cmd::kToggleFileViewer, Cmd::kViewToolbar, Cmd::kViewStatusBar, Cmd::kToggleGrid})
    m_actions[id]->setCheckable(true);

  auto* surfaces = new QActionGroup(this);
  // At most one surface is checked at a time, and having none checked is allowed too; the scales
  // below follow the same rule.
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
  // Accelerator-only commands with their keys; Ctrl+O goes directly onto the open action, which
  // also sits in the file menu.
  const Accelerator accelerators[] = {
      {Cmd::kFilePrint, QKeySequence(Qt::CTRL | Qt::Key_P)},
      {Cmd::kPagePrevKey, QKeySequence(Qt::Key_PageUp)},
      {Cmd::kPageNextKey, QKeySequence(Qt::Key_PageDown)},
  };
  for (const Accelerator& accelerator : accelerators)
    m_actions[accelerator.id]->setShortcut(accelerator.keys);
  // Shortcuts work wherever the focus is in the window, whichever menus it shows.
  for (int id : {Cmd::kFileOpen, Cmd::kFilePrint, Cmd::kPagePrevKey, Cmd::kPageNextKey})
    addAction(m_actions[id]);
}

QAction* CMainFrame::Action(int id) const {
  // value() gives null for an unknown id without adding it to the map, as operator[] would.
  return m_actions.value(id, nullptr);
}

QMenu* CMainFrame::NewMenu(const QString& title, const QString& name) {
  auto* menu = new QMenu(title, this);
  menu->setObjectName(name);
  // Every menu refreshes the enabled and checked state of all actions just before it opens.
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
  // The first recent-file id serves as a placeholder: FillRecentFiles inserts the numbered entries
  // before it and shows it only while the list is empty.
  menu->addAction(m_actions[Cmd::kFileMruFirst]);
  menu->addSeparator();
  menu->addAction(m_actions[Cmd::kAppExit]);
  // Connected after NewMenu's refresh, so on showing the command states are updated first and the
  // recent entries are rebuilt second.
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
  // The submenu gets its own refresh, since it opens separately from its parent menu.
  QMenu* surfaces = menu->addMenu(QStringLiteral("Fahrbahnoberfläche"));
  surfaces->setObjectName(QStringLiteral("runMenuFahrbahnoberflaeche"));
  connect(surfaces, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
  bool first = true;
  // Each group holds indices counted from kSurfaceFirst; separators go between groups, none before
  // the first.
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

// The recognition's message sends the user here for the sections. "Bearbeiten" has B; Ü is a key
// of its own on a German keyboard.
QMenu* CMainFrame::BuildEvaluationMenu() {
  QMenu* menu = NewMenu(QStringLiteral("&Überschreitungen"), QStringLiteral("runMenuUeberschreitungen"));
  for (int id : {Cmd::kEditSections, Cmd::kRecognition, Cmd::kShowEvaluation}) menu->addAction(m_actions[id]);
  return menu;
}

QMenu* CMainFrame::BuildWindowMenu() {
  QMenu* menu = NewMenu(QStringLiteral("&Fenster"), QStringLiteral("runMenuFenster"));
  for (int id : {Cmd::kWindowNew, Cmd::kWindowCascade, Cmd::kWindowTile}) menu->addAction(m_actions[id]);
  // The window list is rebuilt on every showing, after the three fixed window commands.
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
  // The help menu is one object shared by both lists; the menus are children of the frame, so
  // clearing the bar only removes them from it.
  m_frameMenus = {BuildFileMenu(false), BuildViewMenu(false), help};
  m_runMenus = {BuildFileMenu(true), BuildEditMenu(),   BuildEvaluationMenu(),
                BuildViewMenu(true), BuildWindowMenu(), help};
  // Starting from true makes ShowMenusFor(false) pass its early return.
  m_showsRunMenus = true;  // so that the first call builds the bar
  ShowMenusFor(false);
}

void CMainFrame::ShowMenusFor(bool runOpen) {
  // Returns early when the bar already shows the wanted set, so repeated calls leave the bar
  // alone.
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
  // QMainWindow's saved state finds the toolbar by this object name.
  m_toolbar->setObjectName(QStringLiteral("toolbar128"));
  m_toolbar->setIconSize(QSize(16, 16));
  m_toolbar->setMovable(true);
  m_toolbar->setFloatable(true);
  m_toolbar->setAllowedAreas(Qt::AllToolBarAreas);
  for (int id : ToolbarLayout()) {
    // In ToolbarLayout, id 0 stands for a separator.
    if (id == 0)
      m_toolbar->addSeparator();
    else
      m_toolbar->addAction(m_actions[id]);
  }
  addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void CMainFrame::FillRecentFiles(QMenu* menu) {
  // Removes the previous showing's entries, found by their mark; deleteLater hands their
  // destruction to the event loop.
  for (QAction* action : menu->actions()) {
    if (action->property(kRecentEntry).toBool()) {
      menu->removeAction(action);
      action->deleteLater();
    }
  }
  QAction* placeholder = m_actions[Cmd::kFileMruFirst];
  const QStringList& entries = m_recentFiles.Entries();
  placeholder->setVisible(entries.isEmpty());
  // Example: two entries get ids kFileMruFirst and kFileMruFirst + 1 and texts "&1 …" and "&2 …",
  // inserted in order before the hidden placeholder.
  for (int i = 0; i < entries.size(); ++i) {
    auto* action = new QAction(NumberedEntry(i, QDir::toNativeSeparators(entries[i])), menu);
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
  // With no frames, the old entries are still removed, and no separator is added.
  const QList<CChildFrame*> frames = m_documents->AllFrames();
  if (frames.isEmpty()) return;
  // The separator is marked too, so the next showing removes it with the entries.
  QAction* separator = menu->addSeparator();
  separator->setProperty(kWindowEntry, true);
  CChildFrame* active = m_documents->ActiveFrame();
  for (int i = 0; i < frames.size(); ++i) {
    CChildFrame* frame = frames[i];
    auto* action = menu->addAction(NumberedEntry(i, frame->Caption()));
    action->setProperty(kWindowEntry, true);
    action->setCheckable(true);
    action->setChecked(frame == active);
    // Activates the captured frame directly; each showing builds new actions for the frames open
    // at that time.
    connect(action, &QAction::triggered, this, [this, frame] { m_mdi->setActiveSubWindow(frame); });
  }
}

QMenu* CMainFrame::createPopupMenu() {
  // Qt's menu can be null when there is nothing to list; a new menu then still offers the
  // redocking command.
  QMenu* menu = QMainWindow::createPopupMenu();
  if (!menu) menu = new QMenu(this);
  menu->addSeparator();
  menu->addAction(m_actions[Cmd::kRedockBars]);
  return menu;
}
