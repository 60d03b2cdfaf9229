// Whether a save brings the folder to the disk after the rename. No file shows that, so this
// test program puts its own fsync in front of the system's: it notes what each sync of a folder
// finds in it, then syncs as the system would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

#include "TestSupport.h"
#include "platform/SaveFile.h"

namespace {

struct FolderSync {
  dev_t device;
  ino_t inode;
  QStringList entries;
};

bool watching = false;
QList<FolderSync> folderSyncs;

}  // namespace

extern "C" int fsync(int fd) {
  struct stat info {};
  if (watching && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const QString folder = QFile::symLinkTarget(QString::fromLatin1(link));
    folderSyncs.append({info.st_dev, info.st_ino,
                        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)});
  }
  return int(::syscall(SYS_fsync, fd));
}

TEST(FolderSync, ASaveSyncsTheFolderAfterTheRename) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.zi4");
  WriteBytes(path, "alt");
  struct stat folder {};
  ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &folder), 0);
  folderSyncs.clear();
  watching = true;
  long error = 0;
  const bool saved = SaveBytes(path, "neu", error);
  watching = false;
  ASSERT_TRUE(saved) << error;
  ASSERT_EQ(folderSyncs.size(), 1);
  EXPECT_EQ(folderSyncs[0].device, folder.st_dev);
  EXPECT_EQ(folderSyncs[0].inode, folder.st_ino);
  EXPECT_EQ(folderSyncs[0].entries, QStringList{"f.zi4"}) << "the temporary name is gone by then";
}
