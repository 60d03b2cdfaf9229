// Rollback copies of saves in place: kept on the disk while the save runs, put back by the next
// start where the save did not end.
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "FolderEntries.h"
#include "InPlaceSaves.h"
#include "MadeUpAnswers.h"
#include "OverlayFileSystem.h"
#include "SharedFolder.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "platform/SaveFile.h"

namespace {

using Outcome = InterruptedSave::Outcome;

const QRegularExpression kKeptName("^alt-[a-z0-9]{6}-f\\.zi4$");

// The calls of a save in place and of a put-back that write the file or bring it to the disk.
const std::pair<const char*, long> kWritingCalls[] = {
    {"pwrite", __NR_pwrite64},
    {"fdatasync", __NR_fdatasync},
    {"fsync", __NR_fsync},
    {"ftruncate", __NR_ftruncate},
};

// A process killed at the call, after it had made that call skip times, and whether the file was
// written in place after the kill.
std::string KilledAtTrace(const char* call, int skip, bool writtenSince) {
  return QStringLiteral("killed at %1 %2, %3")
      .arg(call)
      .arg(skip + 1)
      .arg(writtenSince ? "written since" : "nothing since")
      .toStdString();
}

// The file's inode generation as a rollback copy records it: "-" where its file system keeps none.
void GenerationOf(const QString& path, QByteArray& generation) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  unsigned int number = 0;
  generation = ::ioctl(file.handle(), FS_IOC_GETVERSION, &number) == 0 ? QByteArray::number(number) : "-";
}

// A save of "neu" as the user, with the state folder; its system error, 0 where it saved.
int SaveNewAs(const UnprivilegedUser& user, const QString& state, const QString& path) {
  return RunWithStateAs(user, state, [&] {
    long saveError = 0;
    SaveBytes(path, "neu", saveError);
    return int(saveError);
  });
}

// The next start keeps the later file to the byte and the old content in the rollback folder, and
// tells both places once.
void ExpectKeptByTheNextStart(const UnprivilegedUser& nobody, const InPlaceFile& place,
                              const QByteArray& later, const QByteArray& old) {
  const QStringList told = PutBackAs(nobody, place.state);
  EXPECT_EQ(ReadBytes(place.path), later);
  const QStringList left = Entries(place.rollback);
  ASSERT_EQ(left.size(), 1);
  const QString path = QFileInfo(place.path).canonicalFilePath();
  EXPECT_EQ(told, QStringList{Told(path, place.rollback + "/" + left[0], 0, Outcome::kChanged)});
  EXPECT_EQ(ReadBytes(place.rollback + "/" + left[0]), old);
}

}  // namespace

// A save in place keeps the old content on the disk, as a rollback copy in the user's state
// folder, from before its first byte until its commit. A save killed in between leaves it, and
// the next start puts it back, whether the save had written or not, and says so once.
TEST(SaveFile, AnInPlaceSaveKilledBeforeItsCommitIsPutBackAtTheNextStart) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  const QByteArray old(5000, 'o');
  const std::pair<const char*, KilledAt> kills[] = {
      {"killed before any byte", KilledAt::kBeforeAnyByte},
      {"killed after its bytes", KilledAt::kAfterItsBytes},
      {"killed at its cut", KilledAt::kAtItsCut},
  };
  for (const auto& [what, killedAt] : kills) {
    SCOPED_TRACE(what);
    QTemporaryDir dir;
    const InPlaceFile place = MakeInPlaceFile(dir, *nobody, old);
    const struct stat before = InfoOf(place.path);

    const int killed = KillSaveInPlace(*nobody, place.state, place.path, killedAt);
    if (killed == kNoMadeUpAnswers) GTEST_SKIP() << "the system cannot stop a save at its cut";
    EXPECT_EQ(killed, -1) << "killed";
    const QStringList copies = Entries(place.rollback);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(ModeOf(place.rollback), mode_t(0700));
    EXPECT_EQ(InfoOf(place.rollback).st_uid, nobody->uid);

    const QString path = QFileInfo(place.path).canonicalFilePath();
    EXPECT_EQ(PutBackAs(*nobody, place.state), QStringList{Told(path, "", 0, Outcome::kPutBack)});
    EXPECT_EQ(ReadBytes(place.path), old);
    EXPECT_EQ(InfoOf(place.path).st_ino, before.st_ino) << "the same file";
    EXPECT_EQ(Entries(place.rollback), QStringList());
    EXPECT_EQ(PutBackAs(*nobody, place.state), QStringList()) << "told once";
    EXPECT_EQ(Entries(place.folder), QStringList{"f.zi4"});
  }
}

