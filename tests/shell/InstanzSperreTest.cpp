#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <barrier>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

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

TEST(InstanzSperre, AnEndingCopyRemovesOnlyTheLockItMade) {
  struct Case {
    const char* what;
    // What happens to the lock's name while the copy runs; true when a new lock stands there.
    std::function<bool(const QString& lock, std::unique_ptr<QLockFile>& other)> meanwhile;
  };
  const Case cases[] = {
      {"nothing", [](const QString&, std::unique_ptr<QLockFile>&) { return false; }},
      // The moment the system's lock is let go, another start takes the lock over.
      {"another start's lock in its place",
       [](const QString& lock, std::unique_ptr<QLockFile>& other) {
         QFile::remove(lock);
         other = std::make_unique<QLockFile>(lock);
         other->setStaleLockTime(0);
         return other->tryLock(0);
       }},
      {"another file put over it",
       [](const QString& lock, std::unique_ptr<QLockFile>&) {
         WriteBytes(lock + ".neu", "4711\nrilvan\n\n");
         return ::rename(QFile::encodeName(lock + ".neu").constData(), QFile::encodeName(lock).constData()) ==
                0;
       }},
  };
  int product = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    auto guard = std::make_unique<CInstanzSperre>();
    ASSERT_TRUE(guard->Acquire(QStringLiteral("Rilvan 9.8.%1").arg(++product)));
    const QString lock = CInstanzSperre::LockPath(guard->GetClassName());
    std::unique_ptr<QLockFile> other;
    const bool replaced = test.meanwhile(lock, other);
    const QByteArray before = ReadBytes(lock);

    guard.reset();
    EXPECT_EQ(QFileInfo::exists(lock), replaced);
    if (replaced) {
      EXPECT_EQ(ReadBytes(lock), before) << "the new lock is untouched";
    }
    if (!other) QFile::remove(lock);
  }
}

