// Run files whose names come close to the longest name a folder can hold, printed from the
// command line: every save goes through a temporary name of its own, short whatever the run is
// called, and a name whose ".zi4" cannot exist is told as too long.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FolderEntries.h"
#include "HeadlessPrint.h"
#include "PdfFiles.h"
#include "TestSupport.h"
#include "platform/SaveFile.h"

namespace {

const char* const kSample = "L45_Beispielheim.exp";
constexpr int kSamplePages = 7;

// A run file name of exactly the given number of bytes, with letters of two bytes in it.
QString RunNameOfBytes(int bytes) {
  QString name = QStringLiteral("Straße_Ölmühle_");
  const int used = int(QFile::encodeName(name).size()) + 4;
  name += QString(bytes - used, u'x') + QStringLiteral(".exp");
  return name;
}

QString CopySampleAs(const QTemporaryDir& dir, const QString& name) {
  QDir().mkpath(dir.filePath("runs"));
  const QString path = dir.filePath("runs/" + name);
  EXPECT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + kSample, path));
  return path;
}

}  // namespace

TEST(LongRunNames, NamesUpToTheLimitPrintAgainAndAgain) {
  for (int bytes = 245; bytes <= 251; ++bytes) {
    SCOPED_TRACE(bytes);
    QTemporaryDir dir;
    const QString name = RunNameOfBytes(bytes);
    ASSERT_EQ(QFile::encodeName(name).size(), bytes);
    const QString runPath = CopySampleAs(dir, name);
    for (const char* which : {"the first", "the second"}) {
      SCOPED_TRACE(which);
      // The second replaces the PDF and the ".zi4" of the first.
      const HeadlessPrint run = PrintHeadless(dir, runPath, kHangMs);
      ASSERT_TRUE(run.finished) << "still waiting after " << kHangMs << " ms";
      EXPECT_EQ(run.exitCode, 0) << run.err.constData();
      EXPECT_TRUE(run.out.contains(QFile::encodeName(runPath + ".pdf")));
      EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
      EXPECT_EQ(PdfPageCount(ReadBytes(runPath + ".pdf")), kSamplePages);
      EXPECT_TRUE(ReadBytes(runPath + ".zi4").startsWith("// Diese Datei"));
      EXPECT_EQ(Entries(dir.filePath("runs")), QStringList({name, name + ".pdf", name + ".zi4"}))
          << "no temporary file is left";
    }
  }
}

TEST(LongRunNames, ANameWithoutRoomForItsEditingStateIsToldAsTooLong) {
  for (int bytes = 252; bytes <= 255; ++bytes) {
    SCOPED_TRACE(bytes);
    QTemporaryDir dir;
    const QString name = RunNameOfBytes(bytes);
    ASSERT_EQ(QFile::encodeName(name).size(), bytes);
    const QString runPath = CopySampleAs(dir, name);
    const HeadlessPrint run = PrintHeadless(dir, runPath, kHangMs);
    ASSERT_TRUE(run.finished) << "still waiting after " << kHangMs << " ms";
    EXPECT_NE(run.exitCode, 0) << "nothing was printed";
    EXPECT_TRUE(run.err.contains("zu lang")) << run.err.constData();
    EXPECT_FALSE(run.err.contains("konnte nicht gelesen werden")) << run.err.constData();
    EXPECT_EQ(Entries(dir.filePath("runs")), QStringList{name});
  }
}

TEST(LongRunNames, ASaveClearsOnlyWhatAKilledSaveOfTheSameFileLeft) {
  QTemporaryDir dir;
  const QString runPath = CopySampleAs(dir, kSample);
  const QString runs = dir.filePath("runs");
  const QString zi4Prefix = SaveFile::TemporaryPrefix(QStringLiteral("%1.zi4").arg(kSample));
  const QString pdfPrefix = SaveFile::TemporaryPrefix(QStringLiteral("%1.pdf").arg(kSample));
  const QString otherPrefix = SaveFile::TemporaryPrefix(QStringLiteral("B27.txt.zi4"));
  const QStringList stale = {zi4Prefix + "k3x9qa.tmp", pdfPrefix + "00aa11.tmp"};
  const QStringList kept = {
      QStringLiteral("%1.zi4.backup").arg(kSample),  // the user's copy, of the shape QSaveFile left
      otherPrefix + "k3x9qa.tmp",                    // another file's
      zi4Prefix + "k3x9q.tmp",                       // not of the shape
      zi4Prefix + "k3x9qa.tmp.alt",
      ".rilvan-k3x9qa.tmp",
  };
  for (const QString& name : stale + kept) WriteBytes(runs + "/" + name, "halb geschrieben");
  // Our shape, but a link: neither it nor what it leads to is touched.
  WriteBytes(dir.filePath("wichtig.txt"), "wichtig");
  ASSERT_TRUE(QFile::link(dir.filePath("wichtig.txt"), runs + "/" + zi4Prefix + "linked.tmp"));
  // Our shape, but a pipe: it stays, and looking at it does not block the save.
  const QString pipe = runs + "/" + pdfPrefix + "fifo00.tmp";
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

  const HeadlessPrint run = PrintHeadless(dir, runPath, kHangMs);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err.constData();
  const QStringList entries = Entries(runs);
  for (const QString& name : stale) EXPECT_FALSE(entries.contains(name)) << name.toStdString();
  for (const QString& name : kept)
    EXPECT_EQ(ReadBytes(runs + "/" + name), "halb geschrieben") << name.toStdString();
  EXPECT_TRUE(QFileInfo(runs + "/" + zi4Prefix + "linked.tmp").isSymLink());
  EXPECT_EQ(ReadBytes(dir.filePath("wichtig.txt")), "wichtig");
  struct stat info {};
  EXPECT_TRUE(::lstat(QFile::encodeName(pipe).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
  EXPECT_EQ(entries.size(), kept.size() + 5) << entries.join(' ').toStdString();
}
