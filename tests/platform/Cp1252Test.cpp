/*
 * Checks the conversion between single bytes and characters of code page 1252 in both directions:
 * the whole byte range round trip, single known pairs, and what Encode does with characters it
 * cannot map.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "platform/Cp1252.h"

TEST(Cp1252, EveryByteRoundTripsThroughOneCharacter) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = Cp1252::Decode(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(Cp1252::Encode(text), all);
  QSet<char16_t> seen;
  for (QChar ch : text) seen.insert(ch.unicode());
  EXPECT_EQ(seen.size(), 256) << "two bytes share a character";
}

TEST(Cp1252, KnownCharacters) {
  struct Case {
    unsigned char byte;
    char16_t code;
  };
  const Case cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
                        {0x90, 0x0090}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xBF, 0x00BF},
                        {0xE4, 0x00E4}, {0x00, 0x0000}, {0x96, 0x2013}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252::ToChar(c.byte).unicode(), c.code) << int(c.byte);
    EXPECT_EQ(Cp1252::ToByte(QChar(c.code)), c.byte) << int(c.byte);
  }
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // U+0085 becomes '?' though its value is below 0x100, so Encode does not just keep a character's
  // low byte.
  EXPECT_EQ(Cp1252::Encode(QString::fromUtf8("aΩb\u0085")), QByteArray("a?b?"));
}
