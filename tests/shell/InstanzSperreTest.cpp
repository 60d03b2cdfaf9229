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
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <barrier>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "HeadlessPrint.h"
#include "HeldStart.h"
#include "SharedFolder.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "shell/ui/FooApp.h"
#include "shell/ui/InstanzSperre.h"

TEST(InstanzSperre, NameIsProductTextAndClass) {
  EXPECT_EQ(CFooApp::ProductText(), "Rilvan 4.5.49");
  CInstanzSperre guard;
  ASSERT_TRUE(guard.Acquire("Rilvan 4.5.49\nzweite Zeile"));
  EXPECT_EQ(guard.GetClassName(), "Rilvan 4.5.49 Class");
  EXPECT_TRUE(QFileInfo::exists(CInstanzSperre::LockPath("Rilvan 4.5.49 Class")));
}

namespace {

// Where the lock and its socket are to live.
enum class Expected { Runtime, Temporary, Cache, None };

QString UserName(uid_t user) {
  const passwd* entry = ::getpwuid(user);
  return entry ? QFile::decodeName(entry->pw_name) : QString::number(user);
}

// The name Qt gives the runtime folder of a session that names none, in the temporary folder.
QString TemporaryRuntime(const QString& dir, uid_t user) {
  return dir + QStringLiteral("/tmp/runtime-") + UserName(user);
}

}  // namespace

TEST(InstanzSperre, LockAndSocketLiveOnlyInAFolderOfTheUsersOwn) {
  struct Case {
    const char* what;
    // Whether the session names <dir>/runtime as its runtime folder.
    bool runtimeNamed;
    // What stands in the folder before the start, for the user who starts; false when it cannot
    // be made so.
    std::function<bool(const QString& dir, const UnprivilegedUser& user)> place;
    Expected expected;
  };
  const auto nothing = [](const QString&, const UnprivilegedUser&) { return true; };
  const Case cases[] = {
      {"the session's runtime folder", true,
       [](const QString& dir, const UnprivilegedUser& user) {
         return MakeFolder(dir + "/runtime", 0700, user.uid, user.gid);
       },
       Expected::Runtime},
      {"a runtime folder not made yet", true, nothing, Expected::Runtime},
      {"a runtime folder others may enter", true,
       [](const QString& dir, const UnprivilegedUser& user) {
         return MakeFolder(dir + "/runtime", 0755, user.uid, user.gid);
       },
       Expected::Temporary},
      {"another user's runtime folder", true,
       [](const QString& dir, const UnprivilegedUser&) {
         return MakeFolder(dir + "/runtime", 0700, kStrangerUid, kStrangerUid);
       },
       Expected::Temporary},
      {"a link to a folder of the user's as the runtime folder", true,
       [](const QString& dir, const UnprivilegedUser& user) {
         return MakeFolder(dir + "/eigen", 0700, user.uid, user.gid) &&
                PlantLink(dir + "/eigen", dir + "/runtime", user);
       },
       Expected::Temporary},
      {"no runtime folder named", false, nothing, Expected::Temporary},
      {"another user's folder under the name in the temporary folder", false,
       [](const QString& dir, const UnprivilegedUser& user) {
         return MakeFolder(TemporaryRuntime(dir, user.uid), 0700, kStrangerUid, kStrangerUid);
       },
       Expected::Cache},
      {"another user's link under that name", false,
       [](const QString& dir, const UnprivilegedUser& user) {
         return MakeFolder(dir + "/eigen", 0700, user.uid, user.gid) &&
                PlantLink(dir + "/eigen", TemporaryRuntime(dir, user.uid), kStrangerUid, kStrangerUid);
       },
       Expected::Cache},
      {"that name taken and no cache folder to be made", false,
       [](const QString& dir, const UnprivilegedUser& user) {
         return MakeFolder(TemporaryRuntime(dir, user.uid), 0700, kStrangerUid, kStrangerUid) &&
                PlantFile(dir + "/cache", "", user.uid, user.gid, 0600);
       },
       Expected::None},
  };
  // The superuser may enter every folder; the rules must hold for a user who cannot, too.
  std::vector<std::optional<UnprivilegedUser>> users{std::nullopt};
  if (const auto nobody = Nobody()) users.push_back(nobody);
  for (const std::optional<UnprivilegedUser>& starter : users) {
    const UnprivilegedUser user = starter.value_or(UnprivilegedUser{::geteuid(), ::getegid()});
    for (const Case& test : cases) {
      SCOPED_TRACE(testing::Message() << test.what << ", as " << UserName(user.uid).toStdString());
      QTemporaryDir temporary;
      const QString dir = temporary.path();
      ASSERT_TRUE(MakeFolder(dir, 0700, user.uid, user.gid));
      ASSERT_TRUE(MakeSharedFolder(dir + "/tmp"));
      if (!test.place(dir, user)) {
        ASSERT_FALSE(IsSuperuser()) << "the folder could not be made so";
        continue;  // another user's files take the superuser to make
      }
      const QString expected = test.expected == Expected::Runtime     ? dir + "/runtime"
                               : test.expected == Expected::Temporary ? TemporaryRuntime(dir, user.uid)
                               : test.expected == Expected::Cache
                                   ? dir + "/cache/Rilvan/runtime-" + QSysInfo::machineHostName()
                                   : QString();
      const ScopedVariable runtime =
          test.runtimeNamed ? ScopedVariable("XDG_RUNTIME_DIR", QFile::encodeName(dir + "/runtime"))
                            : ScopedVariable("XDG_RUNTIME_DIR");
      const ScopedVariable temporaryFolder("TMPDIR", QFile::encodeName(dir + "/tmp"));
      const ScopedVariable cache("XDG_CACHE_HOME", QFile::encodeName(dir + "/cache"));
      const auto check = [&expected] {
        const QString found = CInstanzSperre::Folder();
        struct stat folder {};
        const bool own = found.isEmpty() || (::lstat(QFile::encodeName(found).constData(), &folder) == 0 &&
                                             S_ISDIR(folder.st_mode) && folder.st_uid == ::geteuid() &&
                                             (folder.st_mode & 07777) == 0700);
        if (found == expected && own) return 0;
        std::fprintf(stderr, "the folder: \"%s\", %s\n", qPrintable(found),
                     own ? "the user's own" : "not the user's alone");
        return 1;
      };
      EXPECT_EQ(starter ? RunAs(*starter, check) : check(), 0) << "expected: " << expected.toStdString();
    }
  }
}

