// Copies of the program that share one profile, each with a lock of its own as two versions have
// them: a setting that one copy changes stays whatever the other does, also when both save at the
// same moment or one confirms a dialog that still shows what the other has changed since, and a
// change is on the disk soon after it is made, not only when the program ends. What a killed copy
// leaves in the runtime folder goes at the next start, and never what a running copy holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "FolderEntries.h"
#include "HeadlessPrint.h"
#include "HeldStart.h"
#include "SharedFolder.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "platform/ProfileSaveLock.h"
#include "platform/SettingsProfileStore.h"

namespace {

// Far more than a start or a save takes even under the sanitizers.
constexpr int kWaitMs = 60000;

QString ProfilePath(const QTemporaryDir& dir) {
  return dir.filePath("config/Sendrik/Rilvan.ini");
}

// The runtime folder of the copies started with that name.
QString RuntimeOf(const QTemporaryDir& dir, const QString& name) {
  return dir.filePath("runtime-" + name);
}

// The program's environment in dir, with the runtime folder of that name.
QProcessEnvironment EnvironmentOf(const QTemporaryDir& dir, const QString& name) {
  QProcessEnvironment environment = HeadlessEnvironment(dir);
  const QString runtime = RuntimeOf(dir, name);
  QDir().mkpath(runtime);
  SetMode(runtime, 0700);
  environment.insert("XDG_RUNTIME_DIR", runtime);
  return environment;
}

// The folders with the private copies of the profile in a runtime folder.
QStringList CopyFoldersIn(const QString& runtime) {
  return Entries(runtime).filter(QRegularExpression("^rilvan-profile-"));
}

// A copy of the program whose settings live in dir, as every copy's do; its lock and private
// copies live in the runtime folder of its name, which copies of the same name share.
class Copy {
 public:
  Copy(const QTemporaryDir& dir, const QString& name) {
    m_process.setProcessEnvironment(EnvironmentOf(dir, name));
    m_process.setWorkingDirectory(dir.path());
    m_process.start(RILVAN_PROFILE_COPY, {});
  }
  // The same as the user, from the start on.
  Copy(const QTemporaryDir& dir, const QString& name, const UnprivilegedUser& user) {
    m_process.setProcessEnvironment(EnvironmentOf(dir, name));
    m_process.setWorkingDirectory(dir.path());
    const QStringList command = CommandAs(user, RILVAN_PROFILE_COPY, {});
    if (!command.isEmpty()) m_process.start(command.first(), command.mid(1));
  }
  ~Copy() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished(kWaitMs);
  }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  bool Started() { return Said("bereit\n"); }
  void Tell(const QByteArray& command) { m_process.write(command + '\n'); }
  // Waits until the copy has said the line that many times in all.
  bool Said(const QByteArray& line, qsizetype times = 1) {
    return QTest::qWaitFor(
        [&] {
          m_out += m_process.readAllStandardOutput();
          return m_out.count(line) >= times;
        },
        kWaitMs);
  }
  // Quits as the user does; its exit status, -1 where it did not end by itself.
  int Quit() {
    Tell("ende");
    if (!m_process.waitForFinished(kWaitMs) || m_process.exitStatus() != QProcess::NormalExit) return -1;
    return m_process.exitCode();
  }
  void Kill() {
    m_process.kill();
    m_process.waitForFinished(kWaitMs);
  }
  // All it said, on standard output and standard error, so far.
  QByteArray Told() {
    m_out += m_process.readAllStandardOutput();
    m_err += m_process.readAllStandardError();
    return m_out + m_err;
  }
  QByteArray Errors() {
    m_err += m_process.readAllStandardError();
    return m_err;
  }

 private:
  QProcess m_process;
  QByteArray m_out;
  QByteArray m_err;
};

// The value as the program's next start finds it; empty where it is missing.
QString Stored(const QTemporaryDir& dir, const QString& section, const QString& name) {
  return SettingsProfileStore::AtPath(ProfilePath(dir)).GetString(section, name, "");
}

