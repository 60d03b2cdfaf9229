#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "FolderEntries.h"
#include "HeadlessPrintAs.h"
#include "SharedFolder.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"

// What stands where the value history ("recent.txt") belongs, when it cannot be made or read:
// a printout from the command line still prints, ends at once and on its own, tells it once, and
// leaves the history place as it found it; its status tells whether the history it was to make
// was made. A link to a file not there yet makes that file.
namespace {

const char* const kSample = "L45_Beispielheim.exp";

QString HistoryFolder(const QTemporaryDir& dir) {
  return dir.filePath("data/Rilvan4");
}

QString History(const QTemporaryDir& dir) {
  return HistoryFolder(dir) + "/recent.txt";
}

struct HistoryCase {
  const char* what;
  // Puts it in place; false when it cannot be made here.
  std::function<bool(const QTemporaryDir&)> place;
  const char* told;  // part of the message on standard error, told once; "" when nothing was
                     // to be written
  std::function<void(const QTemporaryDir&)> check;
  // A case of rights, which the superuser cannot see: it runs as an unprivileged user where the
  // tests run as the superuser.
  bool rights = false;
};

int Count(const QByteArray& text, const char* part) {
  return *part ? int(text.count(part)) : 0;
}

void ExpectLink(const QString& link, const QString& target) {
  EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
  EXPECT_EQ(QFile::symLinkTarget(link), target);
}

}  // namespace

