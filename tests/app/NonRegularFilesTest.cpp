/*
 * Checks that the headless command-line print finishes within a time limit, and that it leaves
 * alone each pipe, device link or folder placed where the program reads or writes a file. Each row
 * of the table copies a sample run into a fresh temporary folder, then lets its place function set
 * up the non-regular entry. It then runs PrintHeadless and compares the exit code, the presence of
 * the PDF and standard error with what the row expects. Afterwards the entry is checked by its
 * kind: a pipe must still be a pipe, a folder still empty and a link still aimed at /dev/zero. A
 * second test gives a pipe as the run itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "HeadlessPrint.h"
#include "TestSupport.h"

// The program given a pipe, a device or a folder where it expects a file: it never waits on
// one, never reads one without end, and never writes over one.
namespace {

// Makes the folders on the way first, since most places lie in subfolders that do not exist yet;
// mode 0600 keeps the pipe to its owner. A failing mkfifo records the failure and returns from
// this helper only, so the calling test goes on.
void MakeFifo(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// Uses lstat, so a link to a pipe does not count; a missing path or a failed stat gives false.
bool IsFifo(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// One row of the table. An empty told matches any output, because contains with an empty text is
// true.
struct NonRegularFileCase {
  const char* what;
  const char* sample;
  // Puts the pipe or device in place; returns its path.
  std::function<QString(const QTemporaryDir&, const QString& runPath)> place;
  bool prints;
  const char* told;  // part of the message on standard error
};

}  // namespace

TEST(NonRegularFiles, CommandLinePrintNeverWaitsOnNorWritesOverThem) {
  // Lets a place function make the pipe and give back its path in a single expression.
  const auto fifoAt = [](const QString& path) {
    MakeFifo(path);
    return path;
  };
  // The first two rows expect a failed print with a read message; in the others the file is
  // optional, so the print must still succeed.
  const NonRegularFileCase cases[] = {
      {"a pipe as the run's editing state", "L45_Beispielheim.exp",
       [&](const QTemporaryDir&, const QString& run) { return fifoAt(run + ".zi4"); }, false,
       "konnte nicht gelesen werden"},
      {"the editing state a link to an endless device", "L45_Beispielheim.exp",
       [](const QTemporaryDir&, const QString& run) {
         // The return value is ignored; if no link was made, the symLinkTarget check at the end of
         // the loop fails instead.
         QFile::link("/dev/zero", run + ".zi4");
         return run + ".zi4";
       },
       false, "konnte nicht gelesen werden"},
      // A comment file that cannot be read leaves the run without comments, unannounced.
      {"a pipe as the comment file of a limit-value run", "K4711_Grenzwert.TXT",
       [&](const QTemporaryDir& dir, const QString&) { return fifoAt(dir.filePath("K4711_Grenzwert.PGC")); },
       true, ""},
      {"a pipe as the value history", "L45_Beispielheim.exp",
       [&](const QTemporaryDir& dir, const QString&) {
         return fifoAt(dir.filePath("data/Rilvan4/recent.txt"));
       },
       true, ""},
      {"a pipe as the page labels in the working folder", "L45_Beispielheim.exp",
       [&](const QTemporaryDir& dir, const QString&) { return fifoAt(dir.filePath("lang.txt")); }, true, ""},
      {"a pipe as the letterhead beside the value history", "L45_Beispielheim.exp",
       [&](const QTemporaryDir& dir, const QString&) {
         return fifoAt(dir.filePath("data/Rilvan4/briefkopf.txt"));
       },
       true, ""},
      // The old history is carried over only while the new one is missing.
      {"a pipe as the old value history", "L45_Beispielheim.exp",
       [&](const QTemporaryDir& dir, const QString&) {
         return fifoAt(dir.filePath("data/Rilvan3/recent.txt"));
       },
       true, ""},
      // The profile is opened by QSettings, which would wait on a pipe.
      {"a pipe as the profile", "L45_Beispielheim.exp",
       [&](const QTemporaryDir& dir, const QString&) {
         return fifoAt(dir.filePath("config/Sendrik/Rilvan.ini"));
       },
       true, ""},
      {"a pipe as the profile's lock", "L45_Beispielheim.exp",
       [&](const QTemporaryDir& dir, const QString&) {
         return fifoAt(dir.filePath("config/Sendrik/Rilvan.ini.lock"));
       },
       true, ""},
      {"a folder as the profile's lock, which nobody ever frees", "L45_Beispielheim.exp",
       [&](const QTemporaryDir& dir, const QString&) {
         const QString lock = dir.filePath("config/Sendrik/Rilvan.ini.lock");
         QDir().mkpath(lock);
         return lock;
       },
       true, ""},
      {"a pipe as the organisation's profile", "L45_Beispielheim.exp",
       [&](const QTemporaryDir& dir, const QString&) { return fifoAt(dir.filePath("config/Sendrik.ini")); },
       true, ""},
  };
  // Each row gets its own temporary folder, so one row's pipe cannot reach the next run.
  for (const NonRegularFileCase& test : cases) {
    SCOPED_TRACE(test.what);
    QTemporaryDir dir;
    const QString runPath = dir.filePath(test.sample);
    // The run file and the names derived from it, such as .zi4 and .pdf, all sit beside this copy.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + test.sample, runPath));
    const QString placed = test.place(dir, runPath);
    // Taken before the run, so that the closing check knows whether a pipe was there from the
    // start; for a link or a folder it is false.
    const bool wasFifo = IsFifo(placed);

    // A run still going after kHangMs counts as waiting on the pipe.
    const HeadlessPrint run = PrintHeadless(dir, runPath, kHangMs);
    EXPECT_TRUE(run.finished) << "still waiting after " << kHangMs << " ms";
    // An unfinished process has no meaningful exit code or output, so the rest of the checks are
    // skipped for this row.
    if (!run.finished) continue;
    // Compared as booleans: exit code 0 exactly when the row expects a print.
    EXPECT_EQ(run.exitCode == 0, test.prints) << run.err.constData();
    EXPECT_EQ(QFile::exists(runPath + ".pdf"), test.prints);
    EXPECT_TRUE(run.err.contains(test.told)) << run.err.constData();
    // One branch for each kind of place: pipe, folder, or else the link to /dev/zero.
    if (wasFifo) {
      EXPECT_TRUE(IsFifo(placed)) << "nothing is written over it";
    } else if (QFileInfo(placed).isDir()) {
      EXPECT_TRUE(QDir(placed).isEmpty()) << "nothing is put into it";
    } else {
      EXPECT_EQ(QFileInfo(placed).symLinkTarget(), "/dev/zero");
    }
  }
}

// The run itself is a pipe, so the program must refuse to open it, exit non-zero, and make no
// editing-state file beside it.
TEST(NonRegularFiles, APipeAsTheRunIsNotOpened) {
  QTemporaryDir dir;
  const QString runPath = dir.filePath("pipe.txt");
  MakeFifo(runPath);
  const HeadlessPrint run = PrintHeadless(dir, runPath);
  ASSERT_TRUE(run.finished);
  EXPECT_NE(run.exitCode, 0);
  // The literal is split after the hex escape so that the letters that follow are not read as more
  // hex digits.
  EXPECT_TRUE(
      run.err.contains("konnte nicht ge\xc3\xb6"
                       "ffnet werden"))
      << run.err.constData();
  EXPECT_TRUE(IsFifo(runPath));
  EXPECT_FALSE(QFile::exists(runPath + ".zi4"));
}
