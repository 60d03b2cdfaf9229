#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "FileKinds.h"
#include "FolderEntries.h"
#include "InPlaceSaves.h"
#include "MadeUpAnswers.h"
#include "SharedFolder.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "platform/SaveFile.h"
#include "platform/SaveFileDevice.h"

namespace {

// The names in the folder that are none of those given.
QStringList NewEntries(const QString& folder, const QStringList& known) {
  QStringList entries = Entries(folder);
  for (const QString& name : known) entries.removeAll(name);
  return entries;
}

}  // namespace

TEST(SaveFile, ReplacesTheFileWholeThroughAShortTemporaryNameBesideIt) {
  QTemporaryDir dir;
  // The longest name a folder holds, with letters of two bytes.
  const QString name = QString(249, u'a') + QStringLiteral("äöü");
  ASSERT_EQ(QFile::encodeName(name).size(), 255);
  const QString path = dir.filePath(name);
  for (const QByteArray& bytes : {QByteArray("erste"), QByteArray("zweite, l\xE4nger")}) {
    SaveFile file(path);
    ASSERT_TRUE(file.Open()) << file.SystemError();
    const QStringList temporary = NewEntries(dir.path(), {name});
    ASSERT_EQ(temporary.size(), 1) << "the temporary file is beside the target";
    EXPECT_TRUE(temporary[0].startsWith(SaveFile::TemporaryPrefix(name)));
    EXPECT_TRUE(
        QRegularExpression("^\\.rilvan-[0-9a-f]{8}-[a-z0-9]{6}\\.tmp$").match(temporary[0]).hasMatch())
        << temporary[0].toStdString();
    ASSERT_TRUE(file.Write(bytes));
    EXPECT_EQ(ReadBytes(path), bytes == "erste" ? QByteArray("<unreadable>") : QByteArray("erste"))
        << "the old file stays until the commit";
    ASSERT_TRUE(file.Commit()) << file.SystemError();
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(Entries(dir.path()), QStringList{name});
  }
}

TEST(SaveFile, TheTemporaryNameDependsOnTheFileName) {
  // The same in every run, so that the next run finds what a killed save left.
  EXPECT_EQ(SaveFile::TemporaryPrefix("B27.txt.zi4"), ".rilvan-7294e515-");
  EXPECT_NE(SaveFile::TemporaryPrefix("B27.txt.zi4"), SaveFile::TemporaryPrefix("B27.txt.pdf"));
  EXPECT_EQ(SaveFile::TemporaryPrefix("B27.txt.zi4").size(), 17);
}

TEST(SaveFile, ANewFileTakesTheUsualRightsAReplacedOneKeepsItsOwn) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.txt");
  long error = -1;
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(SaveBytes(path, "neu", error));
  EXPECT_EQ(ModeOf(path), mode_t(0644));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  ASSERT_TRUE(SaveBytes(path, "wieder", error));
  ::umask(mask);
  EXPECT_EQ(ModeOf(path), mode_t(0640));
  EXPECT_EQ(error, 0);
}

TEST(SaveFile, WhatIsNotCommittedLeavesTheOldFileAndNoTrace) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.txt");
  WriteBytes(path, "alt");
  {
    SaveFile file(path);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("neu"));
  }
  EXPECT_EQ(ReadBytes(path), "alt");
  EXPECT_EQ(Entries(dir.path()), QStringList{"f.txt"});

  long error = 0;
  {
    // The new file does not fit, as on a full disk.
    FileSizeLimit full(2);
    EXPECT_FALSE(SaveBytes(path, "viel zu viel", error));
  }
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(ReadBytes(path), "alt");
  EXPECT_EQ(Entries(dir.path()), QStringList{"f.txt"});
}

// A sync that a signal interrupts is made again; a write that writes nothing, without a reason,
// fails the save with a cause instead of being tried again for ever.
TEST(SaveFile, AnInterruptedSyncIsMadeAgainAndAWriteOfNothingFails) {
  struct Case {
    const char* what;
    MadeUpAnswer answer;
    long error;
    QByteArray file;
  };
  const Case cases[] = {
      {"a sync interrupted once", Failing(__NR_fsync, 1, EINTR), 0, "neu"},
      {"every write answered with no byte written", Returning(__NR_pwrite64, -1, 0), EIO, "alt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath("f.txt");
    WriteBytes(path, "alt");
    const int error = RunWithAnswers({c.answer}, [&] {
      long saveError = 0;
      SaveBytes(path, "neu", saveError);
      return int(saveError);
    });
    if (error == kNoMadeUpAnswers) GTEST_SKIP() << "the system cannot make up the answers of its calls";
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ReadBytes(path), c.file);
    EXPECT_EQ(Entries(dir.path()), QStringList{"f.txt"});
  }
}

