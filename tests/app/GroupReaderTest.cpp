#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/GroupReader.h"
#include "app/TextHelpers.h"

// The reader must give exactly the groups that GetEnclosedText gives for n = 0, 1, 2, ...
TEST(GroupReader, GivesTheGroupsOfGetEnclosedTextInOrder) {
  struct Case {
    const char* text;
    const char* open;
    const char* close;
  };
  const Case cases[] = {
      {"[a][b][c]", "[", "]"},
      {"x[a]y[b]z", "[", "]"},
      {"[a[b]c]", "[", "]"},
      {"[a][][c]", "[", "]"},
      {"[a][b", "[", "]"},
      {"]a[b]", "[", "]"},
      {"[[[[x]", "[", "]"},
      {"", "[", "]"},
      {"[ab]]][cd]", "[", "]"},
      {"<<<1|2>>><<<3>>>", "<<<", ">>>"},
      {"<<<a<<<b>>>>>>", "<<<", ">>>"},
      {"{x}{y}", "{", "}"},
  };
  for (const Case& c : cases) {
    GroupReader reader(c.text, c.open, c.close);
    for (int n = 0; n < 8; ++n) {
      EXPECT_EQ(reader.Next(), GetEnclosedText(c.text, c.open, c.close, n)) << c.text << " #" << n;
    }
  }
}

TEST(GroupReader, EndsAfterTheLastGroup) {
  GroupReader reader("[a]", "[", "]");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.Next(), "a");
  EXPECT_EQ(reader.Next(), "");
  EXPECT_TRUE(reader.AtEnd());
}

// A text of many groups is read in one pass; searching from the start for every group
// would take minutes here.
TEST(GroupReader, ReadsManyGroupsInOnePass) {
  constexpr int kGroups = 200000;
  QString text;
  for (int i = 0; i < kGroups; ++i) text += QStringLiteral("[") + QString::number(i) + QStringLiteral("]");
  GroupReader reader(text, "[", "]");
  int count = 0;
  QString last;
  for (QString group = reader.Next(); !reader.AtEnd(); group = reader.Next()) {
    ++count;
    last = group;
  }
  EXPECT_EQ(count, kGroups);
  EXPECT_EQ(last, QString::number(kGroups - 1));
}
