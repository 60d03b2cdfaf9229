/*
 * Checks the helpers that read and write a CMapString2String of settings. Lookups fall back to the
 * default only when a key is absent. Stores drop any value equal to its default and strip line
 * breaks before comparing. Each stored value is also appended as a "KEY=value\r\n" line to an
 * optional file text.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/KeyMap.h"

namespace {

// The keys cover a plain text, an empty value, a number with a leading space and trailing letters,
// a negative number, and a word with no digits.
const CMapString2String kStored = {
    {"TEXT", "x"}, {"EMPTY", ""}, {"NUMBER", " 12abc"}, {"NEGATIVE", "-7"}, {"WORD", "abc"},
};

}  // namespace

// Keys match only in their exact case, so "text" misses "TEXT". A stored empty value is returned
// as it is, not replaced by the default.
TEST(KeyMap, LookupTakesTheDefaultOnlyForMissingKeys) {
  EXPECT_EQ(LookupWithDefault(kStored, "TEXT", "d"), "x");
  EXPECT_EQ(LookupWithDefault(kStored, "EMPTY", "d"), "");
  EXPECT_EQ(LookupWithDefault(kStored, "MISSING", "d"), "d");
  EXPECT_EQ(LookupWithDefault(kStored, "text", "d"), "d");

  // " 12abc" reads as 12, skipping the space and stopping at the letters. "abc" and "" both read
  // as 0, not 99, so only an absent key yields the default.
  const std::pair<const char*, int> ints[] = {
      {"NUMBER", 12}, {"NEGATIVE", -7}, {"WORD", 0}, {"EMPTY", 0}, {"MISSING", 99},
  };
  for (const auto& [key, value] : ints) EXPECT_EQ(LookupIntWithDefault(kStored, key, 99), value) << key;
}

// "Abc" differs from "abc", so the comparison is case-sensitive. SAME and ZERO equal their
// defaults and are removed from the map although they were there before. BLANK goes into the map,
// but with a null file pointer no line is written.
TEST(KeyMap, StoreKeepsOnlyValuesThatDifferFromTheDefault) {
  CMapString2String map = {{"SAME", "old"}, {"ZERO", "5"}};
  QString file;
  StoreIfNotDefault(map, "TEXT", "Abc", "abc", &file);
  StoreIfNotDefault(map, "SAME", "1", "1", &file);
  StoreIntIfNotDefault(map, "INT", -5, 0, &file);
  StoreIntIfNotDefault(map, "ZERO", 0, 0, &file);
  StoreIfNotDefault(map, "BLANK", "", "1", nullptr);

  EXPECT_EQ(map, (CMapString2String{{"TEXT", "Abc"}, {"INT", "-5"}, {"BLANK", ""}}));
  EXPECT_EQ(file, "TEXT=Abc\r\nINT=-5\r\n");
}

// All CR and LF characters are removed, so "1\r\n2\rX=3\n" becomes "12X=3", and the text that
// follows the "=" stays part of the value.
TEST(KeyMap, StoredTextsStayOnOneLine) {
  CMapString2String map;
  QString file;
  StoreIfNotDefault(map, "A", "1\r\n2\rX=3\n", "", &file);
  EXPECT_EQ(map.value("A"), "12X=3");
  EXPECT_EQ(file, "A=12X=3\r\n");

  // Without its line break a text may equal the default and is then not stored.
  StoreIfNotDefault(map, "A", "1\r\n", "1", &file);
  EXPECT_FALSE(map.contains("A"));
  EXPECT_EQ(file, "A=12X=3\r\n");
}