TEST(SaveFile, RefusedPlacesGiveTheSystemsReason) {
  QTemporaryDir dir;
  QDir().mkdir(dir.filePath("ordner"));
  ASSERT_TRUE(QFile::link("schleife", dir.filePath("schleife")));
  WriteBytes(dir.filePath("datei"), "x");
  const std::pair<QString, long> cases[] = {
      {dir.filePath("ordner"), EISDIR},       {dir.filePath("fehlt/f.txt"), ENOENT},
      {dir.filePath("datei/f.txt"), ENOTDIR}, {dir.filePath(QString(256, u'n')), ENAMETOOLONG},
      {dir.filePath("schleife"), ELOOP},      {QString(), ENOENT},
  };
  for (const auto& [path, reason] : cases) {
    long error = 0;
    EXPECT_FALSE(SaveBytes(path, "x", error)) << path.toStdString();
    EXPECT_EQ(error, reason) << path.toStdString();
  }
  EXPECT_EQ(QFile::symLinkTarget(dir.filePath("schleife")), dir.filePath("schleife")) << "the loop stays";
  EXPECT_EQ(Entries(dir.path()), QStringList({"datei", "ordner", "schleife"}));
  EXPECT_TRUE(Entries(dir.filePath("ordner")).isEmpty());
}

TEST(SaveFile, ALinkStaysAndWhatItLeadsToIsReplaced) {
  QTemporaryDir dir;
  QDir().mkdir(dir.filePath("ziel"));
  WriteBytes(dir.filePath("ziel/echt.txt"), "alt");
  ASSERT_TRUE(QFile::link("ziel/echt.txt", dir.filePath("verweis.txt")));
  long error = 0;
  ASSERT_TRUE(SaveBytes(dir.filePath("verweis.txt"), "neu", error));
  EXPECT_TRUE(QFileInfo(dir.filePath("verweis.txt")).isSymLink());
  EXPECT_EQ(ReadBytes(dir.filePath("ziel/echt.txt")), "neu");
  EXPECT_EQ(Entries(dir.filePath("ziel")), QStringList{"echt.txt"})
      << "the temporary file was beside the target";
}

TEST(SaveFile, ClearsOnlyLeftOversThatNoSaveHolds) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.zi4");
  const QString prefix = SaveFile::TemporaryPrefix("f.zi4");
  WriteBytes(dir.filePath(prefix + "abc123.tmp"), "von einem abgebrochenen Speichern");

  // A save in progress holds its temporary file.
  const QStringList before = Entries(dir.path());
  SaveFile running(path);
  ASSERT_TRUE(running.Open());
  ASSERT_TRUE(running.Write("laufend"));
  const QStringList runningNames = NewEntries(dir.path(), before);
  ASSERT_EQ(runningNames.size(), 1);
  const QString runningName = runningNames[0];

  long error = 0;
  ASSERT_TRUE(SaveBytes(path, "anderes", error));
  QStringList entries = Entries(dir.path());
  EXPECT_FALSE(entries.contains(prefix + "abc123.tmp")) << "the left-over is cleared";
  EXPECT_TRUE(entries.contains(runningName)) << "the running save's file stays";
  EXPECT_TRUE(running.Commit()) << running.SystemError();
  EXPECT_EQ(ReadBytes(path), "laufend");
  EXPECT_EQ(Entries(dir.path()), QStringList{"f.zi4"});
}

TEST(SaveFile, LeavesAnotherUsersFileOfTheSameShape) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give a file away";
  QTemporaryDir dir;
  const QString foreign = dir.filePath(SaveFile::TemporaryPrefix("f.zi4") + "abc123.tmp");
  WriteBytes(foreign, "fremd");
  ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), nobody->uid, nobody->gid), 0);
  long error = 0;
  ASSERT_TRUE(SaveBytes(dir.filePath("f.zi4"), "x", error));
  EXPECT_EQ(ReadBytes(foreign), "fremd");
}

