// Rollback copies of saves in place: kept on the disk while the save runs, put back by the next
// start where the save did not end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "FolderEntries.h"
#include "InPlaceSaves.h"
#include "SharedFolder.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "platform/SaveFile.h"

// A save in place keeps the old content on the disk, as a rollback copy in the user's state
// folder, from before its first byte until its commit. A save killed in between leaves it, and
// the next start puts it back, whether the save had written or not, and says so once.
TEST(SaveFile, AnInPlaceSaveKilledBeforeItsCommitIsPutBackAtTheNextStart) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  const QByteArray old(5000, 'o');
  for (const bool written : {true, false}) {
    SCOPED_TRACE(written ? "killed after its first bytes" : "killed before any byte");
    QTemporaryDir dir;
    const InPlaceFile place = MakeInPlaceFile(dir, *nobody, old);
    const struct stat before = InfoOf(place.path);

    EXPECT_EQ(KillSaveInPlace(*nobody, place.state, place.path, written), -1) << "killed";
    const QStringList copies = Entries(place.rollback);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(ModeOf(place.rollback), mode_t(0700));
    EXPECT_EQ(InfoOf(place.rollback).st_uid, nobody->uid);

    const QString path = QFileInfo(place.path).canonicalFilePath();
    EXPECT_EQ(PutBackAs(*nobody, place.state), QStringList{path + "||0"});
    EXPECT_EQ(ReadBytes(place.path), old);
    EXPECT_EQ(InfoOf(place.path).st_ino, before.st_ino) << "the same file";
    EXPECT_EQ(Entries(place.rollback), QStringList());
    EXPECT_EQ(PutBackAs(*nobody, place.state), QStringList()) << "told once";
    EXPECT_EQ(Entries(place.folder), QStringList{"f.zi4"});
  }
}

// A rollback copy goes back only into its own file, and only whole: one whose file has gone or
// been replaced goes; one cut short, or whose file may not be written, stays and is told with
// its place; one still being written when its save died goes.
TEST(SaveFile, ARollbackCopyIsPutBackOnlyWholeAndIntoItsOwnFile) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  enum class Change { Replaced, Gone, CopyCutShort, CopyBeingWritten, NotWritable };
  struct Case {
    const char* what;
    Change change;
    bool told;
    bool kept;
    long error;
  };
  const Case cases[] = {
      {"the file replaced", Change::Replaced, false, false, 0},
      {"the file gone", Change::Gone, false, false, 0},
      {"a copy cut short", Change::CopyCutShort, true, true, EIO},
      {"a copy still being written", Change::CopyBeingWritten, false, false, 0},
      {"a file that may not be written any more", Change::NotWritable, true, true, EACCES},
  };
  const QByteArray old(5000, 'o');
  const QByteArray mixed = "neu" + old.mid(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const InPlaceFile place = MakeInPlaceFile(dir, *nobody, old);
    ASSERT_EQ(KillSaveInPlace(*nobody, place.state, place.path, true), -1);
    ASSERT_EQ(ReadBytes(place.path), mixed);
    const QString copyName = Entries(place.rollback).value(0);
    const QString copy = place.rollback + "/" + copyName;
    QByteArray expected = mixed;
    switch (c.change) {
      case Change::Replaced:
        // Kept elsewhere, so that the new file cannot take its inode.
        ASSERT_TRUE(QFile::rename(place.path, dir.filePath("weg.zi4")));
        ASSERT_TRUE(PlantFile(place.path, "anders", nobody->uid, nobody->gid, 0644));
        expected = "anders";
        break;
      case Change::Gone:
        ASSERT_TRUE(QFile::remove(place.path));
        break;
      case Change::CopyCutShort:
        ASSERT_TRUE(QFile::resize(copy, QFileInfo(copy).size() - 1));
        break;
      case Change::CopyBeingWritten:
        ASSERT_TRUE(QFile::rename(copy, copy + ".abc123.tmp"));
        break;
      case Change::NotWritable:
        ASSERT_TRUE(SetMode(place.path, 0444));
        break;
    }
    const QString path = QFileInfo(place.folder).canonicalFilePath() + "/f.zi4";
    const QString told = c.change == Change::CopyCutShort ? QString() : path;
    const QString rollbackPlace = place.rollback + "/" + copyName;
    EXPECT_EQ(
        PutBackAs(*nobody, place.state),
        c.told ? QStringList{told + '|' + rollbackPlace + '|' + QString::number(c.error)} : QStringList());
    if (c.change != Change::Gone) {
      EXPECT_EQ(ReadBytes(place.path), expected);
    }
    EXPECT_EQ(Entries(place.rollback), c.kept ? QStringList{copyName} : QStringList());
  }
}