// A rollback copy goes back only whole, and only into its own file as the interrupted save left
// it. Otherwise the file stays as it is, and the old content stays in the rollback folder under a
// name of its own, for the user to take or remove: the start says so once, with both places, and
// why where the file could not be written. A copy still being written when its save died goes,
// and a rollback folder that the user may no longer write is the user's again.
TEST(SaveFile, ARollbackCopyIsPutBackOnlyWholeAndIntoItsFileAsTheSaveLeftIt) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  enum class Change {
    kNone,
    kRollbackFolderReadOnly,
    kReplaced,
    kRemoved,
    kWrittenInPlace,
    kNotWritable,
    kFolderGone,
    kMediumGone,
    kCopyCutShort,
    kCopyBeingWritten,
  };
  struct Case {
    const char* what;
    Change change;
    bool told;
    Outcome outcome;
    long error;
  };
  const Case cases[] = {
      {"nothing since", Change::kNone, true, Outcome::kPutBack, 0},
      {"a rollback folder the user may not write", Change::kRollbackFolderReadOnly, true, Outcome::kPutBack,
       0},
      {"the file replaced", Change::kReplaced, true, Outcome::kChanged, 0},
      {"the file removed", Change::kRemoved, true, Outcome::kRemoved, 0},
      {"the file written in place", Change::kWrittenInPlace, true, Outcome::kChanged, 0},
      {"a file that may not be written any more", Change::kNotWritable, true, Outcome::kFileRefuses, EACCES},
      {"the file's folder gone", Change::kFolderGone, true, Outcome::kNotPutBack, ENOENT},
      {"another disk on the file's folder", Change::kMediumGone, true, Outcome::kNotPutBack, EXDEV},
      {"a copy cut short", Change::kCopyCutShort, true, Outcome::kNotWhole, EIO},
      {"a copy still being written", Change::kCopyBeingWritten, false, Outcome::kPutBack, 0},
  };
  const QByteArray old(5000, 'o');
  const QByteArray mixed = "neu" + old.mid(3);
  const QByteArray later(5000, 'L');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const InPlaceFile place = MakeInPlaceFile(dir, *nobody, old);
    const QString path = QFileInfo(place.path).canonicalFilePath();
    ASSERT_EQ(KillSaveInPlace(*nobody, place.state, place.path, KilledAt::kAfterItsBytes), -1);
    ASSERT_EQ(ReadBytes(place.path), mixed);
    const QString copyName = Entries(place.rollback).value(0);
    const QString copy = place.rollback + "/" + copyName;
    QString file = place.path;
    QByteArray expected = mixed;
    std::optional<SmallFileSystem> medium;
    switch (c.change) {
      case Change::kNone:
        expected = old;
        break;
      case Change::kRollbackFolderReadOnly:
        ASSERT_TRUE(SetMode(place.rollback, 0500));
        expected = old;
        break;
      case Change::kReplaced:
        // Kept elsewhere, so that the new file cannot take its inode.
        ASSERT_TRUE(QFile::rename(place.path, dir.filePath("weg.zi4")));
        ASSERT_TRUE(PlantFile(place.path, "anders", nobody->uid, nobody->gid, 0644));
        expected = "anders";
        break;
      case Change::kRemoved:
        ASSERT_TRUE(QFile::remove(place.path));
        expected = "<unreadable>";
        break;
      case Change::kWrittenInPlace:
        ASSERT_TRUE(WriteInPlaceAs(*nobody, place.path, later));
        expected = later;
        break;
      case Change::kNotWritable:
        ASSERT_TRUE(SetMode(place.path, 0444));
        break;
      case Change::kFolderGone:
        ASSERT_TRUE(QFile::rename(place.folder, dir.filePath("woanders")));
        file = dir.filePath("woanders/f.zi4");
        break;
      case Change::kMediumGone:
        // As where the file's medium is not mounted, and the folder it was mounted on is there.
        medium.emplace(place.folder, 64 * 1024);
        if (!medium->IsMounted()) {
          std::cout << "skipped: no file system to mount: " << medium->Reason() << '\n';
          continue;
        }
        expected = "<unreadable>";
        break;
      case Change::kCopyCutShort:
        ASSERT_TRUE(QFile::resize(copy, QFileInfo(copy).size() - 1));
        break;
      case Change::kCopyBeingWritten:
        ASSERT_TRUE(QFile::rename(copy, copy + ".abc123.tmp"));
        break;
    }

    const QStringList told = PutBackAs(*nobody, place.state);
    EXPECT_EQ(ReadBytes(file), expected);
    const QStringList left = Entries(place.rollback);
    const bool kept = c.told && c.outcome != Outcome::kPutBack;
    if (!c.told) {
      EXPECT_EQ(told, QStringList());
      EXPECT_EQ(left, QStringList());
    } else if (!kept) {
      EXPECT_EQ(told, QStringList{Told(path, "", 0, Outcome::kPutBack)});
      EXPECT_EQ(left, QStringList());
      EXPECT_EQ(ModeOf(place.rollback), mode_t(0700));
    } else {
      ASSERT_EQ(left.size(), 1);
      const QString keptPlace = place.rollback + "/" + left[0];
      const bool whole = c.change != Change::kCopyCutShort;
      EXPECT_EQ(told, QStringList{Told(whole ? path : QString(), keptPlace, c.error, c.outcome)});
      if (whole) {
        EXPECT_TRUE(kKeptName.match(left[0]).hasMatch()) << left[0].toStdString();
        EXPECT_EQ(ReadBytes(keptPlace), old) << "the old content, to take or remove";
      }
    }
    EXPECT_EQ(PutBackAs(*nobody, place.state), QStringList()) << "told once";
    EXPECT_EQ(Entries(place.rollback), left);
    EXPECT_EQ(ReadBytes(file), expected);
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