// A replaced file stays with its group where the user may give a file to it: the superuser
// always, anyone else where the group is one of theirs.
TEST(SaveFile, AReplacedFileKeepsItsGroup) {
  gid_t group = 0;
  if (const std::optional<UnprivilegedUser> nobody = Nobody()) {
    group = nobody->gid;
  } else {
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count && group == 0; ++i)
      if (groups[i] != ::getegid()) group = groups[i];
    if (group == 0) GTEST_SKIP() << "the user has no second group to give a file to";
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("f.zi4");
  WriteBytes(path, "alt");
  ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), group), 0);
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  long error = 0;
  ASSERT_TRUE(SaveBytes(path, "neu", error)) << error;
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_gid, group);
  EXPECT_EQ(info.st_mode & 07777, mode_t(0640));
  EXPECT_EQ(ReadBytes(path), "neu");
}

// The device the PDF writer writes through: the bytes arrive as written, whatever the sizes of
// the pieces, and the first failed write fails it for good with the system's reason.
TEST(SaveFileDevice, PassesEveryByteAndKeepsTheFirstFailure) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.pdf");
  QByteArray expected;
  {
    SaveFile file(path);
    ASSERT_TRUE(file.Open());
    SaveFileDevice device(file);
    for (const int size : {1, 7, 70000, 3, 300000, 5, 262144, 262143, 2})
      for (int piece = 0; piece < 2; ++piece) {
        const QByteArray bytes(size, char('a' + (size + piece) % 26));
        ASSERT_EQ(device.write(bytes), size);
        expected += bytes;
      }
    ASSERT_TRUE(device.Flush());
    ASSERT_TRUE(file.Commit()) << file.SystemError();
  }
  EXPECT_EQ(ReadBytes(path), expected);

  SaveFile file(path);
  ASSERT_TRUE(file.Open());
  SaveFileDevice device(file);
  {
    FileSizeLimit full(10);
    EXPECT_EQ(device.write(QByteArray(50, 'x')), 50) << "gathered, not yet written";
    EXPECT_FALSE(device.Flush());
    EXPECT_EQ(device.write(QByteArray(10, 'y')), -1);
    EXPECT_FALSE(device.Flush());
  }
  EXPECT_EQ(file.SystemError(), EFBIG);
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(file.SystemError(), EFBIG) << "the first reason stays";
  EXPECT_EQ(ReadBytes(path), expected);
}

namespace {

// Who saves: the tests' own user, or nobody in a process of its own.
enum Saver { kMe, kNobody };

// A save by the user in a process of its own: the system's error number, 0 when it was saved.
long SaveBytesAs(const UnprivilegedUser& user, const QString& path, const QByteArray& bytes) {
  return RunAs(user, [&] {
    long error = 0;
    SaveBytes(path, bytes, error);
    return int(error);
  });
}

}  // namespace