// A save that runs holds its rollback copy, and a start meanwhile leaves it alone; its commit
// takes it away.
TEST(SaveFile, TheRollbackCopyOfASaveThatRunsIsLeftAlone) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  QTemporaryDir dir;
  const InPlaceFile place = MakeInPlaceFile(dir, *nobody, "alt");
  const int result = RunWithStateAs(*nobody, place.state, [&] {
    SaveFile file(place.path);
    if (!file.Open() || !file.Write("neu und lang")) return 1;
    if (!PutBackInterruptedSaves().isEmpty()) return 2;
    if (QDir(place.rollback).isEmpty() || ReadBytes(place.path) != "neu und lang") return 3;
    if (!file.Commit()) return 4;
    return QDir(place.rollback).isEmpty() ? 0 : 5;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(place.path), "neu und lang");
}

// Where the old content cannot be put back (here the file may not grow back to its old size),
// the failed save says where its rollback copy lies and counts as failed; the copy stays until
// the next save of the file or the next start puts it back.
TEST(SaveFile, AnOldContentThatCannotBePutBackStaysForTheNextStartOrSave) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  const QByteArray old(5000, 'o');
  for (const bool nextSave : {true, false}) {
    SCOPED_TRACE(nextSave ? "the next save" : "the next start");
    QTemporaryDir dir;
    const InPlaceFile place = MakeInPlaceFile(dir, *nobody, old);
    const int result = RunWithStateAs(*nobody, place.state, [&] {
      const int failedBefore = SaveFile::FailedSaves();
      {
        SaveFile file(place.path);
        if (!file.Open()) return 1;
        const FileSizeLimit full(1000);
        if (file.Write(QByteArray(9000, 'n')) || file.SystemError() != EFBIG) return 2;
      }
      const QString kept = SaveFile::RollbackCopyKept(place.path);
      if (kept.isEmpty() || !kept.startsWith(RollbackFolder() + '/') || !QFile::exists(kept)) return 3;
      if (SaveFile::FailedSaves() != failedBefore + 1) return 4;
      if (nextSave) {
        long error = -1;
        if (!SaveBytes(place.path, "neu", error)) return 5;
        if (!SaveFile::RollbackCopyKept(place.path).isEmpty()) return 6;
      }
      return 0;
    });
    EXPECT_EQ(result, 0);
    if (nextSave) {
      EXPECT_EQ(ReadBytes(place.path), "neu");
      EXPECT_EQ(Entries(place.rollback), QStringList());
    } else {
      ASSERT_EQ(Entries(place.rollback).size(), 1);
      EXPECT_EQ(PutBackAs(*nobody, place.state).size(), 1);
      EXPECT_EQ(ReadBytes(place.path), old);
      EXPECT_EQ(Entries(place.rollback), QStringList());
    }
  }
}

