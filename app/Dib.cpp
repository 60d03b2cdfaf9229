/*
 * Parses an uncompressed Windows BMP into three parts: the header with its colour table as bytes,
 * the pixel rows bottom-up, and a palette. Every size field is checked against the file before
 * anything is copied. GetPixel decodes single pixels from those rows. ToBmp rebuilds a file by
 * putting a new 14-byte file header before the kept bytes, and Draw hands that file to the canvas.
 * LoadFromBmp calls Clear first, so a failed load leaves an empty picture.
 */
#include "app/Dib.h"

#include <QFile>
#include <algorithm>
#include <cstdint>

#include "platform/RegularFile.h"

namespace {

// Sizes of the BMP file header and of the smallest information header accepted; kBiRgb marks
// uncompressed pixels.
constexpr qsizetype kFileHeaderSize = 14;
constexpr quint32 kInfoHeaderSize = 40;
constexpr quint32 kBiRgb = 0;

// Little-endian reads, as BMP stores its fields; LoadFromBmp has checked the file is long enough
// before reading.
quint32 U32(const QByteArray& bytes, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
  return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 U16(const QByteArray& bytes, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
  return quint16(p[0] | p[1] << 8);
}

qint32 I32(const QByteArray& bytes, qsizetype at) {
  return static_cast<qint32>(U32(bytes, at));
}

quint32 Colour(int red, int green, int blue) {
  return quint32(red) | quint32(green) << 8 | quint32(blue) << 16;
}

// Spreads a 5-bit channel over 0..255: 31 gives 248|7 = 255, 16 gives 128|4 = 132.
int Expand5(int value) {
  return value << 3 | value >> 2;
}

}  // namespace

void CDib::Clear() {
  *this = CDib();
}

bool CDib::LoadFile(const QString& path, SaveRefusal* refusal) {
  QByteArray bytes;
  // Allows the largest accepted pixel data plus 64 KiB for headers and colour table.
  if (ReadOwnFile(path, kMaxBits + 64 * 1024, bytes, refusal) != RegularFileResult::Opened) {
    Clear();
    return false;
  }
  return LoadFromBmp(bytes);
}

bool CDib::LoadFromBmp(const QByteArray& file) {
  Clear();
  const qsizetype size = file.size();
  if (size < kFileHeaderSize + qsizetype(kInfoHeaderSize) || !file.startsWith("BM")) return false;
  const quint32 offBits = U32(file, 10);
  const quint32 headerSize = U32(file, kFileHeaderSize);
  // The information header must fit in the file after the file header.
  if (headerSize < kInfoHeaderSize || headerSize > quint64(size - kFileHeaderSize)) return false;
  const qint64 width = I32(file, 18);
  const qint64 signedHeight = I32(file, 22);
  const int planes = U16(file, 26);
  const int bitCount = U16(file, 28);
  const quint32 compression = U32(file, 30);
  const quint32 colorsUsed = U32(file, 46);
  const bool topDown = signedHeight < 0;
  const qint64 height = topDown ? -signedHeight : signedHeight;
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide || planes != 1) return false;
  if (compression != kBiRgb) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return false;
  }

  quint32 colors = colorsUsed;
  // A paletted picture that names no colour count gets the full 2^bitCount table; 4 bits gives 16
  // entries.
  if (bitCount <= 8 && colors == 0) colors = 1u << bitCount;
  if (colors > 256 || (bitCount <= 8 && colors > (1u << bitCount))) return false;
  const qint64 tableAt = kFileHeaderSize + headerSize;
  const qint64 tableEnd = tableAt + qint64(colors) * 4;
  if (tableEnd > size) return false;

  // Rows pad to 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12 bytes.
  const qint64 stride = (width * bitCount + 31) / 32 * 4;
  const qint64 bitsSize = stride * height;
  // Pixel data must start after the colour table and end within the file.
  if (bitsSize > kMaxBits || offBits < tableEnd || qint64(offBits) + bitsSize > size) return false;

  for (qint64 at = tableAt; at < tableEnd; at += 4) {
    const auto* quad = reinterpret_cast<const unsigned char*>(file.constData()) + at;
    // Table entries are stored blue, green, red, reserved.
    m_palette.append(Colour(quad[2], quad[1], quad[0]));
  }
  m_bits = file.mid(offBits, bitsSize);
  if (topDown) {
    // Held bottom-up, as every other picture.
    QByteArray flipped(bitsSize, Qt::Uninitialized);
    for (qint64 row = 0; row < height; ++row) {
      std::copy_n(m_bits.constData() + row * stride, stride, flipped.data() + (height - 1 - row) * stride);
    }
    m_bits = flipped;
  }
  m_header = file.mid(kFileHeaderSize, tableEnd - kFileHeaderSize);
  const qint32 storedHeight = static_cast<qint32>(height);
  // The kept header's height field, 8 bytes in, is rewritten positive because the rows are now
  // bottom-up; ToBmp writes the header out this way.
  for (int i = 0; i < 4; ++i) m_header[8 + i] = char(storedHeight >> (8 * i) & 0xFF);
  m_width = static_cast<int>(width);
  m_height = static_cast<int>(height);
  m_bitCount = bitCount;
  m_stride = stride;
  return true;
}

quint32 CDib::GetPixel(int x, int y) const {
  if (!IsValid() || x < 0 || x >= m_width || y < 0 || y >= m_height) return 0;
  // Row y from the top is stored at m_height - 1 - y.
  const qsizetype rowAt = qsizetype(m_height - 1 - y) * m_stride;
  const auto* row = reinterpret_cast<const unsigned char*>(m_bits.constData()) + rowAt;
  auto fromTable = [this](int index) { return index < m_palette.size() ? m_palette[index] : 0u; };
  switch (m_bitCount) {
    case 1:
      // The leftmost pixel sits in the highest bits of a byte.
      return fromTable(row[x / 8] >> (7 - x % 8) & 0x1);
    case 4:
      return fromTable(row[x / 2] >> (x % 2 ? 0 : 4) & 0xF);
    case 8:
      return fromTable(row[x]);
    case 16: {
      const int value = row[2 * x] | row[2 * x + 1] << 8;
      return Colour(Expand5(value >> 10 & 31), Expand5(value >> 5 & 31), Expand5(value & 31));
    }
    case 24:
      return Colour(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
      // Only 32 bits reach default, since the load accepts no other depth.
      return Colour(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
}

QByteArray CDib::ToBmp() const {
  if (!IsValid()) return QByteArray();
  const quint32 offBits = static_cast<quint32>(kFileHeaderSize + m_header.size());
  const quint32 fileSize = offBits + static_cast<quint32>(m_bits.size());
  QByteArray file("BM");
  // File size, the two reserved zero words, then the offset of the pixel data follow "BM".
  for (quint32 value : {fileSize, 0u, offBits}) {
    for (int i = 0; i < 4; ++i) file.append(char(value >> (8 * i) & 0xFF));
  }
  return file + m_header + m_bits;
}

int CDib::Draw(Canvas& canvas, const LogicalRect& destination) const {
  if (!IsValid()) return 0;
  canvas.StretchImage(destination, ToBmp());
  return m_height;
}