// In a folder that is sticky and writable by all, anybody may plant a link: a save follows one
// only where the system's rule for such folders lets the user follow it, and otherwise leaves
// the link and what it leads to as they were.
TEST(SaveFile, ALinkInASharedFolderIsFollowedOnlyWhereTheSystemWould) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links to other users";
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    Saver saver;
    bool followed;
  };
  const uid_t me = ::geteuid();
  const Case cases[] = {
      {"another user's link in a shared folder", 01777, me, nobody->uid, kMe, false},
      {"my own link in a shared folder", 01777, me, me, kMe, true},
      {"the folder owner's link in a shared folder", 01777, nobody->uid, nobody->uid, kMe, true},
      {"another user's link in a folder writable by all but not sticky", 0777, me, nobody->uid, kMe, true},
      {"another user's link in a sticky folder only its owner writes", 01755, me, nobody->uid, kMe, true},
      {"a stranger's link, saved by nobody", 01777, me, kStrangerUid, kNobody, false},
      {"the folder owner's link, saved by nobody", 01777, me, me, kNobody, true},
      {"nobody's own link, saved by nobody", 01777, me, nobody->uid, kNobody, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(SetMode(dir.path(), 0755));
    ASSERT_TRUE(MakeFolder(dir.filePath("ziel"), 0777, me, me));
    const QString target = dir.filePath("ziel/wichtig.txt");
    WriteBytes(target, "wichtig");
    ASSERT_TRUE(SetMode(target, 0666));
    const QString shared = dir.filePath("gemeinsam");
    ASSERT_TRUE(MakeFolder(shared, c.folderMode, c.folderOwner, c.folderOwner));
    const QString link = shared + "/fahrt.pdf";
    ASSERT_TRUE(PlantLink(target, link, c.linkOwner, c.linkOwner));

    long error = -1;
    if (c.saver == kMe) {
      EXPECT_EQ(SaveBytes(link, "neu", error), c.followed);
      EXPECT_EQ(IsRefusedLink(link), !c.followed);
    } else {
      error = SaveBytesAs(*nobody, link, "neu");
    }
    EXPECT_EQ(error, c.followed ? 0 : EACCES);
    EXPECT_EQ(ReadBytes(target), c.followed ? "neu" : "wichtig");
    EXPECT_EQ(QFile::symLinkTarget(link), target) << "the link stays";
    EXPECT_EQ(Entries(shared), QStringList{"fahrt.pdf"});
    EXPECT_EQ(Entries(dir.filePath("ziel")), QStringList{"wichtig.txt"});
  }
}

// The rule holds at every link of a chain, and what a refused save says can name the link.
TEST(SaveFile, EveryLinkOfAChainIsHeldToTheRule) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links to other users";
  QTemporaryDir dir;
  const QString target = dir.filePath("wichtig.txt");
  WriteBytes(target, "wichtig");
  const QString shared = dir.filePath("gemeinsam");
  ASSERT_TRUE(MakeFolder(shared, kSharedFolderMode, ::geteuid(), ::geteuid()));
  ASSERT_TRUE(PlantLink(target, shared + "/fremd.pdf", nobody->uid, nobody->uid));
  // My own link, in my own folder, leading to another user's link.
  const QString mine = dir.filePath("fahrt.pdf");
  ASSERT_TRUE(QFile::link(shared + "/fremd.pdf", mine));
  long error = 0;
  EXPECT_FALSE(SaveBytes(mine, "neu", error));
  EXPECT_EQ(error, EACCES);
  EXPECT_TRUE(IsRefusedLink(mine));
  EXPECT_EQ(SaveTarget(mine, error), QString());
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(ReadBytes(target), "wichtig");
  EXPECT_EQ(QFile::symLinkTarget(mine), shared + "/fremd.pdf");
}

TEST(SaveFile, TheTargetOfASaveIsWhereItsLinksLead) {
  QTemporaryDir dir;
  QDir().mkdir(dir.filePath("ziel"));
  ASSERT_TRUE(QFile::link("ziel/neu.txt", dir.filePath("verweis.txt")));
  ASSERT_TRUE(QFile::link("schleife", dir.filePath("schleife")));
  long error = -1;
  EXPECT_EQ(SaveTarget(dir.filePath("verweis.txt"), error), dir.filePath("ziel/neu.txt"));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(SaveTarget(dir.filePath("datei.txt"), error), dir.filePath("datei.txt"));
  EXPECT_EQ(SaveTarget(dir.filePath("schleife"), error), QString());
  EXPECT_EQ(error, ELOOP);
  EXPECT_FALSE(IsRefusedLink(dir.filePath("schleife")));
  EXPECT_FALSE(IsRefusedLink(dir.filePath("verweis.txt")));
}

// A pipe of a left-over's shape is nobody's left-over: opening it for the look could block, and
// it is no file of a save.
TEST(SaveFile, APipeOfALeftOversShapeStays) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath(SaveFile::TemporaryPrefix("f.zi4") + "abc123.tmp");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  long error = 0;
  ASSERT_TRUE(SaveBytes(dir.filePath("f.zi4"), "x", error)) << error;
  struct stat info {};
  ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(Entries(dir.path()), QStringList({QFileInfo(pipe).fileName(), "f.zi4"}));
}

