/*
 * Tests Scan, a scanf-like reader that takes a text, a format and typed target pointers, using
 * tables of format, input, expected return value and expected assigned values. The return value is
 * the number of conversions assigned, or -1 when the input ends before the first conversion;
 * targets that were not reached keep their starting values. The cases also show that decimals are
 * read with a point even under a German locale, that a wrong or missing target stops the scan, and
 * how %n, %*, %c, %% and field widths behave.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "app/Scan.h"

namespace {

// Scans two numbers and reports the count and what was assigned, for table cases.
struct TwoNumbers {
  int count;
  double first;
  double second;
};

// Both targets start at -1.0, so a row expecting -1.0 means that target was never written.
TwoNumbers ScanTwoDoubles(const char* format, const char* text) {
  TwoNumbers result{0, -1.0, -1.0};
  result.count = Scan(W(text), format, &result.first, &result.second);
  return result;
}

// Kept as a function so the same table runs once under the C locale and once under the German one.
void ExpectDecimalCases() {
  struct Case {
    const char* format;
    const char* text;
    int count;
    double first;
    double second;
  };
  // Each row holds the format, the text, the expected count and both expected values. With
  // "%3lf%lf" on "12345", the width of 3 takes "123" and the second conversion reads "45". "1e999"
  // overflows to HUGE_VAL but still counts as assigned. "nan" and "inf" are not read as numbers,
  // so the count is 0.
  const Case cases[] = {
      {"%lf%lf", "0.125 -2.5", 2, 0.125, -2.5},
      {"%lf%lf", "  \t1e3\t+.5x", 2, 1000.0, 0.5},
      {"%lf%lf", "0,1234 2,5", 1, 0.0, -1.0},  // a comma ends a number
      {"%lf%lf", "1. 2", 2, 1.0, 2.0},
      {"%lf%lf", "1e 2", 1, 1.0, -1.0},  // "e" without digits is no exponent
      {"%lf%lf", "1e+x", 1, 1.0, -1.0},
      {"%lf%lf", ". 2", 0, -1.0, -1.0},
      {"%lf%lf", "nan 1", 0, -1.0, -1.0},
      {"%lf%lf", "inf 1", 0, -1.0, -1.0},
      {"%lf%lf", "0x10 1", 1, 0.0, -1.0},
      {"%lf%lf", "1e999 1", 2, HUGE_VAL, 1.0},
      {"%lf%lf", "", -1, -1.0, -1.0},
      {"%lf%lf", "   ", -1, -1.0, -1.0},
      {"%lf%lf", "7", 1, 7.0, -1.0},
      {"%lf%lf", "-", 0, -1.0, -1.0},
      {"%lf;%lf;", "0.1234;2.5;", 2, 0.1234, 2.5},
      {"%lf;%lf;", "0.1234;2.5", 2, 0.1234, 2.5},  // the last literal is not needed for the count
      {"%lf;%lf;", "0.1234 ;2.5", 1, 0.1234, -1.0},
      {"%3lf%lf", "12345", 2, 123.0, 45.0},
      {"Grenzwert %lf", "Grenzwert 4.3 mm", 1, 4.3, -1.0},
      {"Grenzwert %lf", "Grenzwert", -1, -1.0, -1.0},
      {"Grenzwert %lf", "Grenzwert:4.3", 0, -1.0, -1.0},
      {"Grenzwert %lf", "Grenzwert4.3", 1, 4.3, -1.0},  // white space in the format matches none too
      {"Grenzwert %lf", "Grenze 4.3", 0, -1.0, -1.0},
      {"Grenzwert [mm]:;%lf;", "Grenzwert [mm]:;4.0;", 1, 4.0, -1.0},
  };
  // The failure message carries the format and the text, which identifies the failing row.
  for (const Case& c : cases) {
    const TwoNumbers result = ScanTwoDoubles(c.format, c.text);
    EXPECT_EQ(result.count, c.count) << c.format << " on " << c.text;
    EXPECT_DOUBLE_EQ(result.first, c.first) << c.format << " on " << c.text;
    EXPECT_DOUBLE_EQ(result.second, c.second) << c.format << " on " << c.text;
  }
}

}  // namespace

TEST(Scan, DecimalNumbers) {
  ExpectDecimalCases();
}

// If Scan followed the locale, de_DE would turn the comma into the decimal point; passing the same
// table shows the point is kept. The locale is set back to "C" so later tests do not run under
// German rules.
TEST(Scan, DecimalNumbersDoNotFollowAGermanLocale) {
  ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the German locale is not installed";
  ExpectDecimalCases();
  setlocale(LC_ALL, "C");
}

TEST(Scan, DatesAndWholeNumbers) {
  struct Case {
    const char* format;
    const char* text;
    int count;
    std::array<int, 6> values;
  };
  // "123.02.2020" fails after one conversion: %2d takes "12", then the literal "." meets "3". "1
  // 2147483648" exceeds the int range, so no second value is assigned, and "99999999999999999999"
  // fails on the first number.
  const Case cases[] = {
      {"%2d.%2d.%4d %2d:%2d:%2d", "01.02.2020 08:05:30", 6, {1, 2, 2020, 8, 5, 30}},
      {"%2d.%2d.%4d %2d:%2d:%2d", " 1.2.2020  8:05:30 extra", 6, {1, 2, 2020, 8, 5, 30}},
      {"%2d.%2d.%4d %2d:%2d:%2d", "01.02.2020 08:05", 5, {1, 2, 2020, 8, 5, 0}},
      {"%2d.%2d.%4d %2d:%2d:%2d", "123.02.2020 08:05:30", 1, {12, 0, 0, 0, 0, 0}},
      {"%2d.%2d.%4d %2d:%2d:%2d", "12.03.24 09:41:07", 6, {12, 3, 24, 9, 41, 7}},  // a short year is read too
      {"%2d.%2d.%4d %2d:%2d:%2d", "-1.-2.-202 08:05:30", 6, {-1, -2, -202, 8, 5, 30}},
      {"%2d.%2d.%4d %2d:%2d", "Datum", 0, {0, 0, 0, 0, 0, 0}},
      {"%d%d", "4 5", 2, {4, 5, 0, 0, 0, 0}},
      {"%d%d", "2147483647 -2147483648", 2, {2147483647, std::numeric_limits<int>::min(), 0, 0, 0, 0}},
      {"%d%d", "1 2147483648", 1, {1, 0, 0, 0, 0, 0}},  // beyond the int range: no value
      {"%d%d", "99999999999999999999 1", 0, {0, 0, 0, 0, 0, 0}},
      {"%d%d", "+7-3", 2, {7, -3, 0, 0, 0, 0}},
      {"%d%d", "- 5 1", 0, {0, 0, 0, 0, 0, 0}},
      {"%d%d", "1.5 2", 1, {1, 0, 0, 0, 0, 0}},
      {"Datum: %2d.%2d.%4d Zeit: %2d:%2d:%2d", "Datum: 1.2.2020 Zeit: 8:05:00", 6, {1, 2, 2020, 8, 5, 0}},
      {"Datum:;%2d.%2d.%4d, %2d:%2d:%2d", "Datum:;01.02.2020, 08:05:00", 6, {1, 2, 2020, 8, 5, 0}},
      {"Datum:;%2d.%2d.%4d, %2d:%2d:%2d", "Datum: 01.02.2020, 08:05:00", 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Zeroed so that slots Scan never writes compare equal to the 0 in the expected arrays.
    std::array<int, 6> values{};
    const int count =
        Scan(W(c.text), c.format, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5]);
    EXPECT_EQ(count, c.count) << c.format << " on " << c.text;
    EXPECT_EQ(values, c.values) << c.format << " on " << c.text;
  }
}

TEST(Scan, WordsCharactersPositionsAndSuppression) {
  QString word;
  QChar ch;
  int used = -1;
  // %s skips the leading blanks and stops at the tab; %n stores the characters consumed so far,
  // two spaces plus "Riss", which is 6.
  EXPECT_EQ(Scan(W("  Riss\tquer"), "%s%n", &word, &used), 1);
  EXPECT_EQ(word, "Riss");
  EXPECT_EQ(used, 6);

  EXPECT_EQ(Scan(W(" x"), "%c", &ch), 1);  // %c takes white space too
  EXPECT_EQ(ch, QChar(u' '));
  QString three;
  // "ab" ends before three characters are read, which gives -1 with nothing assigned; "abcd"
  // yields its first three characters.
  EXPECT_EQ(Scan(W("ab"), "%3c", &three), -1);
  EXPECT_EQ(Scan(W("abcd"), "%3c", &three), 1);
  EXPECT_EQ(three, "abc");

  int value = 0;
  // %*d reads 12 without assigning it, so only value counts toward the result; after "34" the
  // position is 5.
  EXPECT_EQ(Scan(W("12 34"), "%*d%d%n", &value, &used), 1);
  EXPECT_EQ(value, 34);
  EXPECT_EQ(used, 5);
  // The space before %n skips the blanks after 1000, so %n lands on the '|' at position 13.
  EXPECT_EQ(Scan(W(" 120  1000   |  *  |"), "%d%d %n", &value, &value, &used), 2);
  EXPECT_EQ(used, 13);

  // %% matches a literal percent sign; when the text ends before it, the count is still 1.
  EXPECT_EQ(Scan(W("100%"), "%d%%", &value), 1);
  EXPECT_EQ(Scan(W("100"), "%d%%", &value), 1);
  EXPECT_EQ(Scan(W("Me\xDF"
                   "daten 5"),
                 "Me\xDF"
                 "daten %d",
                 &value),
            1);  // literal bytes of the code page
  EXPECT_EQ(value, 5);

  float single = 0.0F;
  // 1e300 overflows a float to infinity and is still counted as assigned.
  EXPECT_EQ(Scan(W("2.5 1e300"), "%f%f", &single, &single), 2);
  EXPECT_TRUE(std::isinf(single));
}

TEST(Scan, TargetsOfTheWrongTypeOrMissingStopTheScan) {
  int whole = 0;
  double decimal = 0.0;
  QString word;
  // A double* given to %d stops the scan at that conversion, and so does a missing target; %ld, an
  // unknown %q and a lone % stop the scan before anything is assigned.
  EXPECT_EQ(Scan(W("1 2"), "%d%d", &whole, &decimal), 1);
  EXPECT_EQ(Scan(W("1 2"), "%d%d", &whole), 1);
  EXPECT_EQ(Scan(W("1.5"), "%lf", &word), 0);
  EXPECT_EQ(Scan(W("1"), "%ld", &whole), 0);
  EXPECT_EQ(Scan(W("1"), "%q", &whole), 0);
  EXPECT_EQ(Scan(W("1"), "%", &whole), 0);
}
