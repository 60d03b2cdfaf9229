#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "TestSupport.h"

// The program given a pipe, a device or a folder where it expects a file: it never waits on
// one, never reads one without end, and never writes over one.
namespace {

struct ProgramRun {
  bool finished = false;
  int exitCode = -1;
  QByteArray err;
};

// "/p" on the program itself, headless, with its data folder and working folder in dir.
ProgramRun PrintHeadless(const QTemporaryDir& dir, const QString& runPath) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_DATA_HOME", dir.filePath("data"));
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
  QDir().mkpath(dir.filePath("runtime"));
  QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcess rilvan;
  rilvan.setProcessEnvironment(environment);
  rilvan.setWorkingDirectory(dir.path());
  rilvan.start(RILVAN_BINARY, {"/p", runPath});
  ProgramRun run;
  // Far more than the program needs even under the sanitizers; a blocked open never ends.
  run.finished = rilvan.waitForFinished(30000);
  if (!run.finished) {
    rilvan.kill();
    rilvan.waitForFinished();
  }
  run.exitCode = rilvan.exitCode();
  run.err = rilvan.readAllStandardError();
  return run;
}

void MakeFifo(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

bool IsFifo(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

struct SpecialFileCase {
  const char* what;
  const char* sample;
  // Puts the special file in place; returns its path.
  std::function<QString(const QTemporaryDir&, const QString& runPath)> place;
  bool prints;
  const char* told;  // part of the message on standard error
};

}  // namespace

TEST(SpecialFiles, CommandLinePrintNeverWaitsOnNorWritesOverThem) {
  const auto fifoAt = [](const QString& path) {
    MakeFifo(path);
    return path;
  };
  const SpecialFileCase cases[] = {
      {"a pipe as the run's editing state", "L45_Beispielheim.exp",
       [&](const QTemporaryDir&, const QString& run) { return fifoAt(run + ".zi4"); }, false,
       "konnte nicht gelesen werden"},
      {"the editing state a link to an endless device", "L45_Beispielheim.exp",
       [](const QTemporaryDir&, const QString& run) {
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
  };
  for (const SpecialFileCase& test : cases) {
    SCOPED_TRACE(test.what);
    QTemporaryDir dir;
    const QString runPath = dir.filePath(test.sample);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + test.sample, runPath));
    const QString special = test.place(dir, runPath);
    const bool wasFifo = IsFifo(special);

    const ProgramRun run = PrintHeadless(dir, runPath);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode == 0, test.prints) << run.err.constData();
    EXPECT_EQ(QFile::exists(runPath + ".pdf"), test.prints);
    EXPECT_TRUE(run.err.contains(test.told)) << run.err.constData();
    if (wasFifo) EXPECT_TRUE(IsFifo(special)) << "nothing is written over it";
    if (!wasFifo) EXPECT_EQ(QFileInfo(special).symLinkTarget(), "/dev/zero");
  }
}

TEST(SpecialFiles, APipeAsTheRunIsNotOpened) {
  QTemporaryDir dir;
  const QString runPath = dir.filePath("pipe.txt");
  MakeFifo(runPath);
  const ProgramRun run = PrintHeadless(dir, runPath);
  ASSERT_TRUE(run.finished);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(
      run.err.contains("konnte nicht ge\xc3\xb6"
                       "ffnet werden"))
      << run.err.constData();
  EXPECT_TRUE(IsFifo(runPath));
  EXPECT_FALSE(QFile::exists(runPath + ".zi4"));
}
