/*
 * Converts between bytes and characters one for one. ToChar and ToByte handle a single value, and
 * Decode and Encode apply them across whole buffers, so a text keeps its length in both
 * directions.
 */
#include "platform/Cp1252.h"

#include <array>

namespace {

// Bytes 0x80 to 0x9F; all other bytes are their own Unicode code point.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

namespace Cp1252 {

QChar ToChar(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return QChar(kHighControlRange[byte - 0x80]);
  return QChar(byte);
}

unsigned char ToByte(QChar ch) {
  const char16_t code = ch.unicode();
  // Outside 0x80 to 0x9F a byte and its character share one value, so these convert directly.
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<unsigned char>(code);
  // Any other character is looked up in the table; a match at index i becomes byte 0x80 + i.
  for (size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] == code) return static_cast<unsigned char>(0x80 + i);
  }
  return '?';
}

QString Decode(const char* data, qsizetype size) {
  // Created at full size without filling, because the loop writes every slot.
  QString text(size, Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < size; ++i) out[i] = ToChar(static_cast<unsigned char>(data[i]));
  return text;
}

QString Decode(const QByteArray& bytes) {
  return Decode(bytes.constData(), bytes.size());
}

QByteArray Encode(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  char* out = bytes.data();
  const QChar* in = text.constData();
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = static_cast<char>(ToByte(in[i]));
  return bytes;
}

}  // namespace Cp1252
