#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "app/HistoryFolder.h"

namespace {

class HistoryFolderTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString appData() const { return dir.path() + "/deep/AppData"; }
};

}  // namespace

TEST_F(HistoryFolderTest, CreatesTheFolderWithItsParents) {
  const QString path = PrepareHistoryFile(appData());
  EXPECT_EQ(path, appData() + "/Rilvan4/recent.txt");
  EXPECT_TRUE(QFileInfo(appData() + "/Rilvan4").isDir());
  EXPECT_FALSE(QFileInfo::exists(path));  // the history store creates it when it loads
}

TEST_F(HistoryFolderTest, CarriesTheOldHistoryOverOnce) {
  WriteBytes(appData() + "/Rilvan3/recent.txt", "[KEY][old\xBF]\r\n");
  const QString path = PrepareHistoryFile(appData());
  EXPECT_EQ(ReadBytes(path), QByteArray("[KEY][old\xBF]\r\n"));

  // The new history has a life of its own from now on.
  WriteBytes(path, "[KEY][new]\r\n");
  PrepareHistoryFile(appData());
  EXPECT_EQ(ReadBytes(path), QByteArray("[KEY][new]\r\n"));
  EXPECT_EQ(ReadBytes(appData() + "/Rilvan3/recent.txt"), QByteArray("[KEY][old\xBF]\r\n"));
}

TEST_F(HistoryFolderTest, NoDataFolderNoHistoryFile) {
  EXPECT_TRUE(PrepareHistoryFile(QString()).isEmpty());
}

TEST_F(HistoryFolderTest, CarriesNothingOverOntoALinkThatLeadsNowhere) {
  WriteBytes(appData() + "/Rilvan3/recent.txt", "[KEY][old]\r\n");
  QDir().mkpath(appData() + "/Rilvan4");
  const QString path = appData() + "/Rilvan4/recent.txt";
  ASSERT_TRUE(QFile::link("weg.txt", path));
  EXPECT_EQ(PrepareHistoryFile(appData()), path);
  EXPECT_EQ(QFile::symLinkTarget(path), appData() + "/Rilvan4/weg.txt");
  EXPECT_FALSE(QFileInfo::exists(appData() + "/Rilvan4/weg.txt"));
}