// Where the old content cannot be put back (here the disk refuses every write of the file),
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
    const QByteArray path = QFile::encodeName(QFileInfo(place.path).canonicalFilePath());
    const int result = RunWithStateAs(*nobody, place.state, [&] {
      const int failedBefore = SaveFile::FailedSaves();
      {
        SaveFile file(place.path);
        if (!file.Open()) return 1;
        // The save's write and the put-back's both fail, as on a disk that fails.
        if (!TakeMadeUpAnswers({Failing(__NR_pwrite64, 2, ENOSPC, path)})) return kNoMadeUpAnswers;
        if (file.Write(QByteArray(9000, 'n')) || file.SystemError() != ENOSPC) return 2;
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
    if (result == kNoMadeUpAnswers) GTEST_SKIP() << "the system cannot make up the answers of its calls";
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
    const int error = SaveNewAs(*nobody, state, place.path);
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
    ASSERT_EQ(KillSaveInPlace(*nobody, place.state, place.path, KilledAt::kAfterItsBytes), -1);
    ASSERT_EQ(Entries(place.rollback).size(), 1);

    const QString path = QFileInfo(place.path).canonicalFilePath();
    EXPECT_EQ(PutBackAs(*nobody, link),
              c.followed ? QStringList{Told(path, "", 0, Outcome::kPutBack)} : QStringList());
    EXPECT_EQ(ReadBytes(place.path), c.followed ? old : mixed);
    EXPECT_EQ(Entries(place.rollback).size(), c.followed ? 0 : 1);

    const int error = SaveNewAs(*nobody, link, place.path);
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
    const int error = SaveNewAs(*nobody, state, place.path);
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(ReadBytes(place.path), old);
    EXPECT_EQ(Entries(state + "/Rilvan4/rollback"), QStringList());
  }
}

// A write in place after the kill, by the user or by another user who may write the file, is no
// longer what the interrupted save left: the next start keeps it to the byte and says where the
// old content lies, whether the save was killed after its bytes or at its cut.
TEST(SaveFile, AFileWrittenInPlaceAfterTheKillIsKept) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  const UnprivilegedUser owner{kStrangerUid, nobody->gid};
  struct Case {
    const char* what;
    bool byTheOwner;  // of the file, who lets the user's group write it; else the user
    KilledAt killedAt;
  };
  const Case cases[] = {
      {"the user, after the save's bytes", false, KilledAt::kAfterItsBytes},
      {"the user, at the save's cut", false, KilledAt::kAtItsCut},
      {"the file's owner, after the save's bytes", true, KilledAt::kAfterItsBytes},
      {"the file's owner, at the save's cut", true, KilledAt::kAtItsCut},
  };
  const QByteArray old(5000, 'o');
  // As long as what the save left, so that only the write tells them apart.
  const QByteArray later(5000, 'L');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const InPlaceFile place = MakeInPlaceFile(dir, *nobody, old);
    if (c.byTheOwner) {
      ASSERT_EQ(::chown(QFile::encodeName(place.path).constData(), owner.uid, owner.gid), 0);
      ASSERT_TRUE(SetMode(place.path, 0664));
    }
    const int killed = KillSaveInPlace(*nobody, place.state, place.path, c.killedAt);
    if (killed == kNoMadeUpAnswers) GTEST_SKIP() << "the system cannot stop a save at its cut";
    ASSERT_EQ(killed, -1);
    ASSERT_EQ(ReadBytes(place.path), "neu" + old.mid(3));
    ASSERT_TRUE(WriteInPlaceAs(c.byTheOwner ? owner : *nobody, place.path, later));

    ASSERT_NO_FATAL_FAILURE(ExpectKeptByTheNextStart(*nobody, place, later, old));
  }
}