// A pipe or a socket in the file's place, or where the user's own link leads, is no file to
// replace: the save is refused, says why, and leaves it as it was with nothing beside it. A
// folder there is refused as ever.
TEST(SaveFile, APipeOrASocketInTheFilesPlaceIsRefusedAndStays) {
  const auto fifo = [](const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
  };
  struct Case {
    const char* what;
    const char* name;    // the name saved to
    const char* holder;  // what holds the place
    bool (*make)(const QString&);
    long error;
    SaveRefusal refusal;
  };
  const Case cases[] = {
      {"a pipe", "f.pdf", "f.pdf", +fifo, EACCES, SaveRefusal::NotAFile},
      {"a socket", "f.pdf", "f.pdf", &MakeSocket, EACCES, SaveRefusal::NotAFile},
      {"a link of my own to a pipe", "verweis.pdf", "f.pdf", +fifo, EACCES, SaveRefusal::NotAFile},
      {"a folder", "f.pdf", "f.pdf", [](const QString& path) { return QDir().mkdir(path); }, EISDIR,
       SaveRefusal::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString holder = dir.filePath(c.holder);
    ASSERT_TRUE(c.make(holder));
    if (QString(c.name) != c.holder) {
      ASSERT_TRUE(QFile::link(c.holder, dir.filePath(c.name)));
    }
    const mode_t kind = KindOf(holder);
    const QStringList before = Entries(dir.path());
    long error = 0;
    EXPECT_FALSE(SaveBytes(dir.filePath(c.name), "neu", error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(RefusalOf(dir.filePath(c.name)), c.refusal);
    EXPECT_EQ(KindOf(holder), kind);
    EXPECT_EQ(Entries(dir.path()), before);
  }
}

// Another user's file in the target's place: in a folder that is sticky and writable by all it is
// refused, as the system's rule for such folders would refuse to open it; elsewhere it is
// replaced, but its rights and group are not the user's to pass on: the new file gets those of a
// new file. A hard link is the file it leads to, whoever made it.
TEST(SaveFile, AnotherUsersFilePassesNoRightsToTheNewOne) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give files to other users";
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t fileOwner;
    bool hardLink;  // the file's name a hard link of the file, made elsewhere
    Saver saver;
    bool replaced;
    bool keepsRights;
  };
  const uid_t me = ::geteuid();
  const Case cases[] = {
      {"another user's file in a shared folder", 01777, me, nobody->uid, false, kMe, false, false},
      {"a hard link to another user's file in a shared folder", 01777, me, nobody->uid, true, kMe, false,
       false},
      {"the folder owner's file in a shared folder", 01777, nobody->uid, nobody->uid, false, kMe, true,
       false},
      {"my own file in a shared folder", 01777, me, me, false, kMe, true, true},
      {"another user's file in a folder writable by all but not sticky", 0777, me, nobody->uid, false, kMe,
       true, false},
      {"another user's file in my own folder", 0755, me, nobody->uid, false, kMe, true, false},
      {"a hard link to another user's file in my own folder", 0755, me, nobody->uid, true, kMe, true, false},
      {"a stranger's file in a shared folder, saved by nobody", 01777, me, kStrangerUid, false, kNobody,
       false, false},
      {"nobody's own file in a shared folder, saved by nobody", 01777, me, nobody->uid, false, kNobody, true,
       true},
  };
  const mode_t mask = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(SetMode(dir.path(), 0755));
    const QString folder = dir.filePath("ordner");
    ASSERT_TRUE(MakeFolder(folder, c.folderMode, c.folderOwner, c.folderOwner));
    const QString path = folder + "/fahrt.pdf";
    const gid_t fileGroup = c.fileOwner == kStrangerUid ? 4712 : nobody->gid;
    const QString original = c.hardLink ? dir.filePath("anderswo/datei.pdf") : path;
    ASSERT_TRUE(PlantFile(original, "alt", c.fileOwner, fileGroup, 0666));
    if (c.hardLink) {
      ASSERT_EQ(::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()), 0);
    }
    const struct stat before = InfoOf(path);

    long error = -1;
    if (c.saver == kMe) {
      EXPECT_EQ(SaveBytes(path, "neu", error), c.replaced);
      EXPECT_EQ(RefusalOf(path), c.replaced ? SaveRefusal::None : SaveRefusal::OtherUsersFile);
      EXPECT_FALSE(IsRefusedLink(path));
      long targetError = -1;
      EXPECT_EQ(SaveTarget(path, targetError), c.replaced ? path : QString());
      EXPECT_EQ(targetError, c.replaced ? 0 : EACCES);
    } else {
      error = SaveBytesAs(*nobody, path, "neu");
    }
    EXPECT_EQ(error, c.replaced ? 0 : EACCES);
    const struct stat after = InfoOf(path);
    const uid_t saver = c.saver == kMe ? me : nobody->uid;
    const gid_t saverGroup = c.saver == kMe ? ::getegid() : nobody->gid;
    if (c.replaced) {
      EXPECT_EQ(ReadBytes(path), "neu");
      EXPECT_EQ(after.st_uid, saver);
      EXPECT_EQ(after.st_gid, c.keepsRights ? fileGroup : saverGroup);
      EXPECT_EQ(after.st_mode & 07777, c.keepsRights ? mode_t(0666) : mode_t(0644));
    } else {
      EXPECT_EQ(ReadBytes(path), "alt");
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_uid, c.fileOwner);
    }
    EXPECT_EQ(ReadBytes(original), c.hardLink || !c.replaced ? "alt" : "neu");
    EXPECT_EQ(Entries(folder), QStringList{"fahrt.pdf"});
  }
  ::umask(mask);
}

