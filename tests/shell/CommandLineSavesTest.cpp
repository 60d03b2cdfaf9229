// What "/p" writes, run as the program itself: a printout is whole or not written, a file it
// replaces keeps its group where the user may set it, and the status tells whether everything
// it was to write was written.
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstddef>
#include <optional>

#include "FolderEntries.h"
#include "HeadlessPrintAs.h"
#include "InPlaceSaves.h"
#include "MadeUpAnswers.h"
#include "PdfFiles.h"
#include "RecordingUserMessages.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"
#include "app/RecentVerwaltung.h"

namespace {

const char* const kSample = "B27_PM01BS01.txt";

QString CopySample(const QString& folder) {
  QDir().mkpath(folder);
  const QString path = folder + "/" + kSample;
  EXPECT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + kSample, path));
  return path;
}

QStringList TemporaryFilesIn(const QString& folder) {
  return QDir(folder).entryList({".rilvan-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

bool IsWholePdf(const QByteArray& pdf) {
  return pdf.startsWith("%PDF") && pdf.trimmed().endsWith("%%EOF") && PdfPageCount(pdf) > 0;
}

struct stat StatOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info;
}

// Why the program cannot be started as the user nobody here; empty when it can.
QString NoOtherUser(const std::optional<UnprivilegedUser>& nobody) {
  if (!nobody) return "only the superuser can start the program as another user";
  if (CommandAs(*nobody, RILVAN_BINARY, {}).isEmpty()) return "setpriv is not installed";
  return {};
}

// The sample in a folder "runs" of the user's, as a user's own runs are.
QString CopySampleOf(const UnprivilegedUser& user, const QTemporaryDir& dir) {
  const QString path = CopySample(dir.filePath("runs"));
  EXPECT_TRUE(GiveAway(dir.filePath("runs"), user));
  return path;
}

// From here on the system kills the process at its first ftruncate, the call that cuts a file
// written in place to its new length: the moment between the write and the cut. The filter
// outlives exec, so it holds for the program started after it.
bool DieAtTheFirstCut() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAnswersArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ftruncate, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Why the program cannot be started as the user nobody and killed at its first cut here; empty
// when it can.
QString NoKillAtTheCut(const std::optional<UnprivilegedUser>& nobody) {
  const QString noOtherUser = NoOtherUser(nobody);
  if (!noOtherUser.isEmpty()) return noOtherUser;
  if (kAnswersArchitecture == 0) return "no system call filter for this processor";
  return {};
}

// Longer than what the program writes in its place, so that a save in place cut short leaves a
// file that is neither.
QByteArray LongOldContent() {
  QByteArray old;
  for (int line = 0; line < 4000; ++line) old += "alter Inhalt, Zeile " + QByteArray::number(line) + "\r\n";
  return old;
}

// "/p" as the user, killed at its first cut.
bool PrintKilledAtTheCut(const UnprivilegedUser& user, const QTemporaryDir& dir, const QString& path) {
  const QStringList command = CommandAs(user, RILVAN_BINARY, {"/p", path});
  QProcess rilvan;
  rilvan.setProcessEnvironment(HeadlessEnvironment(dir));
  rilvan.setWorkingDirectory(dir.path());
  rilvan.setChildProcessModifier([] {
    if (!DieAtTheFirstCut()) ::_exit(126);
  });
  rilvan.start(command.first(), command.mid(1));
  return rilvan.waitForFinished(kHeadlessPrintMs) && rilvan.exitStatus() == QProcess::CrashExit;
}

// The value history saved as the user with a new entry, killed at its cut.
bool SaveHistoryKilledAtTheCut(const UnprivilegedUser& user, const QTemporaryDir& dir, const QString& path) {
  const QByteArray state = QFile::encodeName(dir.filePath("state"));
  return RunAs(user, [&] {
           ::setenv("XDG_STATE_HOME", state.constData(), 1);
           RecordingUserMessages messages;
           CRecentVerwaltung history(messages);
           history.TakeTextFor(path, "[Strecke][B 27]\r\n");
           if (!DieAtTheFirstCut()) return 1;
           history.Save();
           return 2;
         }) == -1;
}

}  // namespace

// A save in place killed between its write and its cut leaves a file that is neither the old
// nor the new one; the next start of the program puts back its old content, says so once, naming
// the file, and fails nothing. So it is with the printout, the editing state and the value
// history.
TEST(CommandLineSaves, AnInPlaceSaveKilledAtItsCutIsPutBackAtTheNextStart) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  const QString noKill = NoKillAtTheCut(nobody);
  if (!noKill.isEmpty()) GTEST_SKIP() << noKill.toStdString();
  enum class Killed { Printout, EditingState, History };
  struct Case {
    const char* what;
    Killed killed;
  };
  const Case cases[] = {
      {"the printout", Killed::Printout},
      {"the editing state", Killed::EditingState},
      {"the value history", Killed::History},
  };
  const QByteArray old = LongOldContent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString runPath = CopySampleOf(*nobody, dir);
    ASSERT_EQ(PrintHeadlessAs(*nobody, dir, runPath).exitCode, 0);
    const QString pdf = runPath + ".pdf";
    const QString zi4 = runPath + ".zi4";
    const QString history = dir.filePath("data/Rilvan4/recent.txt");
    const QString file = c.killed == Killed::Printout       ? pdf
                         : c.killed == Killed::EditingState ? zi4
                                                            : history;
    WriteBytes(file, old);
    // Without a printout to write in place, the editing state's save is the first to be cut.
    if (c.killed == Killed::EditingState) {
      ASSERT_TRUE(QFile::remove(pdf));
    }
    for (const QString& folder : {dir.filePath("runs"), dir.filePath("data/Rilvan4")})
      ASSERT_TRUE(SetMode(folder, 0555));

    const bool killed = c.killed == Killed::History ? SaveHistoryKilledAtTheCut(*nobody, dir, history)
                                                    : PrintKilledAtTheCut(*nobody, dir, runPath);
    ASSERT_TRUE(killed);
    ASSERT_NE(ReadBytes(file), old) << "the save had begun to write";

    // The next start, printing another run.
    const QString otherRun = CopySample(dir.filePath("andere"));
    ASSERT_TRUE(GiveAway(dir.filePath("andere"), *nobody));
    const HeadlessPrint next = PrintHeadlessAs(*nobody, dir, otherRun);
    ASSERT_TRUE(next.finished);
    EXPECT_EQ(next.exitCode, 0) << next.err.constData();
    EXPECT_EQ(ReadBytes(file), old);
    const QByteArray told = QFile::encodeName(QFileInfo(file).canonicalFilePath()) + " wurde unterbrochen";
    EXPECT_EQ(next.err.count(told), 1) << next.err.constData();
    EXPECT_EQ(Entries(dir.filePath("state/Rilvan4/rollback")), QStringList());
  }
}

