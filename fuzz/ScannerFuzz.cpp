/*
 * Checks the project's Scan against sscanf. The first input byte picks one of the run-file line
 * formats, and the remaining bytes are the line. Scan gets the line decoded as Windows-1252,
 * sscanf gets the raw bytes, and each fills its own arrays preset to -7. Both calls always run,
 * but counts and values are compared only when RulesAgree finds the line inside the range where
 * the two are meant to agree.
 */
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Scan.h"
#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"

namespace {

// The line formats the readers scan, with the conversions each assigns.
struct Format {
  const char* format;
  const char* targets;  // 'd' int, 'f' double, 'n' position
};
// Indexed by the first byte modulo the entry count, so byte 14 picks the third entry; the targets
// string decides which call shape Scan and sscanf are given.
constexpr Format kFormats[] = {
    {"Grenzwert [mm]:;%lf;", "f"},
    {"Grenzwert %lf", "f"},
    {"Datum:;%2d.%2d.%4d, %2d:%2d:%2d", "dddddd"},
    {"Datum: %2d.%2d.%4d Zeit: %2d:%2d:%2d", "dddddd"},
    {"%lf;%lf;", "ff"},
    {"%lf%lf%lf%lf", "ffff"},
    {"%lf%lf", "ff"},
    {"%lf", "f"},
    {"%d%d%n", "ddn"},
    {"%d%d", "dd"},
    {"%2d.%2d.%4d %2d:%2d:%2d", "dddddd"},
    {"%2d.%2d.%4d %2d:%2d", "ddddd"},
};

// Where the scanner's rules are sscanf's: ASCII without NUL, no letters but those of the
// format's own words, no exponent, and no run of digits that could leave the int range.
bool RulesAgree(const std::string& text, const char* format) {
  int digitRun = 0;
  char previous = ' ';
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    digitRun = digit ? digitRun + 1 : 0;
    // Ten digits can exceed 2147483647, where sscanf's result is not defined for %d; nine digits
    // never can.
    if (digitRun > 9) return false;
    // A NUL ends the text that sscanf sees through c_str, while Scan gets every byte; bytes from
    // 0x80 up decode to non-ASCII characters.
    if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter && std::strchr(format, c) == nullptr) return false;
    // A digit or '.' followed by e or E would start an exponent for %lf.
    if ((c == 'e' || c == 'E') && ((previous >= '0' && previous <= '9') || previous == '.')) return false;
    if (c == '%') return false;
    previous = c;
  }
  return true;
}

template <typename T>
bool SameValues(const T* a, const T* b, int count) {
  for (int i = 0; i < count; ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

}  // namespace

// The scanner against sscanf on the formats of the run-file readers.
int FuzzScanner(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Format& format = kFormats[data[0] % std::size(kFormats)];
  // The line keeps any embedded NUL bytes here; only c_str cuts them off for sscanf.
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const QString decoded = Cp1252::Decode(text.data(), static_cast<qsizetype>(text.size()));

  // Slots that neither side assigns keep -7 in both arrays, so they compare equal.
  int ints[6] = {-7, -7, -7, -7, -7, -7};
  double doubles[4] = {-7, -7, -7, -7};
  int expectedInts[6] = {-7, -7, -7, -7, -7, -7};
  double expectedDoubles[4] = {-7, -7, -7, -7};
  int got = 0;
  int expected = 0;
  const std::string kinds = format.targets;
  const char* f = format.format;
  const char* c = text.c_str();
  if (kinds == "f") {
    got = Scan(decoded, f, &doubles[0]);
    expected = std::sscanf(c, f, &expectedDoubles[0]);
  } else if (kinds == "ff") {
    got = Scan(decoded, f, &doubles[0], &doubles[1]);
    expected = std::sscanf(c, f, &expectedDoubles[0], &expectedDoubles[1]);
  } else if (kinds == "ffff") {
    got = Scan(decoded, f, &doubles[0], &doubles[1], &doubles[2], &doubles[3]);
    expected =
        std::sscanf(c, f, &expectedDoubles[0], &expectedDoubles[1], &expectedDoubles[2], &expectedDoubles[3]);
  } else if (kinds == "dd") {
    got = Scan(decoded, f, &ints[0], &ints[1]);
    expected = std::sscanf(c, f, &expectedInts[0], &expectedInts[1]);
  } else if (kinds == "ddn") {
    got = Scan(decoded, f, &ints[0], &ints[1], &ints[2]);
    expected = std::sscanf(c, f, &expectedInts[0], &expectedInts[1], &expectedInts[2]);
  } else if (kinds == "ddddd") {
    got = Scan(decoded, f, &ints[0], &ints[1], &ints[2], &ints[3], &ints[4]);
    expected = std::sscanf(c, f, &expectedInts[0], &expectedInts[1], &expectedInts[2], &expectedInts[3],
                           &expectedInts[4]);
  } else {
    got = Scan(decoded, f, &ints[0], &ints[1], &ints[2], &ints[3], &ints[4], &ints[5]);
    expected = std::sscanf(c, f, &expectedInts[0], &expectedInts[1], &expectedInts[2], &expectedInts[3],
                           &expectedInts[4], &expectedInts[5]);
  }
  // Both scans have already run, so every input still exercises Scan; only the comparison is
  // limited to agreeing inputs.
  if (!RulesAgree(text, f)) return 0;
  FuzzCheck(got == expected, "scanner and sscanf count the same conversions");
  // %n is assigned but not counted: compare it only when the scan got that far.
  const int compared = kinds == "ddn" && got == 2 ? 3 : std::max(got, 0);
  if (kinds.find('f') != std::string::npos) {
    FuzzCheck(SameValues(doubles, expectedDoubles, compared), "scanner and sscanf read the same numbers");
  } else {
    FuzzCheck(SameValues(ints, expectedInts, compared), "scanner and sscanf read the same numbers");
  }
  return 0;
}
