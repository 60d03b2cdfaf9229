/*
 * Checks CDateiVersion::Format, which writes the four version parts through a printf-like pattern,
 * and checks the running program's version against the one declared in the build file. Format
 * returns false and leaves the output text untouched when the version or the pattern is not
 * accepted.
 */
#include <gtest/gtest.h>

#include "DeclaredVersion.h"
#include "TestSupport.h"
#include "app/DateiVersion.h"

TEST(DateiVersion, BothFormats) {
  struct Case {
    CDateiVersion version;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {{4, 5, 49, 0}, "%i.%i.%i.%i", "4.5.49.0"},          {{4, 5, 49, 0}, "%02i%02i%02i%03i", "040549000"},
      {{10, 0, 123, 7}, "%02i%02i%02i%03i", "1000123007"}, {{65535, 1, 2, 3}, "%i.%i.%i.%i", "65535.1.2.3"},
      {{1, 2, 3, 4}, "v%d %%%3i|%i", "v1 %  2|3"},
  };
  for (const Case& c : cases) {
    QString text = "old";
    // Field widths are minimums, so 10 in "%02i" keeps both digits and gives "1000123007". A
    // pattern may use fewer than four parts, and "%%" prints a percent sign.
    EXPECT_TRUE(c.version.Format(c.pattern, text)) << c.pattern;
    EXPECT_EQ(text, c.text);
  }
}

TEST(DateiVersion, NoTextWithoutVersionOrPattern) {
  // Parts must lie in 0..65535, and a default-built version is refused. The pattern must not be
  // empty, hold more than four conversions, use "%s" or end in a lone '%'.
  const std::pair<CDateiVersion, const char*> cases[] = {
      {CDateiVersion(), "%i.%i.%i.%i"},          {CDateiVersion(1, 2, 3, 65536), "%i"},
      {CDateiVersion(-1, 2, 3, 4), "%i"},        {CDateiVersion(1, 2, 3, 4), ""},
      {CDateiVersion(1, 2, 3, 4), "%i%i%i%i%i"}, {CDateiVersion(1, 2, 3, 4), "%s"},
      {CDateiVersion(1, 2, 3, 4), "%"},
  };
  for (const auto& [version, pattern] : cases) {
    QString text = "old";
    EXPECT_FALSE(version.Format(pattern, text)) << pattern;
    EXPECT_EQ(text, "old");
  }
}

// Both formats of the running program's version, built from the declared version by hand.
TEST(DateiVersion, RunningProgramHasTheDeclaredVersion) {
  const QStringList parts = DeclaredVersion().split('.');
  ASSERT_EQ(parts.size(), 4);
  const CDateiVersion running = CDateiVersion::Running();
  ASSERT_TRUE(running.IsValid());
  QString dotted;
  ASSERT_TRUE(running.Format("%i.%i.%i.%i", dotted));
  EXPECT_EQ(dotted, parts.join('.'));
  QString packed;
  ASSERT_TRUE(running.Format("%02i%02i%02i%03i", packed));
  EXPECT_EQ(packed, parts[0].rightJustified(2, '0') + parts[1].rightJustified(2, '0') +
                        parts[2].rightJustified(2, '0') + parts[3].rightJustified(3, '0'));
}
