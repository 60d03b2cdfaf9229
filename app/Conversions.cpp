/*
 * Converts between numbers and their texts. The parsers read a leading number and ignore what
 * follows it. FormatFixed writes fixed decimals in the C locale, and the metre and decimetre texts
 * go through it. The escape functions turn underscores and angle brackets into #-markers and back.
 * numval is the core parser, and NumvalCommaAsPoint and NormalizeNumberText end up in it.
 */
#include "app/Conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "app/TextHelpers.h"
#include "platform/Cp1252.h"

namespace {

// Runs a replacement over the whole text until it finds nothing more.
void ReplaceAllRepeatedly(QString& text, const QString& search, const QString& replacement) {
  // The loop stops only once a pass reports no replacement, so matches that a replacement itself
  // creates are caught too.
  while (ReplaceOccurrences(text, search, replacement, true) > 0) {
  }
}

// The power of ten of a number's first nonzero digit ("120" 2, "0.05" -2, "3e-4" -4);
// INT_MIN for a zero. The exponent saturates, so no text can make it wrap.
long long LeadingPowerOfTen(std::string_view number) {
  const auto e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::size_t i = e + 1;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    constexpr long long kSaturation = 1'000'000'000;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
      exponent = std::min(exponent * 10 + (number[i] - '0'), kSaturation);
    if (negative) exponent = -exponent;
  }
  const auto point = mantissa.find('.');
  const long long integerDigits =
      static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
  const auto first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return std::numeric_limits<int>::min();
  const long long position = static_cast<long long>(first);
  // For "0.05": integerDigits is 1 and the first nonzero digit is at 3, so lead is 1 - 3 = -2. For
  // "120": 3 - 0 - 1 = 2. A digit before the point counts from the units place, a digit after it
  // from the tenths.
  const long long lead = position < integerDigits ? integerDigits - position - 1 : integerDigits - position;
  return lead + exponent;
}

}  // namespace