// On a file system that keeps no inode generation (an overlay, as containers run on), a new file
// made in the place of the one whose save was killed may take its inode. The next start keeps it
// to the byte, as any later file, and the old content for the user.
TEST(SaveFile, ANewFileInTheInodeOfTheInterruptedSaveIsKept) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  const QByteArray old(5000, 'o');
  const QByteArray later(5000, 'L');
  for (const KilledAt killedAt : {KilledAt::kAfterItsBytes, KilledAt::kAtItsCut}) {
    SCOPED_TRACE(killedAt == KilledAt::kAtItsCut ? "killed at its cut" : "killed after its bytes");
    QTemporaryDir dir;
    ASSERT_TRUE(SetMode(dir.path(), 0755));
    OverlayFileSystem overlay(dir.filePath("nurlesen"), dir.filePath("ebenen"));
    if (!overlay.IsMounted()) GTEST_SKIP() << "no overlay file system: " << overlay.Reason();
    const InPlaceFile place = MakeInPlaceFile(dir, *nobody, old);
    QByteArray generation;
    ASSERT_NO_FATAL_FAILURE(GenerationOf(place.path, generation));
    if (generation != "-") GTEST_SKIP() << "this overlay keeps inode generations";
    const int killed = KillSaveInPlace(*nobody, place.state, place.path, killedAt);
    if (killed == kNoMadeUpAnswers) GTEST_SKIP() << "the system cannot stop a save at its cut";
    ASSERT_EQ(killed, -1);
    const ino_t inode = InfoOf(place.path).st_ino;
    ASSERT_TRUE(WaitPastChangeOf(place.path));
    // New files until one takes the inode: each is held until then, so that the next one takes
    // another free inode, and another process may give back the inode meanwhile.
    ASSERT_TRUE(QFile::remove(place.path));
    QStringList held;
    bool reused = false;
    for (int tries = 0; tries < 1000 && !reused; ++tries) {
      const QString made = dir.filePath(QStringLiteral("nurlesen/neu%1").arg(tries));
      ASSERT_TRUE(PlantFile(made, later, nobody->uid, nobody->gid, 0644));
      reused = InfoOf(made).st_ino == inode;
      if (reused) {
        ASSERT_TRUE(QFile::rename(made, place.path));
      } else {
        held.append(made);
      }
    }
    for (const QString& made : held) QFile::remove(made);
    if (!reused) GTEST_SKIP() << "no new file took the inode";

    ASSERT_NO_FATAL_FAILURE(ExpectKeptByTheNextStart(*nobody, place, later, old));
  }
}