bool BecomesStored(const QTemporaryDir& dir, const QString& section, const QString& name,
                   const QString& value) {
  return QTest::qWaitFor([&] { return Stored(dir, section, name) == value; }, kWaitMs);
}

// A key added to the profile as a tool that honours the copies' lock adds it: under the lock, the
// new file put in place in one rename.
void AddByHandUnderTheLock(const QString& profile, const QByteArray& lines) {
  const int lock = ::open(QFile::encodeName(ProfileSaveLock::PathFor(profile)).constData(),
                          O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  WriteBytes(profile + ".neu", ReadBytes(profile) + lines);
  EXPECT_EQ(::rename(QFile::encodeName(profile + ".neu").constData(), QFile::encodeName(profile).constData()),
            0);
  ::close(lock);
}

}  // namespace

// Copy A sets the left margin from 111 to 222. Copy B, which still shows 111, saves a change of
// its own and then confirms the same dialog with "Meta-Daten …" ticked: the file keeps A's
// margin and has B's tick. A key written into the file by hand stays through every save and end.
TEST(ProfileCopies, TwoCopiesWithOneProfileKeepEachOthersSettings) {
  QTemporaryDir dir;
  const QString profile = ProfilePath(dir);
  WriteBytes(profile, "[Druck]\nlinkerRand=111\n[Sonstiges]\nLastTpEbene=1\n");
  Copy a(dir, "a");
  Copy b(dir, "b");
  ASSERT_TRUE(a.Started()) << a.Errors().constData();
  ASSERT_TRUE(b.Started()) << b.Errors().constData();

  a.Tell("linkerRand 222");
  ASSERT_TRUE(BecomesStored(dir, "Druck", "linkerRand", "222")) << a.Errors().constData();
  b.Tell("erkennung 3");
  ASSERT_TRUE(BecomesStored(dir, "Sonstiges", "LastTpEbene", "3")) << b.Errors().constData();
  b.Tell("metadaten");
  ASSERT_TRUE(BecomesStored(dir, "Druck", "MetadatenAufFolgeseiten", "1")) << b.Errors().constData();
  EXPECT_EQ(Stored(dir, "Druck", "linkerRand"), "222") << "B's dialog still showed 111";

  WriteBytes(profile, ReadBytes(profile) + "[Hand]\nneu=1\n");
  ASSERT_EQ(a.Quit(), 0) << a.Errors().constData();
  ASSERT_EQ(b.Quit(), 0) << b.Errors().constData();
  EXPECT_EQ(Stored(dir, "Druck", "linkerRand"), "222");
  EXPECT_EQ(Stored(dir, "Druck", "MetadatenAufFolgeseiten"), "1");
  EXPECT_EQ(Stored(dir, "Sonstiges", "LastTpEbene"), "3");
  EXPECT_EQ(Stored(dir, "Hand", "neu"), "1");
}