double numval(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && IsWhite(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // Only a digit, or a point followed by a digit, begins a number (no "inf", "nan" or hex).
  const bool starts = i < n && (IsDigit(text[i]) || (text[i] == u'.' && i + 1 < n && IsDigit(text[i + 1])));
  // A text that does not begin with a number gives 0.0, as does an empty or blank one: "abc" and
  // "-" both read as 0.
  if (!starts) return 0.0;
  std::string ascii;
  ascii.reserve(32);
  for (qsizetype j = i; j < n; ++j) {
    const char16_t c = text[j].unicode();
    // Only characters a decimal number can hold are copied: " -1.5e3kg" copies "1.5e3" and returns
    // -1500.
    if (!(IsDigit(text[j]) || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-')) break;
    ascii.push_back(static_cast<char>(c));
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Out of range is an overflow when the value is at least 1 and an underflow below:
    // the digits count as much as the exponent ("1000e-1", "0.0001e3").
    const std::string_view number(ascii.data(), static_cast<std::size_t>(end - ascii.data()));
    // "1e400" gives a lead of 400 and so HUGE_VAL; "1e-400" gives -400 and so 0.0. end marks how
    // far from_chars read.
    value = LeadingPowerOfTen(number) >= 0 ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

double NumvalCommaAsPoint(const char* text, qsizetype size) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isPoint = [](char c) { return c == '.' || c == ','; };
  qsizetype i = 0;
  while (i < size && IsWhite(text[i])) ++i;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool starts =
      i < size && (isDigit(text[i]) || (isPoint(text[i]) && i + 1 < size && isDigit(text[i + 1])));
  if (!starts) return 0.0;
  // The common case, digits with one decimal point and few digits, is exact as a quotient of
  // two exactly held numbers, which is what from_chars gives too.
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint64_t mantissa = 0;
  qsizetype j = i;
  for (; j < size && isDigit(text[j]); ++j)
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[j] - '0');
  qsizetype digits = j - i, decimals = 0;
  if (j < size && isPoint(text[j])) {
    const qsizetype fraction = ++j;
    for (; j < size && isDigit(text[j]); ++j)
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[j] - '0');
    decimals = j - fraction;
    digits += decimals;
  }
  const bool ends = j == size || !(isPoint(text[j]) || text[j] == 'e' || text[j] == 'E' || text[j] == '+' ||
                                   text[j] == '-');
  // At most 15 digits keep the mantissa below 10^15, which a double holds exactly, and keep
  // decimals within kPowers: "12,5" gives 125 / 10 = 12.5. A second point, an exponent or a sign
  // right after the digits sends the text to the general path.
  if (ends && digits <= 15) {
    const double value = static_cast<double>(mantissa) / kPowers[decimals];
    return negative ? -value : value;
  }
  // The sign was taken above, so the copy starts after it and the sign is applied here; "1,5e2"
  // becomes "1.5e2" and reads 150.
  QString copy = QString::fromLatin1(text + i, size - i);
  copy.replace(QLatin1Char(','), QLatin1Char('.'));
  const double value = numval(copy);
  return negative ? -value : value;
}

int intval(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && IsWhite(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; i < n && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    // Saturating at INT_MAX + 1 stops overflow on long digit runs and lets "-2147483648" reach
    // INT_MIN, while "99999999999" gives INT_MAX. Reading stops at the first non-digit: " 12abc"
    // gives 12, and an empty text gives 0.
    if (value > kLimit) value = kLimit;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

int ClampToInt(long long value) {
  return static_cast<int>(
      std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int MmToZehntel(double mm) {
  return TruncToInt(mm * 10.0);
}

QString FormatFixed(double value, int decimals) {
  // to_chars with a precision writes exactly what printf("%.*f") writes in the C locale.
  char buffer[400];
  // A NaN or an infinity is written as zero with the decimals asked for, for example "0.0" with
  // one decimal.
  if (!std::isfinite(value)) value = 0.0;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                    decimals < 0 ? 6 : decimals);
  if (result.ec != std::errc()) return QString();
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString FormatInt(int value) {
  return QString::number(value);
}

QString DmToMeterText(int dm) {
  return FormatFixed(dm / 10.0, 1);
}

QString DmTextToMeterText(const QString& dmText) {
  return FormatFixed(numval(dmText) / 10, 1);
}

QString MeterTextToDmText(const QString& meterText) {
  // "1.26" m gives 12.6 dm, which is written with no decimals as "13", because FormatFixed rounds.
  return FormatFixed(numval(meterText) * 10, 0);
}

QString CommaToPoint(const QString& text) {
  QString result = text;
  ReplaceOccurrences(result, QStringLiteral(","), QStringLiteral("."), true);
  return result;
}

QString NormalizeNumberText(const QString& text, int decimals) {
  const QString trimmed = TrimWhite(text);
  if (trimmed.isEmpty()) return trimmed;
  // " 3,14159 " with two decimals becomes "3.14"; a blank text stays empty and does not become
  // "0.00".
  return FormatFixed(numval(CommaToPoint(trimmed)), decimals);
}

QString EscapeText(const QString& text) {
  QString result = text;
  // The escape character is dropped first. Each character is then replaced by a marker that does
  // not contain it, so every repeated pass ends.
  ReplaceAllRepeatedly(result, QString(kEscapeZeichen), QString());
  ReplaceAllRepeatedly(result, QStringLiteral("_"), QStringLiteral("#underscore#"));
  ReplaceAllRepeatedly(result, QStringLiteral("<"), QStringLiteral("#lo#"));
  ReplaceAllRepeatedly(result, QStringLiteral(">"), QStringLiteral("#gt#"));
  return result;
}

QString UnescapeText(const QString& text) {
  QString result = text;
  ReplaceAllRepeatedly(result, QStringLiteral("#underscore#"), QStringLiteral("_"));
  ReplaceAllRepeatedly(result, QStringLiteral("#lo#"), QStringLiteral("<"));
  ReplaceAllRepeatedly(result, QStringLiteral("#gt#"), QStringLiteral(">"));
  return result;
}

void Utf8UmlauteToAnsi(QString& text) {
  const QChar lead = Cp1252::ToChar(0xC3);
  if (!text.contains(lead)) return;
  static const unsigned char kPairs[][2] = {
      {0xA4, 0xE4}, {0xB6, 0xF6}, {0xBC, 0xFC}, {0x9F, 0xDF}, {0x84, 0xC4}, {0x96, 0xD6}, {0x9C, 0xDC},
  };
  for (const auto& pair : kPairs) {
    const QString utf8 = QString(lead) + Cp1252::ToChar(pair[0]);
    // Each two-character sequence of the lead character and a pair's first byte becomes the single
    // character of the pair's second byte, with both bytes mapped through Cp1252::ToChar.
    ReplaceOccurrences(text, utf8, QString(Cp1252::ToChar(pair[1])), true);
  }
}
