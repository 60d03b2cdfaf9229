/*
 * Checks the platform text helpers. SplitTextLines counts \r\n, lone \n and lone \r each as one
 * line end, with no empty line after a final end. WriteTextFile stores the W(...) text as these
 * exact bytes, which ReadTextFileLines turns back into lines. Failed writes report an errno value
 * and leave no file behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "TestSupport.h"
#include "platform/TextFile.h"

TEST(TextFile, EveryLineEndEndsALine) {
  // Order matters: \n followed by \r is two line ends, so "a\n\rb" has an empty middle line, while
  // \r\n is one end.
  const std::pair<QString, QStringList> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n", {"a"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(SplitTextLines(text), lines) << text.toStdString();
}

TEST(TextFile, WritesAndReadsWindows1252) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.txt");
  long error = -1;
  ASSERT_TRUE(WriteTextFile(path, W("K\xF6ln\xBF\r\nzwei"), error));
  EXPECT_EQ(error, 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("K\xF6ln\xBF\r\nzwei"));

  QStringList lines;
  ASSERT_TRUE(ReadTextFileLines(path, 1024, lines));
  EXPECT_EQ(lines, (QStringList{W("K\xF6ln\xBF"), "zwei"}));
  EXPECT_FALSE(ReadTextFileLines(dir.filePath("missing.txt"), 1024, lines));
}

TEST(TextFile, AFailedWriteLeavesNothingBehind) {
  QTemporaryDir dir;
  long error = 0;
  EXPECT_FALSE(WriteTextFile(dir.filePath("missing/t.txt"), "x", error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(WriteTextFile(dir.path(), "x", error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