TEST(InstanzSperre, SecondGuardAsksTheFirstToComeToTheFront) {
  CInstanzSperre first;
  ASSERT_TRUE(first.Acquire("Rilvan 9.9.1"));
  int asked = 0;
  QObject::connect(&first, &CInstanzSperre::activationRequested, [&asked] { ++asked; });

  CInstanzSperre second;
  EXPECT_FALSE(second.Acquire("Rilvan 9.9.1"));
  EXPECT_FALSE(second.OtherCopyUnreachable());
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
  EXPECT_TRUE(second.OtherCopyUnreachable());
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
// Starts the command, the program itself where none is given, in the folder with the environment.
void StartIn(QProcess& process, const QProcessEnvironment& environment, const QString& folder,
             const QStringList& command = {RILVAN_BINARY}) {
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(folder);
  process.start(command.first(), command.mid(1));
}

bool WaitForOutput(QProcess& process, const QByteArray& text, QByteArray& seen, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!seen.contains(text) && timer.elapsed() < ms) {
    process.waitForReadyRead(100);
    seen += process.readAllStandardError();
  }
  return seen.contains(text);
}

// The program's environment in dir, with the lines of the single instance that the tests wait for.
QProcessEnvironment InstanceEnvironment(const QTemporaryDir& dir) {
  QProcessEnvironment environment = HeadlessEnvironment(dir);
  environment.insert("QT_LOGGING_RULES", "rilvan.instance.debug=true");
  return environment;
}

// Starts the program in the folder and waits until it listens at its socket; what it says on its
// error output goes into seen.
bool StartListening(QProcess& process, const QProcessEnvironment& environment, const QString& folder,
                    QByteArray& seen) {
  StartIn(process, environment, folder);
  return process.waitForStarted(10000) && WaitForOutput(process, "listening", seen, 30000);
}

}  // namespace

