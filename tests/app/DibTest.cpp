/*
 * Builds BMP files in memory byte by byte and checks that CDib decodes them. The cases cover each
 * uncompressed depth, bottom-up and top-down rows, colour tables, malformed headers, loading from
 * disk and drawing. Bmp fills the standard file and info headers at their fixed offsets, writes
 * the colour table and pads every row, so each case states only rows, depth and palette. Drawing
 * goes through RecordingCanvas, whose recorded image bytes are decoded again with QImage to
 * compare pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "RecordingCanvas.h"
#include "TestSupport.h"
#include "app/Dib.h"

namespace {

// Writes little-endian, the byte order of BMP headers.
void Put16(QByteArray& bytes, int at, int value) {
  bytes[at] = char(value & 0xFF);
  bytes[at + 1] = char(value >> 8 & 0xFF);
}

// The value is a qint64 so that 0xFFFFFFFF and negative heights both fit; only the low 32 bits are
// stored.
void Put32(QByteArray& bytes, int at, qint64 value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

// A BMP file from rows of raw pixel bytes given top row first (each row padded here).
struct Bmp {
  int width = 2;
  int bitCount = 24;
  QList<QByteArray> rows;
  QList<quint32> table;  // 0x00BBGGRR
  bool topDown = false;

  QByteArray Build() const {
    const int height = static_cast<int>(rows.size());
    // Rows are padded to a multiple of four bytes. For 2 pixels at 24 bits, (48 + 31) / 32 * 4 = 8
    // bytes; at 1 bit, (2 + 31) / 32 * 4 = 4 bytes.
    const int stride = (width * bitCount + 31) / 32 * 4;
    // The colour table follows the 14-byte file header and the 40-byte info header.
    const int tableAt = 14 + 40;
    const int offBits = tableAt + static_cast<int>(table.size()) * 4;
    QByteArray file(offBits + stride * height, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // Standard offsets: file size at 2, pixel data offset at 10, header size at 14, width at 18,
    // height at 22, planes at 26, bit count at 28 and colours used at 46. Compression at 30 stays
    // zero, and a negative height marks top-down rows.
    Put32(file, 2, file.size());
    Put32(file, 10, offBits);
    Put32(file, 14, 40);
    Put32(file, 18, width);
    Put32(file, 22, topDown ? -height : height);
    Put16(file, 26, 1);
    Put16(file, 28, bitCount);
    Put32(file, 46, table.size());
    for (int i = 0; i < table.size(); ++i) {
      const quint32 c = table[i];
      // Table entries are stored as blue, green, red and a zero byte, so the 0x00BBGGRR value is
      // taken apart from its high byte down.
      file[tableAt + 4 * i] = char(c >> 16 & 0xFF);
      file[tableAt + 4 * i + 1] = char(c >> 8 & 0xFF);
      file[tableAt + 4 * i + 2] = char(c & 0xFF);
    }
    for (int r = 0; r < height; ++r) {
      // A bottom-up file stores the top row last: with height 2, row 0 goes to stored row 1.
      const int stored = topDown ? r : height - 1 - r;
      const QByteArray& row = rows[r];
      std::copy(row.begin(), row.end(), file.begin() + offBits + stored * stride);
    }
    return file;
  }
};

// Red, green / blue, white in 24 bits.
Bmp FourColours() {
  Bmp bmp;
  bmp.rows = {QByteArray("\x00\x00\xFF\x00\xFF\x00", 6), QByteArray("\xFF\x00\x00\xFF\xFF\xFF", 6)};
  return bmp;
}

}  // namespace

TEST(Dib, EmptyUntilLoaded) {
  CDib dib;
  EXPECT_FALSE(dib.IsValid());
  EXPECT_EQ(dib.GetWidth(), 0);
  EXPECT_EQ(dib.GetHeight(), 0);
  EXPECT_EQ(dib.GetPixel(0, 0), 0u);
  EXPECT_TRUE(dib.ToBmp().isEmpty());
}

TEST(Dib, ReadsEveryUncompressedDepth) {
  struct Case {
    const char* name;
    Bmp bmp;
    QList<quint32> topLeftToBottomRight;  // pixels (0,0), (1,0), (0,1), (1,1)
  };
  Bmp topDown = FourColours();
  topDown.topDown = true;
  const Case cases[] = {
      {"24 bits", FourColours(), {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
      {"24 bits top-down", topDown, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
      {"32 bits",
       {2,
        32,
        {QByteArray("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8),
         QByteArray("\x10\x20\x30\x00\xFF\xFF\xFF\x00", 8)},
        {}},
       {0x0000FF, 0x00FF00, 0x102030, 0xFFFFFF}},
      {"16 bits",
       {2, 16, {QByteArray("\x00\x7C\xE0\x03", 4), QByteArray("\x1F\x00\xFF\x7F", 4)}, {}},
       {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
      {"8 bits",
       {2, 8, {QByteArray("\x01\x00", 2), QByteArray("\x02\x01", 2)}, {0x111111, 0x0000FF, 0x00FF00}},
       {0x0000FF, 0x111111, 0x00FF00, 0x0000FF}},
      {"4 bits",
       {2, 4, {QByteArray("\x12", 1), QByteArray("\x20", 1)}, {0x111111, 0x0000FF, 0x00FF00}},
       {0x0000FF, 0x00FF00, 0x00FF00, 0x111111}},
      {"1 bit",
       {2, 1, {QByteArray("\x80", 1), QByteArray("\x40", 1)}, {0x000000, 0xFFFFFF}},
       {0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF}},
      // An index beyond the colour table is black.
      {"8 bits short table",
       {2, 8, {QByteArray("\x05\x00", 2), QByteArray("\x00\xFF", 2)}, {0x123456}},
       {0x000000, 0x123456, 0x123456, 0x000000}},
  };
  for (const Case& c : cases) {
    CDib dib;
    ASSERT_TRUE(dib.LoadFromBmp(c.bmp.Build())) << c.name;
    EXPECT_EQ(dib.GetWidth(), 2) << c.name;
    EXPECT_EQ(dib.GetHeight(), 2) << c.name;
    // GetPixel returns 0x00BBGGRR like the table, so 0x0000FF is red.
    const QList<quint32> pixels = {dib.GetPixel(0, 0), dib.GetPixel(1, 0), dib.GetPixel(0, 1),
                                   dib.GetPixel(1, 1)};
    EXPECT_EQ(pixels, c.topLeftToBottomRight) << c.name;
    // A palette is reported only for depths up to 8 bits; deeper pictures report an empty list.
    EXPECT_EQ(dib.GetPalette(), c.bmp.bitCount <= 8 ? c.bmp.table : QList<quint32>()) << c.name;
    // Coordinates outside the picture read as 0, just like an unloaded picture.
    EXPECT_EQ(dib.GetPixel(2, 0), 0u);
    EXPECT_EQ(dib.GetPixel(0, -1), 0u);
  }
}

TEST(Dib, MalformedFilesLeaveItEmpty) {
  const QByteArray good = FourColours().Build();
  auto changed = [&](int at, qint64 value) {
    QByteArray bytes = good;
    Put32(bytes, at, value);
    return bytes;
  };
  auto changed16 = [&](int at, int value) {
    QByteArray bytes = good;
    Put16(bytes, at, value);
    return bytes;
  };
  // Each case breaks one field of an otherwise valid file. The breaks are offsets or sizes that
  // point past the data or into the header, zero, negative or extreme dimensions, an info header
  // shorter than 40 bytes, compression, two planes, a depth of 7, or a colour table larger than
  // the file.
  const std::pair<const char*, QByteArray> cases[] = {
      {"empty", QByteArray()},
      {"no magic", QByteArray("XY") + good.mid(2)},
      {"truncated bits", good.left(good.size() - 1)},
      {"header only", good.left(30)},
      {"zero width", changed(18, 0)},
      {"negative width", changed(18, -2)},
      {"zero height", changed(22, 0)},
      {"huge width", changed(18, 0x7FFFFFFF)},
      {"lowest height", changed(22, -0x7FFFFFFF - 1)},
      {"bits beyond the end", changed(10, 0x7FFFFFF0)},
      {"bits inside the header", changed(10, 20)},
      {"header size beyond the end", changed(14, 0xFFFFFFFF)},
      {"short header", changed(14, 12)},
      {"compressed", changed(30, 1)},
      {"two planes", changed16(26, 2)},
      {"odd depth", changed16(28, 7)},
      {"huge colour table", changed(46, 0x40000000)},
  };
  for (const auto& [name, bytes] : cases) {
    CDib dib;
    // The good file is loaded first, so a failed load must also clear the earlier picture.
    ASSERT_TRUE(dib.LoadFromBmp(good));
    EXPECT_FALSE(dib.LoadFromBmp(bytes)) << name;
    EXPECT_FALSE(dib.IsValid()) << name;
    EXPECT_EQ(dib.GetWidth(), 0) << name;
  }
}

TEST(Dib, LoadsAFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("logo.bmp");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(FourColours().Build());
  file.close();
  CDib dib;
  EXPECT_TRUE(dib.LoadFile(path));
  EXPECT_EQ(dib.GetPixel(1, 1), 0xFFFFFFu);
  // A missing file fails and empties the picture, even after an earlier successful load.
  EXPECT_FALSE(dib.LoadFile(dir.filePath("missing.bmp")));
  EXPECT_FALSE(dib.IsValid());
}

TEST(Dib, DrawsOnTheCanvasAsABmpThatDecodesToTheSamePixels) {
  CDib dib;
  RecordingCanvas canvas;
  // An empty picture returns 0 and records no operation.
  EXPECT_EQ(dib.Draw(canvas, {0, 0, 100, -100}), 0);
  EXPECT_TRUE(canvas.ops.isEmpty()) << "an empty picture draws nothing";
  for (Bmp bmp : {FourColours(), [] {
                    Bmp topDown = FourColours();
                    topDown.topDown = true;
                    return topDown;
                  }()}) {
    ASSERT_TRUE(dib.LoadFromBmp(bmp.Build()));
    canvas.ops.clear();
    // A loaded picture returns 2 here and hands the canvas one image for the unchanged rectangle.
    // Whatever the row order it was loaded from, that image decodes with red at the top left.
    EXPECT_EQ(dib.Draw(canvas, {10, -20, 110, -120}), 2);
    ASSERT_EQ(canvas.ops.size(), 1);
    EXPECT_EQ(canvas.ops[0].rect, (LogicalRect{10, -20, 110, -120}));
    const QImage decoded = QImage::fromData(canvas.ops[0].image);
    ASSERT_EQ(decoded.size(), QSize(2, 2));
    EXPECT_EQ(decoded.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(decoded.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(decoded.pixel(0, 1), qRgb(0, 0, 255));
  }
}
