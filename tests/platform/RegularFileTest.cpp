#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "TestSupport.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

namespace {

struct PlacedFile {
  const char* what;
  std::function<void(const QString& path)> place;
  RegularFileResult expected;
};

}  // namespace

TEST(RegularFile, ReadsRegularFilesAndLinksToThemOnly) {
  const PlacedFile cases[] = {
      {"a regular file", [](const QString& path) { WriteBytes(path, "abc"); }, RegularFileResult::Opened},
      {"a link to a regular file",
       [](const QString& path) {
         WriteBytes(path + ".target", "abc");
         QFile::link(path + ".target", path);
       },
       RegularFileResult::Opened},
      {"a file at the bound", [](const QString& path) { WriteBytes(path, QByteArray(16, 'x')); },
       RegularFileResult::Opened},
      {"nothing", [](const QString&) {}, RegularFileResult::Missing},
      {"a file beyond the bound", [](const QString& path) { WriteBytes(path, QByteArray(17, 'x')); },
       RegularFileResult::Refused},
      {"a pipe", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
       RegularFileResult::Refused},
      {"a link to an endless device", [](const QString& path) { QFile::link("/dev/zero", path); },
       RegularFileResult::Refused},
      {"a folder", [](const QString& path) { QDir().mkdir(path); }, RegularFileResult::Refused},
      {"a link that leads nowhere", [](const QString& path) { QFile::link(path + ".gone", path); },
       RegularFileResult::Refused},
  };
  constexpr qint64 kBound = 16;
  for (const PlacedFile& test : cases) {
    SCOPED_TRACE(test.what);
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    test.place(path);
    EXPECT_EQ(LookAtFile(path, kBound), test.expected) << "the same without opening";
    QByteArray bytes = "old";
    EXPECT_EQ(ReadRegularFile(path, kBound, bytes), test.expected);
    if (test.expected == RegularFileResult::Opened) {
      EXPECT_TRUE(bytes == "abc" || bytes == QByteArray(16, 'x'));
    } else {
      EXPECT_TRUE(bytes.isEmpty());
    }
    QFile file;
    EXPECT_EQ(OpenRegularFile(file, path, kBound), test.expected);
    EXPECT_EQ(file.isOpen(), test.expected == RegularFileResult::Opened);
    EXPECT_EQ(file.fileName(), path) << "the opened file keeps its name";
    QStringList lines;
    EXPECT_EQ(ReadTextFileLines(path, kBound, lines), test.expected == RegularFileResult::Opened);
  }
}

TEST(RegularFile, ANameLongerThanAFolderHoldsIsNoMissingFile) {
  QTemporaryDir dir;
  QByteArray bytes;
  QFile file;
  EXPECT_EQ(ReadRegularFile(dir.filePath(QString(255, u'n')), 16, bytes), RegularFileResult::Missing);
  const QString tooLong = dir.filePath(QString(256, u'n'));
  EXPECT_EQ(ReadRegularFile(tooLong, 16, bytes), RegularFileResult::NameTooLong);
  EXPECT_EQ(OpenRegularFile(file, tooLong, 16), RegularFileResult::NameTooLong);
  EXPECT_EQ(LookAtFile(tooLong, 16), RegularFileResult::NameTooLong);
  EXPECT_FALSE(NothingAt(tooLong));
}

TEST(RegularFile, NothingAtMeansNoEntryAtAll) {
  const std::pair<const char*, std::function<void(const QString&)>> somethings[] = {
      {"a file", [](const QString& path) { WriteBytes(path, "abc"); }},
      {"a folder", [](const QString& path) { QDir().mkdir(path); }},
      {"a pipe", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); }},
      {"a link that leads nowhere", [](const QString& path) { QFile::link(path + ".gone", path); }},
      {"a link into a missing folder", [](const QString& path) { QFile::link(path + ".gone/f", path); }},
      {"a link to itself", [](const QString& path) { QFile::link(path, path); }},
  };
  for (const auto& [what, place] : somethings) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    place(path);
    EXPECT_FALSE(NothingAt(path)) << what;
  }
  QTemporaryDir dir;
  EXPECT_TRUE(NothingAt(dir.filePath("f")));
  EXPECT_TRUE(NothingAt(dir.filePath("fehlt/f")));
}
