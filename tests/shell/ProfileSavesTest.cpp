// The profile "Rilvan.ini" as a printout from the command line writes it: never through a link
// that another user plants in a shared profile folder, before the start or while the program
// runs, and a profile that cannot be written is told with its own cause and fails the printout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "FolderEntries.h"
#include "HeadlessPrintAs.h"
#include "PdfFiles.h"
#include "SharedFolder.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"

namespace {

const char* const kSample = "L45_Beispielheim.exp";

// A printout whose profile folder is sticky and writable by all, with a folder of the test's user
// beside it that nobody else may enter; "wichtig.ini" in it is a file of the user's.
struct SharedProfile {
  explicit SharedProfile(const QTemporaryDir& dir)
      : runPath(dir.filePath(kSample)),
        folder(dir.filePath("config/Sendrik")),
        profile(folder + "/Rilvan.ini"),
        victims(dir.filePath("ziel")),
        victim(victims + "/wichtig.ini") {
    made = SetMode(dir.path(), 0755) && MakeSharedFolder(folder) && SetMode(dir.filePath("config"), 0755) &&
           MakeFolder(victims, 0700) && CopySampleTo(kSample, runPath);
    WriteBytes(victim, "wichtig");
  }

  bool made = false;
  QString runPath;
  QString folder;
  QString profile;
  QString victims;
  QString victim;
};

// What the printout tells of a profile that another user's link stands in for: that it was not
// read, where the start found the link, else that it was not written, where a save met it; never
// both, and never twice.
void ExpectRefusedLinkTold(const HeadlessPrint& run, const QString& profile) {
  EXPECT_NE(run.exitCode, 0);
  const QByteArray told = run.out + run.err;
  const qsizetype atStart = told.count("nicht gelesen");
  const qsizetype atSave = told.count("Fehler 1212");
  EXPECT_EQ(atStart + atSave, 1) << told.constData();
  EXPECT_EQ(told.count(QFile::encodeName(profile)), 1) << told.constData();
  if (atSave == 1) {
    EXPECT_TRUE(told.contains("Die folgende Datei konnte nicht geschrieben werden")) << told.constData();
    EXPECT_TRUE(told.contains("Die Datei ist ein Verweis eines anderen Benutzers")) << told.constData();
  }
}

}  // namespace

// Another user makes the link 30 to 300 ms after the start, to a file of the user's or to a name
// in the user's folder where there is none yet. Whenever it is made, nothing is written through
// it, and a save that finds it refuses it and says so.
TEST(ProfileSaves, ALinkPlantedWhileAPrintoutRunsIsNeverWrittenThrough) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can have links made by other users";
  struct Try {
    QTemporaryDir dir;
    SharedProfile place{dir};
    QString target;
    int delayMs = 0;
    Planted planted = Planted::kFailed;
    QProcess rilvan;
  };
  constexpr int kTries = 20;
  constexpr int kAtOnce = 2;
  for (int first = 0; first < kTries; first += kAtOnce) {
    std::vector<std::unique_ptr<Try>> tries;
    for (int i = first; i < first + kAtOnce; ++i) {
      auto& t = *tries.emplace_back(std::make_unique<Try>());
      ASSERT_TRUE(t.place.made);
      t.target = i % 2 == 0 ? t.place.victim : t.place.victims + "/neu.ini";
      t.delayMs = 30 + i * (300 - 30) / (kTries - 1);
      t.rilvan.setProcessEnvironment(HeadlessEnvironment(t.dir));
      t.rilvan.setWorkingDirectory(t.dir.path());
    }
    QElapsedTimer clock;
    clock.start();
    for (auto& t : tries) t->rilvan.start(RILVAN_BINARY, {"/p", t->place.runPath});
    for (auto& t : tries) {
      while (clock.elapsed() < t->delayMs) QThread::msleep(1);
      t->planted = LinkAs(*nobody, t->target, t->place.profile);
    }
    for (auto& t : tries) {
      const HeadlessPrint run = WaitForHeadless(t->rilvan, kHangMs);
      SCOPED_TRACE(QStringLiteral("link to %1 after %2 ms").arg(t->target).arg(t->delayMs).toStdString());
      ASSERT_TRUE(run.finished);
      ASSERT_NE(t->planted, Planted::kFailed) << "the link could not be tried";
      EXPECT_EQ(ReadBytes(t->place.victim), "wichtig");
      EXPECT_EQ(Entries(t->place.victims), QStringList{"wichtig.ini"});
      // The link still there at the end was met by a save: a printout saves its profile at
      // least once, and a save done before the link would have taken its place. A save under way
      // while the link is made puts its file in the link's place.
      if (QFileInfo(t->place.profile).isSymLink()) {
        EXPECT_EQ(QFile::symLinkTarget(t->place.profile), t->target) << "the link stays";
        ExpectRefusedLinkTold(run, t->place.profile);
      } else {
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_FALSE(run.err.contains("Verweis eines anderen Benutzers")) << run.err.constData();
      }
      EXPECT_TRUE(Entries(t->place.folder).filter(".rilvan-").isEmpty());
    }
  }
}

