#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "app/HistoryFolder.h"

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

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
  WriteFile(appData() + "/Rilvan3/recent.txt", "[KEY][old\xBF]\r\n");
  const QString path = PrepareHistoryFile(appData());
  EXPECT_EQ(ReadFile(path), QByteArray("[KEY][old\xBF]\r\n"));

  // The new history has a life of its own from now on.
  WriteFile(path, "[KEY][new]\r\n");
  PrepareHistoryFile(appData());
  EXPECT_EQ(ReadFile(path), QByteArray("[KEY][new]\r\n"));
  EXPECT_EQ(ReadFile(appData() + "/Rilvan3/recent.txt"), QByteArray("[KEY][old\xBF]\r\n"));
}

TEST_F(HistoryFolderTest, NoDataFolderNoHistoryFile) {
  EXPECT_TRUE(PrepareHistoryFile(QString()).isEmpty());
}