TEST(InstanzSperre, AnEndingCopyRemovesItsLockOnlyWhenNoTakeoverRuns) {
  auto guard = std::make_unique<CInstanzSperre>();
  ASSERT_TRUE(guard->Acquire("Rilvan 9.8.9"));
  const QString lock = CInstanzSperre::LockPath(guard->GetClassName());
  // A start taking over a broken lock holds the folder's lock meanwhile.
  std::atomic<bool> folderLocked = false;
  std::atomic<bool> lockSeen = false;
  std::thread takeover([&] {
    const int folder =
        ::open(QFile::encodeName(CInstanzSperre::Folder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool held = folder >= 0 && ::flock(folder, LOCK_EX) == 0;
    folderLocked = true;
    QThread::msleep(300);
    lockSeen = held && QFileInfo::exists(lock);
    if (folder >= 0) ::close(folder);
  });
  while (!folderLocked) QThread::msleep(1);
  guard.reset();
  takeover.join();
  EXPECT_TRUE(lockSeen) << "the lock went while a takeover ran";
  EXPECT_FALSE(QFileInfo::exists(lock)) << "the lock stayed behind";
}

TEST(InstanzSperre, ALockThatIsGoneBeforeItsTakeoverIsMadeAnew) {
  // Its copy ended between a start's finding it and that start's takeover.
  QTemporaryDir dir;
  QLockFile lock(dir.filePath("Rilvan Class.lock"));
  lock.setStaleLockTime(0);
  EXPECT_TRUE(CInstanzSperre::TakeOverBrokenLock(lock));
  EXPECT_TRUE(lock.isLocked());
}

TEST(InstanzSperre, StartsThatFindABrokenLockNeverBothOwnIt) {
  // Both starts find the lock that a killed copy left half written, nobody answers either, and
  // both go on to take it over at the same moment.
  // A file system in memory, where one can, as making a lock syncs it to the disk.
  const QString memory = QStringLiteral("/dev/shm");
  QTemporaryDir dir(QFileInfo(memory).isDir() ? memory + QStringLiteral("/rilvan-XXXXXX") : QString());
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("Rilvan Class.lock");
  constexpr int kStarts = 2;
  int twoOwners = 0;
  int noOwner = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    QFile::remove(path);
    WriteBytes(path, "kaputt\n");
    std::barrier together(kStarts);
    std::vector<char> owner(kStarts, 0);
    auto start = [&](int i) {
      QLockFile lock(path);
      lock.setStaleLockTime(0);
      together.arrive_and_wait();
      bool owns = lock.tryLock(0);
      const bool heldByAnother = !owns && lock.error() == QLockFile::LockFailedError;
      together.arrive_and_wait();
      if (heldByAnother) owns = CInstanzSperre::TakeOverBrokenLock(lock);
      owner[i] = owns;
      // Every owner holds its lock until all have tried.
      together.arrive_and_wait();
    };
    std::vector<std::thread> others;
    for (int i = 1; i < kStarts; ++i) others.emplace_back(start, i);
    start(0);
    for (std::thread& other : others) other.join();
    const auto owners = std::count(owner.begin(), owner.end(), 1);
    twoOwners += owners > 1;
    noOwner += owners == 0;
  }
  EXPECT_EQ(twoOwners, 0) << "trials in which two starts ran";
  EXPECT_EQ(noOwner, 0) << "trials in which none ran";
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

namespace {

// A start of the program that the test holds at one system call: it is traced from its first
// instruction, and runs on untraced once released.
class HeldStart {
 public:
  HeldStart(const QProcessEnvironment& environment, const QString& workDir) {
    std::vector<QByteArray> entries;
    for (const QString& entry : environment.toStringList()) entries.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray program = RILVAN_BINARY;
    char* argv[] = {program.data(), nullptr};
    const QByteArray folder = QFile::encodeName(workDir);
    int err[2];
    if (::pipe2(err, O_CLOEXEC) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(err[1], STDERR_FILENO);
      if (::chdir(folder.constData()) != 0) ::_exit(125);
      if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
      ::execve(program.constData(), argv, envp.data());
      ::_exit(127);
    }
    ::close(err[1]);
    m_err = err[0];
    int status = 0;
    m_traced = m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid && WIFSTOPPED(status) &&
               ::ptrace(PTRACE_SETOPTIONS, m_pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0;
  }
  ~HeldStart() {
    if (m_pid > 0 && !m_ended) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_err >= 0) ::close(m_err);
  }
  HeldStart(const HeldStart&) = delete;
  HeldStart& operator=(const HeldStart&) = delete;

  bool Traced() const { return m_traced; }

  // Runs the program until it is about to take the system's lock on the file or folder, which
  // it may make itself; false when it ends first.
  bool HoldBeforeLocking(const QString& path) {
    const QFileInfo place(path);
    const QByteArray target =
        QFile::encodeName(place.absoluteDir().canonicalPath() + u'/' + place.fileName());
    // A signal that stopped it is passed on.
    int passed = 0;
    for (;;) {
      if (::ptrace(PTRACE_SYSCALL, m_pid, nullptr, passed) != 0) return false;
      int status = 0;
      if (::waitpid(m_pid, &status, 0) != m_pid || !WIFSTOPPED(status)) return false;
      passed = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
      if (passed != 0) continue;
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, m_pid, sizeof info, &info) <= 0) return false;
      if (info.op != PTRACE_SYSCALL_INFO_ENTRY || info.entry.nr != SYS_flock) continue;
      const QByteArray fd =
          "/proc/" + QByteArray::number(m_pid) + "/fd/" + QByteArray::number(info.entry.args[0]);
      char link[4096];
      const ssize_t size = ::readlink(fd.constData(), link, sizeof link);
      if (size > 0 && QByteArray(link, size) == target) return true;
    }
  }

  void Release() { ::ptrace(PTRACE_DETACH, m_pid, nullptr, 0); }

  // Reads the program's error output until the text shows up, the program ends or the time is
  // over.
  bool WaitForOutput(const QByteArray& text, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!m_seen.contains(text) && !deadline.hasExpired() && ReadSome()) {
    }
    return m_seen.contains(text);
  }
  const QByteArray& Seen() const { return m_seen; }
  // All that an ended program wrote.
  const QByteArray& AllSaid() {
    const QDeadlineTimer deadline(1000);
    while (!deadline.hasExpired() && ReadSome()) {
    }
    return m_seen;
  }

  // True once the released program has ended, waiting for it at most the given time.
  bool Ended(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!m_ended && m_pid > 0) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid && (WIFEXITED(status) || WIFSIGNALED(status))) {
        m_ended = true;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (deadline.hasExpired()) break;
      QThread::msleep(10);
    }
    return m_ended;
  }
  // The exit status of an ended program; -1 when a signal ended it.
  int ExitCode() const { return m_exitCode; }

 private:
  // Reads what the program wrote within a moment; false once it can write no more.
  bool ReadSome() {
    pollfd ready{m_err, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) return true;
    char buffer[4096];
    const ssize_t got = ::read(m_err, buffer, sizeof buffer);
    if (got <= 0) return false;
    m_seen.append(buffer, got);
    return true;
  }

  pid_t m_pid = -1;
  int m_err = -1;
  bool m_traced = false;
  bool m_ended = false;
  int m_exitCode = -1;
  QByteArray m_seen;
};

