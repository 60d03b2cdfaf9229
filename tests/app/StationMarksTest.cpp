/*
 * Tests the text built from the two newest station clicks. Each station text is read as tenths and
 * shown with one decimal, and when both texts are non-empty the absolute distance in metres
 * follows. For example, 1234 and 1200 give 123.4 and 120.0, a distance of 3.4m.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/StationMarks.h"

TEST(StationMarks, TextOfTheTwoNewestClicks) {
  struct Case {
    const char* newest;
    const char* previous;
    const char* text;
  };
  const Case cases[] = {
      {"", "", "[ ] [ ]"},
      {"5", "", "[ 0.5 ] [ ]"},
      {"1234", "1200", "[ 123.4 ] [ 120.0 ]  Distanz 3.4m"},
      {"1200", "1234", "[ 120.0 ] [ 123.4 ]  Distanz 3.4m"},
      {"-15", "20", "[ -1.5 ] [ 2.0 ]  Distanz 3.5m"},
      {"0", "", "[ 0.0 ] [ ]"},
      // Only the leading integer of a text counts, as with every station text.
      {"12x", "abc", "[ 1.2 ] [ 0.0 ]  Distanz 1.2m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StationMarksText(c.newest, c.previous), c.text) << c.newest << " / " << c.previous;
}