namespace {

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
  const QProcessEnvironment environment = InstanceEnvironment(dir);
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
  const QProcessEnvironment environment = InstanceEnvironment(dir);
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
    const QProcessEnvironment environment = InstanceEnvironment(dir);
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
  QByteArray firstOutput;
  ASSERT_TRUE(StartListening(first, environment, workDir.path(), firstOutput)) << firstOutput.constData();

  QProcess second;
  QElapsedTimer timer;
  timer.start();
  StartIn(second, environment, workDir.path());
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);

  EXPECT_TRUE(WaitForOutput(first, "activation requested", firstOutput, 10000)) << firstOutput.constData();
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished(5000);
}

// Where the runtime folder's path leaves no room for the socket's name in a socket address (108
// bytes with its end), the first start still listens at the socket's one place, and a second
// start brings it forward, whichever folder the runtime folder is.
TEST(InstanzSperre, ALongRuntimeFolderPathStillLetsASecondStartBringTheFirstForward) {
  // Far beyond the room of a socket address, within the room of a name.
  const QString longName(120, u'l');
  struct Case {
    const char* what;
    // Sets the session up in the folder and gives the runtime folder to expect.
    std::function<QString(const QString& dir, QProcessEnvironment& environment)> setUp;
  };
  const Case cases[] = {
      {"a long runtime folder",
       [&](const QString& dir, QProcessEnvironment& environment) {
         const QString runtime = dir + u'/' + longName;
         environment.insert("XDG_RUNTIME_DIR", runtime);
         return MakeFolder(runtime, 0700) ? runtime : QString();
       }},
      {"no runtime folder and a long temporary folder",
       [&](const QString& dir, QProcessEnvironment& environment) {
         const QString temporary = dir + u'/' + longName;
         environment.remove("XDG_RUNTIME_DIR");
         environment.insert("TMPDIR", temporary);
         return MakeFolder(temporary, 0700) ? temporary + "/runtime-" + UserName(::geteuid()) : QString();
       }},
      {"the name in the temporary folder taken and a long cache folder",
       [&](const QString& dir, QProcessEnvironment& environment) {
         const QString cache = dir + u'/' + longName;
         environment.remove("XDG_RUNTIME_DIR");
         environment.insert("TMPDIR", dir + "/tmp");
         environment.insert("XDG_CACHE_HOME", cache);
         WriteBytes(TemporaryRuntime(dir, ::geteuid()), "kein Ordner");
         return cache + "/Rilvan/runtime-" + QSysInfo::machineHostName();
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    QTemporaryDir dir;
    QProcessEnvironment environment = InstanceEnvironment(dir);
    const QString runtime = test.setUp(dir.path(), environment);
    ASSERT_FALSE(runtime.isEmpty());
    const QString socket = runtime + u'/' + CFooApp::ProductText() + " Class.socket";
    ASSERT_GE(QFile::encodeName(socket).size(), 108);

    QProcess first;
    QByteArray firstOutput;
    ASSERT_TRUE(StartListening(first, environment, dir.path(), firstOutput)) << firstOutput.constData();
    struct stat place {};
    EXPECT_TRUE(::lstat(QFile::encodeName(socket).constData(), &place) == 0 && S_ISSOCK(place.st_mode))
        << "no socket at " << socket.toStdString();

    QProcess second;
    StartIn(second, environment, dir.path());
    const HeadlessPrint ended = WaitForHeadless(second, kHangMs);
    EXPECT_TRUE(ended.finished);
    EXPECT_EQ(ended.exitCode, 0) << ended.err.constData();
    EXPECT_TRUE(WaitForOutput(first, "activation requested", firstOutput, 10000)) << firstOutput.constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
  }
}

// A copy that holds the lock but cannot be reached at its socket is not brought forward: the
// second start says so and fails, instead of ending as if it had.
TEST(InstanzSperre, AStartThatCannotReachTheRunningCopySaysSo) {
  QTemporaryDir dir;
  const QProcessEnvironment environment = InstanceEnvironment(dir);
  QProcess first;
  QByteArray firstOutput;
  ASSERT_TRUE(StartListening(first, environment, dir.path(), firstOutput)) << firstOutput.constData();
  ASSERT_TRUE(QFile::remove(dir.filePath("runtime/" + CFooApp::ProductText() + " Class.socket")));

  QProcess second;
  StartIn(second, environment, dir.path());
  const HeadlessPrint ended = WaitForHeadless(second, kHangMs);
  ASSERT_TRUE(ended.finished);
  EXPECT_EQ(ended.exitCode, 1);
  EXPECT_EQ(ended.err.count("Rilvan l\xc3\xa4uft bereits, ist aber nicht erreichbar und kann nicht nach vorn "
                            "geholt werden."),
            1)
      << ended.err.constData();
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished(5000);
}

TEST(InstanzSperre, APrintEndsAsAlreadyRunningOnlyWhileAnotherCopyRuns) {
  QTemporaryDir dir;
  const QString runPath = dir.filePath("L45_Beispielheim.exp");
  ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/L45_Beispielheim.exp"), runPath));
  const QProcessEnvironment environment = InstanceEnvironment(dir);
  QProcess first;
  QByteArray firstOutput;
  ASSERT_TRUE(StartListening(first, environment, dir.path(), firstOutput)) << firstOutput.constData();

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

namespace {

// A lock of the program's name that a process of another user holds, as a copy of theirs would,
// for as long as this lives.
class ForeignLock {
 public:
  ForeignLock(const QString& path, uid_t owner) {
    const QByteArray name = QFile::encodeName(path);
    int ready[2];
    int hold[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(hold, O_CLOEXEC) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(ready[0]);
      ::close(hold[1]);
      if (::setgroups(0, nullptr) != 0 || ::setresgid(owner, owner, owner) != 0 ||
          ::setresuid(owner, owner, owner) != 0)
        ::_exit(125);
      const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(126);
      char line[32];
      char* end = std::to_chars(line, line + sizeof line - 1, ::getpid()).ptr;
      *end++ = '\n';
      if (::write(fd, line, end - line) != end - line) ::_exit(127);
      char said = 1;
      if (::write(ready[1], &said, 1) != 1) ::_exit(127);
      // Holds the lock until the test lets go of the pipe.
      while (::read(hold[0], &said, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    m_hold = hold[1];
    char said = 0;
    m_held = m_pid > 0 && ::read(ready[0], &said, 1) == 1;
    ::close(ready[0]);
  }
  ~ForeignLock() {
    if (m_hold >= 0) ::close(m_hold);
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
  }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  bool Held() const { return m_held; }

 private:
  pid_t m_pid = -1;
  int m_hold = -1;
  bool m_held = false;
};

}  // namespace

TEST(InstanzSperre, AnotherUsersLockInASharedTemporaryFolderStopsNoStart) {
  if (!IsSuperuser()) GTEST_SKIP() << "another user's files take the superuser to make";
  // The superuser may enter every folder; the start must run for a user who cannot, too.
  std::vector<std::optional<UnprivilegedUser>> starters{std::nullopt};
  if (const auto nobody = Nobody()) starters.push_back(nobody);
  for (const std::optional<UnprivilegedUser>& starter : starters) {
    const UnprivilegedUser user = starter.value_or(UnprivilegedUser{::geteuid(), ::getegid()});
    SCOPED_TRACE(testing::Message() << "as " << UserName(user.uid).toStdString());
    QTemporaryDir dir;
    const QString runPath = dir.filePath("L45_Beispielheim.exp");
    ASSERT_TRUE(CopySampleTo("L45_Beispielheim.exp", runPath));
    // A session that names no runtime folder, with the temporary folder shared by all.
    QProcessEnvironment environment = InstanceEnvironment(dir);
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("TMPDIR", dir.filePath("tmp"));
    environment.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    // Other users reach the temporary folder inside.
    ASSERT_TRUE(MakeFolder(dir.path(), 0755, user.uid, user.gid));
    for (const char* folder : {"data", "config", "cache"})
      ASSERT_TRUE(MakeFolder(dir.filePath(folder), 0700, user.uid, user.gid));
    ASSERT_TRUE(MakeSharedFolder(dir.filePath("tmp")));
    // Another user took the name of the user's runtime folder there, and holds a lock of the
    // program's name in the temporary folder itself.
    ASSERT_TRUE(MakeFolder(TemporaryRuntime(dir.path(), user.uid), 0700, kStrangerUid, kStrangerUid));
    const ForeignLock foreign(dir.filePath("tmp/" + CFooApp::ProductText() + " Class.lock"), kStrangerUid);
    ASSERT_TRUE(foreign.Held());
    const auto command = [&starter](const QStringList& arguments) {
      return starter ? CommandAs(*starter, RILVAN_BINARY, arguments) : QStringList{RILVAN_BINARY} + arguments;
    };
    if (command({}).isEmpty()) GTEST_SKIP() << "no setpriv to start the program as another user";

    QProcess printout;
    StartIn(printout, environment, dir.path(), command({"/p", runPath}));
    const HeadlessPrint printed = WaitForHeadless(printout, kHeadlessPrintMs);
    ASSERT_TRUE(printed.finished);
    EXPECT_EQ(printed.exitCode, 0) << printed.err.constData();
    EXPECT_FALSE(printed.err.contains("bereits")) << printed.err.constData();
    EXPECT_TRUE(QFile::exists(runPath + ".pdf"));

    QProcess window;
    StartIn(window, environment, dir.path(), command({}));
    ASSERT_TRUE(window.waitForStarted(10000));
    QByteArray said;
    EXPECT_TRUE(WaitForOutput(window, "listening", said, 30000)) << said.constData();
    EXPECT_EQ(window.state(), QProcess::Running) << "the start ended without a window";
    window.kill();
    window.waitForFinished(5000);
  }
}

TEST(InstanzSperre, AStartNeverTakesTheLockWithoutTheFoldersLock) {
  QTemporaryDir dir;
  const QString runPath = dir.filePath("L45_Beispielheim.exp");
  ASSERT_TRUE(CopySampleTo("L45_Beispielheim.exp", runPath));
  HeadlessEnvironment(dir);
  // Another start holds the lock's folder, stopped there for longer than a start waits for it: a
  // takeover it runs could judge a lock file made meanwhile before that file is locked.
  const int folder =
      ::open(QFile::encodeName(dir.filePath("runtime")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  const HeadlessPrint run = PrintHeadless(dir, runPath);
  ::close(folder);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 1) << run.err.constData();
  EXPECT_TRUE(run.err.contains("l\xc3\xa4uft bereits")) << run.err.constData();
  EXPECT_FALSE(QFile::exists(runPath + ".pdf"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("runtime/" + CFooApp::ProductText() + " Class.lock")));
}

TEST(InstanzSperre, AStartWhileAPrintoutRunsIsToldSoAndRunsOnceItEnded) {
  QTemporaryDir dir;
  const QProcessEnvironment environment = InstanceEnvironment(dir);
  const QString runs = dir.filePath("runs");
  const QString runPath = runs + "/L45_Beispielheim.exp";
  ASSERT_TRUE(QDir().mkpath(runs));
  ASSERT_TRUE(CopySampleTo("L45_Beispielheim.exp", runPath));

  HeldStart printout(environment, dir.path(), {"/p", runPath});
  if (!printout.Traced()) GTEST_SKIP() << "a started program cannot be traced here";
  // It holds the lock and is about to lock the file its pages go into.
  ASSERT_TRUE(printout.HoldBeforeLockingIn(runs)) << printout.Seen().constData();

  QProcess start;
  StartIn(start, environment, dir.path());
  const HeadlessPrint told = WaitForHeadless(start, kHangMs);
  ASSERT_TRUE(told.finished) << "the start waits for the printout";
  EXPECT_EQ(told.exitCode, 1);
  EXPECT_TRUE(told.err.contains("Rilvan druckt gerade; bitte nach dem Ausdruck noch einmal starten."))
      << told.err.constData();

  printout.Release();
  ASSERT_TRUE(printout.Ended(kHeadlessPrintMs)) << printout.AllSaid().constData();
  EXPECT_EQ(printout.ExitCode(), 0) << printout.AllSaid().constData();
  EXPECT_TRUE(QFile::exists(runPath + ".pdf"));

  QProcess later;
  StartIn(later, environment, dir.path());
  ASSERT_TRUE(later.waitForStarted(10000));
  QByteArray said;
  EXPECT_TRUE(WaitForOutput(later, "listening", said, 30000)) << said.constData();
  later.kill();
  later.waitForFinished(5000);
}
