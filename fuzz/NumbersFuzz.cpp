/*
 * Feeds Latin-1 text to the number parsers and writers. It checks that no written form holds "inf"
 * or "nan" and that normalising twice changes nothing. For inputs that RulesAgree accepts, it
 * checks that numval and intval give what strtod and strtoll give.
 */
#include <QString>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "app/Conversions.h"
#include "fuzz/FuzzHarness.h"

namespace {

// Texts on which numval and intval follow strtod and strtoll: no letters but an exponent's,
// so no "inf", "nan" or hex, and only ASCII white space.
bool RulesAgree(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E' || c == ' ' ||
           (c >= '\t' && c <= '\r') || c == ',' || c == ';';
  });
}

}  // namespace

int FuzzNumbers(const uint8_t* data, size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  const QString text = QString::fromLatin1(bytes);
  const double value = numval(text);
  const int whole = intval(text);
  (void)TruncToInt(value);
  (void)RoundToInt(value);
  const QString written = FormatFixed(value, 2);
  const QString normalised = NormalizeNumberText(text, 1);
  const QString dm = MeterTextToDmText(text);
  for (const QString& shown : {written, normalised, dm}) {
    FuzzCheck(!shown.contains(QLatin1String("inf")) && !shown.contains(QLatin1String("nan")),
              "no written number holds inf or nan");
  }
  FuzzCheck(NormalizeNumberText(normalised, 1) == normalised, "a normalised number stays as it is");

  const std::string ascii(bytes.constData(), static_cast<size_t>(bytes.size()));
  // An embedded NUL would cut c_str short, so such inputs skip the comparison.
  if (ascii.find('\0') != std::string::npos || !RulesAgree(ascii)) return 0;
  const double expected = std::strtod(ascii.c_str(), nullptr);
  // value != value is true only for NaN, so NaN on both sides counts as agreement.
  FuzzCheck(value == expected || (value != value && expected != expected), "numval agrees with strtod");
  const long long wide = std::strtoll(ascii.c_str(), nullptr, 10);
  // intval must saturate: "99999999999" makes strtoll give 99999999999, clamped to INT_MAX
  // 2147483647.
  FuzzCheck(whole == std::clamp<long long>(wide, INT_MIN, INT_MAX), "intval agrees with strtoll");
  return 0;
}