// Both copies wait on their input and are told to go at the same moment, round after round: A
// sets the left margin, B the recognition variant, each through its dialog, and a tool adds a key
// by hand while they save. After each round every change is in the file, and so at the end.
TEST(ProfileCopies, CopiesThatSaveAtTheSameMomentKeepEveryChange) {
  QTemporaryDir dir;
  const QString profile = ProfilePath(dir);
  WriteBytes(profile, "[Druck]\nlinkerRand=555\n[Sonstiges]\nLastTpEbene=0\n");
  Copy a(dir, "a");
  Copy b(dir, "b");
  ASSERT_TRUE(a.Started()) << a.Errors().constData();
  ASSERT_TRUE(b.Started()) << b.Errors().constData();

  constexpr int kRounds = 50;
  constexpr int kVariants = 7;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    const QByteArray margin = QByteArray::number(100 + round);
    const QByteArray variant = QByteArray::number(round % kVariants);
    a.Tell("linkerRand " + margin);
    b.Tell("erkennung " + variant);
    if (round % 5 == 0) AddByHandUnderTheLock(profile, "[Hand]\nrunde" + QByteArray::number(round) + "=1\n");
    ASSERT_TRUE(a.Said("fertig linkerRand\n", round)) << a.Errors().constData();
    ASSERT_TRUE(b.Said("fertig erkennung\n", round)) << b.Errors().constData();
    // Both have saved by now; a change that is not in the file by then never will be.
    const auto whole = [&] {
      const SettingsProfileStore stored = SettingsProfileStore::AtPath(profile);
      bool all = stored.GetString("Druck", "linkerRand", "") == margin &&
                 stored.GetString("Sonstiges", "LastTpEbene", "") == variant;
      for (int hand = 5; hand <= round; hand += 5)
        all = all && stored.GetString("Hand", QString("runde%1").arg(hand), "") == "1";
      return all;
    };
    ASSERT_TRUE(QTest::qWaitFor(whole, kWaitMs))
        << ReadBytes(profile).constData() << a.Errors().constData() << b.Errors().constData();
  }
  ASSERT_EQ(a.Quit(), 0) << a.Errors().constData();
  ASSERT_EQ(b.Quit(), 0) << b.Errors().constData();
  EXPECT_EQ(Stored(dir, "Druck", "linkerRand"), QString::number(100 + kRounds));
  EXPECT_EQ(Stored(dir, "Sonstiges", "LastTpEbene"), QString::number(kRounds % kVariants));
  for (int hand = 5; hand <= kRounds; hand += 5)
    EXPECT_EQ(Stored(dir, "Hand", QString("runde%1").arg(hand)), "1") << hand;
}

// A setting changed through a dialog is on the disk while the program still runs: killed then,
// it keeps it.
TEST(ProfileCopies, ASettingChangedThroughADialogSurvivesAKill) {
  QTemporaryDir dir;
  Copy copy(dir, "a");
  ASSERT_TRUE(copy.Started()) << copy.Errors().constData();
  copy.Tell("erkennung 4");
  ASSERT_TRUE(BecomesStored(dir, "Sonstiges", "LastTpEbene", "4")) << copy.Errors().constData();
  copy.Kill();
  EXPECT_EQ(Stored(dir, "Sonstiges", "LastTpEbene"), "4");
}

// A killed copy leaves its folder of private copies in the runtime folder; the next start removes
// it. A start that finds a running copy, even one that ends at once, leaves that copy's folder
// alone, and the copy goes on saving.
TEST(ProfileCopies, AKilledCopysFolderGoesAtTheNextStartARunningCopysStays) {
  QTemporaryDir dir;
  const QString runtime = RuntimeOf(dir, "a");
  {
    Copy killed(dir, "a");
    ASSERT_TRUE(killed.Started()) << killed.Errors().constData();
    killed.Kill();
  }
  const QStringList left = CopyFoldersIn(runtime);
  ASSERT_EQ(left.size(), 1);

  Copy running(dir, "a");
  ASSERT_TRUE(running.Started()) << running.Errors().constData();
  const QStringList held = CopyFoldersIn(runtime);
  ASSERT_EQ(held.size(), 1);
  EXPECT_NE(held, left) << "the killed copy's folder is still there";

  // A printout while the copy runs is refused, after its start has looked at the folders.
  const QString runPath = dir.filePath("L45_Beispielheim.exp");
  ASSERT_TRUE(CopySampleTo("L45_Beispielheim.exp", runPath));
  QProcess printout;
  printout.setProcessEnvironment(EnvironmentOf(dir, "a"));
  printout.setWorkingDirectory(dir.path());
  printout.start(RILVAN_BINARY, {"/p", runPath});
  const HeadlessPrint refused = WaitForHeadless(printout, kWaitMs);
  ASSERT_TRUE(refused.finished);
  EXPECT_TRUE(refused.err.contains("l\xc3\xa4uft bereits")) << refused.err.constData();
  EXPECT_EQ(CopyFoldersIn(runtime), held);

  running.Tell("linkerRand 7");
  EXPECT_TRUE(BecomesStored(dir, "Druck", "linkerRand", "7")) << running.Errors().constData();
  EXPECT_EQ(running.Quit(), 0) << running.Errors().constData();
  EXPECT_TRUE(CopyFoldersIn(runtime).isEmpty()) << "an ending copy takes its folder along";
}

