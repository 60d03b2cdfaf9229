/*
 * Feeds damaged inputs into the loader: truncations, random byte edits, random noise and overlong
 * lines. ExpectSane checks that a loaded run has points and a declined one has none, that no raw
 * line reaches 2048 characters, and that rebuilding and export run afterwards. The inputs start
 * from two built marker files and the first 16 KiB of each sample file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <random>

#include "MarkerFiles.h"
#include "TestSupport.h"
#include "run/MessFahrtDaten.h"

// Damaged files are declined or read as far as they are valid; nothing reads past the data.
namespace {

void ExpectSane(const QByteArray& bytes) {
  CMessFahrtDaten run;
  run.LoadFromBytes(bytes);
  if (run.IsLoaded()) {
    EXPECT_FALSE(run.GetAllPoints().empty());
  } else {
    EXPECT_TRUE(run.GetAllPoints().empty());
  }
  for (const QString& line : run.GetRawLines()) ASSERT_LT(line.size(), 2048);
  run.ResetRangeAndRebuild();
  (void)run.ExportImexport(true, ";");
}

std::vector<QByteArray> Fixtures() {
  std::vector<QByteArray> fixtures{SmallPm01bs02(), QByteArray(kSmallImexport)};
  // Only the first 16 KiB of each sample is kept, which keeps the rounds of cuts and edits short.
  for (const QFileInfo& info : QDir(QStringLiteral(RILVAN_SAMPLES)).entryInfoList(QDir::Files)) {
    QFile file(info.filePath());
    if (file.open(QIODevice::ReadOnly)) fixtures.push_back(file.read(16 * 1024));
  }
  return fixtures;
}

}  // namespace

TEST(RunFileRobustness, TruncatedCopies) {
  for (const QByteArray& fixture : Fixtures()) {
    // Every cut through the header and the first records, then cuts spread over the rest.
    const int spread = qMax(1, static_cast<int>(fixture.size() / 300));
    for (int length = 0; length <= fixture.size(); length += length < 600 ? 1 : spread) {
      ExpectSane(fixture.left(length));
    }
  }
}

TEST(RunFileRobustness, ByteMutatedCopies) {
  // A fixed seed makes the mutations the same on every run.
  std::mt19937 random(20240312);
  for (const QByteArray& fixture : Fixtures()) {
    for (int round = 0; round < 300; ++round) {
      QByteArray copy = fixture;
      const int edits = 1 + static_cast<int>(random() % 8);
      for (int e = 0; e < edits && !copy.isEmpty(); ++e) {
        const int at = static_cast<int>(random() % copy.size());
        // The four cases are: overwrite a byte, delete 1 to 16 bytes, insert 1 to 64 copies of CR,
        // LF, NUL, '*', ';' or '|', or insert up to 3000 bytes copied from elsewhere in the same
        // file.
        switch (random() % 4) {
          case 0: copy[at] = static_cast<char>(random()); break;
          case 1: copy.remove(at, 1 + random() % 16); break;
          case 2: copy.insert(at, QByteArray(1 + random() % 64, static_cast<char>("\r\n\0*;|"[random() % 6]))); break;
          default: copy.insert(at, copy.mid(random() % copy.size(), 1 + random() % 3000)); break;
        }
      }
      ExpectSane(copy);
    }
  }
}

TEST(RunFileRobustness, EmptyRandomAndHugeFiles) {
  ExpectSane(QByteArray());
  ExpectSane("PM01BS02");
  ExpectSane("IMEXPORT001");
  std::mt19937 random(7);
  // 4 MiB of random bytes, read alone and after each format's marker lines.
  QByteArray noise(4 * 1024 * 1024, Qt::Uninitialized);
  for (char& byte : noise) byte = static_cast<char>(random());
  ExpectSane(noise);
  ExpectSane("PM01BS02\r\n***\r\n" + noise);
  ExpectSane("IMEXPORT001 FELDTRENNER=;\r\n***\r\n" + noise);
  // Lines and records longer than the line buffer end the reading.
  ExpectSane("PM01BS02" + QByteArray(5000, 'h') + "\r\n***\r\n");
  ExpectSane(Pm01bs02Builder().Marker().Record(1, 0.1, 3, QByteArray(4000, 'c')).Marker().bytes);
}

TEST(RunFileRobustness, OverlongRecordStopsTheReading) {
  CMessFahrtDaten run;
  run.LoadFromBytes(Pm01bs02Builder()
                        .Marker()
                        .Record(1, 0.1, 3, "ok")
                        .Record(2, 0.2, 3, QByteArray(3000, 'c'))
                        .Record(3, 0.3, 3)
                        .Marker()
                        .bytes);
  // The 3000-byte record ends the reading, so only the first record becomes a point, the third is
  // never reached, and the run is marked incomplete.
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetAllPoints().size(), 1u);
  EXPECT_TRUE(run.IsUnvollstaendig());
}