// The system's rule for links in shared folders holds for every link a path walk follows, a
// link to a folder on the way included: "gemeinsam/dl/ziel/fahrt.pdf" is written only where the
// rule lets the user follow "dl", and so is any path that leads through it.
TEST(SaveFile, ALinkOnTheWayToTheFileIsHeldToTheRuleToo) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links to other users";
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    Saver saver;
    bool throughMyOwnLink;  // the path starts at a link of mine that leads to the shared one
    bool followed;
  };
  const uid_t me = ::geteuid();
  const Case cases[] = {
      {"another user's link in a shared folder", 01777, me, nobody->uid, kMe, false, false},
      {"another user's link in a shared folder, reached through my own", 01777, me, nobody->uid, kMe, true,
       false},
      {"my own link in a shared folder", 01777, me, me, kMe, false, true},
      {"my own link in a shared folder, reached through my own", 01777, me, me, kMe, true, true},
      {"the folder owner's link in a shared folder", 01777, nobody->uid, nobody->uid, kMe, false, true},
      {"another user's link in a folder writable by all but not sticky", 0777, me, nobody->uid, kMe, false,
       true},
      {"a stranger's link in a shared folder, saved by nobody", 01777, me, kStrangerUid, kNobody, false,
       false},
      {"the folder owner's link in a shared folder, saved by nobody", 01777, me, me, kNobody, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(SetMode(dir.path(), 0755));
    ASSERT_TRUE(MakeFolder(dir.filePath("ort"), 0755, me, me));
    const QString ziel = dir.filePath("ort/ziel");
    ASSERT_TRUE(MakeFolder(ziel, 0777, me, me));
    const QString shared = dir.filePath("gemeinsam");
    ASSERT_TRUE(MakeFolder(shared, c.folderMode, c.folderOwner, c.folderOwner));
    ASSERT_TRUE(PlantLink(dir.filePath("ort"), shared + "/dl", c.linkOwner, c.linkOwner));
    QString path = shared + "/dl/ziel/fahrt.pdf";
    if (c.throughMyOwnLink) {
      ASSERT_TRUE(QFile::link(shared + "/dl", dir.filePath("meins")));
      path = dir.filePath("meins/ziel/fahrt.pdf");
    }

    long error = -1;
    if (c.saver == kMe) {
      EXPECT_EQ(SaveBytes(path, "neu", error), c.followed);
      EXPECT_EQ(IsRefusedLink(path), !c.followed);
      EXPECT_EQ(RefusalOf(path), c.followed ? SaveRefusal::None : SaveRefusal::LinkOnTheWay);
      long targetError = -1;
      EXPECT_EQ(SaveTarget(path, targetError), c.followed ? ziel + "/fahrt.pdf" : QString());
      EXPECT_EQ(targetError, c.followed ? 0 : EACCES);
    } else {
      error = SaveBytesAs(*nobody, path, "neu");
    }
    EXPECT_EQ(error, c.followed ? 0 : EACCES);
    EXPECT_EQ(Entries(ziel), c.followed ? QStringList{"fahrt.pdf"} : QStringList());
    EXPECT_EQ(QFile::symLinkTarget(shared + "/dl"), dir.filePath("ort")) << "the link stays";
    EXPECT_EQ(Entries(shared), QStringList{"dl"});
  }
}