// A copy is held right after it made its folder, before it took the folder's lock. A printout
// starts and ends meanwhile in the same runtime folder; the held copy's folder stays, and once
// released, the copy prints and saves its profile as ever.
TEST(ProfileCopies, AFolderBeingMadeIsNeverTakenForALeftOver) {
  QTemporaryDir dir;
  const QString runtime = RuntimeOf(dir, "a");
  const QProcessEnvironment environment = EnvironmentOf(dir, "a");
  const QString first = dir.filePath("erster/L45_Beispielheim.exp");
  const QString second = dir.filePath("zweiter/L45_Beispielheim.exp");
  QDir().mkpath(dir.filePath("erster"));
  QDir().mkpath(dir.filePath("zweiter"));
  ASSERT_TRUE(CopySampleTo("L45_Beispielheim.exp", first) && CopySampleTo("L45_Beispielheim.exp", second));

  HeldStart held(environment, dir.path(), {"/p", first});
  if (!held.Traced()) GTEST_SKIP() << "a started program cannot be traced here";
  const QByteArray folders = QFile::encodeName(QDir(runtime).canonicalPath() + "/rilvan-profile-");
  ASSERT_TRUE(held.HoldBeforeLockingWhere([&](const QByteArray& locked) {
    return locked.startsWith(folders) && !locked.mid(folders.size()).contains('/');
  })) << held.Seen().constData();
  const QStringList beingMade = CopyFoldersIn(runtime);
  ASSERT_EQ(beingMade.size(), 1);

  QProcess other;
  other.setProcessEnvironment(environment);
  other.setWorkingDirectory(dir.path());
  other.start(RILVAN_BINARY, {"/p", second});
  const HeadlessPrint printed = WaitForHeadless(other, kWaitMs);
  ASSERT_TRUE(printed.finished);
  EXPECT_EQ(printed.exitCode, 0) << printed.err.constData();
  EXPECT_EQ(CopyFoldersIn(runtime), beingMade);

  held.Release();
  ASSERT_TRUE(held.Ended(kWaitMs)) << held.AllSaid().constData();
  EXPECT_EQ(held.ExitCode(), 0) << held.AllSaid().constData();
  EXPECT_TRUE(QFile::exists(first + ".pdf"));
  EXPECT_TRUE(Stored(dir, "Recent File List", "File1").endsWith("erster/L45_Beispielheim.exp"));
  EXPECT_TRUE(CopyFoldersIn(runtime).isEmpty());
}

