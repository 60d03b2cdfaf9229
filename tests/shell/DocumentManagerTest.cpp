#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include "MemoryProfileStore.h"
#include "RecordingUserMessages.h"
#include "RunWindowStandIns.h"
#include "TestSupport.h"
#include "app/AppServices.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/DocumentManager.h"

namespace {

class DocumentManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    runPath = dir.filePath("B27.txt");
    // The copy is named B27.txt because the title checks below expect that name.
    QFile::copy(QStringLiteral(RILVAN_FIXTURES "/strasse_startkm.txt"), runPath);
    // The area is given a size and shown so that its viewport has a real size for the frame-size
    // test to compare against.
    area.resize(800, 600);
    area.show();
  }

  QTemporaryDir dir;
  QString runPath;
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
  QMdiArea area;
  StandInLog log;
  // It is declared last so that it is destroyed first, while everything it was built from still
  // exists.
  DocumentManager manager{area, services, StandInFactories(log)};
};

}  // namespace

TEST_F(DocumentManagerTest, OpensAFileOnceByItsCanonicalPath) {
  CRilvanDoc* doc = manager.OpenDocumentFile(runPath);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetFileName(), "B27.txt");
  ASSERT_EQ(manager.Frames(*doc).size(), 1);
  EXPECT_EQ(manager.Frames(*doc).first()->windowTitle(), "B27.txt");

  QFile::link(runPath, dir.filePath("link.txt"));
  // The path "<dir>/./sub/../B27.txt" reduces to "<dir>/B27.txt" only once sub exists, so the
  // folder is made before the path is opened.
  const QString roundabout = dir.path() + "/./sub/../B27.txt";
  QDir(dir.path()).mkdir("sub");
  // It is relative to the process's current folder, so it reaches the same file by a third
  // spelling besides the symlink and the roundabout path.
  const QString relative = QDir::current().relativeFilePath(runPath);
  for (const QString& samePath : {runPath, roundabout, dir.filePath("link.txt"), relative}) {
    EXPECT_EQ(manager.OpenDocumentFile(samePath), doc) << samePath.toStdString();
  }
  // None of the four reopenings made a second document, frame, interface or view.
  EXPECT_EQ(manager.Documents().size(), 1);
  EXPECT_EQ(manager.AllFrames().size(), 1);
  EXPECT_EQ(log.uisMade, 1);
  EXPECT_EQ(log.viewsMade, 1);
}

TEST_F(DocumentManagerTest, ARunWindowOpensLargeNotAtTheViewsPreferredSize) {
  CRilvanDoc* doc = manager.OpenDocumentFile(runPath);
  ASSERT_NE(doc, nullptr);
  const QSize size = manager.Frames(*doc).first()->size();
  const QSize room = area.viewport()->size();
  // With a viewport of, say, 798 by 598, the frame must be at least 718 by 538, because 798 * 9 /
  // 10 truncates to 718 and 598 * 9 / 10 to 538.
  EXPECT_GE(size.width(), room.width() * 9 / 10);
  EXPECT_GE(size.height(), room.height() * 9 / 10);
}

TEST_F(DocumentManagerTest, SecondOpenActivatesTheWindowOfTheOpenFile) {
  const QString otherPath = dir.filePath("L45.txt");
  QFile::copy(runPath, otherPath);
  CRilvanDoc* first = manager.OpenDocumentFile(runPath);
  CRilvanDoc* second = manager.OpenDocumentFile(otherPath);
  ASSERT_NE(first, second);
  EXPECT_EQ(manager.ActiveDocument(), second);
  // Reopening an open file gives its document back and also makes it active again.
  manager.OpenDocumentFile(runPath);
  EXPECT_EQ(manager.ActiveDocument(), first);
}

// One attempt reads an unreadable copy and one reads a missing path; each counts as a failed open.
// Each attempt made an interface that is torn down again, which is why two interfaces are gone
// although no view was ever made.
TEST_F(DocumentManagerTest, AFileTheDocumentCannotReadOpensNoWindow) {
  const QString badPath = dir.filePath("kaputt.bad");
  QFile::copy(runPath, badPath);
  EXPECT_EQ(manager.OpenDocumentFile(badPath), nullptr);
  EXPECT_EQ(manager.OpenDocumentFile(dir.filePath("fehlt.txt")), nullptr);
  EXPECT_EQ(log.failedOpens, 2);
  EXPECT_TRUE(manager.AllFrames().isEmpty());
  EXPECT_TRUE(manager.Documents().isEmpty());
  EXPECT_EQ(log.viewsMade, 0);
  // The documents and their user interfaces are gone.
  EXPECT_EQ(log.uisGone, 2);
}

TEST_F(DocumentManagerTest, FurtherWindowsAreNumberedAndShareTheDocument) {
  CRilvanDoc* doc = manager.OpenDocumentFile(runPath);
  ASSERT_NE(doc, nullptr);
  CChildFrame* second = manager.NewWindow(*doc);
  ASSERT_NE(second, nullptr);
  CChildFrame* first = manager.Frames(*doc).first();
  EXPECT_EQ(&second->Document(), doc);
  // Once a document has two frames, each title carries its frame number after a colon. The newest
  // frame becomes active.
  EXPECT_EQ(first->windowTitle(), "B27.txt:1");
  EXPECT_EQ(second->windowTitle(), "B27.txt:2");
  EXPECT_EQ(manager.ActiveFrame(), second);

  // The view names the page it shows; the number stays.
  static_cast<StandInView*>(second->View())->AnnounceTitle("B27.txt   Seite 2 von 5");
  EXPECT_EQ(second->windowTitle(), "B27.txt   Seite 2 von 5:2");

  // One window closed: the document stays with the other, which loses its number.
  first->close();
  EXPECT_EQ(log.uisGone, 0);
  EXPECT_EQ(manager.Frames(*doc).size(), 1);
  EXPECT_EQ(second->windowTitle(), "B27.txt   Seite 2 von 5");
}

// CloseDocument is called with two frames open. Both views must end, then the single interface,
// and no view may outlive its document.
TEST_F(DocumentManagerTest, LastWindowClosedTheDocumentGoesAfterItsViews) {
  CRilvanDoc* doc = manager.OpenDocumentFile(runPath);
  ASSERT_NE(doc, nullptr);
  manager.NewWindow(*doc);
  manager.CloseDocument(*doc);
  // At once, not at the next turn of the event loop: a file opened again next finds
  // the editing state its document saved.
  EXPECT_EQ(log.viewsGone, 2);
  EXPECT_EQ(log.uisGone, 1);
  EXPECT_FALSE(log.viewOutlivedDocument);
  EXPECT_TRUE(manager.Documents().isEmpty());
  EXPECT_TRUE(manager.AllFrames().isEmpty());

  CRilvanDoc* again = manager.OpenDocumentFile(runPath);
  ASSERT_NE(again, nullptr);
  // A second interface shows that reopening built a new document rather than reusing the closed
  // one.
  EXPECT_EQ(log.uisMade, 2);
  EXPECT_EQ(manager.Frames(*again).size(), 1);
}

TEST_F(DocumentManagerTest, AreaGoneEveryDocumentGone) {
  auto* area2 = new QMdiArea;
  {
    DocumentManager second(*area2, services, StandInFactories(log));
    ASSERT_NE(second.OpenDocumentFile(runPath), nullptr);
    // The area is deleted while its manager still lives, and the manager's document list is
    // already empty right after.
    delete area2;
    EXPECT_TRUE(second.Documents().isEmpty());
  }
  EXPECT_EQ(log.uisGone, 1);
  EXPECT_FALSE(log.viewOutlivedDocument);
}
