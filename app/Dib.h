#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/Canvas.h"
#include "platform/PathWalk.h"

// One device-independent bitmap, the logo of the printed pages: the information header
// with its colour table, the pixel rows bottom-up (each padded to 4 bytes) and the
// palette made from the colour table. Empty until a Windows BMP is loaded into it.
class CDib {
 public:
  // Larger pictures are refused rather than held.
  static constexpr int kMaxSide = 16384;
  static constexpr qsizetype kMaxBits = 256 * 1024 * 1024;

  bool IsValid() const { return !m_header.isEmpty(); }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetBitCount() const { return m_bitCount; }
  const QByteArray& GetBits() const { return m_bits; }
  // The colour table as colour values 0x00BBGGRR; empty when the picture has none.
  const QList<quint32>& GetPalette() const { return m_palette; }

  // An uncompressed BMP of 1, 4, 8, 16 (5-5-5), 24 or 32 bits per pixel, rows stored
  // either way up. Anything malformed, truncated or too large leaves the picture empty
  // and gives false.
  bool LoadFromBmp(const QByteArray& file);
  // The file is the user's own, read as the value history is: in a shared folder, another user's
  // file or link is refused, and why goes to refusal.
  bool LoadFile(const QString& path, SaveRefusal* refusal = nullptr);
  void Clear();

  // The picture as a Windows BMP file; empty when there is none.
  QByteArray ToBmp() const;
  // The whole picture stretched into the destination on the canvas; the number of rows
  // drawn, 0 when empty.
  int Draw(Canvas& canvas, const LogicalRect& destination) const;

  // The colour 0x00BBGGRR at (x, y), y counted from the top; 0 outside the picture or
  // for an index beyond the colour table.
  quint32 GetPixel(int x, int y) const;

 private:
  QByteArray m_header;
  QByteArray m_bits;
  QList<quint32> m_palette;
  int m_width = 0;
  int m_height = 0;
  int m_bitCount = 0;
  qsizetype m_stride = 0;
};
