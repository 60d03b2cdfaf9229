// A printout from the command line where its files cannot or may not be written: through a link
// that another user planted in a shared folder, or into a folder the user may not write. What is
// there stays as it was, and what is told names the file and the cause.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "FolderEntries.h"
#include "HeadlessPrintAs.h"
#include "PdfFiles.h"
#include "SharedFolder.h"
#include "TestSupport.h"

namespace {

const char* const kSample = "L45_Beispielheim.exp";

// The sample in a folder "tmp" of the test's folder that is sticky and writable by all, as /tmp
// is; empty when it cannot be made.
QString RunInSharedFolder(const QTemporaryDir& dir) {
  const QString shared = dir.filePath("tmp");
  const QString runPath = shared + "/" + kSample;
  const bool made = SetMode(dir.path(), 0755) && MakeSharedFolder(shared) && CopySampleTo(kSample, runPath);
  return made ? runPath : QString();
}

// Who made the link in the shared folder, and who prints through it: the printout follows the
// link only where the system's rule lets the printing user follow it.
enum class Made { kByNobody, kByMe, kByStranger };
struct LinkCase {
  const char* what;
  Made link;
  bool printedByNobody;
  bool followed;
};
const LinkCase kLinkCases[] = {
    {"nobody's link, printed by me", Made::kByNobody, false, false},
    {"my own link, printed by me", Made::kByMe, false, true},
    {"a stranger's link, printed by nobody", Made::kByStranger, true, false},
    {"the folder owner's link, printed by nobody", Made::kByMe, true, true},
};

// The link at the place, leading to the target, made by whom the case names.
bool PlantLinkMadeBy(Made maker, const UnprivilegedUser& nobody, const QString& target, const QString& link) {
  switch (maker) {
    case Made::kByNobody:
      return LinkAs(nobody, target, link) == Planted::kMade;
    case Made::kByMe:
      return QFile::link(target, link);
    case Made::kByStranger:
      return PlantLink(target, link, kStrangerUid, kStrangerUid);
  }
  return false;
}

}  // namespace

// The steps of a planted link: in a folder that is sticky and writable by all, one user links the
// PDF's name to another file; a printout of another user's replaces that file only where the
// system's rule for such folders lets that user follow the link.
TEST(SaveRefusals, APrintoutFollowsALinkInASharedFolderOnlyWhereTheSystemWould) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can have links made by other users";
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString runPath = RunInSharedFolder(dir);
    ASSERT_FALSE(runPath.isEmpty());
    const QString shared = dir.filePath("tmp");
    ASSERT_TRUE(SetMode(runPath, 0644));
    const QString victims = dir.filePath("ziel");
    ASSERT_TRUE(QDir().mkdir(victims));
    ASSERT_TRUE(SetMode(victims, 0777));
    const QString victim = victims + "/wichtig.txt";
    WriteBytes(victim, "wichtig");
    ASSERT_TRUE(SetMode(victim, 0666));
    const QString pdf = runPath + ".pdf";
    ASSERT_TRUE(PlantLinkMadeBy(c.link, *nobody, victim, pdf));

    const HeadlessPrint run =
        PrintHeadlessAs(c.printedByNobody ? nobody : std::nullopt, dir, runPath, kHangMs);
    ASSERT_TRUE(run.finished) << "not started, or still waiting after " << kHangMs << " ms";
    EXPECT_EQ(QFile::symLinkTarget(pdf), victim) << "the link stays";
    if (c.followed) {
      EXPECT_EQ(run.exitCode, 0) << run.err.constData();
      EXPECT_GT(PdfPageCount(ReadBytes(victim)), 0);
    } else {
      EXPECT_NE(run.exitCode, 0);
      EXPECT_EQ(ReadBytes(victim), "wichtig");
      EXPECT_TRUE(run.err.contains(QFile::encodeName(pdf))) << run.err.constData();
      EXPECT_TRUE(run.err.contains("Verweis eines anderen Benutzers")) << run.err.constData();
    }
    EXPECT_EQ(Entries(victims), QStringList{"wichtig.txt"}) << "no temporary file is left";
    EXPECT_EQ(Entries(shared), QStringList({kSample, QString(kSample) + ".pdf", QString(kSample) + ".zi4"}));
  }
}

// The editing state goes the same way: a save that would follow a planted link is refused and
// told with its cause.
TEST(SaveRefusals, TheEditingStateIsNeverWrittenThroughAnotherUsersLink) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can have links made by other users";
  QTemporaryDir dir;
  const QString runPath = RunInSharedFolder(dir);
  ASSERT_FALSE(runPath.isEmpty());
  const QString shared = dir.filePath("tmp");
  const QString victim = dir.filePath("wichtig.txt");
  WriteBytes(victim, "KALIBRIERWERT=3\r\n");
  ASSERT_EQ(LinkAs(*nobody, victim, runPath + ".zi4"), Planted::kMade);

  const HeadlessPrint run = PrintHeadless(dir, runPath, kHangMs);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(ReadBytes(victim), "KALIBRIERWERT=3\r\n");
  EXPECT_EQ(QFile::symLinkTarget(runPath + ".zi4"), victim);
  // Where the system itself keeps the rule, the state is not even read and nothing is printed.
  if (!run.err.contains("kann nicht gedruckt werden")) {
    EXPECT_TRUE(run.err.contains("Fehler 7722")) << run.err.constData();
    EXPECT_TRUE(run.err.contains("Verweis eines anderen Benutzers")) << run.err.constData();
  }
  EXPECT_TRUE(Entries(dir.path()).filter(".rilvan-").isEmpty());
  EXPECT_TRUE(Entries(shared).filter(".rilvan-").isEmpty());
}