// A link that stands there before the start: the printout is made, the profile is not written
// through the link, and the run says so and fails.
TEST(ProfileSaves, AProfileThatIsAnotherUsersLinkIsToldAndFailsThePrintout) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can have links made by other users";
  QTemporaryDir dir;
  const SharedProfile place(dir);
  ASSERT_TRUE(place.made);
  ASSERT_EQ(LinkAs(*nobody, place.victim, place.profile), Planted::kMade);

  const HeadlessPrint run = PrintHeadless(dir, place.runPath, kHangMs);
  ASSERT_TRUE(run.finished);
  ExpectRefusedLinkTold(run, place.profile);
  EXPECT_TRUE(run.out.contains("nicht gelesen")) << "told by the start";
  EXPECT_TRUE(QFile::exists(place.runPath + ".pdf")) << "printed all the same";
  EXPECT_EQ(ReadBytes(place.victim), "wichtig");
  EXPECT_EQ(QFile::symLinkTarget(place.profile), place.victim);
  EXPECT_EQ(Entries(place.folder), (QStringList{"Rilvan.ini", "Rilvan.ini.flock"}));
}

// The private copy that the profile is saved through cannot be written, the runtime folder that
// holds it being full: the printout fails and says why.
TEST(ProfileSaves, APrivateCopyThatCannotBeWrittenIsToldWithItsCauseAndFailsThePrintout) {
  QTemporaryDir dir;
  const QString runPath = dir.filePath(kSample);
  ASSERT_TRUE(CopySampleTo(kSample, runPath));
  SmallFileSystem runtime(dir.filePath("runtime"), 64 * 1024);
  if (!runtime.IsMounted()) GTEST_SKIP() << runtime.Reason();
  QProcess rilvan;
  rilvan.setProcessEnvironment(HeadlessEnvironment(dir));
  rilvan.setWorkingDirectory(dir.path());
  // Room for the single-instance lock, none for a copy of the profile.
  ASSERT_TRUE(runtime.LeaveFree(4096));
  rilvan.start(RILVAN_BINARY, {"/p", runPath});
  const HeadlessPrint run = WaitForHeadless(rilvan, kHangMs);
  ASSERT_TRUE(run.finished);
  EXPECT_NE(run.exitCode, 0);
  const QString profile = dir.filePath("config/Sendrik/Rilvan.ini");
  EXPECT_TRUE(run.err.contains("Fehler 1212")) << run.err.constData();
  EXPECT_TRUE(run.err.contains(QFile::encodeName(profile))) << run.err.constData();
  EXPECT_TRUE(run.err.contains("GetLastError(): " + QByteArray::number(ENOSPC))) << run.err.constData();
  EXPECT_FALSE(QFile::exists(profile));
}

