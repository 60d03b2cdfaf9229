// Clicks and keys in a real run window inside the main frame: the status bar and the commands
// follow the click history, and the window's keys run their commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include "PaintCounter.h"
#include "ScriptedDocumentUi.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "app/Commands.h"
#include "app/StationMarks.h"
#include "document/RilvanDoc.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/FooApp.h"
#include "shell/ui/MainFrame.h"
#include "view/ui/RilvanView.h"

namespace {

class RunWindowClicksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    runPath = dir.filePath("B27.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_FIXTURES "/strasse_startkm.txt"), runPath));
    DocumentManager::Factories factories;
    factories.makeUi = [this] {
      auto ui = std::make_unique<ScriptedDocumentUi>();
      documentUi = ui.get();
      return ui;
    };
    factories.makeView = [this](CRilvanDoc& doc, QWidget* parent) {
      auto* view = new CRilvanView(doc, app.Services(), parent);
      view->SetBereichDialog([this](BereichOhneErkennungWerte&) {
        ++editorsShown;
        return false;
      });
      return view;
    };
    frame = std::make_unique<CMainFrame>(app, std::move(factories));
    frame->resize(1400, 1000);
    frame->show();
    doc = frame->OpenDocumentFile(runPath);
    ASSERT_NE(doc, nullptr);
    view = qobject_cast<CRilvanView*>(frame->Documents().ActiveFrame()->View());
    ASSERT_NE(view, nullptr);
    frame->Documents().ActiveFrame()->showMaximized();
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    ASSERT_GE(view->Diagram().MouseMapper().GetCount(), 1) << "the screen page is painted";
  }

  // A point in the first strip of the screen page, some way right of its left edge.
  QPoint InFirstStrip(int unitsRight) const {
    const DiagramView& d = view->Diagram();
    const double scale = view->ScreenScale();
    const int x = d.ScaleByZoom(DiagramView::kStripLeft) + unitsRight;
    const int y = DiagramView::kScreenPageY - d.ScaleByZoom(DiagramView::kStripTop) - 1000;
    return QPoint(qRound(x * scale) - view->horizontalScrollBar()->value(),
                  qRound(-y * scale) - view->verticalScrollBar()->value());
  }

  QTemporaryDir dir;
  QString runPath;
  CFooApp app;
  std::unique_ptr<CMainFrame> frame;
  CRilvanDoc* doc = nullptr;
  CRilvanView* view = nullptr;
  ScriptedDocumentUi* documentUi = nullptr;
  int editorsShown = 0;
};

}  // namespace

TEST_F(RunWindowClicksTest, ClicksShowTheirStationsInTheStatusBarAndEnableTheExclusion) {
  EXPECT_EQ(frame->StationMarks(), "[ ] [ ]");
  frame->UpdateCommandUi();
  EXPECT_FALSE(frame->Action(Cmd::kInsertExclusion)->isEnabled());

  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, InFirstStrip(3000));
  const QString first = doc->m_klicks.Get(0);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(frame->StationMarks(), StationMarksText(first, QString()));
  frame->UpdateCommandUi();
  EXPECT_FALSE(frame->Action(Cmd::kInsertExclusion)->isEnabled());

  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, InFirstStrip(9000));
  const QString second = doc->m_klicks.Get(0);
  EXPECT_NE(second, first);
  EXPECT_EQ(frame->StationMarks(), StationMarksText(second, first));
  EXPECT_TRUE(frame->StationMarks().contains("Distanz"));
  frame->UpdateCommandUi();
  EXPECT_TRUE(frame->Action(Cmd::kInsertExclusion)->isEnabled());

  // Ctrl and Alt clicks leave the status bar as it is.
  doc->m_bereicheOhneErkennung = {{-1000000, 1000000, "alles"}};
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, InFirstStrip(15000));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::AltModifier, InFirstStrip(15000));
  EXPECT_EQ(editorsShown, 1);
  EXPECT_EQ(frame->StationMarks(), StationMarksText(second, first));
}

// Qt's shortcuts never take the lock keys: the key itself, as the run window gets it, opens the
// editing state's file, written first for a run opened for the first time.
TEST_F(RunWindowClicksTest, ScrollLockOpensTheEditingStateFileWrittenFirst) {
  const QString zi4 = doc->m_bearbeitungsstand.GetPath();
  ASSERT_FALSE(zi4.isEmpty());
  ASSERT_FALSE(QFile::exists(zi4));
  QStringList opened;
  QList<bool> existed;
  view->SetFileOpener([&](const QString& path) {
    opened.append(path);
    existed.append(QFile::exists(path));
  });

  QTest::keyClick(view, Qt::Key_ScrollLock);
  EXPECT_EQ(opened, QStringList{zi4});
  EXPECT_EQ(existed, QList<bool>{true});

  // A key held down opens the file once, not once per repeat.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_ScrollLock, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(view, &repeat);
  EXPECT_EQ(opened.size(), 1);

  // Other keys the window leaves do not open it.
  QTest::keyClick(view, Qt::Key_CapsLock);
  QTest::keyClick(view, Qt::Key_F5);
  EXPECT_EQ(opened.size(), 1);
}

