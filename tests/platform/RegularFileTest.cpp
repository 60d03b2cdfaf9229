/*
 * Checks the bounded readers of a path (LookAtFile, ReadRegularFile, OpenRegularFile,
 * ReadTextFileLines, ReadOwnFile, FindRealFile, NothingAt) against what is placed at the path in a
 * temporary folder. Each table test builds one entry per case and requires every reader to agree
 * on the RegularFileResult, and on what the output buffer or path holds afterwards. The
 * shared-folder test plants links and files owned by other users as the superuser, then runs the
 * checks in a process of the user nobody through RunAs. The held-folder tests take the HeldFolder
 * of an opened file and then move the path's link elsewhere, so later access through that folder
 * shows whether it follows the path or stays put. The last two tests change the file after or
 * during opening: a pipe swapped in under the name, and bytes appended past the bound.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "SharedFolder.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"
#include "platform/TextFile.h"

namespace {

// One case: a label for SCOPED_TRACE, a function that puts an entry at the path, and the result
// that every reader must give.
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
    // A fresh folder per case, so no entry from an earlier case stands at "f" or "f.target".
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    test.place(path);
    EXPECT_EQ(LookAtFile(path, kBound), test.expected) << "the same without opening";
    // Starts non-empty, so that a failing read is seen to clear the buffer rather than leave "old"
    // in it.
    QByteArray bytes = "old";
    EXPECT_EQ(ReadRegularFile(path, kBound, bytes), test.expected);
    if (test.expected == RegularFileResult::Opened) {
      // Either opened content: "abc" from the file or the link, or the sixteen x's of the case at
      // the bound.
      EXPECT_TRUE(bytes == "abc" || bytes == QByteArray(16, 'x'));
    } else {
      EXPECT_TRUE(bytes.isEmpty());
    }
    RegularFile file;
    EXPECT_EQ(OpenRegularFile(file, path, kBound), test.expected);
    EXPECT_EQ(file.isOpen(), test.expected == RegularFileResult::Opened);
    // Checked for every case, so the name is set even where the opening fails.
    EXPECT_EQ(file.fileName(), path) << "the opened file keeps its name";
    QStringList lines;
    // ReadTextFileLines reports only success, true exactly where the others give Opened.
    EXPECT_EQ(ReadTextFileLines(path, kBound, lines), test.expected == RegularFileResult::Opened);
  }
}

namespace {

// What a user's reading finds where a link or a file stands in a folder that is sticky and
// writable by all: a run may be anybody's file, a file the program takes as the user's own may
// not; a link leads on only where it is the user's own or the folder owner's.
struct SharedFolderCase {
  const char* what;
  std::function<bool(const QString& dir, const UnprivilegedUser& reader)> place;
  const char* path;  // read, relative to the test's folder
  // Expected from ReadRegularFile and OpenRegularFile, which accept a file of any owner.
  RegularFileResult anyOwner;
  // Expected from ReadOwnFile, which also refuses a file not owned by the reader.
  RegularFileResult ownFile;
  // Compared only where the matching result is Untrusted.
  SaveRefusal refusal;
};

// Which of the reader's checks went wrong, 0 for none; run in the reader's own process.
int ReadAsTheCaseSays(const SharedFolderCase& c, const QString& path) {
  QByteArray bytes;
  SaveRefusal refusal = SaveRefusal::None;
  if (ReadRegularFile(path, 64, bytes, {}, &refusal) != c.anyOwner) return 1;
  if ((c.anyOwner == RegularFileResult::Opened) != (bytes == "geheim")) return 2;
  if (c.anyOwner == RegularFileResult::Untrusted && refusal != c.refusal) return 3;
  RegularFile file;
  if (OpenRegularFile(file, path, 64) != c.anyOwner ||
      file.isOpen() != (c.anyOwner == RegularFileResult::Opened))
    return 4;
  if (c.anyOwner == RegularFileResult::Untrusted && file.Refusal() != c.refusal) return 5;
  // Reuses bytes after a successful read: for the stranger's file, the earlier read fills it with
  // "geheim", and the check below passes only if the refused ReadOwnFile leaves it without that
  // content.
  if (ReadOwnFile(path, 64, bytes, &refusal) != c.ownFile) return 6;
  if ((c.ownFile == RegularFileResult::Opened) != (bytes == "geheim")) return 7;
  if (c.ownFile == RegularFileResult::Untrusted && refusal != c.refusal) return 8;
  return 0;
}

}  // namespace

TEST(RegularFile, AnotherUsersLinkOrFileInASharedFolderIsNotTakenAsTheUsersOwn) {
  // Empty where the test does not run as the superuser.
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links and files to other users";
  using R = RegularFileResult;
  // The reader's own file "geheim" lies in a folder of its own; "tmp" is shared, "fest" is not.
  const auto strangersLink = [](const char* target, const char* link) {
    // The planted link is owned by kStrangerUid as user and group, so it is neither the reader's
    // nor the folder owner's.
    return [=](const QString& dir, const UnprivilegedUser&) {
      return PlantLink(dir + target, dir + link, kStrangerUid, kStrangerUid);
    };
  };
  const SharedFolderCase cases[] = {
      {"a stranger's link in the file's place", strangersLink("/eigen/geheim", "/tmp/f"), "tmp/f",
       R::Untrusted, R::Untrusted, SaveRefusal::OtherUsersLink},
      {"a stranger's link to a folder on the way", strangersLink("/eigen", "/tmp/d"), "tmp/d/geheim",
       R::Untrusted, R::Untrusted, SaveRefusal::LinkOnTheWay},
      {"a stranger's link in a folder that is not shared", strangersLink("/eigen/geheim", "/fest/f"),
       "fest/f", R::Opened, R::Opened, SaveRefusal::None},
      {"the reader's own link",
       [](const QString& dir, const UnprivilegedUser& reader) {
         return PlantLink(dir + "/eigen/geheim", dir + "/tmp/f", reader);
       },
       "tmp/f", R::Opened, R::Opened, SaveRefusal::None},
      {"the folder owner's link",
       [](const QString& dir, const UnprivilegedUser&) {
         // Made by the test process, which owns the shared folder, so this is the folder owner's
         // link.
         return QFile::link(dir + "/eigen/geheim", dir + "/tmp/f");
       },
       "tmp/f", R::Opened, R::Opened, SaveRefusal::None},
      {"a stranger's file",
       [](const QString& dir, const UnprivilegedUser&) {
         // Mode 0644 lets the reader open it, so ReadRegularFile succeeds while ReadOwnFile
         // refuses it with OtherUsersFile.
         return PlantFile(dir + "/tmp/f", "geheim", kStrangerUid, kStrangerUid, 0644);
       },
       "tmp/f", R::Opened, R::Untrusted, SaveRefusal::OtherUsersFile},
  };
  for (const SharedFolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    // The top folder must be 0755 for nobody to pass through it; "tmp" becomes shared and "fest"
    // stays closed to writing by others.
    ASSERT_TRUE(SetMode(dir.path(), 0755) && MakeSharedFolder(dir.filePath("tmp")) &&
                MakeFolder(dir.filePath("fest"), 0755));
    // Mode 0700 and owned by nobody: only the reader reaches "geheim".
    ASSERT_TRUE(MakeFolder(dir.filePath("eigen"), 0700, nobody->uid, nobody->gid));
    ASSERT_TRUE(PlantFile(dir.filePath("eigen/geheim"), "geheim", nobody->uid, nobody->gid, 0600));
    ASSERT_TRUE(c.place(dir.path(), *nobody));
    const QString path = dir.filePath(c.path);
    // RunAs hands back the code from ReadAsTheCaseSays; 0 means every check held.
    EXPECT_EQ(RunAs(*nobody, [&] { return ReadAsTheCaseSays(c, path); }), 0);
  }
}

// The folder a file was read in is held: what is read and written beside it later stays in that
// folder, even when its path leads elsewhere by then.
TEST(RegularFile, FilesBesideOneReadStayInTheFolderItWasReadIn) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
  WriteBytes(dir.filePath("a/lauf"), "lauf");
  WriteBytes(dir.filePath("a/lauf.zi4"), "a");
  WriteBytes(dir.filePath("b/lauf.zi4"), "b");
  // "d" is a link to "a", so the path is opened through a link to a folder.
  ASSERT_TRUE(QFile::link(dir.filePath("a"), dir.filePath("d")));
  const QString path = dir.filePath("d/lauf");
  RegularFile file;
  ASSERT_EQ(OpenRegularFile(file, path, 64), RegularFileResult::Opened);
  ASSERT_TRUE(file.Folder().IsOpen());
  // Taken before close and used after it, so the held folder outlives the file's opening.
  const HeldFolder folder = file.Folder();
  file.close();

  // The way to the file is given to another folder.
  ASSERT_TRUE(QFile::remove(dir.filePath("d")) && QFile::link(dir.filePath("b"), dir.filePath("d")));
  QByteArray bytes;
  // Through the held folder the read finds a/lauf.zi4 ("a"), not b/lauf.zi4 ("b").
  EXPECT_EQ(ReadRegularFile(path + ".zi4", 64, bytes, folder), RegularFileResult::Opened);
  EXPECT_EQ(bytes, "a");
  long error = 0;
  // The new file lands beside the opened one in "a", and nothing appears in "b".
  EXPECT_TRUE(SaveBytes(path + ".pdf", "pdf", error, folder));
  EXPECT_EQ(ReadBytes(dir.filePath("a/lauf.pdf")), "pdf");
  EXPECT_FALSE(QFile::exists(dir.filePath("b/lauf.pdf")));
  // Removal also goes by the held folder: a/lauf.zi4 goes, b/lauf.zi4 stays.
  EXPECT_TRUE(RemoveFile(path + ".zi4", folder));
  EXPECT_FALSE(QFile::exists(dir.filePath("a/lauf.zi4")));
  EXPECT_EQ(ReadBytes(dir.filePath("b/lauf.zi4")), "b");
}

// A program that opens a file by its name (the editor) gets the path of the file in the held
// folder as it is now, without links: not where the way to the folder leads meanwhile, nor
// through a link in the file's place.
TEST(RegularFile, TheRealPathOfAFileIsWhereTheHeldFolderIsNowWithoutLinks) {
  QTemporaryDir dir;
  // Canonical, because the temporary folder's own path may run through links; the expected real
  // paths are built from it.
  const QString real = QDir(dir.path()).canonicalPath();
  ASSERT_TRUE(QDir(dir.path()).mkpath("a/ordner") && QDir(dir.path()).mkpath("b"));
  WriteBytes(dir.filePath("a/lauf"), "lauf");
  WriteBytes(dir.filePath("a/lauf.zi4"), "a");
  WriteBytes(dir.filePath("a/ziel"), "ziel");
  WriteBytes(dir.filePath("b/lauf.zi4"), "b");
  // A relative link, resolved inside "a" to a/ziel.
  ASSERT_TRUE(QFile::link("ziel", dir.filePath("a/verweis")));
  ASSERT_TRUE(QFile::link(dir.filePath("a"), dir.filePath("d")));
  RegularFile file;
  ASSERT_EQ(OpenRegularFile(file, dir.filePath("d/lauf"), 64), RegularFileResult::Opened);
  const HeldFolder folder = file.Folder();
  // The way to the file is given to another folder, and the folder itself renamed.
  ASSERT_TRUE(QFile::remove(dir.filePath("d")) && QFile::link(dir.filePath("b"), dir.filePath("d")));
  // Renamed after the opening: the held folder is now "c", so real paths are expected under c.
  ASSERT_TRUE(QDir(dir.path()).rename("a", "c"));

  struct Case {
    const char* name;
    RegularFileResult result;
    QString realPath;
  };
  // "verweis" is reported as its target ziel; a missing name and a folder both leave the real path
  // empty.
  const Case cases[] = {
      {"lauf.zi4", RegularFileResult::Opened, real + "/c/lauf.zi4"},
      {"verweis", RegularFileResult::Opened, real + "/c/ziel"},
      {"fehlt", RegularFileResult::Missing, QString()},
      {"ordner", RegularFileResult::Refused, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset, so that FindRealFile is seen to clear the path where it does not give Opened.
    QString realPath = "vorher";
    EXPECT_EQ(FindRealFile(dir.filePath("d/") + c.name, realPath, folder), c.result);
    EXPECT_EQ(realPath, c.realPath);
  }
}

TEST(RegularFile, ANameLongerThanAFolderHoldsIsNoMissingFile) {
  QTemporaryDir dir;
  QByteArray bytes;
  RegularFile file;
  // A name of 255 bytes fits the usual Linux limit for one entry (NAME_MAX), so it is merely
  // missing; 256 exceeds it.
  EXPECT_EQ(ReadRegularFile(dir.filePath(QString(255, u'n')), 16, bytes), RegularFileResult::Missing);
  const QString tooLong = dir.filePath(QString(256, u'n'));
  EXPECT_EQ(ReadRegularFile(tooLong, 16, bytes), RegularFileResult::NameTooLong);
  EXPECT_EQ(OpenRegularFile(file, tooLong, 16), RegularFileResult::NameTooLong);
  EXPECT_EQ(LookAtFile(tooLong, 16), RegularFileResult::NameTooLong);
  // A name too long to exist still does not count as nothing being there.
  EXPECT_FALSE(NothingAt(tooLong));
}

TEST(RegularFile, NothingAtMeansNoEntryAtAll) {
  // Dangling links, a link into a missing folder and a link to itself all count as an entry.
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
  // A path under a missing folder also has nothing at it.
  EXPECT_TRUE(NothingAt(dir.filePath("fehlt/f")));
}

namespace {

// Opens whatever pipe is at the names for writing a moment, so that a reader waiting for one
// goes on.
void WakeReadersOf(const QStringList& paths) {
  for (const QString& path : paths) {
    // O_NONBLOCK keeps the open from waiting: on a pipe without a reader it fails at once and is
    // ignored; on a regular file it just opens and closes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace

TEST(RegularFile, APipeSwappedInForTheFileNeverHoldsTheOpening) {
  QTemporaryDir dir;
  const QString path = dir.filePath("run");
  const QString spare = dir.filePath("spare");
  WriteBytes(path, "abc");
  ASSERT_EQ(::mkfifo(QFile::encodeName(spare).constData(), 0600), 0);
  const QByteArray name = QFile::encodeName(path);
  const QByteArray spareName = QFile::encodeName(spare);
  // A first swap as a probe; afterwards the name holds the pipe and "spare" the file, and the
  // swapper keeps exchanging them.
  if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, spareName.constData(), RENAME_EXCHANGE) != 0)
    GTEST_SKIP() << "the file system cannot swap two names: " << std::strerror(errno);

  // The file and the pipe change places under the name while it is opened over and over.
  std::atomic<bool> stop = false;
  std::thread swapper([&] {
    while (!stop) ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, spareName.constData(), RENAME_EXCHANGE);
  });
  std::atomic<bool> done = false;
  std::thread opener([&] {
    // Each of the 5000 openings must either be refused or read "abc"; any other content came from
    // the pipe.
    for (int call = 0; call < 5000; ++call) {
      RegularFile file;
      const RegularFileResult result = OpenRegularFile(file, path, 16);
      if (result == RegularFileResult::Opened && file.readAll() != "abc") ADD_FAILURE() << "read the pipe";
    }
    done = true;
  });
  // Thirty seconds for all openings; an opener still running then is taken to be stuck in opening
  // the pipe.
  const QDeadlineTimer deadline(30000);
  while (!done && !deadline.hasExpired()) QThread::msleep(10);
  const bool hung = !done;
  stop = true;
  swapper.join();
  // After the swapper stops, an opener stuck on the pipe waits for a writer. Both names are
  // opened, because the pipe may be left under either.
  while (!done) {
    WakeReadersOf({path, spare});
    QThread::msleep(10);
  }
  opener.join();
  EXPECT_FALSE(hung) << "an opening waited for a writer of the pipe";
}

TEST(RegularFile, AFileThatGrowsAfterTheLookReadsOnlyUpToTheBound) {
  constexpr qint64 kBound = 16;
  // Sixteen 'a': the 4 written first plus the first 12 appended, which hold no newline.
  const QByteArray first(kBound, 'a');
  struct Reading {
    const char* how;
    std::function<QByteArray(RegularFile&)> read;
    QByteArray expected;
  };
  const Reading readings[] = {
      {"all at once", [](RegularFile& file) { return file.readAll(); }, first},
      {"in small pieces",
       [](RegularFile& file) {
         QByteArray bytes;
         // Pieces of 3 up to the bound: five of 3 and one of 1, then an empty read ends the loop.
         for (QByteArray piece; !(piece = file.read(3)).isEmpty();) bytes += piece;
         return bytes;
       },
       first},
      {"line by line",
       [](RegularFile& file) {
         QByteArray bytes;
         while (!file.atEnd()) bytes += file.readLine();
         return bytes;
       },
       first},
      {"after a look ahead",
       [](RegularFile& file) {
         // Looking ahead 64 bytes must not pull anything past the bound into the buffer.
         file.peek(64);
         return file.readAll();
       },
       first},
      {"by the size it tells",
       [](RegularFile& file) {
         // The buffer is sized from bytesAvailable, so that value must stop at the bound.
         QByteArray bytes(file.bytesAvailable(), '\0');
         bytes.resize(file.read(bytes.data(), bytes.size()));
         return bytes;
       },
       first},
      {"from a place beyond the bound",
       [](RegularFile& file) {
         // Offset 18 lies past the bound of 16, so nothing is read from there.
         file.seek(kBound + 2);
         return file.readAll();
       },
       QByteArray()},
  };
  for (const Reading& reading : readings) {
    SCOPED_TRACE(reading.how);
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    WriteBytes(path, "aaaa");
    RegularFile file;
    ASSERT_EQ(OpenRegularFile(file, path, kBound), RegularFileResult::Opened);
    QFile grower(path);
    ASSERT_TRUE(grower.open(QIODevice::Append));
    // The file on disk grows to 1004 bytes, far past the bound, after the opening.
    grower.write(QByteArray(1000, 'a').replace(300, 1, "\n"));
    grower.close();
    // Size stays at the bound although the file on disk holds 1004 bytes.
    EXPECT_EQ(file.size(), kBound);
    EXPECT_EQ(reading.read(file), reading.expected);
    // Each way of reading ends exactly at the bound.
    EXPECT_TRUE(file.atEnd());
  }
}
