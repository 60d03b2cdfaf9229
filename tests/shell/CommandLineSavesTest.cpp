// What "/p" writes, run as the program itself: a printout is whole or not written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "HeadlessPrint.h"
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