// After the kill, the printout is written in place by the user, or made read-only. The next start
// printing another run keeps the later printout to the byte, or says why the old content could
// not go back; it says once where the old content lies, and the printout of the other run
// succeeds.
TEST(CommandLineSaves, AnInterruptedSaveWhoseFileChangedSinceIsToldOnceAndFailsNoOtherPrintout) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  const QString noKill = NoKillAtTheCut(nobody);
  if (!noKill.isEmpty()) GTEST_SKIP() << noKill.toStdString();
  struct Case {
    const char* what;
    bool writtenInPlace;  // else made read-only
    const char* told;
  };
  const Case cases[] = {
      {"written in place since", true,
       "Seither wurde die Datei geändert oder durch eine andere ersetzt; sie bleibt, wie sie ist."},
      {"made read-only since", false,
       "ihr alter Inhalt ließ sich nicht zurückschreiben. In die Datei darf nicht geschrieben werden."},
  };
  const QByteArray old = LongOldContent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString runPath = CopySampleOf(*nobody, dir);
    ASSERT_EQ(PrintHeadlessAs(*nobody, dir, runPath).exitCode, 0);
    const QString pdf = runPath + ".pdf";
    WriteBytes(pdf, old);
    ASSERT_TRUE(SetMode(dir.filePath("runs"), 0555));
    ASSERT_TRUE(PrintKilledAtTheCut(*nobody, dir, runPath));
    const QByteArray left = ReadBytes(pdf);
    ASSERT_NE(left, old) << "the save had begun to write";
    const QByteArray later = "%PDF-1.4 neuer gedruckt\n" + QByteArray(left.size() - 24, 'L');
    if (c.writtenInPlace) {
      ASSERT_TRUE(WriteInPlaceAs(*nobody, pdf, later));
    } else {
      ASSERT_TRUE(SetMode(pdf, 0444));
    }

    const QString otherRun = CopySample(dir.filePath("andere"));
    ASSERT_TRUE(GiveAway(dir.filePath("andere"), *nobody));
    const HeadlessPrint next = PrintHeadlessAs(*nobody, dir, otherRun);
    ASSERT_TRUE(next.finished);
    EXPECT_EQ(next.exitCode, 0) << next.err.constData();
    EXPECT_TRUE(IsWholePdf(ReadBytes(otherRun + ".pdf")));
    EXPECT_EQ(ReadBytes(pdf), c.writtenInPlace ? later : left);
    const QString rollback = dir.filePath("state/Rilvan4/rollback");
    const QStringList kept = Entries(rollback);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadBytes(rollback + "/" + kept[0]), old);
    const QByteArray interrupted =
        QFile::encodeName(QFileInfo(pdf).canonicalFilePath()) + " wurde unterbrochen";
    EXPECT_EQ(next.err.count(interrupted), 1) << next.err.constData();
    EXPECT_TRUE(next.err.contains(c.told)) << next.err.constData();
    EXPECT_TRUE(next.err.contains(QFile::encodeName(rollback + "/" + kept[0]))) << next.err.constData();

    const HeadlessPrint again = PrintHeadlessAs(*nobody, dir, otherRun);
    EXPECT_EQ(again.exitCode, 0) << again.err.constData();
    EXPECT_FALSE(again.err.contains("wurde unterbrochen")) << "told once: " << again.err.constData();
    EXPECT_EQ(Entries(rollback), kept);
  }
}

