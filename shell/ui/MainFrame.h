#pragma once

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QString>
#include <memory>

#include "app/CommandTarget.h"
#include "app/FileViewerSource.h"
#include "app/RecentFileList.h"
#include "app/ui/FrameHost.h"
#include "shell/ui/DocumentManager.h"

class CChildFrame;
class CFooApp;
class CNMDateiDlg;
class CRilvanDoc;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// The program's main window: the MDI area with the run windows, menu bar, toolbar and
// status bar, and the raw-file viewer beside it. Commands of the menus, the toolbar and
// the accelerators go to the frame, the application or the active run window's view.
class CMainFrame : public QMainWindow, public FrameHost {
  Q_OBJECT

 public:
  CMainFrame(CFooApp& app, DocumentManager::Factories factories, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The main frame a widget lives in; null outside one.
  static CMainFrame* Of(QWidget* widget);

  DocumentManager& Documents() { return *m_documents; }
  // Opens a run file once (see DocumentManager) and lists it under the recent files.
  CRilvanDoc* OpenDocumentFile(const QString& path);
  const CRecentFileList& RecentFiles() const { return m_recentFiles; }

  // The action of a command id; null for an id the frame does not offer.
  QAction* Action(int id) const;
  // Runs a command as a click on its menu item does; a disabled one does nothing.
  void OnCommand(int id);
  // Runs the command once the current event is done (a view closing its own window).
  void PostCommand(int id) override;
  // Enables and checks every action from its handler's state.
  void UpdateCommandUi();
  // The top-level menus of the menu bar now: the run menus while a run window is open.
  QList<QMenu*> CurrentMenus() const;
  bool ShowsRunMenus() const { return m_showsRunMenus; }

  // Status pane 1: the two newest clicked stations of the active run (dm texts).
  void ShowStationMarks(const QString& newest, const QString& previous) override;
  QString StationMarks() const;
  // Status pane 0: the prompt of the menu item or toolbar button under the mouse.
  QString Prompt() const;

  // The viewer shows the run file of the active run window, as its view fills it, or "keine
  // Datei geladen". A view that is printing leaves the viewer as it is.
  void UpdateFileViewer();
  // Whether the active run window's view is printing.
  bool IsPrinting() const;
  CNMDateiDlg& FileViewer() { return *m_viewer; }
  bool IsFileViewerOn() const { return m_viewerVisible; }

  void OnToggleFileViewer();
  void OnNewRunDefaults();
  void RedockBars();
  // A second start of the program asked this one to come to the front.
  void BringToFront();

  QMdiArea& MdiArea() { return *m_mdi; }
  QToolBar& ToolBar() { return *m_toolbar; }

  // Window position and toolbar layout, kept in the profile between sessions.
  void RestoreWorkspace();
  void SaveWorkspace();
  // Brings the profile to the disk. A profile that cannot be written is told with its cause, once
  // until it is written again, so that one opened file after another does not repeat it.
  bool FlushProfile();

  // The bars' context menu, with the redocking command in place of the system menu's item.
  QMenu* createPopupMenu() override;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Scroll Lock: Qt's shortcuts never take the lock keys, so the frame takes it here, where
  // every key that the run window leaves arrives.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  QAction* AddAction(int id, bool checkable = false);
  void CreateMenus();
  QMenu* NewMenu(const QString& title, const QString& name);
  QMenu* BuildFileMenu(bool forRun);
  QMenu* BuildViewMenu(bool forRun);
  QMenu* BuildEditMenu();
  QMenu* BuildEvaluationMenu();
  QMenu* BuildWindowMenu();
  QMenu* BuildHelpMenu();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateFileViewer();

  void ShowMenusFor(bool runOpen);
  void FillRecentFiles(QMenu* menu);
  void FillWindowList(QMenu* menu);
  void OnActiveWindowChanged();
  // "Rilvan - <document title>" while a run window is active and not maximised; a
  // maximised one shows its title in the caption by itself.
  void UpdateFrameTitle();
  void OnFramesChanged();
  void OpenRecentFile(int index);
  void TellProfileNotWritten();
  // The frame's command table (shell/ui/MainFrame.cpp); null for a command of the view.
  using Handler = void (CMainFrame::*)(int id);
  using Rule = bool (CMainFrame::*)() const;
  using FrameCommand = CommandRow<Handler, Rule>;
  static const FrameCommand* FindFrameCommand(int id);
  CommandTarget::State StateOf(const FrameCommand& command) const;
  // A handler of the table for a command that needs no id.
  template <void (CMainFrame::*Action)()>
  void Run(int) {
    (this->*Action)();
  }

  // Enable and check rules.
  bool HasRunWindow() const;
  bool HasRecentFiles() const;
  bool IsToolbarShown() const;
  bool IsStatusBarShown() const;

  // Handlers of the frame's commands.
  void OnFileOpen();
  void OnFileClose();
  void OnFilePrintSetup();
  void OnRecentFile(int id);
  void OnWindowNew();
  void OnWindowCascade();
  void OnWindowTile();
  void OnAppAbout();
  void OnAppExit();
  void OnViewToolbar();
  void OnViewStatusBar();
  void OnUeberschriften();
  CommandTarget* ActiveTarget() const;
  FileViewerSource* ActiveFileViewerSource() const;

  CFooApp& m_app;
  CNMDateiDlg* m_viewer = nullptr;
  QMdiArea* m_mdi = nullptr;
  QToolBar* m_toolbar = nullptr;
  QLabel* m_prompts = nullptr;
  QLabel* m_stationMarks = nullptr;
  bool m_viewerVisible = false;
  bool m_wasMinimized = false;
  bool m_updatingUi = false;
  bool m_showsRunMenus = false;
  bool m_profileFailureTold = false;
  // When Scroll Lock was last let go; 0 for never, or for events that carry no time.
  quint64 m_scrollLockReleasedAt = 0;
  QMap<int, QAction*> m_actions;
  QList<QMenu*> m_frameMenus;
  QList<QMenu*> m_runMenus;
  QList<QAction*> m_recentActions;
  std::unique_ptr<DocumentManager> m_documents;
  CRecentFileList m_recentFiles;
};