// A folder the user may not write, the run's or the profile's: nothing is made there, the
// printout fails, and each file that could not be written says why. Where the tests run as the
// superuser, who may write anyway, nobody prints.
TEST(SaveRefusals, AFolderWithoutWriteAccessIsToldAsSuch) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (IsSuperuser() && !nobody) GTEST_SKIP() << "the superuser may write anyway, and there is no user nobody";
  const QByteArray noRight = "  In den Ordner der Datei darf nicht geschrieben werden.  GetLastError(): " +
                             QByteArray::number(EACCES);
  struct Case {
    const char* what;
    const char* folder;  // in the test's folder
    bool holdsTheRun;
    std::function<QList<QByteArray>(const QByteArray& folder, const QByteArray& run)> told;
  };
  const Case cases[] = {
      {"the run's folder: neither the PDF nor the editing state", "runs", true,
       [&](const QByteArray&, const QByteArray& run) {
         return QList<QByteArray>{"Der Ausdruck konnte nicht in die Datei " + run +
                                      ".pdf geschrieben werden. In den Ordner der Datei darf nicht "
                                      "geschrieben werden.",
                                  "Fehler 7722", run + ".zi4" + noRight};
       }},
      {"the profile's folder", "config/Sendrik", false,
       [&](const QByteArray& folder, const QByteArray&) {
         return QList<QByteArray>{"Fehler 1212", folder + "/Rilvan.ini" + noRight};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString folder = dir.filePath(c.folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString runPath = (c.holdsTheRun ? folder : dir.path()) + "/" + kSample;
    ASSERT_TRUE(CopySampleTo(kSample, runPath));
    ASSERT_TRUE(SetMode(folder, 0555));

    const HeadlessPrint run = PrintHeadlessAs(nobody, dir, runPath, kHangMs);
    SetMode(folder, 0755);
    ASSERT_TRUE(run.finished) << "not started, or still waiting after " << kHangMs << " ms";
    EXPECT_NE(run.exitCode, 0);
    for (const QByteArray& text : c.told(QFile::encodeName(folder), QFile::encodeName(runPath)))
      EXPECT_TRUE(run.err.contains(text)) << text.constData() << "\nnot in:\n" << run.err.constData();
    EXPECT_EQ(Entries(folder), c.holdsTheRun ? QStringList{kSample} : QStringList());
  }
}

// The same for a link to a folder: "/p tmp/dl/run" where another user made "dl" in the shared
// folder "tmp" reads nothing and writes nothing where "dl" leads, and says why; a link the rule
// lets the user follow is followed as before.
TEST(SaveRefusals, APrintoutThroughAnotherUsersFolderLinkInASharedFolderIsRefused) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can have links made by other users";
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(SetMode(dir.path(), 0755));
    const QString shared = dir.filePath("tmp");
    ASSERT_TRUE(MakeSharedFolder(shared));
    const QString runs = dir.filePath("ort");
    ASSERT_TRUE(MakeFolder(runs, 0777));
    ASSERT_TRUE(CopySampleTo(kSample, runs + "/" + kSample));
    const QString link = shared + "/dl";
    ASSERT_TRUE(PlantLinkMadeBy(c.link, *nobody, runs, link));

    const QString runPath = QString("tmp/dl/") + kSample;
    const HeadlessPrint run =
        PrintHeadlessAs(c.printedByNobody ? nobody : std::nullopt, dir, runPath, kHangMs);
    ASSERT_TRUE(run.finished) << "not started, or still waiting after " << kHangMs << " ms";
    EXPECT_EQ(QFile::symLinkTarget(link), runs) << "the link stays";
    if (c.followed) {
      EXPECT_EQ(run.exitCode, 0) << run.err.constData();
      EXPECT_GT(PdfPageCount(ReadBytes(runs + "/" + kSample + ".pdf")), 0);
      EXPECT_EQ(Entries(runs), QStringList({kSample, QString(kSample) + ".pdf", QString(kSample) + ".zi4"}));
    } else {
      EXPECT_NE(run.exitCode, 0);
      EXPECT_EQ(Entries(runs), QStringList{kSample});
      // The run is not even read: nothing is printed, nothing is saved, and the refusal says why.
      EXPECT_TRUE(run.err.contains(
          "Die folgende Datei konnte nicht geöffnet werden: " + QFile::encodeName(dir.filePath(runPath)) +
          "  Der Weg zur Datei führt über einen Verweis eines anderen Benutzers"))
          << run.err.constData();
      EXPECT_FALSE(run.err.contains("Fehler 7722")) << run.err.constData();
    }
    EXPECT_EQ(Entries(shared), QStringList{"dl"});
  }
}

