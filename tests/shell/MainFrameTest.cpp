/*
 * Tests CMainFrame with GoogleTest and Qt widgets. The areas covered are menu and toolbar
 * contents, command enabling and routing to the active view, the raw-file viewer CNMDateiDlg,
 * status bar panes, captions, recent files and profile writes. Each MainFrameTest copies a fixture
 * run into a temporary folder and builds a fresh CFooApp, StandInLog and CMainFrame. The frame
 * gets its views and UIs from StandInFactories(log), so the log records what they were asked and
 * when they went. Modal dialogs are answered by callbacks queued before the command that opens
 * them, because the command blocks in the dialog's own event loop. A few tests drive CNMDateiDlg
 * alone, with lines built on demand.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <numeric>
#include <vector>

#include "DocumentTestAccess.h"
#include "RawLines.h"
#include "RunWindowStandIns.h"
#include "TestSupport.h"
#include "app/Commands.h"
#include "app/Conversions.h"
#include "app/ui/NMDateiDlg.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/FooApp.h"
#include "shell/ui/MainFrame.h"

namespace {

// An entry of a menu as the test expects it: id and text; 0 and "-" for a separator.
struct Item {
  // The command id read from the action's "commandId" property, 0 for a separator and -1 for an
  // entry that opens a submenu, so one list can describe a whole menu.
  int id;
  QString text;
};

// Walks the menu's actions in order and checks separators first, then submenus, then visible plain
// actions. Hidden plain actions are dropped, so the expected lists name only what the user sees.
QList<Item> ItemsOf(const QMenu* menu) {
  QList<Item> items;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator())
      items.append({0, "-"});
    else if (action->menu())
      items.append({-1, action->text()});
    else if (action->isVisible())
      items.append({action->property("commandId").toInt(), action->text()});
  }
  return items;
}

// The size is compared with ASSERT first, so the loop below never indexes past either list; on a
// mismatch only this helper returns and the test goes on. Each message names the menu and the
// entry's index, so a failure points at one item.
void ExpectItems(const QMenu* menu, const QList<Item>& expected) {
  ASSERT_NE(menu, nullptr);
  const QList<Item> items = ItemsOf(menu);
  ASSERT_EQ(items.size(), expected.size()) << menu->title().toStdString();
  for (int i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].id, expected[i].id) << menu->title().toStdString() << " #" << i;
    EXPECT_EQ(items[i].text, expected[i].text) << menu->title().toStdString() << " #" << i;
  }
}

// Menu titles in menu-bar order, with the access-key ampersands kept, for comparing against the
// literal titles.
QStringList Titles(const QList<QMenu*>& menus) {
  QStringList titles;
  for (const QMenu* menu : menus) titles.append(menu->title());
  return titles;
}

// Runs the action on the next modal dialog once it shows.
void OnNextDialog(std::function<void(QDialog&)> action) {
  // A zero-delay timer fires only once control is back in an event loop, which is the modal
  // dialog's own exec loop, so by then the dialog is the active modal widget. Call this before the
  // command that opens the dialog; nested calls queue handlers for a dialog opened from within the
  // first one.
  QTimer::singleShot(0, [action] {
    // If no QDialog is modal at that moment, the ASSERT ends the lambda and the action is not run.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    action(*dialog);
  });
}

// Members are declared so that frame comes last: it is destroyed first, while the app and log it
// was built with still exist.
class MainFrameTest : public ::testing::Test {
 protected:
  // Steps run in order: the temporary folder must exist before the fixture is copied into it, and
  // the recent list is overwritten before the frame is built, so the frame starts from that list
  // and not from what an earlier test left.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    runPath = dir.filePath("B27.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_FIXTURES "/strasse_startkm.txt"), runPath));
    // The profile outlives a test when the tests run in one process.
    CRecentFileList().WriteList(app.Services().profile);
    frame = std::make_unique<CMainFrame>(app, StandInFactories(log));
  }

  // The static_cast relies on the frame having been built with StandInFactories; call this only
  // while a run window is open and active.
  StandInView& ActiveView() { return *static_cast<StandInView*>(frame->Documents().ActiveFrame()->View()); }
  // Reports the missing id as a failure but goes on, so one unknown id does not stop the other
  // checks of a test.
  QAction& Act(int id) {
    QAction* action = frame->Action(id);
    EXPECT_NE(action, nullptr) << id;
    return *action;
  }

  QTemporaryDir dir;
  QString runPath;
  CFooApp app;
  StandInLog log;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace

// With no run open, the frame shows its short menu bar: file, view and help.
TEST_F(MainFrameTest, MenusWithoutARun) {
  ASSERT_FALSE(frame->ShowsRunMenus());
  const QList<QMenu*> menus = frame->CurrentMenus();
  EXPECT_EQ(Titles(menus), QStringList({"&Datei", "&Ansicht", "&?"}));
  ExpectItems(menus[0], {{57601, "Ö&ffnen...\tStrg+O"},
                         {57606, "Drucker&einrichtung..."},
                         {0, "-"},
                         {32791, "Vorgaben für neue Fahrten"},
                         {0, "-"},
                         {57616, "Letzte Datei"},
                         {0, "-"},
                         {57665, "&Beenden"}});
  ExpectItems(menus[1], {{59392, "&Symbolleiste"}, {59393, "S&tatusleiste"}});
  ExpectItems(menus[2], {{57664, "Inf&o über Rilvan..."}});
  // The menu bar holds exactly these three actions, none hidden besides them.
  EXPECT_EQ(frame->menuBar()->actions().size(), 3);
}

// Each expected entry with id 0 stands for a separator; the others give the command id and the
// tooltip.
TEST_F(MainFrameTest, ToolbarButtonsInOrderWithTheirTooltips) {
  const QList<Item> expected = {
      {57601, "Öffnen"},
      {0, "-"},
      {32824, "Seitenansicht"},
      {32823, "Diagramm Drucken"},
      {32822, "Seitenansicht Auswertung"},
      {0, "-"},
      {32780, "Messungskommentare"},
      {32813, "Messungskopfdaten bearbeiten"},
      {0, "-"},
      {32807, "freien Text einfügen"},
      {32799, "freie Textboxen bearbeiten"},
      {0, "-"},
      {32808, "Berichstext einfügen"},
      {32809, "Bereichstexte bearbeiten"},
      {0, "-"},
      {32789, "Datei-Viewer ein-/ausblenden"},
      {0, "-"},
      {32787, "Zoom"},
      {0, "-"},
      {32785, "Seite zurück"},
      {32786, "Seite weiter"},
      {0, "-"},
      {32827, "2m-Raster ein-/ausblenden"},
      {0, "-"},
      {30001, "Diagrammansicht 2/3 Streifen"},
      {0, "-"},
      {32830, "Bereich bestimmen, der aus der Auswertung rausgenommen werden soll"},
  };
  // Separators count as actions here, so the sizes match only if they sit at the right places.
  const QList<QAction*> actions = frame->ToolBar().actions();
  ASSERT_EQ(actions.size(), expected.size());
  for (int i = 0; i < actions.size(); ++i) {
    // For a separator only its kind is checked, since it has no id, tooltip or icon.
    if (expected[i].id == 0) {
      EXPECT_TRUE(actions[i]->isSeparator()) << i;
      continue;
    }
    EXPECT_EQ(actions[i]->property("commandId").toInt(), expected[i].id) << i;
    EXPECT_EQ(actions[i]->toolTip(), expected[i].text) << i;
    // Every button, not just some, must carry an icon, or it would show as empty text.
    EXPECT_FALSE(actions[i]->icon().isNull()) << i;
  }
  // Prompts of the status bar where they differ from the tooltip.
  EXPECT_EQ(Act(Cmd::kPagePrev).statusTip(), "Eine Seite zurück");
  EXPECT_EQ(Act(Cmd::kPageNext).statusTip(), "Eine Seite weiter");
  EXPECT_EQ(Act(Cmd::kZoom).statusTip(), "Zoomstufe weiter schalten");
  EXPECT_EQ(Act(Cmd::kToggleStrips).statusTip(), "Diagrammansicht mit 2 oder 3 Streifen umschalten");
}

// Shortcuts must be set on the actions themselves and not only shown in menu texts.
TEST_F(MainFrameTest, AcceleratorsAndNoNewDocumentCommand) {
  const std::pair<int, QKeySequence> keys[] = {
      {Cmd::kFileOpen, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {Cmd::kFilePrint, QKeySequence(Qt::CTRL | Qt::Key_P)},
      {Cmd::kPagePrevKey, QKeySequence(Qt::Key_PageUp)},
      {Cmd::kPageNextKey, QKeySequence(Qt::Key_PageDown)},
  };
  // Qt only fires an action's shortcut while the action belongs to a widget of the active window,
  // so each one must also sit on the frame itself and not only in a menu that is closed.
  for (const auto& [id, sequence] : keys) {
    EXPECT_EQ(Act(id).shortcut(), sequence) << id;
    EXPECT_TRUE(frame->actions().contains(&Act(id))) << id;
  }
  // The print menu item shows Ctrl+P, which prints in the mode chosen last.
  EXPECT_TRUE(Act(Cmd::kDiagramPrint).shortcut().isEmpty());
  // A new empty run window could only fail when it closes: the program offers none.
  EXPECT_EQ(frame->Action(57600), nullptr);
  // Qt's shortcuts never take Scroll Lock: the frame takes the key itself (see the run window's keys).
  for (QAction* action : frame->findChildren<QAction*>()) {
    EXPECT_NE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N)) << action->objectName().toStdString();
    EXPECT_NE(action->shortcut(), QKeySequence(Qt::Key_ScrollLock)) << action->objectName().toStdString();
  }
}

TEST_F(MainFrameTest, RunWindowCommandsNeedAViewThatHandlesThem) {
  // With no document open, no view answers, so commands that need one are disabled while
  // frame-level commands stay enabled.
  frame->UpdateCommandUi();
  for (int id : {Cmd::kZoom, Cmd::kDiagramPrint, Cmd::kInsertFreeText, Cmd::kToggleGrid, Cmd::kFilePrint})
    EXPECT_FALSE(Act(id).isEnabled()) << id;
  for (int id : {Cmd::kFileOpen, Cmd::kToggleFileViewer, Cmd::kNewRunDefaults, Cmd::kAppAbout})
    EXPECT_TRUE(Act(id).isEnabled()) << id;

  // Opening the run makes its window active, and with it the StandInView that ActiveView returns.
  ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
  StandInView& view = ActiveView();
  // Each entry is the view's answer to the command-UI query as {enabled, checked}: zoom enabled
  // but unchecked, the grid enabled and checked, free text disabled.
  view.handled[Cmd::kZoom] = {true, false};
  view.handled[Cmd::kToggleGrid] = {true, true};
  view.handled[Cmd::kInsertFreeText] = {false, false};
  frame->UpdateCommandUi();
  EXPECT_TRUE(Act(Cmd::kZoom).isEnabled());
  EXPECT_TRUE(Act(Cmd::kToggleGrid).isChecked());
  EXPECT_FALSE(Act(Cmd::kInsertFreeText).isEnabled());
  // Commands whose handlers are not there yet stay disabled.
  for (int id : {Cmd::kDiagramPrint, Cmd::kRecognition, Cmd::kExportData, Cmd::kSurfaceFirst + 3})
    EXPECT_FALSE(Act(id).isEnabled()) << id;

  // Only the zoom reaches the view: OnCommand does not run a command that the view reports as
  // disabled or does not handle, even when called directly.
  Act(Cmd::kZoom).trigger();
  frame->OnCommand(Cmd::kInsertFreeText);
  frame->OnCommand(Cmd::kRecognition);
  EXPECT_EQ(log.commandsRun, QList<int>({Cmd::kZoom}));

  // The view's radio marks: the road surface of the run.
  view.handled[Cmd::kSurfaceFirst + 5] = {true, true};
  view.handled[Cmd::kSurfaceFirst + 6] = {true, false};
  // The checked state of the surface entries comes from the view's answer, one entry checked and
  // its neighbour not.
  frame->UpdateCommandUi();
  EXPECT_TRUE(Act(Cmd::kSurfaceFirst + 5).isChecked());
  EXPECT_FALSE(Act(Cmd::kSurfaceFirst + 6).isChecked());
  // Triggering a checkable action would flip its check in Qt, but afterwards the frame sets it
  // from the view again. The view still answers +5 as checked, so +5 stays checked even though +6
  // was clicked.
  Act(Cmd::kSurfaceFirst + 6).trigger();
  EXPECT_EQ(log.commandsRun.last(), Cmd::kSurfaceFirst + 6);
  EXPECT_TRUE(Act(Cmd::kSurfaceFirst + 5).isChecked());  // the view decides, not the click
}

// No view handles the headings: the main frame edits them in the active document.
TEST_F(MainFrameTest, TheHeadingsGoToTheActiveDocumentWithoutTheView) {
  // Without a document the headings command has nowhere to go and is disabled.
  frame->UpdateCommandUi();
  EXPECT_FALSE(Act(Cmd::kUeberschriften).isEnabled());
  ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
  frame->UpdateCommandUi();
  EXPECT_TRUE(Act(Cmd::kUeberschriften).isEnabled());
  Act(Cmd::kUeberschriften).trigger();
  // The log counts the headings request from the frame, and the empty command log shows that the
  // view was never involved.
  EXPECT_EQ(log.headingsAsked, 1);
  EXPECT_TRUE(log.commandsRun.isEmpty());
}

TEST_F(MainFrameTest, RunMenusWhileARunWindowIsOpen) {
  CRilvanDoc* doc = frame->OpenDocumentFile(runPath);
  ASSERT_NE(doc, nullptr);
  // An open run switches the frame to the long menu bar.
  ASSERT_TRUE(frame->ShowsRunMenus());
  const QList<QMenu*> menus = frame->CurrentMenus();
  EXPECT_EQ(Titles(menus),
            QStringList({"&Datei", "&Bearbeiten", "&Überschreitungen", "&Ansicht", "&Fenster", "&?"}));
  // The six run menus replace the three short ones instead of being added to them.
  EXPECT_EQ(frame->menuBar()->actions().size(), 6);
  ExpectItems(menus[0], {{57601, "Ö&ffnen...\tStrg+O"},
                         {57602, "&Schließen"},
                         {0, "-"},
                         {32823, "&Drucken...\tStrg+P"},
                         {32824, "Sei&tenansicht"},
                         {32798, "Auswertung drucken"},
                         {32822, "Seitenansicht Auswertung"},
                         {57606, "Drucker&einrichtung..."},
                         {0, "-"},
                         {32818, "Messdaten e&xportieren"},
                         {0, "-"},
                         {32791, "Vorgaben für neue Fahrten"},
                         {0, "-"},
                         {57616, "Letzte Datei"},
                         {0, "-"},
                         {57665, "&Beenden"}});
  ExpectItems(menus[1], {{32788, "Überschriften bearbeiten"},
                         {32816, "Kopf-/Fußtexte für den Ausdruck"},
                         {32813, "Messungskopfdaten bearbeiten"},
                         {0, "-"},
                         {32807, "freien Text einfügen"},
                         {32799, "freie Texte bearbeiten"},
                         {32808, "Bereichstext einfügen"},
                         {32809, "Bereichstexte bearbeiten"},
                         {32780, "Messungskommentare bearbeiten"},
                         {0, "-"},
                         {-1, "Fahrbahnoberfläche"},
                         {32790, "darzustellende Messstellen"},
                         {32821, "Korrekturwert für Messwerte"},
                         {32837, "&Vergleichsfahrten"},
                         {0, "-"},
                         {32898, "Einstellungen für die Fahrt"},
                         {32826, "Bearbeitungsstand  auf Ursprung zurücksetzen ..."}});
  ExpectItems(menus[2], {{32815, "Streckenabschnitte bearbeiten"},
                         {32796, "Automatische Erkennung"},
                         {32838, "Auswertung anzeigen/bearbeiten"}});
  ExpectItems(menus[3], {{59392, "&Symbolleiste"},
                         {59393, "S&tatusleiste"},
                         {0, "-"},
                         {32803, "1 : 100"},
                         {32804, "1 : 200"},
                         {32805, "1 : 400"},
                         {32831, "1 : 1000"},
                         {32833, "1 : 2000"},
                         {32834, "1 : 5000"},
                         {0, "-"},
                         {30002, "&Fensterlayout zurücksetzen"}});
  ExpectItems(menus[4], {{57648, "Neues &Fenster"}, {57650, "Ü&berlappend"}, {57651, "&Nebeneinander"}});

  // Every road surface once, grouped by material.
  auto* surfaces = menus[1]->findChild<QMenu*>("runMenuFahrbahnoberflaeche");
  ASSERT_NE(surfaces, nullptr);
  // The submenu is found by its object name. Keeping only ids above 0 skips separators (0) and
  // nested submenus (-1).
  QList<int> ids;
  for (const Item& item : ItemsOf(surfaces))
    if (item.id > 0) ids.append(item.id);
  // 54 entries, and a set of the same size, means no surface id appears twice.
  EXPECT_EQ(ids.size(), 54);
  EXPECT_EQ(QSet<int>(ids.begin(), ids.end()).size(), 54);
  EXPECT_EQ(ids.first(), 1500);
  EXPECT_EQ(Act(1540).text(), "C 30/37");
  EXPECT_EQ(Act(1553).text(), "SMA 16 LA");

  // Closing the only run window brings back the three-menu bar.
  frame->OnCommand(Cmd::kFileClose);
  EXPECT_FALSE(frame->ShowsRunMenus());
  EXPECT_EQ(frame->menuBar()->actions().size(), 3);
}

// Alt and a menu's access key open that menu, in either state of the menu bar: no two top-level
// menus share a key ("Überschreitungen" takes its first letter, Ü, a key of its own on a German
// keyboard, since "Bearbeiten" has B).
TEST_F(MainFrameTest, EachTopLevelMenuOpensWithAnAccessKeyOfItsOwn) {
  // Key events reach the menu bar's mnemonics only in the active window, so the frame must be
  // shown and activated first.
  frame->show();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  // The first pass checks the short menu bar; the second opens a run and checks the long one.
  for (const bool runOpen : {false, true}) {
    if (runOpen) {
      ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
    }
    ASSERT_EQ(frame->ShowsRunMenus(), runOpen);
    QList<QKeySequence> keys;
    for (QMenu* menu : frame->CurrentMenus()) {
      // QKeySequence::mnemonic yields Alt plus the letter after "&" and is empty when the title
      // has no access key.
      const QKeySequence key = QKeySequence::mnemonic(menu->title());
      ASSERT_FALSE(key.isEmpty()) << menu->title().toStdString();
      EXPECT_FALSE(keys.contains(key)) << menu->title().toStdString();
      keys.append(key);

      // Only the first combination of the sequence is pressed; a mnemonic has just one.
      const QKeyCombination combination = key[0];
      QTest::keyClick(frame.get(), combination.key(), combination.keyboardModifiers());
      // The pressed key must open this menu and no other, which also shows that no two menus share
      // the key.
      EXPECT_TRUE(menu->isVisible()) << menu->title().toStdString();
      for (QMenu* other : frame->CurrentMenus()) {
        if (other == menu) continue;
        EXPECT_FALSE(other->isVisible()) << other->title().toStdString();
      }
      // Escape closes the menu, a second one leaves the menu bar.
      QTest::keyClick(menu, Qt::Key_Escape);
      // Without the second Escape the menu bar would keep keyboard focus and take the next access
      // key as a plain letter.
      QTest::keyClick(frame->menuBar(), Qt::Key_Escape);
      EXPECT_FALSE(menu->isVisible());
    }
  }
}

TEST_F(MainFrameTest, WindowMenuAddsAWindowAndCloseClosesAllOfTheRun) {
  CRilvanDoc* doc = frame->OpenDocumentFile(runPath);
  ASSERT_NE(doc, nullptr);
  // A second window on the same document; the log still counts one UI made, so the UI belongs to
  // the document and not to each window.
  frame->OnCommand(Cmd::kWindowNew);
  EXPECT_EQ(frame->Documents().Frames(*doc).size(), 2);
  EXPECT_EQ(log.uisMade, 1);

  QMenu* windows = frame->CurrentMenus()[4];
  // The window list is built when the menu is about to show, so emitting the signal fills it as
  // opening the menu would.
  emit windows->aboutToShow();
  QStringList listed;
  // The checkable actions are the window entries; a "*" marks the checked one, which is the
  // active, newest window.
  for (const QAction* action : windows->actions())
    if (action->isCheckable()) listed.append(action->text() + (action->isChecked() ? "*" : ""));
  EXPECT_EQ(listed, QStringList({"&1 B27.txt:1", "&2 B27.txt:2*"}));

  // Closing from the run's window closes every window of that run, not just the active one.
  frame->OnCommand(Cmd::kFileClose);
  EXPECT_TRUE(frame->Documents().AllFrames().isEmpty());
  EXPECT_EQ(log.uisGone, 1);
  // The log shows that no view was still alive after its document was gone.
  EXPECT_FALSE(log.viewOutlivedDocument);
  frame->UpdateCommandUi();
  // With no window left, the commands for a new window and for closing are disabled.
  EXPECT_FALSE(Act(Cmd::kWindowNew).isEnabled());
  EXPECT_FALSE(Act(Cmd::kFileClose).isEnabled());
}

// The toggle's check must always mirror whether the viewer is shown, however the viewer was
// hidden.
TEST_F(MainFrameTest, FileViewerToggleFollowsTheViewer) {
  CNMDateiDlg& viewer = frame->FileViewer();
  QAction& toggle = Act(Cmd::kToggleFileViewer);
  EXPECT_FALSE(viewer.isVisible());
  EXPECT_FALSE(toggle.isChecked());

  toggle.trigger();
  EXPECT_TRUE(viewer.isVisible());
  EXPECT_TRUE(toggle.isChecked());

  // Escape hides it: the button follows, and one click shows it again.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape goes straight to the viewer, as a key press in it would, without passing the frame's
  // toggle.
  QApplication::sendEvent(&viewer, &escape);
  EXPECT_FALSE(viewer.isVisible());
  // The frame's own on/off state follows the viewer, so the next trigger shows it again instead of
  // hiding it.
  EXPECT_FALSE(frame->IsFileViewerOn());
  EXPECT_FALSE(toggle.isChecked());
  toggle.trigger();
  EXPECT_TRUE(viewer.isVisible());
  EXPECT_TRUE(toggle.isChecked());

  // So does a close by the window manager.
  viewer.close();
  // close() hides the viewer just as Escape does, and the toggle follows.
  EXPECT_FALSE(viewer.isVisible());
  EXPECT_FALSE(toggle.isChecked());

  // Two triggers in a row show and then hide again, ending in the state they started from.
  toggle.trigger();
  toggle.trigger();
  EXPECT_FALSE(viewer.isVisible());
  EXPECT_FALSE(toggle.isChecked());
}

TEST_F(MainFrameTest, MinimisingHidesTheViewerRestoringBringsItBack) {
  frame->show();
  // Turned on first, so that minimising has something to hide.
  frame->OnToggleFileViewer();
  ASSERT_TRUE(frame->FileViewer().isVisible());
  // Minimising hides the viewer but leaves the frame's on state, so restoring knows to show it
  // again.
  frame->showMinimized();
  EXPECT_FALSE(frame->FileViewer().isVisible());
  EXPECT_TRUE(frame->IsFileViewerOn());
  frame->showNormal();
  EXPECT_TRUE(frame->FileViewer().isVisible());

  // Turned off before minimising, the viewer stays hidden when the frame is restored.
  frame->OnToggleFileViewer();
  frame->showMinimized();
  frame->showNormal();
  EXPECT_FALSE(frame->FileViewer().isVisible());
}

// The lines the viewer's list holds, asked as the list asks for them.
QStringList ShownLines(CNMDateiDlg& viewer) {
  // Reads rows through the model, as the list view does, so only what the model hands out is seen;
  // only column 0 holds text.
  const QAbstractItemModel& model = *viewer.Lines().model();
  QStringList lines;
  for (int row = 0; row < model.rowCount(); ++row) lines.append(model.index(row, 0).data().toString());
  return lines;
}

// The raw lines as the viewer shows them: UTF-8 umlauts repaired.
QStringList Repaired(QStringList lines) {
  // The list is taken by value, so the caller's raw lines stay as they were.
  for (QString& line : lines) Utf8UmlauteToAnsi(line);
  return lines;
}

TEST_F(MainFrameTest, ViewerShowsTheRunFileOfTheActiveWindow) {
  CNMDateiDlg& viewer = frame->FileViewer();
  // With no run, the title says that no file is loaded.
  EXPECT_EQ(viewer.windowTitle(), "keine Datei geladen");
  // Hidden, the viewer only remembers what to show.
  EXPECT_TRUE(ShownLines(viewer).isEmpty());
  // While hidden, the model is empty; once shown, it holds one placeholder line equal to the
  // title.
  frame->OnToggleFileViewer();
  ASSERT_TRUE(viewer.isVisible());
  EXPECT_EQ(ShownLines(viewer), QStringList{"keine Datei geladen"});
  // The list is read-only: no edit trigger can start editing a line.
  EXPECT_EQ(viewer.Lines().editTriggers(), QAbstractItemView::NoEditTriggers);

  CRilvanDoc* doc = frame->OpenDocumentFile(runPath);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(viewer.windowTitle(), "B27.txt");
  // A run with no lines would make the comparison below pass against an empty viewer, so the run
  // must have lines.
  ASSERT_FALSE(RawLines(doc->m_run).isEmpty());
  EXPECT_EQ(ShownLines(viewer), Repaired(RawLines(doc->m_run)));

  // While the active view prints, the viewer keeps what it shows; the frame has no flag of
  // its own.
  const QString otherPath = dir.filePath("L45.txt");
  QFile::copy(QStringLiteral(RILVAN_FIXTURES "/pm01bs01.txt"), otherPath);
  CRilvanDoc* other = frame->OpenDocumentFile(otherPath);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(viewer.windowTitle(), "L45.txt");
  EXPECT_EQ(ShownLines(viewer), Repaired(RawLines(other->m_run)));
  // The file name is changed behind the frame's back, so only a refresh of the viewer could show
  // it.
  DocumentTestAccess::SetFileName(*other, QStringLiteral("umbenannt.txt"));
  ActiveView().printing = true;
  // IsPrinting is read from the active view; the frame keeps no flag of its own.
  EXPECT_TRUE(frame->IsPrinting());
  // While the view prints, a refresh keeps the old title even though the name has changed.
  frame->UpdateFileViewer();
  EXPECT_EQ(viewer.windowTitle(), "L45.txt");
  ActiveView().printing = false;
  EXPECT_FALSE(frame->IsPrinting());
  // Once printing ends, the same refresh picks up the new name.
  frame->UpdateFileViewer();
  EXPECT_EQ(viewer.windowTitle(), "umbenannt.txt");

  // Activated while the viewer is hidden, a window's lines wait for the next showing.
  frame->OnToggleFileViewer();
  // Hidden again, so the next activation must not load lines into the viewer.
  ASSERT_FALSE(viewer.isVisible());
  // Activating the first window updates the title at once, but the list still holds the other
  // run's lines until the viewer is shown.
  frame->MdiArea().setActiveSubWindow(frame->MdiArea().subWindowList().first());
  EXPECT_EQ(viewer.windowTitle(), "B27.txt");
  EXPECT_EQ(ShownLines(viewer), Repaired(RawLines(other->m_run)));
  // Showing the viewer loads the lines of the window that is now active.
  frame->OnToggleFileViewer();
  EXPECT_EQ(ShownLines(viewer), Repaired(RawLines(doc->m_run)));

  // With every window closed, the viewer falls back to the placeholder title and line.
  frame->MdiArea().closeAllSubWindows();
  EXPECT_EQ(viewer.windowTitle(), "keine Datei geladen");
  EXPECT_EQ(ShownLines(viewer), QStringList{"keine Datei geladen"});
}

// Closing the window whose run the hidden viewer still holds leaves the viewer nothing of it.
TEST_F(MainFrameTest, ViewerLetsTheRunOfAClosedWindowGo) {
  CNMDateiDlg& viewer = frame->FileViewer();
  frame->OnToggleFileViewer();
  CRilvanDoc* doc = frame->OpenDocumentFile(runPath);
  ASSERT_NE(doc, nullptr);
  ASSERT_FALSE(ShownLines(viewer).isEmpty());
  // The viewer is hidden before the window closes, so this checks what it lets go while it is not
  // shown.
  frame->OnToggleFileViewer();
  frame->MdiArea().closeAllSubWindows();
  // The model is emptied even while hidden, so no lines of the closed run stay behind.
  EXPECT_TRUE(ShownLines(viewer).isEmpty());
  frame->OnToggleFileViewer();
  // Shown again with no run, the viewer shows only the placeholder line.
  EXPECT_EQ(ShownLines(viewer), QStringList{"keine Datei geladen"});
}

// Lines that count how often each is built.
struct CountedLines {
  // built[i] counts how often line i was made. It is held by shared_ptr because the generator
  // copied into FileViewerLines must update the same counters the test reads.
  qsizetype count = 0;
  std::shared_ptr<std::vector<int>> built;

  // One zero counter per line; the vector's size is also the largest index the generator may be
  // given.
  explicit CountedLines(qsizetype lines) : count(lines), built(std::make_shared<std::vector<int>>(lines)) {}
  FileViewerLines Lines() const {
    // The generator captures the pointer by value, so it stays valid as long as the viewer keeps
    // the generator.
    return {count, [built = built](qsizetype index) {
              ++(*built)[index];
              return QStringLiteral("Zeile ") + QString::number(index);
            }};
  }
  // Total counts every build, repeats included; Distinct counts lines built at least once, so
  // Total above Distinct means some lines were built again.
  int Total() const { return std::accumulate(built->begin(), built->end(), 0); }
  int Distinct() const {
    return static_cast<int>(std::count_if(built->begin(), built->end(), [](int n) { return n > 0; }));
  }
};

// A million lines: building them all would show in the counts long before the bounds below.
TEST(NMDateiDlg, BuildsOnlyTheLinesOnScreen) {
  constexpr qsizetype kLines = 1'000'000;
  CountedLines lines(kLines);
  CNMDateiDlg viewer;
  // The viewer takes the line count and the generator but builds no text yet.
  viewer.SetLines(lines.Lines(), nullptr);
  viewer.ShowText();
  // ShowText on a hidden viewer must not ask for any line.
  EXPECT_EQ(lines.Total(), 0) << "a hidden viewer builds nothing";

  viewer.show();
  (void)viewer.grab();
  // The model reports every row even though only a few lines were built, since the list needs the
  // count to size its scroll range.
  EXPECT_EQ(viewer.Lines().model()->rowCount(), kLines);
  EXPECT_GT(lines.Distinct(), 0);
  // grab() forces a paint, so only the rows on screen are built, and far fewer than 200 of them.
  EXPECT_LT(lines.Distinct(), 200);
  EXPECT_GT((*lines.built)[0], 0);

  // To the end by key and back: still only what was on screen.
  QListView& list = viewer.Lines();
  // The list needs focus so that End and Home move its current row.
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_End);
  (void)viewer.grab();
  // End reaches the last row, kLines - 1, and paints it, so that line's counter rises above 0.
  EXPECT_EQ(list.currentIndex().row(), kLines - 1);
  EXPECT_GT((*lines.built)[kLines - 1], 0);
  QTest::keyClick(&list, Qt::Key_Home);
  (void)viewer.grab();
  EXPECT_EQ(list.currentIndex().row(), 0);
  // After top, bottom and top again, fewer than 400 distinct lines shows that the rows in between
  // were never built.
  EXPECT_LT(lines.Distinct(), 400);
}

TEST(NMDateiDlg, CopiesTheSelectedLinesAsText) {
  CNMDateiDlg viewer;
  // Six rows, since the final newline starts no seventh row, as the row count below confirms.
  viewer.SetText(W("null\neins\nzwei Stra\xC3\xA4\x65\ndrei\nvier\nf\xC3\xBC\x6E\x66\n"));
  viewer.show();
  QListView& list = viewer.Lines();
  const QAbstractItemModel& model = *list.model();
  ASSERT_EQ(model.rowCount(), 6);
  QItemSelection selection;
  // Row 5 is selected first and rows 1–2 and 2–3 overlap. The copied text still runs in row order
  // 1, 2, 3, 5, with row 2 only once and each line ending in a newline.
  selection.select(model.index(5, 0), model.index(5, 0));
  selection.select(model.index(1, 0), model.index(2, 0));
  selection.select(model.index(2, 0), model.index(3, 0));
  // ClearAndSelect drops any selection the list held before.
  list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // The expected text is the selected rows after the viewer's umlaut repair, not the raw bytes
  // that were given.
  const QString expected = W("eins\nzwei Stra\xE4\x65\ndrei\nf\xFC\x6E\x66\n");
  EXPECT_EQ(viewer.SelectedText(), expected);

  // Clearing the clipboard first makes sure the text read below comes from this copy.
  QGuiApplication::clipboard()->clear();
  // The platform's standard Copy key, sent to the list, must put the same text on the clipboard as
  // SelectedText.
  QTest::keySequence(&list, QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

TEST(NMDateiDlg, ShowsPlainTextWithUmlautsRepaired) {
  CNMDateiDlg viewer;
  viewer.SetText(W("<b>Stra\xC3\xA4\x65</b>\n"));
  viewer.ShowText();
  viewer.show();
  // The markup stays as literal characters: the viewer shows plain text and does not render tags.
  EXPECT_EQ(ShownLines(viewer), QStringList{W("<b>Stra\xE4\x65</b>")});
  EXPECT_EQ(viewer.Lines().font().family(), "Courier New");
  EXPECT_EQ(viewer.Lines().font().pointSize(), 9);
  // Monospaced 9-point text on a grey base, a window that stays on top, and no close button in its
  // frame.
  EXPECT_EQ(viewer.Lines().palette().color(QPalette::Base), QColor(191, 191, 191));
  EXPECT_TRUE(viewer.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(viewer.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(MainFrameTest, StationMarksOfTheActivatedRun) {
  // No run open, so nothing is shown, not even empty brackets.
  EXPECT_TRUE(frame->StationMarks().isEmpty());
  CRilvanDoc* doc = frame->OpenDocumentFile(runPath);
  ASSERT_NE(doc, nullptr);
  // An open run with no clicks shows two empty brackets.
  EXPECT_EQ(frame->StationMarks(), "[ ] [ ]");
  doc->m_klicks.Push("1200");
  doc->m_klicks.Push("1234");
  // The marks are read when a window is activated, and the new window activates. The last value
  // pushed is shown first, in tenths: 1234 as 123.4 and 1200 as 120.0, and the distance is 123.4 -
  // 120.0 = 3.4 m.
  frame->OnCommand(Cmd::kWindowNew);
  EXPECT_EQ(frame->StationMarks(), "[ 123.4 ] [ 120.0 ]  Distanz 3.4m");
  frame->ShowStationMarks("5", "");
  // Called directly, "5" shows as 0.5 and an empty value as empty brackets; with one mark missing,
  // no distance is shown.
  EXPECT_EQ(frame->statusBar()->findChild<QLabel*>("stationMarks")->text(), "[ 0.5 ] [ ]");
}

TEST_F(MainFrameTest, PromptsAndStationMarksHaveTheirOwnPanes) {
  ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
  // Marks are set directly, so the check after the prompt compares against known text.
  frame->ShowStationMarks("1234", "1200");
  const QString marks = frame->StationMarks();
  // What a toolbar button under the mouse sends up to its window.
  QWidget* button = frame->ToolBar().widgetForAction(&Act(Cmd::kFileOpen));
  // The status tip event below is sent to the toolbar button, as a mouse over it would send one.
  ASSERT_NE(button, nullptr);
  QStatusTipEvent tip(Act(Cmd::kFileOpen).statusTip());
  QApplication::sendEvent(button, &tip);
  // The frame shows the prompt stored for the command, which must not be empty.
  EXPECT_EQ(frame->Prompt(), FindCommand(Cmd::kFileOpen)->prompt);
  EXPECT_FALSE(frame->Prompt().isEmpty());
  // Prompts and station marks sit in separate panes, so a prompt leaves the marks untouched.
  EXPECT_EQ(frame->StationMarks(), marks) << "a prompt does not cover the station marks";

  auto* prompts = frame->statusBar()->findChild<QLabel*>("prompts");
  auto* stationMarks = frame->statusBar()->findChild<QLabel*>("stationMarks");
  ASSERT_NE(prompts, nullptr);
  ASSERT_NE(stationMarks, nullptr);
  frame->show();
  frame->resize(1000, 600);
  // Widths are only settled once the shown frame has processed its layout events.
  QApplication::processEvents();
  // The prompts pane has a fixed 300-pixel width and sits left of the marks.
  EXPECT_EQ(prompts->width(), 300);
  EXPECT_LT(prompts->x(), stationMarks->x()) << "pane 0 holds the prompts";
  EXPECT_GE(stationMarks->width(), 200);
  const int before = stationMarks->width();
  // Only the marks pane takes up the added frame width.
  frame->resize(1400, 600);
  QApplication::processEvents();
  EXPECT_GT(stationMarks->width(), before) << "pane 1 stretches with the frame";

  frame->OnCommand(Cmd::kFileClose);
  // Closing the last run window clears the marks completely.
  EXPECT_TRUE(frame->StationMarks().isEmpty()) << "no run window, no marks";
}

TEST_F(MainFrameTest, RunWindowsOpenCascadedInsideTheWorkspace) {
  frame->show();
  frame->resize(1200, 800);
  // The frame is shown and sized first, so the workspace has a real size before the windows open.
  QApplication::processEvents();
  const QString secondPath = dir.filePath("B28.txt");
  // A second copy of the same run, so two different documents are opened.
  ASSERT_TRUE(QFile::copy(runPath, secondPath));
  ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
  ASSERT_NE(frame->OpenDocumentFile(secondPath), nullptr);
  frame->OnCommand(Cmd::kWindowNew);
  // The viewport is the area the windows must fit into.
  const QRect workspace = frame->MdiArea().viewport()->rect();
  const QList<CChildFrame*> windows = frame->Documents().AllFrames();
  ASSERT_EQ(windows.size(), 3);
  // Each window must lie wholly inside the workspace and cover at least three quarters of it in
  // each direction; for a width of 1000 that is at least 750.
  auto expectInsideAndLarge = [&](const char* when) {
    for (const CChildFrame* window : windows) {
      EXPECT_TRUE(workspace.contains(window->geometry())) << when;
      EXPECT_GE(window->width(), workspace.width() * 3 / 4) << when;
      EXPECT_GE(window->height(), workspace.height() * 3 / 4) << when;
    }
  };
  expectInsideAndLarge("opened");
  // Each new window opens lower than the one before it.
  EXPECT_LT(windows[0]->y(), windows[1]->y());
  EXPECT_LT(windows[1]->y(), windows[2]->y());

  // The windows are shrunk first, so cascading has to size them again and not just move them.
  for (CChildFrame* window : windows) window->resize(60, 40);
  frame->OnCommand(Cmd::kWindowCascade);
  expectInsideAndLarge("cascaded");
  // Cascading also shifts each window to the right, and every window gets the same size.
  EXPECT_LT(windows[0]->x(), windows[1]->x());
  EXPECT_EQ(windows[0]->size(), windows[2]->size());
}

TEST_F(MainFrameTest, DefaultsThatCannotBeStoredAreReported) {
  // A folder where the profile file belongs: not even the superuser can write it.
  AppServices& services = app.Services();
  // The profile's file location must be known, or no folder could be put in its place.
  const QString location = services.profile.Location();
  ASSERT_FALSE(location.isEmpty());
  QFile::remove(location);
  // A folder now sits where the profile file belongs, so writing the file must fail.
  ASSERT_TRUE(QDir().mkpath(location));

  QString shown;
  // The outer handler queues the handler for the error box before it accepts, so that handler is
  // waiting when the box that accepting leads to opens.
  OnNextDialog([&shown](QDialog& dialog) {
    OnNextDialog([&shown](QDialog& box) {
      if (auto* message = qobject_cast<QMessageBox*>(&box)) shown = message->text();
      box.reject();
    });
    dialog.accept();
  });
  frame->OnCommand(Cmd::kNewRunDefaults);
  // The folder is removed before the check, so a failed check does not leave it behind for later
  // tests.
  QDir(location).removeRecursively();
  // Only the start is checked; the text goes on after the path.
  EXPECT_TRUE(
      shown.startsWith("Fehler 1212:\nDie folgende Datei konnte nicht geschrieben werden:\n" + location))
      << shown.toStdString();
}

// A profile that cannot be written is told as the first opened file would write it, with its
// cause, and not again for the next file until a write has succeeded in between.
TEST_F(MainFrameTest, AProfileThatCannotBeWrittenIsToldOnceForOneFileAfterAnother) {
  // Two copies of one run, so two different files can be opened in turn.
  const QString location = app.Services().profile.Location();
  ASSERT_FALSE(location.isEmpty());
  const QString second = dir.filePath("B27b.txt");
  ASSERT_TRUE(QFile::copy(runPath, second));
  QStringList shown;
  // The timer answers every message box that opens, 5 ms after the last check, and records its
  // text, since the number of boxes is what this test counts.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown.append(box->text());
      box->reject();
    }
  });
  answer.start(5);
  // The profile is written while a run is opened and closed, so each call gives one chance for a
  // failed write.
  const auto openAndClose = [&](const QString& path) {
    ASSERT_NE(frame->OpenDocumentFile(path), nullptr);
    frame->Documents().CloseDocument(*frame->Documents().ActiveDocument());
  };

  // A folder where the profile belongs: not even the superuser can write it.
  QFile::remove(location);
  ASSERT_TRUE(QDir().mkpath(location));
  openAndClose(runPath);
  openAndClose(second);
  // Two files in a row against the same folder give only one message.
  ASSERT_EQ(shown.size(), 1);
  // The message names the path, the cause (a folder in the file's place) and the system error code
  // EISDIR.
  EXPECT_EQ(shown[0], "Fehler 1212:\nDie folgende Datei konnte nicht geschrieben werden:\n" + location +
                          "\n\nAn der Stelle der Datei steht ein Ordner.\n\nGetLastError(): " +
                          QString::number(EISDIR));

  // Without the folder, the next write succeeds and must not report anything.
  ASSERT_TRUE(QDir(location).removeRecursively());
  openAndClose(runPath);
  EXPECT_EQ(shown.size(), 1) << "written again";
  QFile::remove(location);
  // The folder is put back, so the write after that success fails again.
  ASSERT_TRUE(QDir().mkpath(location));
  openAndClose(second);
  QDir(location).removeRecursively();
  // A success in between resets the once-only rule, so this failure is reported again.
  EXPECT_EQ(shown.size(), 2) << "told again after a write in between";
}

TEST_F(MainFrameTest, DefaultsForNewRunsGoToTheProfileOnOk) {
  AppServices& services = app.Services();
  services.settings.CheckNegativ = 0;
  // 0 is stored first, so both values can be seen to change or not.
  services.settings.SaveToRegistry(services.profile);

  // Rejecting after ticking the box must leave both the settings and the profile unchanged.
  OnNextDialog([](QDialog& dialog) {
    dialog.findChild<QCheckBox*>("IDC_CHECKNEGATIV")->setChecked(true);
    dialog.reject();
  });
  frame->OnCommand(Cmd::kNewRunDefaults);
  EXPECT_EQ(services.settings.CheckNegativ, 0);
  // -1 is the fallback, so a missing key cannot pass as the expected value.
  EXPECT_EQ(services.profile.GetInt("Sonstiges", "CheckNegativ", -1), 0);

  // With a run open, the same command opens the dialog with this object name.
  ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
  OnNextDialog([](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), "IDD_ALLGEINSTELLUNGEN");
    dialog.findChild<QCheckBox*>("IDC_CHECKNEGATIV")->setChecked(true);
    dialog.accept();
  });
  // On OK the ticked box reaches both the in-memory settings and the profile.
  frame->OnCommand(Cmd::kNewRunDefaults);
  EXPECT_EQ(services.settings.CheckNegativ, 1);
  EXPECT_EQ(services.profile.GetInt("Sonstiges", "CheckNegativ", -1), 1);
}

// Cancel after the dialog's own copy has changed (here to the program's standard): the
// frame keeps its defaults and the profile as they were.
TEST_F(MainFrameTest, CancelledDefaultsForNewRunsLeaveSettingsAndProfile) {
  AppServices& services = app.Services();
  services.settings.CheckNegativ = 1;
  services.settings.Farbe[0] = 0x123456;
  services.settings.SaveToRegistry(services.profile);
  // A full copy of the settings, so the whole struct can be compared after the dialog, not only
  // the fields that were set.
  const EINSTELLUNGEN before = services.settings;

  bool asked = false;
  // The standard button first asks a question, so the handler for the question is queued before
  // the button is clicked.
  OnNextDialog([&asked](QDialog& dialog) {
    OnNextDialog([&asked](QDialog& box) {
      auto* question = qobject_cast<QMessageBox*>(&box);
      ASSERT_NE(question, nullptr);
      asked = true;
      question->button(QMessageBox::Ok)->click();
    });
    dialog.findChild<QPushButton*>("IDC_STANDARD")->click();
    // The dialog's own copy now holds the standard, so the cancel below is what keeps it from the
    // settings.
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("IDC_CHECKNEGATIV")->isChecked()) << "the standard was loaded";
    dialog.reject();
  });
  frame->OnCommand(Cmd::kNewRunDefaults);
  EXPECT_TRUE(asked);
  // After Cancel the settings equal the copy taken before, and both profile values are unchanged.
  EXPECT_EQ(services.settings, before);
  EXPECT_EQ(services.profile.GetInt("Sonstiges", "CheckNegativ", -1), 1);
  EXPECT_EQ(services.profile.GetInt("Farben", "Farbe0", -1), 0x123456);
}

TEST_F(MainFrameTest, BarsToggleAndRedock) {
  frame->show();
  QToolBar& toolbar = frame->ToolBar();
  // Each view command toggles its bar, and the action's check follows.
  frame->OnCommand(Cmd::kViewToolbar);
  EXPECT_TRUE(toolbar.isHidden());
  EXPECT_FALSE(Act(Cmd::kViewToolbar).isChecked());
  frame->OnCommand(Cmd::kViewStatusBar);
  EXPECT_TRUE(frame->statusBar()->isHidden());
  EXPECT_FALSE(Act(Cmd::kViewStatusBar).isChecked());
  // A second toggle shows the status bar again.
  frame->OnCommand(Cmd::kViewStatusBar);
  EXPECT_FALSE(frame->statusBar()->isHidden());

  // The toolbar is moved to the left edge, so redocking has to put it back.
  frame->addToolBar(Qt::LeftToolBarArea, &toolbar);
  // Redocking moves the toolbar back to the top, shows it and checks its action.
  frame->OnCommand(Cmd::kRedockBars);
  EXPECT_FALSE(toolbar.isHidden());
  EXPECT_EQ(frame->toolBarArea(&toolbar), Qt::TopToolBarArea);
  EXPECT_TRUE(Act(Cmd::kViewToolbar).isChecked());

  // The bars' own context menu offers the redocking.
  std::unique_ptr<QMenu> popup(frame->createPopupMenu());
  // createPopupMenu hands its menu to the caller, so unique_ptr deletes it; the menu must offer
  // the redock action.
  EXPECT_TRUE(popup->actions().contains(&Act(Cmd::kRedockBars)));
}

TEST_F(MainFrameTest, RecentFilesListOpenedRunsAndDropThoseThatNoLongerOpen) {
  ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
  const QString goner = dir.filePath("weg.txt");
  // The copy is not checked here; the open below fails the test if the file is missing.
  QFile::copy(runPath, goner);
  ASSERT_NE(frame->OpenDocumentFile(goner), nullptr);
  // The newest file comes first, in the list and as "File1" of the profile.
  EXPECT_EQ(frame->RecentFiles().Entries(), QStringList({goner, runPath}));
  EXPECT_EQ(app.Services().profile.GetString("Recent File List", "File1", ""), goner);

  QMenu* file = frame->CurrentMenus()[0];
  // Entries are added when the menu is about to show, and each is marked by the "recentEntry"
  // property.
  emit file->aboutToShow();
  QStringList listed;
  for (const QAction* action : file->actions())
    if (action->property("recentEntry").toBool()) listed.append(action->text());
  EXPECT_EQ(listed, QStringList({"&1 " + goner, "&2 " + runPath}));
  // The fixed first-entry command stays hidden in the menu; the numbered entries stand in its
  // place.
  EXPECT_FALSE(Act(Cmd::kFileMruFirst).isVisible());

  frame->MdiArea().closeAllSubWindows();
  QFile::remove(goner);
  // The first entry now names the deleted file: it opens nothing and is dropped from the list.
  frame->OnCommand(Cmd::kFileMruFirst);  // the missing file
  EXPECT_TRUE(frame->Documents().AllFrames().isEmpty());
  EXPECT_EQ(frame->RecentFiles().Entries(), QStringList({runPath}));
  // The first entry is now the remaining run, and that one opens.
  frame->OnCommand(Cmd::kFileMruFirst);
  EXPECT_EQ(frame->Documents().AllFrames().size(), 1);
}

namespace {

// The numbered entries a menu lists once it is about to show, and the access key of each.
struct Entries {
  QStringList texts;
  QList<QKeySequence> keys;
};

// Emits aboutToShow so the menu builds its entries, then keeps actions whose property is true and
// skips separators, keeping texts and keys at the same index.
Entries EntriesOf(QMenu* menu, const char* property) {
  emit menu->aboutToShow();
  Entries entries;
  for (const QAction* action : menu->actions()) {
    if (!action->property(property).toBool() || action->isSeparator()) continue;
    entries.texts.append(action->text());
    entries.keys.append(QKeySequence::mnemonic(action->text()));
  }
  return entries;
}

}  // namespace

// A name's "&" shows as itself instead of making the next letter the access key, and only the
// first nine entries are reached by their number: the tenth's 1 would be the first's.
TEST_F(MainFrameTest, RecentFilesAndWindowsShowTheirNamesAsTheyAreAndNumberKeysOneToNine) {
  // Ten names, so the tenth numbered entry exists, and the last name holds an "&".
  QStringList names = {"zehn.txt"};
  for (int i = 2; i <= 9; ++i) names.append(QStringLiteral("lauf%1.txt").arg(i));
  names.append(QStringLiteral("Müller&Weg.txt"));
  for (const QString& name : names) {
    ASSERT_TRUE(QFile::copy(runPath, dir.filePath(name)));
    ASSERT_NE(frame->OpenDocumentFile(dir.filePath(name)), nullptr) << name.toStdString();
  }
  // Recent entries show full paths with native separators, so the expected text is built the same
  // way.
  const QString folder = QDir::toNativeSeparators(dir.path()) + QDir::separator();

  const Entries recent = EntriesOf(frame->CurrentMenus()[0], "recentEntry");
  QStringList expected;
  // The recent list runs newest first, so the opening order is walked backwards. Only numbers 1 to
  // 9 get an "&", and an "&" in a name is doubled: i = 9 gives "&1 …Müller&&Weg.txt", and i = 0
  // gives "10 …zehn.txt".
  for (qsizetype i = names.size() - 1, number = 1; i >= 0; --i, ++number)
    expected.append((number <= 9 ? "&" : "") + QString::number(number) + ' ' + folder +
                    QString(names[i]).replace("&", "&&"));
  EXPECT_EQ(recent.texts, expected);
  EXPECT_EQ(recent.texts.first(), "&1 " + folder + "Müller&&Weg.txt");
  EXPECT_EQ(recent.texts.last(), "10 " + folder + "zehn.txt");

  // The window list keeps the opening order and shows bare names, again with "&" doubled.
  const Entries windows = EntriesOf(frame->CurrentMenus()[4], "windowEntry");
  ASSERT_EQ(windows.texts.size(), 10);
  EXPECT_EQ(windows.texts.first(), "&1 zehn.txt");
  EXPECT_EQ(windows.texts[1], "&2 lauf2.txt");
  EXPECT_EQ(windows.texts.last(), "10 Müller&&Weg.txt");

  for (const Entries* entries : {&recent, &windows}) {
    // Entries 1 to 9 open with Alt and their digit; the tenth has no access key, since its "1"
    // would collide with the first entry's.
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(entries->keys[i], QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)))
          << entries->texts[i].toStdString();
    EXPECT_TRUE(entries->keys[9].isEmpty()) << entries->texts[9].toStdString();
  }
}

TEST_F(MainFrameTest, BringToFrontRestoresTheWindow) {
  frame->showMaximized();
  // Maximised is left for normal size, and minimised for visible, normal size.
  frame->BringToFront();
  EXPECT_FALSE(frame->isMaximized());
  frame->showMinimized();
  frame->BringToFront();
  EXPECT_FALSE(frame->isMinimized());
  EXPECT_TRUE(frame->isVisible());
}

TEST_F(MainFrameTest, ClosingTheFrameClosesEveryRunFirst) {
  frame->show();
  ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
  // close() succeeds with a run open, and the run's UI goes before the frame does, with no view
  // outliving its document.
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(log.uisGone, 1);
  EXPECT_FALSE(log.viewOutlivedDocument);
  // Closing also stores the frame's layout under "Workspace" in the profile.
  EXPECT_FALSE(app.Services().profile.GetString("Workspace", "MainFrame", "").isEmpty());
}

TEST_F(MainFrameTest, FrameGoneDocumentsGoneWhileItIsWhole) {
  ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
  // Destroying the frame alone removes the run's UI and view, with the view gone before the
  // document.
  frame.reset();
  EXPECT_EQ(log.uisGone, 1);
  EXPECT_EQ(log.viewsGone, 1);
  EXPECT_FALSE(log.viewOutlivedDocument);
}

TEST_F(MainFrameTest, AViewClosesItsWindowThroughAPostedCommand) {
  CRilvanDoc* doc = frame->OpenDocumentFile(runPath);
  ASSERT_NE(doc, nullptr);
  // The command is queued and runs on a later turn of the event loop, not inside the caller.
  frame->PostCommand(Cmd::kFileClose);
  EXPECT_EQ(frame->Documents().AllFrames().size(), 1);  // not while the view's handler runs
  const QDeadlineTimer deadline(5000);
  // Events are processed until the window is gone or 5 seconds pass, waiting at most 50 ms per
  // round.
  while (!frame->Documents().AllFrames().isEmpty() && !deadline.hasExpired())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_TRUE(frame->Documents().AllFrames().isEmpty());
  EXPECT_EQ(log.uisGone, 1);
}

TEST_F(MainFrameTest, AboutAndPrinterSetupAreModalDialogsOfTheFrame) {
  for (int id : {Cmd::kAppAbout, Cmd::kFilePrintSetup}) {
    // Reset for each command, so each dialog's parent is checked on its own.
    QWidget* parent = nullptr;
    OnNextDialog([&parent](QDialog& dialog) {
      parent = dialog.parentWidget();
      dialog.reject();
    });
    frame->OnCommand(id);
    EXPECT_EQ(parent, frame.get()) << id;
  }
}

TEST_F(MainFrameTest, PrinterSetupOffersThePrinterAsWellAsPaperAndOrientation) {
  bool offered = false;
  OnNextDialog([&offered](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Druckereinrichtung");
    // The dialog must offer the printer's name as well as the paper size and the landscape choice,
    // found by their object names.
    offered = dialog.findChild<QComboBox*>("druckerName") && dialog.findChild<QComboBox*>("papierGroesse") &&
              dialog.findChild<QRadioButton*>("querformat");
    dialog.reject();
  });
  frame->OnCommand(Cmd::kFilePrintSetup);
  EXPECT_TRUE(offered);
}

TEST_F(MainFrameTest, CaptionNamesTheActiveRun) {
  frame->show();
  // Without a run, the title is just the program name.
  EXPECT_EQ(frame->windowTitle(), "Rilvan");
  ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
  CChildFrame* window = frame->Documents().ActiveFrame();
  EXPECT_EQ(frame->windowTitle(), "Rilvan - B27.txt");
  // A title the view announces replaces the file name after " - ".
  ActiveView().AnnounceTitle("B27.txt   Seite 1 von 3");
  EXPECT_EQ(frame->windowTitle(), "Rilvan - B27.txt   Seite 1 von 3");

  window->showMaximized();
  // With the run window maximised, its title is shown in brackets, and later announcements keep
  // the brackets.
  EXPECT_EQ(frame->windowTitle(), "Rilvan - [B27.txt   Seite 1 von 3]");
  ActiveView().AnnounceTitle("B27.txt   Seite 2 von 3");
  EXPECT_EQ(frame->windowTitle(), "Rilvan - [B27.txt   Seite 2 von 3]");
  window->showNormal();
  // Back at normal size, the brackets go away.
  EXPECT_EQ(frame->windowTitle(), "Rilvan - B27.txt   Seite 2 von 3");

  frame->OnCommand(Cmd::kFileClose);
  // Closing the run brings back the bare program name.
  EXPECT_EQ(frame->windowTitle(), "Rilvan");
}

namespace {

// The title as the system shows it: Qt reads "[*]" in a window's title as the place of its
// modified mark, and shows the rest.
QString ShownTitle(const QWidget& window) {
  // Returns empty until the widget has a native window, that is, before it was first shown.
  return window.windowHandle() ? window.windowHandle()->title() : QString();
}

// The caption of each run window as the window area shows it on its tab, in the order of the
// windows.
QStringList TabCaptions(QMdiArea& area) {
  // The tab bar exists only in tabbed view, so the mode is switched just to read it; it is always
  // set back to SubWindowView, whatever mode was set before.
  area.setViewMode(QMdiArea::TabbedView);
  QStringList captions;
  if (const QTabBar* tabs = area.findChild<QTabBar*>())
    for (int i = 0; i < tabs->count(); ++i) captions.append(tabs->tabText(i));
  area.setViewMode(QMdiArea::SubWindowView);
  return captions;
}

QStringList WindowList(CMainFrame& frame) {
  // Index 4 is the window menu only while the run menus are shown, so call this with a run open.
  QMenu* windows = frame.CurrentMenus()[4];
  emit windows->aboutToShow();
  QStringList listed;
  for (const QAction* action : windows->actions())
    if (action->isCheckable()) listed.append(action->text());
  return listed;
}

}  // namespace

// Whatever a run's file is called, its name shows as it is: in its window's caption, in the
// main title, maximized or not, in the window list and on the raw-file viewer.
TEST_F(MainFrameTest, CaptionsShowTheRunsNameAsItIs) {
  frame->show();
  // The viewer is on, so its title is set and can be checked for each name.
  frame->OnToggleFileViewer();
  for (const QString& name : {QStringLiteral("Los[*]7.txt"), QStringLiteral("[*][*]x[*"),
                              QStringLiteral("a[*]]"), QStringLiteral("[[*]*]")}) {
    // The trace names the file name in every failure inside the loop.
    SCOPED_TRACE(name.toStdString());
    const QString path = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(runPath, path));
    CRilvanDoc* doc = frame->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    CChildFrame* window = frame->Documents().ActiveFrame();
    EXPECT_EQ(ShownTitle(*frame), "Rilvan - " + name);
    EXPECT_EQ(ShownTitle(frame->FileViewer()), name);
    const QString paged = name + "   Seite 1 von 3";
    ActiveView().AnnounceTitle(paged);
    EXPECT_EQ(ShownTitle(*frame), "Rilvan - " + paged);
    // The tab caption shows the announced title literally as well.
    EXPECT_EQ(TabCaptions(frame->MdiArea()), QStringList{paged});

    window->showMaximized();
    EXPECT_EQ(ShownTitle(*frame), "Rilvan - [" + paged + "]");
    window->showNormal();
    EXPECT_EQ(ShownTitle(*frame), "Rilvan - " + paged);

    frame->OnCommand(Cmd::kWindowNew);
    // With two windows on one run, captions get ":1" and ":2". Only the first window's view
    // announced a paged title, so the second shows the bare name.
    EXPECT_EQ(TabCaptions(frame->MdiArea()), QStringList({paged + ":1", name + ":2"}));
    EXPECT_EQ(WindowList(*frame), QStringList({"&1 " + paged + ":1", "&2 " + name + ":2"}));
    // The new window is active, so the main title carries its bare name.
    EXPECT_EQ(ShownTitle(*frame), "Rilvan - " + name);
    // Closing removes both windows of the run before the next name is tried.
    frame->OnCommand(Cmd::kFileClose);
    EXPECT_EQ(ShownTitle(*frame), "Rilvan");
  }
}

// The main title names the run of the current window also while another application's window
// is in front, when the window area has no active window.
TEST_F(MainFrameTest, TheMainTitleKeepsTheRunWhileAnotherWindowIsInFront) {
  frame->show();
  frame->activateWindow();
  // The frame must really be active first, so the deactivation below is a change.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  ASSERT_NE(frame->OpenDocumentFile(runPath), nullptr);
  const QString otherPath = dir.filePath("L45.txt");
  ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_FIXTURES "/pm01bs01.txt"), otherPath));
  ASSERT_NE(frame->OpenDocumentFile(otherPath), nullptr);
  // The first window, not the last one opened, is made current, so the title must keep naming B27.
  frame->MdiArea().setActiveSubWindow(frame->MdiArea().subWindowList().first());
  ASSERT_EQ(frame->windowTitle(), "Rilvan - B27.txt");

  // Another application's window comes to the front: Qt tells the application first, while its
  // window still counts as active, then the window.
  QEvent deactivate(QEvent::ApplicationDeactivate);
  // The application is told first while its window still counts as active, then the active window
  // is cleared, in the order Qt uses.
  QCoreApplication::sendEvent(qApp, &deactivate);
  QApplication::setActiveWindow(nullptr);
  ASSERT_FALSE(frame->isActiveWindow());
  // With no active subwindow, the title and the viewer must come from the window that was current,
  // not from whichever one is newest.
  ASSERT_EQ(frame->MdiArea().activeSubWindow(), nullptr) << "the window area has no active window now";
  EXPECT_EQ(frame->windowTitle(), "Rilvan - B27.txt");
  EXPECT_EQ(frame->FileViewer().windowTitle(), "B27.txt");
  // Its title changes while the run's window waits behind.
  ActiveView().AnnounceTitle("B27.txt   Seite 2 von 3");
  // An announced title reaches the main title even while the frame is inactive.
  EXPECT_EQ(frame->windowTitle(), "Rilvan - B27.txt   Seite 2 von 3");

  QApplication::setActiveWindow(frame.get());
  // Reactivation makes the first window active again and keeps the title it announced.
  EXPECT_EQ(frame->windowTitle(), "Rilvan - B27.txt   Seite 2 von 3");
  EXPECT_EQ(frame->MdiArea().activeSubWindow(), frame->MdiArea().subWindowList().first());
}