// While the held start waits, another start takes the lock over; it may have to wait for the held
// one, so it is given a moment before that one goes on. Whether the held start came to own the
// lock, which it says in its line, and whether the other did.
struct TakeoverRace {
  bool heldOwns = false;
  bool otherOwns = false;
};
TakeoverRace TakeOverWhileHeld(HeldStart& held, const QString& lockPath, const char* heldOwnsLine) {
  QLockFile other(lockPath);
  other.setStaleLockTime(0);
  std::atomic<bool> otherOwns = false;
  std::atomic<bool> otherDone = false;
  std::thread otherStart([&] {
    otherOwns = CInstanzSperre::TakeOverBrokenLock(other);
    otherDone = true;
  });
  const QDeadlineTimer moment(1000);
  while (!otherDone && !moment.hasExpired()) QThread::msleep(10);
  held.Release();
  TakeoverRace race;
  race.heldOwns = held.WaitForOutput(heldOwnsLine, 30000);
  otherStart.join();
  race.otherOwns = otherOwns;
  return race;
}

}  // namespace

TEST(InstanzSperre, AStartHeldWhileTakingOverABrokenLockStillLeavesOneOwner) {
  QTemporaryDir dir;
  QProcessEnvironment environment = HeadlessEnvironment(dir);
  environment.insert("QT_LOGGING_RULES", "rilvan.instance.debug=true");
  const QString lockPath = dir.filePath("runtime/" + CFooApp::ProductText() + " Class.lock");
  // A copy was killed while it wrote its lock.
  WriteBytes(lockPath, "kaputt\n");

  HeldStart held(environment, dir.path());
  if (!held.Traced()) GTEST_SKIP() << "a started program cannot be traced here";
  // It found the lock, nobody answered, and it is about to judge the lock it opened ...
  ASSERT_TRUE(held.HoldBeforeLocking(lockPath)) << held.Seen().constData();

  // ... when another start takes the lock over.
  const TakeoverRace race = TakeOverWhileHeld(held, lockPath, "took over a lock nobody held");

  EXPECT_FALSE(race.heldOwns && race.otherOwns) << "two copies run";
  EXPECT_TRUE(race.heldOwns || race.otherOwns) << "none runs: " << held.Seen().constData();
}

TEST(InstanzSperre, ATakeoverNeverJudgesALockThatIsBeingMade) {
  QTemporaryDir dir;
  QProcessEnvironment environment = HeadlessEnvironment(dir);
  environment.insert("QT_LOGGING_RULES", "rilvan.instance.debug=true");
  const QString lockPath = dir.filePath("runtime/" + CFooApp::ProductText() + " Class.lock");

  HeldStart held(environment, dir.path());
  if (!held.Traced()) GTEST_SKIP() << "a started program cannot be traced here";
  // It has made its lock file and is about to lock it ...
  ASSERT_TRUE(held.HoldBeforeLocking(lockPath)) << held.Seen().constData();
  ASSERT_TRUE(QFileInfo::exists(lockPath));

  // ... when another start, which found a broken lock there a moment ago, takes it over.
  const TakeoverRace race = TakeOverWhileHeld(held, lockPath, "listening");

  EXPECT_FALSE(race.heldOwns && race.otherOwns) << "two copies run";
  EXPECT_TRUE(race.heldOwns || race.otherOwns) << "none runs: " << held.Seen().constData();
}

TEST(InstanzSperre, AStartThatLosesTheTakeoverBringsTheWinnerForward) {
  // Two starts find the lock that a copy killed between making and writing it left; they are
  // released together where they first lock the folder, so they take it over at the same moment.
  constexpr int kPairs = 5;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE(testing::Message() << "pair " << pair);
    QTemporaryDir dir;
    QProcessEnvironment environment = HeadlessEnvironment(dir);
    environment.insert("QT_LOGGING_RULES", "rilvan.instance.debug=true");
    const QString runtime = dir.filePath("runtime");
    WriteBytes(runtime + u'/' + CFooApp::ProductText() + " Class.lock", "");

    HeldStart first(environment, dir.path());
    HeldStart second(environment, dir.path());
    if (!first.Traced() || !second.Traced()) GTEST_SKIP() << "a started program cannot be traced here";
    ASSERT_TRUE(first.HoldBeforeLocking(runtime)) << first.Seen().constData();
    ASSERT_TRUE(second.HoldBeforeLocking(runtime)) << second.Seen().constData();
    first.Release();
    second.Release();

    HeldStart* ended = nullptr;
    HeldStart* running = nullptr;
    const QDeadlineTimer deadline(30000);
    while (!ended && !deadline.hasExpired()) {
      if (first.Ended(50)) {
        ended = &first;
        running = &second;
      } else if (second.Ended(50)) {
        ended = &second;
        running = &first;
      }
    }
    ASSERT_NE(ended, nullptr) << "two copies run";
    EXPECT_EQ(ended->ExitCode(), 0);
    ASSERT_FALSE(running->Ended(0)) << "none runs";
    EXPECT_TRUE(running->WaitForOutput("activation requested", 10000))
        << "the running copy was not brought forward\nit said:\n"
        << running->Seen().constData() << "the ended start said:\n"
        << ended->AllSaid().constData();
  }
}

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