TEST(ValueHistoryAtStartUp, CommandLinePrintEndsAndLeavesTheHistoryPlaceAlone) {
  const HistoryCase cases[] = {
      {"a history folder without write access",
       [](const QTemporaryDir& dir) {
         QDir().mkpath(HistoryFolder(dir));
         return QFile::setPermissions(HistoryFolder(dir), QFile::ReadOwner | QFile::ExeOwner);
       },
       "Fehler 3377", [](const QTemporaryDir& dir) { EXPECT_TRUE(Entries(HistoryFolder(dir)).isEmpty()); },
       true},
      {"a file in the place of the history folder",
       [](const QTemporaryDir& dir) {
         WriteBytes(HistoryFolder(dir), "kein Ordner");
         return true;
       },
       "Fehler 3377",
       [](const QTemporaryDir& dir) { EXPECT_EQ(ReadBytes(HistoryFolder(dir)), QByteArray("kein Ordner")); }},
      {"the history a link into a missing folder",
       [](const QTemporaryDir& dir) {
         QDir().mkpath(HistoryFolder(dir));
         return QFile::link(dir.filePath("fehlt/recent.txt"), History(dir));
       },
       "Fehler 3377",
       [](const QTemporaryDir& dir) {
         ExpectLink(History(dir), dir.filePath("fehlt/recent.txt"));
         EXPECT_FALSE(QFileInfo::exists(dir.filePath("fehlt")));
         EXPECT_EQ(Entries(HistoryFolder(dir)), QStringList{"recent.txt"});
       }},
      {"the history a link to itself",
       [](const QTemporaryDir& dir) {
         QDir().mkpath(HistoryFolder(dir));
         return QFile::link("recent.txt", History(dir));
       },
       "Fehler 3377",
       [](const QTemporaryDir& dir) {
         ExpectLink(History(dir), History(dir));
         EXPECT_EQ(Entries(HistoryFolder(dir)), QStringList{"recent.txt"}) << "nothing was written";
       }},
      {"the history one of two links to each other",
       [](const QTemporaryDir& dir) {
         QDir().mkpath(HistoryFolder(dir));
         return QFile::link("andere.txt", History(dir)) &&
                QFile::link("recent.txt", HistoryFolder(dir) + "/andere.txt");
       },
       "Fehler 3377",
       [](const QTemporaryDir& dir) {
         ExpectLink(History(dir), HistoryFolder(dir) + "/andere.txt");
         EXPECT_EQ(Entries(HistoryFolder(dir)), QStringList({"andere.txt", "recent.txt"}));
       }},
      {"the history a link to a file not there yet",
       [](const QTemporaryDir& dir) {
         QDir().mkpath(HistoryFolder(dir));
         QDir().mkpath(dir.filePath("sync"));
         return QFile::link(dir.filePath("sync/recent.txt"), History(dir));
       },
       "",
       [](const QTemporaryDir& dir) {
         ExpectLink(History(dir), dir.filePath("sync/recent.txt"));
         EXPECT_EQ(ReadBytes(dir.filePath("sync/recent.txt")), QByteArray());
       }},
      {"the history another user's link in a shared folder",
       [](const QTemporaryDir& dir) {
         const std::optional<UnprivilegedUser> nobody = Nobody();
         if (!nobody) return false;
         WriteBytes(dir.filePath("fremd.txt"), "[K][fremd]\r\nEOF");
         return PlantLinkInSharedFolder(dir.filePath("fremd.txt"), History(dir), *nobody);
       },
       "Verweis eines anderen Benutzers",
       [](const QTemporaryDir& dir) {
         ExpectLink(History(dir), dir.filePath("fremd.txt"));
         EXPECT_EQ(ReadBytes(dir.filePath("fremd.txt")), "[K][fremd]\r\nEOF");
         EXPECT_EQ(Entries(HistoryFolder(dir)), QStringList{"recent.txt"});
       }},
  };
  for (const HistoryCase& test : cases) {
    SCOPED_TRACE(test.what);
    QTemporaryDir dir;
    const QString runPath = dir.filePath(kSample);
    ASSERT_TRUE(CopySampleTo(kSample, runPath));
    if (!test.place(dir)) {
      std::printf("[  NOTE    ] %s: not tried, only the superuser can make it\n", test.what);
      continue;
    }
    const std::optional<UnprivilegedUser> nobody = test.rights ? Nobody() : std::nullopt;
    if (test.rights && IsSuperuser() && !nobody) {
      std::printf("[  NOTE    ] %s: not tried, the superuser may write anyway and there is no user nobody\n",
                  test.what);
      continue;
    }

    for (const char* which : {"the first", "a later"}) {
      SCOPED_TRACE(which);
      QFile::remove(runPath + ".pdf");
      const HeadlessPrint run = PrintHeadlessAs(nobody, dir, runPath, kHangMs);
      EXPECT_TRUE(run.finished) << "still waiting after " << kHangMs << " ms";
      if (!run.finished) break;
      EXPECT_EQ(run.exitCode == 0, *test.told == '\0') << run.err.constData();
      EXPECT_TRUE(QFile::exists(runPath + ".pdf"));
      EXPECT_TRUE(run.err.contains(test.told)) << run.err.constData();
      EXPECT_LE(Count(run.err, test.told), 1) << run.err.constData();
      EXPECT_FALSE(run.err.contains("bereits")) << run.err.constData();
      test.check(dir);
    }
    QFile::setPermissions(HistoryFolder(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

// The data folder on a full disk, with the old history and no new one: the printout still prints
// and names the history that could not be carried over, its status tells, and the first start
// that finds room again carries the old history over.
TEST(ValueHistoryAtStartUp, OnAFullDiskTheOldHistoryWaitsForAStartWithRoom) {
  QTemporaryDir dir;
  SmallFileSystem disk(dir.filePath("data"), 1024 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
  const QString runPath = dir.filePath(kSample);
  ASSERT_TRUE(CopySampleTo(kSample, runPath));
  const QByteArray old = "[ORT][Musterland]\r\nEOF";
  WriteBytes(dir.filePath("data/Rilvan3/recent.txt"), old);
  ASSERT_TRUE(disk.LeaveFree(0)) << disk.FreeBytes();

  const HeadlessPrint full = PrintHeadless(dir, runPath, kHangMs);
  ASSERT_TRUE(full.finished);
  EXPECT_NE(full.exitCode, 0);
  EXPECT_TRUE(QFile::exists(runPath + ".pdf"));
  EXPECT_EQ(Count(full.err, "Fehler 3377"), 1) << full.err.constData();
  EXPECT_TRUE(full.err.contains(QFile::encodeName(History(dir)))) << full.err.constData();
  EXPECT_TRUE(full.err.contains("Auf dem Datenträger ist kein Platz mehr frei.")) << full.err.constData();
  EXPECT_TRUE(Entries(HistoryFolder(dir)).isEmpty());

  disk.Empty();
  const HeadlessPrint again = PrintHeadless(dir, runPath, kHangMs);
  ASSERT_TRUE(again.finished);
  EXPECT_EQ(again.exitCode, 0) << again.err.constData();
  EXPECT_EQ(ReadBytes(History(dir)), old);
  EXPECT_EQ(ReadBytes(dir.filePath("data/Rilvan3/recent.txt")), old);
}