// Killed at any call of its own, the save leaves what the next start puts back where nothing
// wrote the file since, and keeps to the byte where something did: between the file's change and
// its record in the copy, the copy holds the change that was about to be made.
TEST(SaveFile, ASaveKilledAtAnyOfItsCallsIsPutBackOnlyWhereNothingWroteTheFileSince) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  const QByteArray old(5000, 'o');
  const QByteArray later(6000, 'L');
  const QByteArray saved = "neu, " + QByteArray(7000, 'n');
  for (const bool writtenSince : {false, true}) {
    for (const auto& [name, call] : kWritingCalls) {
      int kills = 0;
      for (int skip = 0;; ++skip) {
        SCOPED_TRACE(KilledAtTrace(name, skip, writtenSince));
        QTemporaryDir dir;
        const InPlaceFile place = MakeInPlaceFile(dir, *nobody, old);
        const int result = RunWithStateAs(*nobody, place.state, [&] {
          if (!TakeMadeUpAnswers({DyingAt(call, skip)})) return kNoMadeUpAnswers;
          SaveFile file(place.path);
          if (!file.Open() || !file.Write(saved.left(5)) || !file.Write(saved.mid(5))) return 1;
          return file.Commit() ? 0 : 2;
        });
        if (result == kNoMadeUpAnswers) GTEST_SKIP() << "the system cannot stop a save at its calls";
        // The save ended before the call came: every one of them had its turn.
        if (result == 0) break;
        ASSERT_EQ(result, -1) << "killed";
        ++kills;
        if (writtenSince) {
          ASSERT_TRUE(WriteInPlaceAs(*nobody, place.path, later));
        }

        const QStringList told = PutBackAs(*nobody, place.state);
        const QStringList left = Entries(place.rollback);
        // A save killed before its copy was whole never wrote the file, and one killed after its
        // copy went is done: neither leaves anything to tell.
        ASSERT_LE(told.size(), 1);
        const QByteArray file = ReadBytes(place.path);
        if (writtenSince) {
          EXPECT_EQ(file, later);
        } else if (told.isEmpty()) {
          EXPECT_TRUE(file == old || file == saved) << file.left(20).constData();
        } else {
          EXPECT_EQ(file, old);
        }
        const Outcome outcome = writtenSince ? Outcome::kChanged : Outcome::kPutBack;
        if (!told.isEmpty()) {
          EXPECT_TRUE(told[0].endsWith("|0|" + QString::number(int(outcome)))) << told[0].toStdString();
        }
        if (writtenSince && !told.isEmpty()) {
          ASSERT_EQ(left.size(), 1);
          EXPECT_EQ(ReadBytes(place.rollback + "/" + left[0]), old);
        } else {
          EXPECT_EQ(left, QStringList());
        }
      }
      EXPECT_GT(kills, 0) << name;
    }
  }
}

// A start killed at any call of its put-back leaves the copy to the next start, which finishes it
// where nothing wrote the file since, and keeps the later file where something did: the copy
// records the put-back's changes as it records the save's.
TEST(SaveFile, APutBackKilledAtAnyOfItsCallsIsFinishedByTheNextStart) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  const QByteArray old(5000, 'o');
  const QByteArray later(6000, 'L');
  for (const bool writtenSince : {false, true}) {
    for (const auto& [name, call] : kWritingCalls) {
      int kills = 0;
      for (int skip = 0;; ++skip) {
        SCOPED_TRACE(KilledAtTrace(name, skip, writtenSince));
        QTemporaryDir dir;
        const InPlaceFile place = MakeInPlaceFile(dir, *nobody, old + old);
        ASSERT_EQ(KillSaveInPlace(*nobody, place.state, place.path, KilledAt::kAtItsCut), -1);
        const int result = RunWithStateAs(*nobody, place.state, [&] {
          if (!TakeMadeUpAnswers({DyingAt(call, skip)})) return kNoMadeUpAnswers;
          return PutBackInterruptedSaves().size() == 1 ? 0 : 1;
        });
        if (result == kNoMadeUpAnswers) GTEST_SKIP() << "the system cannot stop a start at its calls";
        // The put-back ended before the call came: every one of them had its turn.
        if (result == 0) break;
        ASSERT_EQ(result, -1) << "killed";
        ++kills;
        if (writtenSince) {
          ASSERT_TRUE(WriteInPlaceAs(*nobody, place.path, later));
        }

        const QStringList told = PutBackAs(*nobody, place.state);
        const QStringList left = Entries(place.rollback);
        ASSERT_LE(told.size(), 1);
        if (writtenSince && !told.isEmpty()) {
          EXPECT_EQ(ReadBytes(place.path), later);
          EXPECT_TRUE(told[0].endsWith("|0|" + QString::number(int(Outcome::kChanged))))
              << told[0].toStdString();
          ASSERT_EQ(left.size(), 1);
          EXPECT_EQ(ReadBytes(place.rollback + "/" + left[0]), old + old);
        } else {
          // Killed after its copy went, the put-back was done, and the later write is the file's.
          EXPECT_EQ(ReadBytes(place.path), writtenSince ? later : old + old);
          EXPECT_EQ(left, QStringList());
        }
      }
      EXPECT_GT(kills, 0) << name;
    }
  }
}

