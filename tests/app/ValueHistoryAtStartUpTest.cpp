#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "HeadlessPrint.h"
#include "TestSupport.h"

// What stands where the value history ("recent.txt") belongs, when it cannot be made or read:
// a printout from the command line still prints, ends at once and on its own, and leaves the
// history place as it found it; its status tells whether the history it was to make was made.
namespace {

const char* const kSample = "L45_Beispielheim.exp";

QString HistoryFolder(const QTemporaryDir& dir) {
  return dir.filePath("data/Rilvan4");
}

QString History(const QTemporaryDir& dir) {
  return HistoryFolder(dir) + "/recent.txt";
}

// Everything in the folder, hidden names included.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

struct HistoryCase {
  const char* what;
  // Puts it in place; false when this user's rights make the case meaningless.
  std::function<bool(const QTemporaryDir&)> place;
  const char* told;  // part of the message on standard error; none when nothing was to be written
  std::function<void(const QTemporaryDir&)> check;
};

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
         QFile::setPermissions(HistoryFolder(dir), QFile::ReadOwner | QFile::ExeOwner);
         // Whoever may write anyway (the superuser) cannot see this case.
         QFile probe(HistoryFolder(dir) + "/probe");
         if (!probe.open(QIODevice::WriteOnly)) return true;
         probe.remove();
         return false;
       },
       "Fehler 3377", [](const QTemporaryDir& dir) { EXPECT_TRUE(Entries(HistoryFolder(dir)).isEmpty()); }},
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
       "",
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
       "",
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
       "",
       [](const QTemporaryDir& dir) {
         ExpectLink(History(dir), HistoryFolder(dir) + "/andere.txt");
         EXPECT_EQ(Entries(HistoryFolder(dir)), QStringList({"andere.txt", "recent.txt"}));
       }},
  };
  for (const HistoryCase& test : cases) {
    SCOPED_TRACE(test.what);
    QTemporaryDir dir;
    const QString runPath = dir.filePath(kSample);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + kSample, runPath));
    const bool meaningful = test.place(dir);
    if (!meaningful) {
      QFile::setPermissions(HistoryFolder(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      std::printf("[  NOTE    ] %s: not tried, this user may write anyway\n", test.what);
      continue;
    }

    for (const char* which : {"the first", "a later"}) {
      SCOPED_TRACE(which);
      QFile::remove(runPath + ".pdf");
      const HeadlessPrint run = PrintHeadless(dir, runPath, kHangMs);
      EXPECT_TRUE(run.finished) << "still waiting after " << kHangMs << " ms";
      if (!run.finished) break;
      EXPECT_EQ(run.exitCode == 0, *test.told == '\0') << run.err.constData();
      EXPECT_TRUE(QFile::exists(runPath + ".pdf"));
      EXPECT_TRUE(run.err.contains(test.told)) << run.err.constData();
      EXPECT_FALSE(run.err.contains("bereits")) << run.err.constData();
      test.check(dir);
    }
    QFile::setPermissions(HistoryFolder(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}
