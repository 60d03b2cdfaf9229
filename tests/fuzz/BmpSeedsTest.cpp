#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <set>

#include "app/Dib.h"

// The picture harness only reaches the writer and the drawing through inputs that load: its
// stored inputs hold a picture of every bit depth the reader takes, top-down ones included.
TEST(BmpSeeds, StoredInputsLoadAtEveryBitDepth) {
  std::set<int> depths;
  bool topDown = false;
  const QDir dir(QStringLiteral(RILVAN_FUZZ_DIR "/corpus/Bmp"));
  for (const QFileInfo& input : dir.entryInfoList(QDir::Files, QDir::Name)) {
    QFile file(input.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    CDib dib;
    if (!dib.LoadFromBmp(bytes)) continue;
    depths.insert(dib.GetBitCount());
    topDown = topDown || (bytes.size() > 25 && (static_cast<unsigned char>(bytes[25]) & 0x80) != 0);
  }
  EXPECT_EQ(depths, (std::set<int>{1, 4, 8, 16, 24, 32}));
  EXPECT_TRUE(topDown);
}