// A rollback copy of the earlier version holds no state of its file: it is put back, as that
// version did, where the path still names its file, by the next start or by the next save of the
// file before that writes. A save that cannot put it back writes nothing, and says where it lies.
TEST(SaveFile, ARollbackCopyOfTheEarlierVersionIsPutBackAsItWas) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  enum class Next { kStart, kSave, kSaveThatCannotPutItBack };
  const std::pair<const char*, Next> nexts[] = {
      {"the next start", Next::kStart},
      {"the next save", Next::kSave},
      // Last: where the system cannot make up the answers, the case is skipped.
      {"the next save, which cannot put it back", Next::kSaveThatCannotPutItBack},
  };
  const QByteArray old(5000, 'o');
  const QByteArray mixed = "neu" + old.mid(3);
  for (const auto& [what, next] : nexts) {
    SCOPED_TRACE(what);
    QTemporaryDir dir;
    const InPlaceFile place = MakeInPlaceFile(dir, *nobody, mixed);
    const QString path = QFileInfo(place.path).canonicalFilePath();
    const struct stat info = InfoOf(place.path);
    QByteArray generation;
    ASSERT_NO_FATAL_FAILURE(GenerationOf(place.path, generation));
    const QString name =
        QString::number(qulonglong(info.st_dev), 16) + '-' + QString::number(qulonglong(info.st_ino), 16);
    const QByteArray copy = "Rilvan rollback copy 1\n" + QByteArray::number(qulonglong(info.st_dev)) + '\n' +
                            QByteArray::number(qulonglong(info.st_ino)) + '\n' + generation + '\n' +
                            QByteArray::number(old.size()) + '\n' +
                            QFile::encodeName(path).toPercentEncoding("/") + '\n' + old;
    ASSERT_TRUE(MakeFolder(place.state + "/Rilvan4", 0700, nobody->uid, nobody->gid));
    ASSERT_TRUE(MakeFolder(place.rollback, 0700, nobody->uid, nobody->gid));
    ASSERT_TRUE(PlantFile(place.rollback + "/" + name, copy, nobody->uid, nobody->gid, 0600));

    switch (next) {
      case Next::kStart:
        EXPECT_EQ(PutBackAs(*nobody, place.state), QStringList{Told(path, "", 0, Outcome::kPutBack)});
        EXPECT_EQ(ReadBytes(place.path), old);
        break;
      case Next::kSave:
        EXPECT_EQ(SaveNewAs(*nobody, place.state, place.path), 0);
        EXPECT_EQ(ReadBytes(place.path), "neu");
        EXPECT_EQ(PutBackAs(*nobody, place.state), QStringList()) << "nothing left to put back";
        EXPECT_EQ(ReadBytes(place.path), "neu");
        break;
      case Next::kSaveThatCannotPutItBack: {
        const QString kept = place.rollback + "/" + name;
        const int result = RunWithStateAs(*nobody, place.state, [&] {
          // The put-back's write fails, as on a full disk.
          if (!TakeMadeUpAnswers({Failing(__NR_pwrite64, 1, ENOSPC, QFile::encodeName(path))}))
            return kNoMadeUpAnswers;
          SaveFile file(place.path);
          if (file.Open()) return 1;
          return SaveFile::RollbackCopyKept(place.path) == kept ? 0 : 2;
        });
        if (result == kNoMadeUpAnswers) GTEST_SKIP() << "the system cannot make up the answers of its calls";
        EXPECT_EQ(result, 0) << "the copy's place told";
        EXPECT_EQ(ReadBytes(place.path), mixed);
        EXPECT_EQ(ReadBytes(kept), copy);
        EXPECT_EQ(PutBackAs(*nobody, place.state), QStringList{Told(path, "", 0, Outcome::kPutBack)});
        EXPECT_EQ(ReadBytes(place.path), old);
        break;
      }
    }
    EXPECT_EQ(Entries(place.rollback), QStringList());
  }
}
