// What "/p" writes, run as the program itself: a printout is whole or not written, a file it
// replaces keeps its group where the user may set it, and the status tells whether everything
// it was to write was written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "HeadlessPrintAs.h"
#include "PdfFiles.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"

namespace {

const char* const kSample = "B27_PM01BS01.txt";

QString CopySample(const QString& folder) {
  QDir().mkpath(folder);
  const QString path = folder + "/" + kSample;
  EXPECT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + kSample, path));
  return path;
}

QStringList TemporaryFilesIn(const QString& folder) {
  return QDir(folder).entryList({".rilvan-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

bool IsWholePdf(const QByteArray& pdf) {
  return pdf.startsWith("%PDF") && pdf.trimmed().endsWith("%%EOF") && PdfPageCount(pdf) > 0;
}

struct stat StatOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info;
}

// Why the program cannot be started as the user nobody here; empty when it can.
QString NoOtherUser(const std::optional<UnprivilegedUser>& nobody) {
  if (!nobody) return "only the superuser can start the program as another user";
  if (CommandAs(*nobody, RILVAN_BINARY, {}).isEmpty()) return "setpriv is not installed";
  return {};
}

// The sample in a folder "runs" of the user's, as a user's own runs are.
QString CopySampleOf(const UnprivilegedUser& user, const QTemporaryDir& dir) {
  const QString path = CopySample(dir.filePath("runs"));
  EXPECT_TRUE(GiveAway(dir.filePath("runs"), user));
  return path;
}

}  // namespace

// The second printout of a run on a disk with too little room left: it fails, says so, and the
// PDF of the first stays as it was, wherever the new one would have been cut off.
TEST(CommandLineSaves, OnAFullDiskTheOldPdfStaysWholeAndTheRunFails) {
  QTemporaryDir dir;
  SmallFileSystem disk(dir.filePath("klein"), 2 * 1024 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
  const QString runPath = CopySample(dir.filePath("klein"));
  const QString pdfPath = runPath + ".pdf";
  const HeadlessPrint first = PrintHeadless(dir, runPath);
  ASSERT_TRUE(first.finished);
  ASSERT_EQ(first.exitCode, 0) << first.err.constData();
  const QByteArray old = ReadBytes(pdfPath);
  ASSERT_TRUE(IsWholePdf(old));
  ASSERT_GT(old.size(), 32 * 1024);

  for (const qint64 room : {0, 4 * 1024, 16 * 1024, 32 * 1024}) {
    SCOPED_TRACE(room);
    ASSERT_TRUE(disk.LeaveFree(room)) << disk.FreeBytes();
    const HeadlessPrint run = PrintHeadless(dir, runPath);
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QFile::encodeName(pdfPath))) << run.err.constData();
    EXPECT_FALSE(run.out.contains(QFile::encodeName(pdfPath))) << run.out.constData();
    EXPECT_EQ(ReadBytes(pdfPath), old);
    EXPECT_TRUE(TemporaryFilesIn(dir.filePath("klein")).isEmpty());
  }
  disk.Empty();
  const HeadlessPrint again = PrintHeadless(dir, runPath);
  EXPECT_EQ(again.exitCode, 0) << again.err.constData();
  EXPECT_TRUE(IsWholePdf(ReadBytes(pdfPath)));
}

// The printout is written, but the run's editing state may not be replaced.
TEST(CommandLineSaves, AnEditingStateThatCannotBeWrittenFailsTheRun) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  const QString noOtherUser = NoOtherUser(nobody);
  if (!noOtherUser.isEmpty()) GTEST_SKIP() << noOtherUser.toStdString();
  QTemporaryDir dir;
  const QString runPath = CopySampleOf(*nobody, dir);
  const HeadlessPrint first = PrintHeadlessAs(*nobody, dir, runPath);
  ASSERT_EQ(first.exitCode, 0) << first.err.constData();
  const QString zi4Path = runPath + ".zi4";
  const QByteArray zi4 = ReadBytes(zi4Path);
  ASSERT_TRUE(zi4.startsWith("// Diese Datei"));
  ASSERT_TRUE(QFile::remove(runPath + ".pdf"));
  ASSERT_TRUE(QFile::setPermissions(zi4Path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

  const HeadlessPrint run = PrintHeadlessAs(*nobody, dir, runPath);
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(IsWholePdf(ReadBytes(runPath + ".pdf")));
  EXPECT_TRUE(run.err.contains(QFile::encodeName(zi4Path))) << run.err.constData();
  EXPECT_EQ(ReadBytes(zi4Path), zi4);
  EXPECT_NE(run.exitCode, 0);
}

// A user may give a file to a group of theirs, so a replaced PDF stays with the group it had;
// a group the user is not in they may not give it, and the PDF is still replaced.
TEST(CommandLineSaves, AReplacedPdfKeepsItsGroupWhereTheUserMaySetIt) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  const QString noOtherUser = NoOtherUser(nobody);
  if (!noOtherUser.isEmpty()) GTEST_SKIP() << noOtherUser.toStdString();
  struct Case {
    const char* what;
    gid_t group;  // of the old PDF
    gid_t kept;   // of the new one
  };
  constexpr gid_t kUsersGroup = 4711;
  const Case cases[] = {
      {"a group of the user's", kUsersGroup, kUsersGroup},
      {"a group the user is not in", 4712, nobody->gid},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    QTemporaryDir dir;
    const QString runPath = CopySampleOf(*nobody, dir);
    const QString pdfPath = runPath + ".pdf";
    ASSERT_EQ(PrintHeadlessAs(*nobody, dir, runPath, kHeadlessPrintMs, {kUsersGroup}).exitCode, 0);
    ASSERT_EQ(::chown(QFile::encodeName(pdfPath).constData(), nobody->uid, test.group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pdfPath).constData(), 0640), 0);
    const ino_t oldFile = StatOf(pdfPath).st_ino;

    const HeadlessPrint run = PrintHeadlessAs(*nobody, dir, runPath, kHeadlessPrintMs, {kUsersGroup});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const struct stat replaced = StatOf(pdfPath);
    EXPECT_NE(replaced.st_ino, oldFile) << "a new file took the old one's place";
    EXPECT_EQ(replaced.st_gid, test.kept);
    EXPECT_EQ(replaced.st_mode & 07777, mode_t(0640));
    EXPECT_TRUE(IsWholePdf(ReadBytes(pdfPath)));
  }
}
