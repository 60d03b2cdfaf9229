/*
 * Checks the number and text helpers of the conversions module against fixed tables. The helpers
 * covered read a leading number from text, convert doubles to int with saturation, format
 * fixed-point numbers, convert decimetre and metre text, escape markup characters and repair
 * umlaut bytes. ExpectNumberHelpers holds the number cases once, so they run both in the C locale
 * and under a German locale, whose decimal separator is a comma, and the results must be the same.
 * Other tests pin down that no shown or stored text holds inf or nan, and that the byte reader
 * matches the text reader bit for bit.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "app/Conversions.h"

namespace {

void ExpectNumberHelpers() {
  // numval reads the longest leading number and ignores the rest. "1,5" stops at the comma and
  // gives 1, and "1.2.3" stops at the second point. "inf", "nan", "0x10" and "- 1" hold no number
  // it accepts, so each gives 0.
  const std::pair<const char*, double> numvals[] = {
      {"  12.5abc", 12.5}, {"-3", -3.0},  {"+.5", 0.5},        {"1,5", 1.0},    {"x1", 0.0},  {"", 0.0},
      {"1e", 1.0},         {"2E-1", 0.2}, {".", 0.0},          {"inf", 0.0},    {"nan", 0.0}, {"0x10", 0.0},
      {"1.2.3", 1.2},      {"- 1", 0.0},  {"1e999", HUGE_VAL}, {"1e-999", 0.0},
  };
  for (const auto& [text, value] : numvals) EXPECT_DOUBLE_EQ(numval(text), value) << text;

  // Beyond the double range the value decides between overflow and underflow, not the
  // exponent's sign alone.
  const std::string zeros310(310, '0');
  // Worked case: "1" with 310 zeros and "e-1" is 10^309, above the largest double, so it
  // overflows. "0." with 324 zeros and "1e+1" is 10^-324, below the smallest double, so it gives
  // 0.
  const std::string zeros324(324, '0');
  const std::pair<std::string, double> outOfRange[] = {
      {"1" + zeros310 + "e-1", HUGE_VAL},
      {"-1" + zeros310 + "e-1", -HUGE_VAL},
      {"1" + zeros310, HUGE_VAL},
      {"0." + zeros324 + "1", 0.0},
      {"-0." + zeros324 + "1", -0.0},
      {"0." + zeros324 + "1e+1", 0.0},
      {"0.0001e-999", 0.0},
      {"1000e-1000000000000000000000", 0.0},
      {"0.00001e99999999999999999999", HUGE_VAL},
      {"12e308", HUGE_VAL},
      {"0.1e-323x", 0.0},
  };
  // The failure message prints only the first 20 characters and the length, since these texts run
  // past 300 characters.
  for (const auto& [text, value] : outOfRange)
    EXPECT_EQ(numval(QString::fromStdString(text)), value) << text.substr(0, 20) << "... of " << text.size();

  // intval clamps to the int range instead of wrapping. It stops at the point, so "3.9" gives 3,
  // not 4.
  const std::pair<const char*, int> intvals[] = {
      {" 42x", 42},
      {"-17", -17},
      {"+8", 8},
      {"x", 0},
      {"", 0},
      {"3.9", 3},
      {"99999999999", std::numeric_limits<int>::max()},
      {"-99999999999", std::numeric_limits<int>::min()},
      {"-2147483648", std::numeric_limits<int>::min()},
  };
  for (const auto& [text, value] : intvals) EXPECT_EQ(intval(text), value) << text;

  EXPECT_EQ(FormatFixed(1.25, 1), "1.2");  // an exact binary tie goes to even, as printf does
  EXPECT_EQ(FormatFixed(2.5, 0), "2");
  EXPECT_EQ(FormatFixed(0.1234, 6), "0.123400");
  EXPECT_EQ(FormatFixed(-1234.5, 2), "-1234.50");
  // DmToMeterText always shows one decimal: -5 dm is "-0.5" and 12345 dm is "1234.5".
  EXPECT_EQ(DmToMeterText(-5), "-0.5");
  EXPECT_EQ(DmToMeterText(0), "0.0");
  EXPECT_EQ(DmToMeterText(12345), "1234.5");
  EXPECT_EQ(DmTextToMeterText("125"), "12.5");
  EXPECT_EQ(MeterTextToDmText("12.5"), "125");
  // The comma ends the number here, as in numval: "12,5" reads as 12 m and gives 120 dm.
  EXPECT_EQ(MeterTextToDmText("12,5"), "120");
  EXPECT_EQ(MeterTextToDmText(""), "0");
  // Unlike numval, NormalizeNumberText takes the comma as decimal separator, trims spaces and
  // rounds to the given decimals. "1,26" with one decimal is "1.3", and blank text stays empty.
  EXPECT_EQ(NormalizeNumberText(" 1,25 ", 2), "1.25");
  EXPECT_EQ(NormalizeNumberText("1,26", 1), "1.3");
  EXPECT_EQ(NormalizeNumberText("   ", 1), "");
}

}  // namespace

TEST(Conversions, NumbersInTheCLocale) {
  ExpectNumberHelpers();
}

TEST(Conversions, NumbersDoNotFollowAGermanLocale) {
  // If the locale is missing, the ASSERT ends the test before anything runs under a changed
  // locale.
  ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the German locale is not installed";
  ExpectNumberHelpers();
  // Restores the C locale so tests that run after this one see it.
  setlocale(LC_ALL, "C");
}

// What is typed, stored or computed beyond the range of doubles shows and stores as 0, so
// it reads back as what it showed and stays the same when it is normalised again.
TEST(Conversions, NoTextHoldsInfOrNan) {
  const std::tuple<const char*, int, const char*> typed[] = {
      // text, decimals, normalised
      {"1e309", 1, "0.0"}, {"-1e309", 1, "0.0"}, {"1E1111", 2, "0.00"},
      {"12e308", 0, "0"},  {"inf", 1, "0.0"},    {"nan", 1, "0.0"},
  };
  for (const auto& [text, decimals, normalised] : typed) {
    const QString once = NormalizeNumberText(text, decimals);
    EXPECT_EQ(once, normalised) << text;
    // Normalising the result again must change nothing, so a stored text reads back as it was
    // shown.
    EXPECT_EQ(NormalizeNumberText(once, decimals), once) << text;
  }
  const std::pair<double, const char*> computed[] = {
      {HUGE_VAL, "0.0"}, {-HUGE_VAL, "0.0"}, {NAN, "0.0"}, {1e308 * 10.0, "0.0"}};
  // FormatFixed prints 0 with the given decimals for any non-finite value, including 1e308 * 10,
  // which overflows to infinity.
  for (const auto& [value, text] : computed) EXPECT_EQ(FormatFixed(value, 1), text) << value;
  EXPECT_EQ(MeterTextToDmText("1e308"), "0");  // ten times the largest double
  EXPECT_EQ(DmTextToMeterText("1e999"), "0.0");
  EXPECT_EQ(MeterTextToDmText("1e999"), "0");
}

TEST(Conversions, DoubleToIntIsDefinedEverywhere) {
  const int max = std::numeric_limits<int>::max();
  const int min = std::numeric_limits<int>::min();
  const std::tuple<double, int, int> cases[] = {
      // value, RoundToInt, TruncToInt
      {1234.5, 1235, 1234}, {-1234.5, -1235, -1234}, {0.49, 0, 0},     {-0.5, -1, 0},     {NAN, 0, 0},
      {INFINITY, max, max}, {-INFINITY, min, min},   {1e12, max, max}, {-1e12, min, min},
  };
  // RoundToInt rounds halves away from zero (-0.5 gives -1), while TruncToInt drops the fraction
  // toward zero (-0.5 gives 0). Both give 0 for NaN and clamp infinities and 1e12 to the int
  // limits.
  for (const auto& [value, rounded, truncated] : cases) {
    EXPECT_EQ(RoundToInt(value), rounded) << value;
    EXPECT_EQ(TruncToInt(value), truncated) << value;
  }
  EXPECT_EQ(MmToZehntel(0.57), 5);
  // 2147483647 is the largest int and fits; one more does not, and neither does NaN.
  EXPECT_TRUE(FitsInt(2147483647.0));
  EXPECT_FALSE(FitsInt(2147483648.0));
  EXPECT_FALSE(FitsInt(NAN));
}

TEST(Conversions, EscapeAndUnescape) {
  // EscapeText replaces '_', '<' and '>' with markers framed in '#'. It drops a '#' of the text
  // itself, as "#d" becomes "d".
  EXPECT_EQ(EscapeText("a_b<c>#d"), "a#underscore#b#lo#c#gt#d");
  EXPECT_EQ(UnescapeText("a#underscore#b#lo#c#gt#d"), "a_b<c>d");
  EXPECT_EQ(EscapeText(">lo<"), "#gt#lo#lo#");
  // UnescapeText replaces one marker kind at a time over the whole text: underscore, then "lo",
  // then "gt". In "#gt#lo#lo#" the first "#lo#" takes the '#' that closes "gt", which leaves
  // "#gt<lo#". So text holding these words does not come back unchanged.
  EXPECT_EQ(UnescapeText("#gt#lo#lo#"), "#gt<lo#");
  EXPECT_EQ(UnescapeText("#lo#gt#gt#"), "<gt>");
  // The escaped form is "#lo#underscore#gt#". Its underscore marker is replaced first, using the
  // '#' of both neighbours, which leaves "#lo_gt#".
  EXPECT_EQ(UnescapeText(EscapeText("<underscore>")), "#lo_gt#");
  EXPECT_EQ(EscapeText("plain"), "plain");
}

TEST(Conversions, Utf8Umlaute) {
  QString t = W("\xC3\x84rger \xC3\xB6\xC3\xBC\xC3\x9F \xC3\xA4\xC3\x96\xC3\x9C");
  // Works in place on the QString. Only the two-byte sequences it knows are replaced, each by a
  // single character, and everything else is left as it was.
  Utf8UmlauteToAnsi(t);
  EXPECT_EQ(t, W("\xC4rger \xF6\xFC\xDF \xE4\xD6\xDC"));
  QString other = W("\xC3\xA9 caf\xE9");  // é is not repaired
  Utf8UmlauteToAnsi(other);
  EXPECT_EQ(other, W("\xC3\xA9 caf\xE9"));
}

TEST(Conversions, NumvalOfBytesReadsAsNumvalWithCommasAsPoints) {
  const char* const texts[] = {
      "  12.5abc",
      "-3",
      "+.5",
      "1,5",
      "x1",
      "",
      "1e",
      "2E-1",
      ".",
      "inf",
      "1.2.3",
      "- 1",
      "1e999",
      "1e-999",
      "-0,0",
      "0.1234",
      "3,251000",
      "-0.250000",
      "1234567890.12345",
      "0.1234567890123456789",
      "12345678901234567890",
      "1,5;2",
      "7\r\n",
      ",5",
      "5,",
      "1,2,3",
      "99999999999999.9",
      "1e5;",
  };
  for (const char* text : texts) {
    // The reference reading turns commas into points, then applies numval. NumvalCommaAsPoint must
    // match it on raw bytes with an explicit length, including "-0,0", which keeps its negative
    // sign.
    const double expected = numval(CommaToPoint(QString::fromLatin1(text)));
    const double read = NumvalCommaAsPoint(text, static_cast<qsizetype>(std::strlen(text)));
    // The same bits: -0.0 and the last digit of the rounding count.
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
    EXPECT_EQ(read, expected) << text;
  }
}