namespace {

// What the body returns, reported from a process of its own that runs as the user.
QByteArray ReportAs(const UnprivilegedUser& user, const std::function<QByteArray()>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return "<no pipe>";
  const int status = RunAs(user, [&] {
    ::close(ends[0]);
    const QByteArray report = body();
    const bool sent = ::write(ends[1], report.constData(), size_t(report.size())) == report.size();
    ::close(ends[1]);
    return sent ? 0 : 1;
  });
  ::close(ends[1]);
  QByteArray report;
  char buffer[4096];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
  ::close(ends[0]);
  return status == 0 ? report : "<ended with " + QByteArray::number(status) + ">";
}

}  // namespace

// A run opened for the first time in a folder where no file may be made: the key tells why its
// editing state cannot be written, and gives the editor nothing, not a file that is not there.
TEST_F(RunWindowClicksTest, ScrollLockGivesTheEditorNothingWhereTheEditingStateCannotBeWritten) {
  const QString zi4 = doc->m_bearbeitungsstand.GetPath();
  ASSERT_FALSE(QFile::exists(zi4));
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (IsSuperuser() && !nobody) {
    GTEST_SKIP() << "the superuser may write anyway and there is no user nobody";
  }
  const QByteArray folder = QFile::encodeName(dir.path());
  // The run's folder is the superuser's, and the user nobody may make no file in it; anyone else
  // finds it read-only.
  if (!nobody) {
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
  }
  auto pressScrollLock = [this, &zi4] {
    QStringList opened;
    view->SetFileOpener([&opened](const QString& path) { opened.append(path); });
    documentUi->messages.shown.clear();
    QTest::keyClick(view, Qt::Key_ScrollLock);
    QStringList told;
    for (const RecordingUserMessages::Message& message : documentUi->messages.shown)
      told.append(message.text);
    return QStringLiteral("opened: [%1]\ntold: [%2]\nthere: %3\n")
        .arg(opened.join(u'|'), told.join(u'|'), QFile::exists(zi4) ? "yes" : "no")
        .toUtf8();
  };
  const QByteArray report = nobody ? ReportAs(*nobody, pressScrollLock) : pressScrollLock();
  ::chmod(folder.constData(), 0700);

  EXPECT_TRUE(report.startsWith("opened: []\n")) << report.constData();
  EXPECT_EQ(report.count("Fehler 7722"), 1) << report.constData();
  EXPECT_TRUE(report.contains(QFile::encodeName(zi4))) << report.constData();
  EXPECT_TRUE(report.contains("Es fehlt die Berechtigung.")) << report.constData();
  EXPECT_TRUE(report.endsWith("there: no\n")) << report.constData();
}

// Holding the key under X11 gives pairs of release and press at one time stamp, and Qt marks
// only some of those presses as repeats. The file opens once per press of the key, and a new
// press after the key was let go opens it again.
TEST_F(RunWindowClicksTest, ScrollLockHeldDownOpensTheFileOncePerPress) {
  QStringList opened;
  view->SetFileOpener([&](const QString& path) { opened.append(path); });
  struct Key {
    QEvent::Type type;
    quint64 timestamp;
    bool repeatMark;
    int openedAfter;
  };
  const Key keys[] = {
      {QEvent::KeyPress, 5000, false, 1}, {QEvent::KeyRelease, 5500, false, 1},
      {QEvent::KeyPress, 5500, false, 1}, {QEvent::KeyRelease, 5533, true, 1},
      {QEvent::KeyPress, 5533, true, 1},  {QEvent::KeyRelease, 5566, false, 1},
      {QEvent::KeyPress, 5566, false, 1}, {QEvent::KeyRelease, 5600, false, 1},
      {QEvent::KeyPress, 5600, false, 1}, {QEvent::KeyRelease, 7000, false, 1},
      {QEvent::KeyPress, 7800, false, 2}, {QEvent::KeyRelease, 7900, false, 2},
      {QEvent::KeyPress, 9000, false, 3}, {QEvent::KeyRelease, 9400, false, 3},
      {QEvent::KeyPress, 9400, false, 3}, {QEvent::KeyRelease, 9450, false, 3},
  };
  int step = 0;
  for (const Key& key : keys) {
    QKeyEvent event(key.type, Qt::Key_ScrollLock, Qt::NoModifier, QString(), key.repeatMark);
    event.setTimestamp(key.timestamp);
    QApplication::sendEvent(view, &event);
    EXPECT_EQ(opened.size(), key.openedAfter) << "after event " << step;
    ++step;
  }
}

// "Neues Fenster" gives the run a second window; a click in the first marks the clicked station
// in both, and the second paints it at once.
TEST_F(RunWindowClicksTest, ASecondWindowOfTheRunShowsAClickInTheFirst) {
  CChildFrame* firstWindow = frame->Documents().ActiveFrame();
  frame->OnCommand(Cmd::kWindowNew);
  ASSERT_EQ(frame->Documents().Frames(*doc).size(), 2);
  auto* second = qobject_cast<CRilvanView*>(frame->Documents().ActiveFrame()->View());
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, view);
  frame->MdiArea().tileSubWindows();
  QCoreApplication::processEvents();
  frame->MdiArea().setActiveSubWindow(firstWindow);
  QCoreApplication::processEvents();

  PaintCounter secondPaints(second->viewport());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, InFirstStrip(3000));
  ASSERT_FALSE(doc->m_klicks.Get(0).isEmpty());
  QCoreApplication::processEvents();
  EXPECT_GT(secondPaints.paints, 0);
}
