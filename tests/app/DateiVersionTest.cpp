#include <gtest/gtest.h>

#include "RilvanVersion.h"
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
    EXPECT_TRUE(c.version.Format(c.pattern, text)) << c.pattern;
    EXPECT_EQ(text, c.text);
  }
}

TEST(DateiVersion, NoTextWithoutVersionOrPattern) {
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

TEST(DateiVersion, RunningProgramHasTheProjectVersion) {
  const CDateiVersion running = CDateiVersion::Running();
  ASSERT_TRUE(running.IsValid());
  QString text;
  ASSERT_TRUE(running.Format("%i.%i.%i.%i", text));
  EXPECT_EQ(text, QString("%1.%2.%3.%4")
                      .arg(RilvanVersion::Major)
                      .arg(RilvanVersion::Minor)
                      .arg(RilvanVersion::Build)
                      .arg(RilvanVersion::Revision));
}