// Another user's plain profile in a shared profile folder is not the user's: the printout has the
// pages of the defaults, says once that the file was not read, and leaves it as it is.
TEST(ProfileSaves, AnotherUsersProfileInASharedFolderIsToldAndNotRead) {
  if (!Nobody()) GTEST_SKIP() << "only the superuser can give files to other users";
  QTemporaryDir plain;
  ASSERT_TRUE(CopySampleTo(kSample, plain.filePath(kSample)));
  const HeadlessPrint defaults = PrintHeadless(plain, plain.filePath(kSample), kHangMs);
  ASSERT_TRUE(defaults.finished && defaults.exitCode == 0) << defaults.err.constData();

  QTemporaryDir dir;
  const SharedProfile place(dir);
  ASSERT_TRUE(place.made);
  const QByteArray strangers = "[Sonstiges]\r\nDiagrammeProSeite=2\r\n";
  ASSERT_TRUE(PlantFile(place.profile, strangers, kStrangerUid, kStrangerUid, 0644));
  const HeadlessPrint run = PrintHeadless(dir, place.runPath, kHangMs);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(PdfPageCount(ReadBytes(place.runPath + ".pdf")),
            PdfPageCount(ReadBytes(plain.filePath(kSample) + ".pdf")));
  const QByteArray told = run.out + run.err;
  EXPECT_EQ(told.count("nicht gelesen"), 1) << told.constData();
  EXPECT_TRUE(told.contains(QFile::encodeName(place.profile))) << told.constData();
  EXPECT_EQ(ReadBytes(place.profile), strangers);
}

// A profile that cannot be read whole: the printout says once what it cannot read and where, with
// no error number left over from elsewhere, and leaves the file as it is. A file with a line that
// cannot be read is not written over, so the printout, which was to save its recent files, fails;
// a file far too large for a profile is not the profile at all.
TEST(ProfileSaves, AProfileThatCannotBeReadWholeIsToldOnceAndLeftAsItIs) {
  QByteArray tooLarge = "[Druck]\r\nlinkerRand=5\r\n";
  while (tooLarge.size() <= 16 * 1024 * 1024) tooLarge += QByteArray(1023, ';') + '\n';
  struct Case {
    const char* what;
    QByteArray profile;
    QByteArray told;
    int exitCode;
  };
  const Case cases[] = {
      {"a section without its ]", "[Sonstiges]\r\nCheckNegativ=1\r\n[Druck\r\nlinkerRand=5\r\n",
       "Die Zeile 3 der Einstellungsdatei", 1},
      {"a line of the bytes 0xff 0xfe",
       "[Druck]\r\nlinkerRand=5\r\n\xff\xfe\r\n[Sonstiges]\r\nCheckNegativ=1\r\n",
       "Die Zeile 3 der Einstellungsdatei", 1},
      {"a file over 16 MiB", tooLarge,
       "ist gr\xc3\xb6\xc3\x9f"
       "er als 16 MiB",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString runPath = dir.filePath(kSample);
    ASSERT_TRUE(CopySampleTo(kSample, runPath));
    const QString profile = dir.filePath("config/Sendrik/Rilvan.ini");
    WriteBytes(profile, c.profile);
    const HeadlessPrint run = PrintHeadless(dir, runPath, kHangMs);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.constData();
    EXPECT_TRUE(QFile::exists(runPath + ".pdf")) << "printed all the same";
    const QByteArray told = run.out + run.err;
    EXPECT_EQ(told.count(QFile::encodeName(profile)), 1) << told.constData();
    EXPECT_TRUE(told.contains(c.told)) << told.constData();
    EXPECT_FALSE(told.contains("Fehler 1212")) << told.constData();
    EXPECT_TRUE(ReadBytes(profile) == c.profile) << "the file was written over";
  }
}