// A save walks a path as the system does: relative to the working folder, ".." from where a link
// led, links relative to their own folder, at most 40 links in a row, names at the limit.
TEST(SaveFile, APathIsWalkedAsTheSystemWalksIt) {
  QTemporaryDir dir;
  const QString base = QDir(dir.path()).canonicalPath();
  QDir().mkpath(base + "/ort/ziel");
  ASSERT_TRUE(QFile::link("ort/ziel", base + "/zu"));
  ASSERT_TRUE(QFile::link("../../f.txt", base + "/ort/ziel/hoch"));
  ASSERT_TRUE(QFile::link(base + "/ort", base + "/absolut"));
  ASSERT_TRUE(QFile::link("b/x", base + "/a"));
  ASSERT_TRUE(QFile::link("a", base + "/b"));
  // A chain of 41 links: k41 leads to k40 and so on, k1 to "ort/kette.txt".
  ASSERT_TRUE(QFile::link("ort/kette.txt", base + "/k1"));
  for (int i = 2; i <= 41; ++i)
    ASSERT_TRUE(QFile::link(QString("k%1").arg(i - 1), base + QString("/k%1").arg(i)));
  const QString longName = QString(251, u'n') + ".txt";
  ASSERT_EQ(QFile::encodeName(longName).size(), 255);

  struct Case {
    QString path;  // relative to the working folder, the test's folder
    QString target;
    long error;
  };
  const Case cases[] = {
      {"f.txt", "f.txt", 0},
      {"./ort//ziel/./f.txt", "ort/ziel/f.txt", 0},
      {"ort/ziel/../f.txt", "ort/f.txt", 0},
      {"zu/../f.txt", "ort/f.txt", 0},
      {"zu/f.txt", "ort/ziel/f.txt", 0},
      {"ort/ziel/hoch", "f.txt", 0},
      {"absolut/ziel/f.txt", base + "/ort/ziel/f.txt", 0},
      {base + "/zu/f.txt", base + "/ort/ziel/f.txt", 0},
      {"k40", "ort/kette.txt", 0},
      {"k41", QString(), ELOOP},
      {"a", QString(), ELOOP},
      {"a/f.txt", QString(), ELOOP},
      {"zu/" + longName, "ort/ziel/" + longName, 0},
      {"zu/" + longName + "x", QString(), ENAMETOOLONG},
      {"fehlt/f.txt", QString(), ENOENT},
      {"k1/f.txt", QString(), ENOENT},
  };
  const QString working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(base));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    long error = -1;
    const QString target = SaveTarget(c.path, error);
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(error, c.error);
    long saveError = -1;
    EXPECT_EQ(SaveBytes(c.path, c.path.toUtf8(), saveError), c.error == 0);
    EXPECT_EQ(saveError, c.error);
    if (c.error == 0) {
      EXPECT_EQ(ReadBytes(c.target), c.path.toUtf8());
      QFile::remove(c.target);
    }
  }
  QDir::setCurrent(working);
}

