#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FolderEntries.h"
#include "RecordingUserMessages.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"
#include "app/HistoryFolder.h"
#include "app/RecentVerwaltung.h"

namespace {

class HistoryFolderTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  RecordingUserMessages messages;
  CRecentVerwaltung history{messages};
  QString appData() const { return dir.path() + "/deep/AppData"; }
};

}  // namespace

TEST_F(HistoryFolderTest, CreatesTheFolderWithItsParents) {
  const QString path = LoadValueHistory(appData(), history, messages);
  EXPECT_EQ(path, appData() + "/Rilvan4/recent.txt");
  EXPECT_TRUE(QFileInfo(appData() + "/Rilvan4").isDir());
  EXPECT_EQ(ReadBytes(path), QByteArray());  // made empty by the history as it loads
  EXPECT_EQ(history.GetPath(), path);
  EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(HistoryFolderTest, CarriesTheOldHistoryOverOnce) {
  WriteBytes(appData() + "/Rilvan3/recent.txt", "[KEY][old\xBF]\r\n");
  const QString path = LoadValueHistory(appData(), history, messages);
  EXPECT_EQ(ReadBytes(path), QByteArray("[KEY][old\xBF]\r\n"));
  EXPECT_EQ(history.GetLists().value("KEY"), W("old\xBF"));

  // The new history has a life of its own from now on.
  WriteBytes(path, "[KEY][new]\r\n");
  CRecentVerwaltung next(messages);
  LoadValueHistory(appData(), next, messages);
  EXPECT_EQ(ReadBytes(path), QByteArray("[KEY][new]\r\n"));
  EXPECT_EQ(next.GetLists().value("KEY"), "new");
  EXPECT_EQ(ReadBytes(appData() + "/Rilvan3/recent.txt"), QByteArray("[KEY][old\xBF]\r\n"));
  EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(HistoryFolderTest, NoDataFolderNoHistoryFile) {
  EXPECT_TRUE(LoadValueHistory(QString(), history, messages).isEmpty());
  EXPECT_TRUE(history.GetPath().isEmpty());
}

TEST_F(HistoryFolderTest, CarriesNothingOverOntoALinkThatLeadsNowhere) {
  WriteBytes(appData() + "/Rilvan3/recent.txt", "[KEY][old]\r\n");
  QDir().mkpath(appData() + "/Rilvan4");
  const QString path = appData() + "/Rilvan4/recent.txt";
  ASSERT_TRUE(QFile::link("weg.txt", path));
  EXPECT_EQ(LoadValueHistory(appData(), history, messages), path);
  EXPECT_EQ(QFile::symLinkTarget(path), appData() + "/Rilvan4/weg.txt");
  EXPECT_EQ(ReadBytes(appData() + "/Rilvan4/weg.txt"), QByteArray()) << "the history made it, empty";
  EXPECT_FALSE(history.GetLists().contains("KEY"));
}

// On a full disk the old history cannot be carried over: that is told with its cause, this run
// keeps the old entries in memory, and nothing new stands in the history's place, so that the
// first start with room carries them over.
TEST_F(HistoryFolderTest, ACarryOverThatFindsNoRoomWaitsForTheNextStart) {
  SmallFileSystem disk(appData(), 1024 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
  const QByteArray old =
      "[KEY][alt1\xBF"
      "alt2]\r\n[ORT][Musterland]\r\nEOF";
  WriteBytes(appData() + "/Rilvan3/recent.txt", old);
  const QString path = appData() + "/Rilvan4/recent.txt";
  ASSERT_TRUE(disk.LeaveFree(0)) << disk.FreeBytes();

  EXPECT_EQ(LoadValueHistory(appData(), history, messages), path);
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].caption, "Fehler 3377");
  EXPECT_TRUE(messages.shown[0].text.contains(path));
  EXPECT_TRUE(messages.shown[0].text.contains("Auf dem Datenträger ist kein Platz mehr frei."));
  EXPECT_FALSE(QFileInfo::exists(path)) << "no history file stands in the way of the next start";
  EXPECT_TRUE(Entries(appData() + "/Rilvan4").isEmpty());
  EXPECT_EQ(history.GetLists().value("ORT"), "Musterland");
  EXPECT_EQ(history.GetPath(), path);

  // A later start that finds room again carries the old history over.
  disk.Empty();
  messages.shown.clear();
  CRecentVerwaltung next(messages);
  EXPECT_EQ(LoadValueHistory(appData(), next, messages), path);
  EXPECT_TRUE(messages.shown.isEmpty());
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(next.GetLists(), history.GetLists());
}