// The second printout of a run on a disk with too little room left: it fails, says so, and the
// PDF of the first stays as it was, wherever the new one would have been cut off.
TEST(CommandLineSaves, OnAFullDiskTheOldPdfStaysWholeAndTheRunFails) {
  QTemporaryDir dir;
  SmallFileSystem disk(dir.filePath("klein"), 2 * 1024 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
  const QString runPath = CopySample(dir.filePath("klein"));
  const QString pdfPath = runPath + ".pdf";
  const HeadlessPrint first = PrintHeadless(dir, runPath);
  ASSERT_TRUE(first.finished);
  ASSERT_EQ(first.exitCode, 0) << first.err.constData();
  const QByteArray old = ReadBytes(pdfPath);
  ASSERT_TRUE(IsWholePdf(old));
  ASSERT_GT(old.size(), 32 * 1024);

  for (const qint64 room : {0, 4 * 1024, 16 * 1024, 32 * 1024}) {
    SCOPED_TRACE(room);
    ASSERT_TRUE(disk.LeaveFree(room)) << disk.FreeBytes();
    const HeadlessPrint run = PrintHeadless(dir, runPath);
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QFile::encodeName(pdfPath))) << run.err.constData();
    EXPECT_FALSE(run.out.contains(QFile::encodeName(pdfPath))) << run.out.constData();
    EXPECT_EQ(ReadBytes(pdfPath), old);
    EXPECT_TRUE(TemporaryFilesIn(dir.filePath("klein")).isEmpty());
  }
  disk.Empty();
  const HeadlessPrint again = PrintHeadless(dir, runPath);
  EXPECT_EQ(again.exitCode, 0) << again.err.constData();
  EXPECT_TRUE(IsWholePdf(ReadBytes(pdfPath)));
}

// The printout is written, but the run's editing state may not be replaced.
TEST(CommandLineSaves, AnEditingStateThatCannotBeWrittenFailsTheRun) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  const QString noOtherUser = NoOtherUser(nobody);
  if (!noOtherUser.isEmpty()) GTEST_SKIP() << noOtherUser.toStdString();
  QTemporaryDir dir;
  const QString runPath = CopySampleOf(*nobody, dir);
  const HeadlessPrint first = PrintHeadlessAs(*nobody, dir, runPath);
  ASSERT_EQ(first.exitCode, 0) << first.err.constData();
  const QString zi4Path = runPath + ".zi4";
  const QByteArray zi4 = ReadBytes(zi4Path);
  ASSERT_TRUE(zi4.startsWith("// Diese Datei"));
  ASSERT_TRUE(QFile::remove(runPath + ".pdf"));
  ASSERT_TRUE(QFile::setPermissions(zi4Path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

  const HeadlessPrint run = PrintHeadlessAs(*nobody, dir, runPath);
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(IsWholePdf(ReadBytes(runPath + ".pdf")));
  EXPECT_TRUE(run.err.contains(QFile::encodeName(zi4Path))) << run.err.constData();
  EXPECT_EQ(ReadBytes(zi4Path), zi4);
  EXPECT_NE(run.exitCode, 0);
}

// A user may give a file to a group of theirs, so a replaced PDF stays with the group it had;
// a group the user is not in they may not give it, and the PDF is still replaced.
TEST(CommandLineSaves, AReplacedPdfKeepsItsGroupWhereTheUserMaySetIt) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  const QString noOtherUser = NoOtherUser(nobody);
  if (!noOtherUser.isEmpty()) GTEST_SKIP() << noOtherUser.toStdString();
  struct Case {
    const char* what;
    gid_t group;  // of the old PDF
    gid_t kept;   // of the new one
  };
  constexpr gid_t kUsersGroup = 4711;
  const Case cases[] = {
      {"a group of the user's", kUsersGroup, kUsersGroup},
      {"a group the user is not in", 4712, nobody->gid},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    QTemporaryDir dir;
    const QString runPath = CopySampleOf(*nobody, dir);
    const QString pdfPath = runPath + ".pdf";
    ASSERT_EQ(PrintHeadlessAs(*nobody, dir, runPath, kHeadlessPrintMs, {kUsersGroup}).exitCode, 0);
    ASSERT_EQ(::chown(QFile::encodeName(pdfPath).constData(), nobody->uid, test.group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pdfPath).constData(), 0640), 0);
    const ino_t oldFile = StatOf(pdfPath).st_ino;

    const HeadlessPrint run = PrintHeadlessAs(*nobody, dir, runPath, kHeadlessPrintMs, {kUsersGroup});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const struct stat replaced = StatOf(pdfPath);
    EXPECT_NE(replaced.st_ino, oldFile) << "a new file took the old one's place";
    EXPECT_EQ(replaced.st_gid, test.kept);
    EXPECT_EQ(replaced.st_mode & 07777, mode_t(0640));
    EXPECT_TRUE(IsWholePdf(ReadBytes(pdfPath)));
  }
}