// Another user's PDF in the printout's place: in a shared folder it is theirs to keep, and the
// printout is refused with that cause; elsewhere the printout replaces it, as a file of the
// user's own with the rights of a new file, so the other user cannot rewrite it.
TEST(SaveRefusals, AnotherUsersPdfIsNeitherWrittenOverInASharedFolderNorPassesItsRights) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give files to other users";
  struct Case {
    const char* what;
    mode_t folderMode;
    bool refused;
  };
  const Case cases[] = {
      {"in a shared folder", 01777, true},
      {"in a folder of the user's own", 0755, false},
  };
  const mode_t mask = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString runPath = RunInSharedFolder(dir);
    ASSERT_FALSE(runPath.isEmpty());
    ASSERT_TRUE(SetMode(dir.filePath("tmp"), c.folderMode));
    const QString pdf = runPath + ".pdf";
    ASSERT_TRUE(PlantFile(pdf, "fremd", nobody->uid, nobody->gid, 0666));

    const HeadlessPrint run = PrintHeadless(dir, runPath, kHangMs);
    ASSERT_TRUE(run.finished) << "not started, or still waiting after " << kHangMs << " ms";
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(pdf).constData(), &info), 0);
    if (c.refused) {
      EXPECT_NE(run.exitCode, 0);
      EXPECT_EQ(ReadBytes(pdf), "fremd");
      EXPECT_EQ(info.st_uid, nobody->uid);
      EXPECT_TRUE(run.err.contains("Der Ausdruck konnte nicht in die Datei " + QFile::encodeName(pdf) +
                                   " geschrieben werden. Die Datei gehört einem anderen Benutzer"))
          << run.err.constData();
    } else {
      EXPECT_EQ(run.exitCode, 0) << run.err.constData();
      EXPECT_GT(PdfPageCount(ReadBytes(pdf)), 0);
      EXPECT_EQ(info.st_uid, ::geteuid());
      EXPECT_EQ(info.st_gid, ::getegid());
      EXPECT_EQ(info.st_mode & 07777, mode_t(0644));
    }
    EXPECT_TRUE(Entries(dir.filePath("tmp")).filter(".rilvan-").isEmpty());
  }
  ::umask(mask);
}

// A folder that lets no file be made, holding the run's PDF and editing state, both of the
// user's own: a printout writes both in place and fails nothing.
TEST(SaveRefusals, InAFolderWithoutWriteAccessTheRunsOwnFilesAreWrittenInPlace) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write anyway, and there is no user nobody";
  QTemporaryDir dir;
  const QString runs = dir.filePath("runs");
  ASSERT_TRUE(QDir().mkdir(runs));
  const QString runPath = runs + "/" + kSample;
  ASSERT_TRUE(CopySampleTo(kSample, runPath));
  ASSERT_EQ(PrintHeadless(dir, runPath, kHangMs).exitCode, 0);
  const QString pdf = runPath + ".pdf";
  const QString zi4 = runPath + ".zi4";
  WriteBytes(pdf, "alt");
  const QByteArray state = ReadBytes(zi4);
  // An old time, so that a write shows.
  const struct timespec old[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(zi4).constData(), old, 0), 0);
  ASSERT_TRUE(GiveAway(runs, *nobody));
  for (const QString& file : {runPath, pdf, zi4}) ASSERT_TRUE(SetMode(file, 0644));
  ASSERT_TRUE(SetMode(runs, 0555));
  struct stat pdfBefore {};
  struct stat zi4Before {};
  ASSERT_EQ(::stat(QFile::encodeName(pdf).constData(), &pdfBefore), 0);
  ASSERT_EQ(::stat(QFile::encodeName(zi4).constData(), &zi4Before), 0);

  const HeadlessPrint run = PrintHeadlessAs(*nobody, dir, runPath, kHangMs);
  ASSERT_TRUE(run.finished) << "not started, or still waiting after " << kHangMs << " ms";
  EXPECT_EQ(run.exitCode, 0) << run.err.constData();
  EXPECT_FALSE(run.err.contains("Fehler 7722")) << run.err.constData();
  EXPECT_GT(PdfPageCount(ReadBytes(pdf)), 0);
  struct stat pdfAfter {};
  struct stat zi4After {};
  ASSERT_EQ(::stat(QFile::encodeName(pdf).constData(), &pdfAfter), 0);
  ASSERT_EQ(::stat(QFile::encodeName(zi4).constData(), &zi4After), 0);
  EXPECT_EQ(pdfAfter.st_ino, pdfBefore.st_ino);
  EXPECT_EQ(zi4After.st_ino, zi4Before.st_ino);
  EXPECT_GT(zi4After.st_mtim.tv_sec, zi4Before.st_mtim.tv_sec) << "the editing state was written";
  EXPECT_EQ(ReadBytes(zi4), state);
  EXPECT_EQ(Entries(runs), QStringList({kSample, QString(kSample) + ".pdf", QString(kSample) + ".zi4"}));
}