// Only a rollback folder of the user's own, not a link, made where missing and closed to others,
// keeps the old content; without one nothing is written in place, and the folder's refusal
// stands.
TEST(SaveFile, WithoutARollbackFolderOfTheUsersOwnNothingIsWrittenInPlace) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  enum class Rollback { Missing, OpenToOthers, Link, OtherUsers, StateNotWritable };
  struct Case {
    const char* what;
    Rollback rollback;
    long error;
  };
  const Case cases[] = {
      {"no rollback folder yet", Rollback::Missing, 0},
      {"a rollback folder open to others", Rollback::OpenToOthers, 0},
      {"a link in the rollback folder's place", Rollback::Link, EACCES},
      {"a rollback folder of another user's", Rollback::OtherUsers, EACCES},
      {"a state folder the user may not write", Rollback::StateNotWritable, EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const ReadOnlyFolder place = MakeReadOnlyFolder(dir, *nobody, "alt", 0644);
    const QString state = dir.filePath("state");
    const QString rollback = state + "/Rilvan4/rollback";
    ASSERT_TRUE(MakeFolder(state, 0755, nobody->uid, nobody->gid));
    switch (c.rollback) {
      case Rollback::Missing:
        break;
      case Rollback::OpenToOthers:
        ASSERT_TRUE(MakeFolder(rollback, 0777, nobody->uid, nobody->gid));
        ASSERT_TRUE(MakeFolder(state + "/Rilvan4", 0755, nobody->uid, nobody->gid));
        break;
      case Rollback::Link:
        ASSERT_TRUE(MakeFolder(state + "/elsewhere", 0700, nobody->uid, nobody->gid));
        ASSERT_TRUE(MakeFolder(state + "/Rilvan4", 0700, nobody->uid, nobody->gid));
        ASSERT_TRUE(PlantLink(state + "/elsewhere", rollback, *nobody));
        break;
      case Rollback::OtherUsers:
        ASSERT_TRUE(MakeFolder(rollback, 0777));
        ASSERT_TRUE(MakeFolder(state + "/Rilvan4", 0700, nobody->uid, nobody->gid));
        break;
      case Rollback::StateNotWritable:
        ASSERT_TRUE(MakeFolder(state, 0755));
        ASSERT_TRUE(::chown(QFile::encodeName(state).constData(), 0, 0) == 0);
        break;
    }
    const int error = RunWithStateAs(*nobody, state, [&] {
      long saveError = 0;
      SaveBytes(place.path, "neu", saveError);
      return int(saveError);
    });
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ReadBytes(place.path), c.error == 0 ? "neu" : "alt");
    if (c.error == 0) {
      EXPECT_EQ(ModeOf(rollback), mode_t(0700));
    }
    if (c.rollback == Rollback::Link) {
      EXPECT_EQ(Entries(state + "/elsewhere"), QStringList());
    }
  }
}

// The state folder is reached as every other path is: through a link of a stranger's in a folder
// that is sticky and writable by all, no rollback copy is kept or put back, so nothing is written
// in place; through one of the user's own it is.
TEST(SaveFile, TheStateFolderIsReachedOnlyWhereTheRuleForLinksLeadsToIt) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links to other users";
  struct Case {
    const char* what;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"a stranger's link to the state folder", kStrangerUid, false},
      {"the user's own link to the state folder", nobody->uid, true},
  };
  const QByteArray old(5000, 'o');
  const QByteArray mixed = "neu" + old.mid(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const InPlaceFile place = MakeInPlaceFile(dir, *nobody, old);
    const QString link = dir.filePath("gemeinsam/state");
    ASSERT_TRUE(PlantLinkInSharedFolder(place.state, link, {c.linkOwner, nobody->gid}));
    // A copy of an interrupted save, left where the link leads.
    ASSERT_EQ(KillSaveInPlace(*nobody, place.state, place.path, true), -1);
    ASSERT_EQ(Entries(place.rollback).size(), 1);

    const QString path = QFileInfo(place.path).canonicalFilePath();
    EXPECT_EQ(PutBackAs(*nobody, link), c.followed ? QStringList{path + "||0"} : QStringList());
    EXPECT_EQ(ReadBytes(place.path), c.followed ? old : mixed);
    EXPECT_EQ(Entries(place.rollback).size(), c.followed ? 0 : 1);

    const int error = RunWithStateAs(*nobody, link, [&] {
      long saveError = 0;
      SaveBytes(place.path, "neu", saveError);
      return int(saveError);
    });
    EXPECT_EQ(error, c.followed ? 0 : EACCES);
    EXPECT_EQ(ReadBytes(place.path), c.followed ? "neu" : mixed);
    EXPECT_EQ(Entries(place.rollback).size(), c.followed ? 0 : 1);
  }
}

// Where the state folder's disk is full, a save that would write in place fails for that, and
// the old file stays as it was.
TEST(SaveFile, AFullStateFolderFailsASaveInPlaceAsAFullDisk) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  QTemporaryDir dir;
  SmallFileSystem disk(dir.filePath("klein"), 1024 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
  const QByteArray old(200 * 1024, 'o');
  const ReadOnlyFolder place = MakeReadOnlyFolder(dir, *nobody, old, 0644);
  const QString state = dir.filePath("klein/state");
  ASSERT_TRUE(MakeFolder(state, 0700, nobody->uid, nobody->gid));
  for (const qint64 room : {0, 64 * 1024}) {
    SCOPED_TRACE(room);
    ASSERT_TRUE(disk.LeaveFree(room)) << disk.FreeBytes();
    const int error = RunWithStateAs(*nobody, state, [&] {
      long saveError = 0;
      SaveBytes(place.path, "neu", saveError);
      return int(saveError);
    });
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(ReadBytes(place.path), old);
    EXPECT_EQ(Entries(state + "/Rilvan4/rollback"), QStringList());
  }
}
