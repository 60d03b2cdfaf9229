#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "HeadlessPrint.h"
#include "TestSupport.h"
#include "shell/ui/FooApp.h"
#include "shell/ui/InstanzSperre.h"

TEST(InstanzSperre, NameIsProductTextAndClass) {
  EXPECT_EQ(CFooApp::ProductText(), "Rilvan 4.5.49");
  CInstanzSperre guard;
  ASSERT_TRUE(guard.Acquire("Rilvan 4.5.49\nzweite Zeile"));
  EXPECT_EQ(guard.GetClassName(), "Rilvan 4.5.49 Class");
  EXPECT_TRUE(QFileInfo::exists(CInstanzSperre::LockPath("Rilvan 4.5.49 Class")));
}

TEST(InstanzSperre, SecondGuardAsksTheFirstToComeToTheFront) {
  CInstanzSperre first;
  ASSERT_TRUE(first.Acquire("Rilvan 9.9.1"));
  int asked = 0;
  QObject::connect(&first, &CInstanzSperre::activationRequested, [&asked] { ++asked; });

  CInstanzSperre second;
  EXPECT_FALSE(second.Acquire("Rilvan 9.9.1"));
  const QDeadlineTimer deadline(5000);
  while (asked == 0 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(asked, 1);

  // Another version runs beside it.
  CInstanzSperre otherVersion;
  EXPECT_TRUE(otherVersion.Acquire("Rilvan 9.9.2"));
}

TEST(InstanzSperre, ALongTextWithoutLineEndIsNoRequest) {
  CInstanzSperre first;
  ASSERT_TRUE(first.Acquire("Rilvan 9.9.4"));
  int asked = 0;
  QObject::connect(&first, &CInstanzSperre::activationRequested, [&asked] { ++asked; });

  // Whatever else connects may not make the running copy keep all it sends.
  QLocalSocket stranger;
  stranger.connectToServer(CInstanzSperre::SocketPath(first.GetClassName()));
  ASSERT_TRUE(stranger.waitForConnected(5000));
  stranger.write(QByteArray(4 * 1024 * 1024, 'x'));
  const QDeadlineTimer deadline(10000);
  while (stranger.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(stranger.state(), QLocalSocket::UnconnectedState) << "the running copy hangs up";

  CInstanzSperre second;
  EXPECT_FALSE(second.Acquire("Rilvan 9.9.4"));
  const QDeadlineTimer answered(5000);
  while (asked == 0 && !answered.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(asked, 1) << "a real request is still heard";
}

TEST(InstanzSperre, ACopyThatHoldsTheLockKeepsItEvenWhenItDoesNotAnswer) {
  CInstanzSperre first;
  ASSERT_TRUE(first.Acquire("Rilvan 9.9.5"));
  // Nobody can reach it any more, but it lives and holds its lock.
  ASSERT_TRUE(QLocalServer::removeServer(CInstanzSperre::SocketPath(first.GetClassName())));
  CInstanzSperre second;
  EXPECT_FALSE(second.Acquire("Rilvan 9.9.5"));
}

TEST(InstanzSperre, FreeAgainWhenTheFirstIsGone) {
  {
    CInstanzSperre first;
    ASSERT_TRUE(first.Acquire("Rilvan 9.9.3"));
  }
  CInstanzSperre next;
  EXPECT_TRUE(next.Acquire("Rilvan 9.9.3"));
}

namespace {

// Reads the process's error output until the text shows up; false after the time.
bool WaitForOutput(QProcess& process, const QByteArray& text, QByteArray& seen, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!seen.contains(text) && timer.elapsed() < ms) {
    process.waitForReadyRead(100);
    seen += process.readAllStandardError();
  }
  return seen.contains(text);
}

}  // namespace

TEST(InstanzSperre, SecondProgramEndsAndTheFirstComesToTheFront) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("QT_LOGGING_RULES", "rilvan.instance.debug=true");
  QTemporaryDir workDir;

  QProcess first;
  first.setProcessEnvironment(environment);
  first.setWorkingDirectory(workDir.path());
  first.start(RILVAN_BINARY, {});
  ASSERT_TRUE(first.waitForStarted(10000));
  QByteArray firstOutput;
  ASSERT_TRUE(WaitForOutput(first, "listening", firstOutput, 20000)) << firstOutput.constData();

  QProcess second;
  second.setProcessEnvironment(environment);
  second.setWorkingDirectory(workDir.path());
  QElapsedTimer timer;
  timer.start();
  second.start(RILVAN_BINARY, {});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);

  EXPECT_TRUE(WaitForOutput(first, "activation requested", firstOutput, 10000)) << firstOutput.constData();
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished(5000);
}

TEST(InstanzSperre, APrintEndsAsAlreadyRunningOnlyWhileAnotherCopyRuns) {
  QTemporaryDir dir;
  const QString runPath = dir.filePath("L45_Beispielheim.exp");
  ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/L45_Beispielheim.exp"), runPath));
  QProcessEnvironment environment = HeadlessEnvironment(dir);
  environment.insert("QT_LOGGING_RULES", "rilvan.instance.debug=true");
  QProcess first;
  first.setProcessEnvironment(environment);
  first.setWorkingDirectory(dir.path());
  first.start(RILVAN_BINARY, {});
  ASSERT_TRUE(first.waitForStarted(10000));
  QByteArray firstOutput;
  ASSERT_TRUE(WaitForOutput(first, "listening", firstOutput, 20000)) << firstOutput.constData();

  const HeadlessPrint refused = PrintHeadless(dir, runPath, kHangMs);
  ASSERT_TRUE(refused.finished);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("l\xc3\xa4uft bereits")) << refused.err.constData();
  EXPECT_FALSE(QFile::exists(runPath + ".pdf"));

  // A copy that was killed leaves its lock behind, but no copy that runs.
  first.kill();
  ASSERT_TRUE(first.waitForFinished(5000));
  const HeadlessPrint printed = PrintHeadless(dir, runPath, kHangMs);
  ASSERT_TRUE(printed.finished);
  EXPECT_EQ(printed.exitCode, 0) << printed.err.constData();
  EXPECT_FALSE(printed.err.contains("bereits")) << printed.err.constData();
  EXPECT_TRUE(QFile::exists(runPath + ".pdf"));
}

TEST(InstanzSperre, ALockThatNoRunningCopyHoldsNeitherStopsNorHoldsAPrint) {
  struct Case {
    const char* what;
    std::function<void(const QString& lock)> place;
  };
  const Case cases[] = {
      // A copy killed between making its lock and writing into it, or on a full disk.
      {"an empty lock", [](const QString& lock) { WriteBytes(lock, ""); }},
      {"a lock of no known shape", [](const QString& lock) { WriteBytes(lock, "kaputt\n"); }},
      {"a pipe as the lock",
       [](const QString& lock) { ::mkfifo(QFile::encodeName(lock).constData(), 0600); }},
      {"a folder as the lock", [](const QString& lock) { QDir().mkpath(lock); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    QTemporaryDir dir;
    const QString runPath = dir.filePath("L45_Beispielheim.exp");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/L45_Beispielheim.exp"), runPath));
    HeadlessEnvironment(dir);
    test.place(dir.filePath("runtime/" + CFooApp::ProductText() + " Class.lock"));
    const HeadlessPrint run = PrintHeadless(dir, runPath, kHangMs);
    EXPECT_TRUE(run.finished) << "still waiting after " << kHangMs << " ms";
    if (!run.finished) continue;
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_FALSE(run.err.contains("bereits")) << run.err.constData();
    EXPECT_TRUE(QFile::exists(runPath + ".pdf"));
  }
}
