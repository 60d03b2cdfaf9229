// A printout from the command line where its files cannot or may not be written: through a link
// that another user planted in a shared folder, or into a folder the user may not write. What is
// there stays as it was, and what is told names the file and the cause.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

#include "HeadlessPrintAs.h"
#include "PdfFiles.h"
#include "TestSupport.h"

namespace {

const char* const kSample = "L45_Beispielheim.exp";

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

bool SetMode(const QString& path, mode_t mode) {
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A link made by the user itself, as a process of its own.
bool LinkAs(const UnprivilegedUser& user, const QString& target, const QString& link) {
  const QStringList command = CommandAs(user, QStringLiteral("/bin/ln"), {"-s", target, link});
  return !command.isEmpty() && QProcess::execute(command.first(), command.mid(1)) == 0;
}

bool LinkOwnedBy(uid_t owner, const QString& target, const QString& link) {
  return QFile::link(target, link) && ::lchown(QFile::encodeName(link).constData(), owner, owner) == 0;
}

// The sample in a folder "tmp" of the test's folder that is sticky and writable by all, as /tmp
// is; empty when it cannot be made.
QString RunInSharedFolder(const QTemporaryDir& dir) {
  const QString shared = dir.filePath("tmp");
  const QString runPath = shared + "/" + kSample;
  const bool made = SetMode(dir.path(), 0755) && QDir().mkdir(shared) && SetMode(shared, 01777) &&
                    QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + kSample, runPath);
  return made ? runPath : QString();
}

}  // namespace

// The steps of a planted link: in a folder that is sticky and writable by all, one user links the
// PDF's name to another file; a printout of another user's replaces that file only where the
// system's rule for such folders lets that user follow the link.
TEST(SaveRefusals, APrintoutFollowsALinkInASharedFolderOnlyWhereTheSystemWould) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can have links made by other users";
  enum class Made { kByNobody, kByMe, kByStranger };
  struct Case {
    const char* what;
    Made link;
    bool printedByNobody;
    bool followed;
  };
  const Case cases[] = {
      {"nobody's link, printed by me", Made::kByNobody, false, false},
      {"my own link, printed by me", Made::kByMe, false, true},
      {"a stranger's link, printed by nobody", Made::kByStranger, true, false},
      {"the folder owner's link, printed by nobody", Made::kByMe, true, true},
  };
  for (const Case& c : cases) {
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
    switch (c.link) {
      case Made::kByNobody:
        ASSERT_TRUE(LinkAs(*nobody, victim, pdf));
        break;
      case Made::kByMe:
        ASSERT_TRUE(QFile::link(victim, pdf));
        break;
      case Made::kByStranger:
        ASSERT_TRUE(LinkOwnedBy(kStrangerUid, victim, pdf));
        break;
    }

    const HeadlessPrint run = c.printedByNobody ? PrintHeadlessAs(*nobody, dir, runPath, kHangMs)
                                                : PrintHeadless(dir, runPath, kHangMs);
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
  ASSERT_TRUE(LinkAs(*nobody, victim, runPath + ".zi4"));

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

// A folder the user may not write: neither the PDF nor the editing state can be made there, and
// both say why. Where the tests run as the superuser, who may write anyway, nobody prints.
TEST(SaveRefusals, AFolderWithoutWriteAccessIsToldAsSuch) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (IsSuperuser() && !nobody) GTEST_SKIP() << "the superuser may write anyway, and there is no user nobody";
  QTemporaryDir dir;
  const QString runs = dir.filePath("runs");
  ASSERT_TRUE(QDir().mkdir(runs));
  const QString runPath = runs + "/" + kSample;
  ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + kSample, runPath));
  ASSERT_TRUE(SetMode(runPath, 0644));
  ASSERT_TRUE(SetMode(runs, 0555));

  const HeadlessPrint run =
      nobody ? PrintHeadlessAs(*nobody, dir, runPath, kHangMs) : PrintHeadless(dir, runPath, kHangMs);
  SetMode(runs, 0755);
  ASSERT_TRUE(run.finished) << "not started, or still waiting after " << kHangMs << " ms";
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.err.contains("Der Ausdruck konnte nicht in die Datei " + QFile::encodeName(runPath) +
                               ".pdf geschrieben werden. Es fehlt die Berechtigung."))
      << run.err.constData();
  EXPECT_TRUE(run.err.contains("Fehler 7722")) << run.err.constData();
  EXPECT_TRUE(
      run.err.contains(QFile::encodeName(runPath) +
                       ".zi4  Es fehlt die Berechtigung.  GetLastError(): " + QByteArray::number(EACCES)))
      << run.err.constData();
  EXPECT_EQ(Entries(runs), QStringList{kSample});
}