// Where the folder lets no new file be made but the file itself may be written, it is written in
// place: the new bytes from the start, cut to their length and synced; a write that fails, or a
// save dropped before its commit, puts the old bytes back. Where nothing may be written, the
// folder is the cause.
TEST(SaveFile, WhereTheFolderRefusesANewFileAFileThatMayBeWrittenIsWrittenInPlace) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  struct Case {
    const char* what;
    std::optional<mode_t> fileMode;
    QByteArray old;
    QList<int> pieces;  // the sizes of the new content's pieces, written through the device
    rlim_t limit;       // the largest file the save may make, 0 for none
    bool commit;
    long error;
    SaveRefusal refusal;
  };
  const QByteArray longOld(5000, 'o');
  const Case cases[] = {
      {"a longer content", 0644, "alt", {12}, 0, true, 0, SaveRefusal::None},
      {"a shorter content", 0600, longOld, {4}, 0, true, 0, SaveRefusal::None},
      {"an empty content", 0644, longOld, {}, 0, true, 0, SaveRefusal::None},
      {"a content streamed in pieces",
       0644,
       longOld,
       {1, 70000, 3, 300000, 262144, 5},
       0,
       true,
       0,
       SaveRefusal::None},
      {"a content cut off by a full disk", 0644, longOld, {9000}, 6000, true, EFBIG, SaveRefusal::None},
      {"a content streamed and cut off",
       0644,
       "alt",
       {100, 300000, 7},
       200000,
       true,
       EFBIG,
       SaveRefusal::None},
      {"a save dropped before its commit", 0644, longOld, {9000}, 0, false, 0, SaveRefusal::None},
      {"a file that may not be written", 0444, "alt", {3}, 0, true, EACCES, SaveRefusal::FolderNotWritable},
      {"no file", std::nullopt, "", {3}, 0, true, EACCES, SaveRefusal::FolderNotWritable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const ReadOnlyFolder place = MakeReadOnlyFolder(dir, *nobody, c.old, c.fileMode);
    QByteArray bytes;
    for (int i = 0; i < c.pieces.size(); ++i) bytes += QByteArray(c.pieces[i], char('a' + i));
    const struct stat before = InfoOf(place.path);

    const int error = RunAs(*nobody, [&] {
      SaveFile file(place.path);
      if (!file.Open()) return int(file.SystemError());
      SaveFileDevice device(file);
      {
        std::optional<FileSizeLimit> full;
        if (c.limit > 0) full.emplace(c.limit);
        for (int i = 0; i < c.pieces.size(); ++i) device.write(QByteArray(c.pieces[i], char('a' + i)));
        if (!device.Flush()) return int(file.SystemError());
      }
      if (!c.commit) return 0;
      return file.Commit() ? 0 : int(file.SystemError());
    });
    EXPECT_EQ(error, c.error);
    const int refusal = RunAs(*nobody, [&] { return int(RefusalOf(place.path)); });
    EXPECT_EQ(refusal, int(c.refusal));
    const bool saved = c.error == 0 && c.commit;
    if (c.fileMode) {
      EXPECT_EQ(ReadBytes(place.path), saved ? bytes : c.old);
      const struct stat after = InfoOf(place.path);
      EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
      EXPECT_EQ(after.st_mode & 07777, *c.fileMode);
      EXPECT_EQ(after.st_uid, nobody->uid);
    }
    EXPECT_EQ(Entries(place.folder), c.fileMode ? QStringList{"f.zi4"} : QStringList());
  }
}

// What holds for a save holds where it writes in place: a link of a stranger's in a shared
// folder, in the file's place or on the way to its folder, is not followed to a file that would
// be written in place; one of the folder owner's is.
TEST(SaveFile, AFileIsWrittenInPlaceOnlyWhereTheRuleForLinksLeadsToIt) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links to other users";
  struct Case {
    const char* what;
    const char* path;  // in the shared folder
    uid_t linkOwner;
    bool followed;
  };
  const uid_t me = ::geteuid();
  const Case cases[] = {
      {"a stranger's link to the folder", "/dl/f.zi4", kStrangerUid, false},
      {"a stranger's link to the file", "/f.zi4", kStrangerUid, false},
      {"the folder owner's link to the folder", "/dl/f.zi4", me, true},
      {"the folder owner's link to the file", "/f.zi4", me, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const ReadOnlyFolder place = MakeReadOnlyFolder(dir, *nobody, "alt", 0644);
    const QString shared = dir.filePath("gemeinsam");
    ASSERT_TRUE(MakeFolder(shared, kSharedFolderMode, me, me));
    ASSERT_TRUE(PlantLink(place.folder, shared + "/dl", c.linkOwner, c.linkOwner));
    ASSERT_TRUE(PlantLink(place.path, shared + "/f.zi4", c.linkOwner, c.linkOwner));
    const long error = SaveBytesAs(*nobody, shared + c.path, "neu");
    EXPECT_EQ(error, c.followed ? 0 : EACCES);
    EXPECT_EQ(ReadBytes(place.path), c.followed ? "neu" : "alt");
    EXPECT_EQ(Entries(place.folder), QStringList{"f.zi4"});
  }
}
