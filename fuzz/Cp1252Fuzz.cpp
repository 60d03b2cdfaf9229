#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"

// Every byte maps to one character and back: bytes to text to bytes is the identity.
int FuzzCp1252(const uint8_t* data, size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  const QString text = Cp1252::Decode(bytes);
  FuzzCheck(text.size() == bytes.size(), "one character per byte");
  FuzzCheck(Cp1252::Encode(text) == bytes, "bytes to text to bytes");
  FuzzCheck(Cp1252::Decode(bytes.constData(), bytes.size()) == text, "both decoders agree");
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    FuzzCheck(Cp1252::ToByte(Cp1252::ToChar(byte)) == byte, "byte to character to byte");
  }
  return 0;
}
