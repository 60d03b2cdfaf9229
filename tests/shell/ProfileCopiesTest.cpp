// Copies of the program that share one profile, each with a lock of its own as two versions have
// them: a setting that one copy changes stays whatever the other does, and a change is on the
// disk soon after it is made, not only when the program ends.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "HeadlessPrint.h"
#include "TestSupport.h"
#include "platform/SettingsProfileStore.h"

namespace {

// Far more than a start or a save takes even under the sanitizers.
constexpr int kWaitMs = 60000;

// A copy of the program whose settings live in dir, as every copy's do; its lock and private
// copies live in a runtime folder of its own.
class Copy {
 public:
  Copy(const QTemporaryDir& dir, const QString& name) {
    QProcessEnvironment environment = HeadlessEnvironment(dir);
    const QString runtime = dir.filePath("runtime-" + name);
    QDir().mkpath(runtime);
    SetMode(runtime, 0700);
    environment.insert("XDG_RUNTIME_DIR", runtime);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(dir.path());
    m_process.start(RILVAN_PROFILE_COPY, {});
  }
  ~Copy() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished(kWaitMs);
  }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  bool Started() {
    return QTest::qWaitFor([this] { return m_process.readAllStandardOutput().contains("bereit"); }, kWaitMs);
  }
  void Tell(const QByteArray& command) { m_process.write(command + '\n'); }
  // Quits as the user does; true when it ended well.
  bool Quit() {
    Tell("ende");
    return m_process.waitForFinished(kWaitMs) && m_process.exitStatus() == QProcess::NormalExit &&
           m_process.exitCode() == 0;
  }
  void Kill() {
    m_process.kill();
    m_process.waitForFinished(kWaitMs);
  }
  QByteArray Errors() { return m_process.readAllStandardError(); }

 private:
  QProcess m_process;
};

// The value as the program's next start finds it; empty where it is missing.
QString Stored(const QTemporaryDir& dir, const QString& section, const QString& name) {
  return SettingsProfileStore::AtPath(dir.filePath("config/Sendrik/Rilvan.ini")).GetString(section, name, "");
}

bool BecomesStored(const QTemporaryDir& dir, const QString& section, const QString& name,
                   const QString& value) {
  return QTest::qWaitFor([&] { return Stored(dir, section, name) == value; }, kWaitMs);
}

}  // namespace

// Copy A sets the left margin, copy B the recognition level, a key is written into the file by
// hand; each save and each end keeps what the others did.
TEST(ProfileCopies, TwoCopiesWithOneProfileKeepEachOthersSettings) {
  QTemporaryDir dir;
  const QString profile = dir.filePath("config/Sendrik/Rilvan.ini");
  QDir().mkpath(dir.filePath("config/Sendrik"));
  WriteBytes(profile, "[Druck]\nlinkerRand=555\n[Sonstiges]\nLastTpEbene=1\n");
  Copy a(dir, "a");
  Copy b(dir, "b");
  ASSERT_TRUE(a.Started()) << a.Errors().constData();
  ASSERT_TRUE(b.Started()) << b.Errors().constData();

  a.Tell("linkerRand 111");
  ASSERT_TRUE(BecomesStored(dir, "Druck", "linkerRand", "111")) << a.Errors().constData();
  b.Tell("erkennung 3");
  ASSERT_TRUE(BecomesStored(dir, "Sonstiges", "LastTpEbene", "3")) << b.Errors().constData();
  EXPECT_EQ(Stored(dir, "Druck", "linkerRand"), "111");

  WriteBytes(profile, ReadBytes(profile) + "[Hand]\nneu=1\n");
  ASSERT_TRUE(a.Quit()) << a.Errors().constData();
  ASSERT_TRUE(b.Quit()) << b.Errors().constData();
  EXPECT_EQ(Stored(dir, "Druck", "linkerRand"), "111");
  EXPECT_EQ(Stored(dir, "Sonstiges", "LastTpEbene"), "3");
  EXPECT_EQ(Stored(dir, "Hand", "neu"), "1");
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