// Another user's profile in a shared profile folder: the start says once that it is neither read
// nor written over; the saves that the user asks for later say nothing more of it.
TEST(ProfileCopies, AnotherUsersProfileIsToldOnceAStart) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give files to other users";
  if (CommandAs(*nobody, RILVAN_PROFILE_COPY, {}).isEmpty()) GTEST_SKIP() << "setpriv is not installed";
  QTemporaryDir dir;
  const QString profile = ProfilePath(dir);
  ASSERT_TRUE(MakeFolder(dir.path(), 0755, nobody->uid, nobody->gid));
  ASSERT_TRUE(MakeFolder(dir.filePath("config"), 0755) && MakeSharedFolder(dir.filePath("config/Sendrik")));
  const QByteArray strangers = "[Druck]\r\nlinkerRand=9\r\n";
  ASSERT_TRUE(PlantFile(profile, strangers, kStrangerUid, kStrangerUid, 0644));
  for (const char* folder : {"data", "state", "runtime-a"})
    ASSERT_TRUE(MakeFolder(dir.filePath(folder), 0700, nobody->uid, nobody->gid));

  Copy copy(dir, "a", *nobody);
  ASSERT_TRUE(copy.Started()) << copy.Errors().constData();
  for (int save = 1; save <= 2; ++save) {
    copy.Tell("linkerRand " + QByteArray::number(save));
    ASSERT_TRUE(copy.Said("fertig linkerRand\n", save)) << copy.Errors().constData();
  }
  EXPECT_EQ(copy.Quit(), 1) << "the changes were not saved";
  const QByteArray told = copy.Told();
  EXPECT_EQ(told.count(QFile::encodeName(profile)), 1) << told.constData();
  EXPECT_TRUE(
      told.contains("nicht gelesen und nicht \xc3\xbc"
                    "berschrieben"))
      << told.constData();
  EXPECT_FALSE(told.contains("Fehler 1212")) << told.constData();
  EXPECT_EQ(ReadBytes(profile), strangers);
}

// A printout is held in its first save of the profile, about to take the profile's lock. A start
// of the program meanwhile is told that it prints, and leaves the printout's folder alone; a copy
// of another version saves a setting of its own. Released, the printout ends well, and the file
// holds what both saved.
TEST(ProfileCopies, APrintoutHeldInItsProfileSaveEndsWellBesideAStartAndAnotherSave) {
  QTemporaryDir dir;
  const QString profile = ProfilePath(dir);
  QDir().mkpath(QFileInfo(profile).absolutePath());
  const QString runtime = RuntimeOf(dir, "a");
  const QProcessEnvironment environment = EnvironmentOf(dir, "a");
  const QString runPath = dir.filePath("L45_Beispielheim.exp");
  ASSERT_TRUE(CopySampleTo("L45_Beispielheim.exp", runPath));

  HeldStart printout(environment, dir.path(), {"/p", runPath});
  if (!printout.Traced()) GTEST_SKIP() << "a started program cannot be traced here";
  ASSERT_TRUE(printout.HoldBeforeLocking(ProfileSaveLock::PathFor(profile))) << printout.Seen().constData();
  const QStringList printoutsFolder = CopyFoldersIn(runtime);
  ASSERT_EQ(printoutsFolder.size(), 1);

  QProcess start;
  start.setProcessEnvironment(environment);
  start.setWorkingDirectory(dir.path());
  start.start(RILVAN_BINARY, {});
  const HeadlessPrint told = WaitForHeadless(start, kWaitMs);
  ASSERT_TRUE(told.finished);
  EXPECT_EQ(told.exitCode, 1);
  EXPECT_TRUE(told.err.contains("druckt gerade")) << told.err.constData();
  EXPECT_EQ(CopyFoldersIn(runtime), printoutsFolder);

  Copy other(dir, "b");
  ASSERT_TRUE(other.Started()) << other.Errors().constData();
  other.Tell("linkerRand 42");
  ASSERT_TRUE(BecomesStored(dir, "Druck", "linkerRand", "42")) << other.Errors().constData();

  printout.Release();
  ASSERT_TRUE(printout.Ended(kWaitMs)) << printout.AllSaid().constData();
  EXPECT_EQ(printout.ExitCode(), 0) << printout.AllSaid().constData();
  EXPECT_TRUE(QFile::exists(runPath + ".pdf"));
  EXPECT_TRUE(Stored(dir, "Recent File List", "File1").endsWith("L45_Beispielheim.exp"));
  EXPECT_EQ(Stored(dir, "Druck", "linkerRand"), "42");
  EXPECT_TRUE(CopyFoldersIn(runtime).isEmpty());
  EXPECT_EQ(other.Quit(), 0) << other.Errors().constData();
}
