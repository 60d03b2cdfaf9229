/*
 * Tests the text helpers: fields between separators, the n-th enclosed group, forward and reverse
 * searches, replacement, range edits, number reading and the white-space rule. Indexes out of
 * range give empty results or leave the text unchanged. The field tables run against both the
 * string-separator and the single-char forms.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/TextHelpers.h"

TEST(TextHelpers, FieldsBySeparator) {
  struct Case {
    const char* text;
    int n;
    const char* field;
  };
  // Fields are counted from 0. An index past the last field, or a negative one, gives "", as does
  // an empty field; "a;b;" has an empty field at index 2.
  const Case cases[] = {
      {"a;b", 2, ""},   {"a;b", 1, "b"}, {"", 0, ""},       {"a;b;", 2, ""}, {"a;;c", 1, ""},
      {"a;;c", 2, "c"}, {"a;b", -1, ""}, {"abc", 0, "abc"}, {"a;b", 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFieldBySeparator(c.text, ";", c.n), c.field) << c.text << " #" << c.n;
    EXPECT_EQ(GetFieldByChar(c.text, ';', c.n), c.field) << c.text << " #" << c.n;
  }
  EXPECT_EQ(GetFieldBySeparator("a<>b<>c", "<>", 1), "b");
  EXPECT_EQ(GetFieldBySeparator("a<>b<>c", "<>", 2), "c");
}

TEST(TextHelpers, CountFields) {
  // There is always one more field than there are separators: an empty text is one field, ";;" is
  // three.
  const std::pair<const char*, int> cases[] = {{"a;b;", 3}, {"", 1}, {"a", 1}, {";;", 3}};
  for (const auto& [text, count] : cases) {
    EXPECT_EQ(CountFieldsBySeparator(text, ";"), count) << text;
    EXPECT_EQ(CountFieldsByChar(text, ';'), count) << text;
  }
  EXPECT_EQ(CountFieldsBySeparator("a<<<b<<<", "<<<"), 3);
}

TEST(TextHelpers, EnclosedGroups) {
  struct Case {
    const char* text;
    int n;
    const char* group;
  };
  // Groups are counted by their opening marks, and each ends at the next closing mark. In
  // "[a[b]c][d]", group 0 is "a[b", group 1 is "b" and group 2 is "d".
  const Case cases[] = {
      {"[a][b]", 1, "b"},     {"[a][b]", 2, ""},      {"x[a", 0, ""},     {"[a[b]c][d]", 0, "a[b"},
      {"[a[b]c][d]", 1, "b"}, {"[a[b]c][d]", 2, "d"}, {"[a][b]", -1, ""}, {"x[a]y", 0, "a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetEnclosedText(c.text, "[", "]", c.n), c.group) << c.text << " #" << c.n;
  EXPECT_EQ(GetEnclosedText("<<<one>>> <<<two>>>", "<<<", ">>>", 1), "two");
}

TEST(TextHelpers, Searches) {
  EXPECT_EQ(FindTextFrom("abcabc", "bc", 0), 1);
  EXPECT_EQ(FindTextFrom("abcabc", "bc", 2), 4);
  EXPECT_EQ(FindTextFrom("abcabc", "bc", 6), -1);
  EXPECT_EQ(FindTextFrom("abc", "x", 0), -1);
  // A start of -1 searches back from the end; a start of 2 finds the X at 1, ignoring case.
  EXPECT_EQ(ReverseFindTextNoCaseFrom("axbx", "X", -1), 3);
  EXPECT_EQ(ReverseFindTextNoCaseFrom("axbx", "X", 2), 1);
  EXPECT_EQ(ReverseFindTextNoCaseFrom("", "X", -1), -1);
}

TEST(TextHelpers, ReplaceNeverSearchesItsOwnReplacement) {
  QString all = "aaa";
  // The search resumes after each inserted "aa", so "aaa" gets exactly three replacements.
  EXPECT_EQ(ReplaceOccurrences(all, "a", "aa", true), 3);
  EXPECT_EQ(all, "aaaaaa");
  QString first = "aaa";
  EXPECT_EQ(ReplaceOccurrences(first, "a", "aa", false), 1);
  EXPECT_EQ(first, "aaaa");
  QString none = "bcd";
  EXPECT_EQ(ReplaceOccurrences(none, "a", "x", true), 0);
  EXPECT_EQ(none, "bcd");
}

TEST(TextHelpers, RangeEdits) {
  QString t = "abcdef";
  EXPECT_EQ(RemoveRange(t, 2, 2), "abef");
  t = "abcdef";
  // A negative count removes everything to the end, as does a count past the end; a start at the
  // end of the text removes nothing.
  EXPECT_EQ(RemoveRange(t, 4, -1), "abcd");
  t = "abcdef";
  EXPECT_EQ(RemoveRange(t, 4, 10), "abcd");
  t = "abc";
  EXPECT_EQ(RemoveRange(t, 3, 1), "abc");
  t = "ab";
  // Inserting past the end pads with spaces: inserting X at position 4 of "ab" gives "ab  X".
  EXPECT_EQ(InsertTextAt(t, 4, "X"), "ab  X");
  t = "ab";
  EXPECT_EQ(InsertTextAt(t, 1, ""), "ab");
  t = "abcdef";
  EXPECT_EQ(ReplaceRange(t, 1, 3, "XY"), "aXYef");
}

TEST(TextHelpers, StrToDouble) {
  // A comma or a point serves as the decimal separator, and the number ends at a second separator
  // or any other character that does not fit. Leading white space is skipped, and a text not
  // starting with a number gives 0.
  const std::pair<const char*, double> cases[] = {
      {"1,5", 1.5},
      {"12.345,6", 12.345},
      {"  -0,25 mm", -0.25},
      {"1,5\t2,5", 1.5},
      {"A1,5", 0.0},
      {"1e3", 1000.0},
      {"", 0.0},
      {"\xE4"
       "1",
       0.0},
      {"3.5m", 3.5},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(StrToDouble(W(text)), value) << text;
}

TEST(TextHelpers, ScaleNumberText) {
  QString t = " 2500 ";
  // " 2500 " times 0.001 is 2.5, and the text is rewritten with 4 decimals and a comma as
  // "2,5000"; a blank text gives 0 and becomes empty.
  EXPECT_DOUBLE_EQ(ScaleNumberText(t, 4, 0.001), 2.5);
  EXPECT_EQ(t, "2,5000");
  QString blanks = "   ";
  EXPECT_DOUBLE_EQ(ScaleNumberText(blanks, 4, 0.001), 0.0);
  EXPECT_EQ(blanks, "");
}

TEST(TextHelpers, TrimOnlyTouchesAsciiWhiteSpace) {
  // Only ASCII white space is trimmed, so the upper-half bytes on either side of x stay.
  EXPECT_EQ(TrimWhite(W(" \t\xA0x\xA0\r\n")), W("\xA0x\xA0"));
  EXPECT_EQ(TrimRightWhite(" x "), " x");
}

// Undecoded bytes and characters are told apart by the same rule: a byte of the upper half,
// negative as a char, is no white space, nor is its character.
TEST(TextHelpers, WhiteSpaceIsTheSameForBytesAndCharacters) {
  struct Case {
    unsigned char byte;
    bool white;
  };
  // The six C white-space characters count as white; other control bytes and every byte from 0x80
  // up do not.
  const Case cases[] = {{' ', true},   {'\t', true},  {'\n', true},  {'\v', true},  {'\f', true},
                        {'\r', true},  {0x08, false}, {0x0E, false}, {0x1C, false}, {'x', false},
                        {0x85, false}, {0xA0, false}, {0x89, false}, {0x8D, false}, {0xFF, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsWhite(static_cast<char>(c.byte)), c.white) << int(c.byte);
    EXPECT_EQ(IsWhite(QChar(c.byte)), c.white) << int(c.byte);
  }
  // An em space is not white either, so the rule is not Unicode white space.
  EXPECT_FALSE(IsWhite(QChar(u'\u2003')));
}
