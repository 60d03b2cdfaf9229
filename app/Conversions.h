#pragma once

#include <QString>
#include <cmath>
#include <limits>

// Number reading and writing of our own: none of it depends on the process locale.

// Plain decimal value: leading white space, optional sign, digits with at most one
// '.', optional exponent; the longest valid beginning counts, 0 when none. A ','
// ends the number. Overflow gives +-HUGE_VAL, as strtod does: a run reader drops a line
// with such a number; written, it is 0 (FormatFixed).
double numval(const QString& text);
// numval of single-byte text in which every ',' counts as '.', as numval(CommaToPoint(text))
// reads it; builds nothing, for the readers of large runs.
double NumvalCommaAsPoint(const char* text, qsizetype size);
// Plain integer value: leading white space, optional sign, decimal digits. Saturates
// at the int range instead of overflowing.
int intval(const QString& text);

// Double to int with a defined result for every input: NaN gives 0, values beyond
// the int range give its nearest end. Inline: the readers call it for every number.
inline int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}
// Nearest whole number, halves away from zero.
inline int RoundToInt(double value) {
  return value < 0 ? TruncToInt(value - 0.5) : TruncToInt(value + 0.5);
}
// Millimetres to tenths, truncated toward zero.
int MmToZehntel(double mm);
// Station arithmetic on values from files and user input never wraps around.
int ClampToInt(long long value);
// True when value is finite and its truncation fits an int, so a conversion loses nothing.
inline bool FitsInt(double value) {
  return std::isfinite(value) && value > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
         value < static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
}

// A value that is no finite number (one read beyond the range of doubles, or a sum or product
// grown beyond it) is written as 0, as a non-number reads: no text holds "inf" or "nan".
QString FormatFixed(double value, int decimals);
QString FormatInt(int value);
QString DmToMeterText(int dm);
QString DmTextToMeterText(const QString& dmText);
QString MeterTextToDmText(const QString& meterText);
QString CommaToPoint(const QString& text);
QString NormalizeNumberText(const QString& text, int decimals);

// Makes a free text safe inside values delimited by '_' and by "<n>" group tags. The escapes
// are marked with kEscapeZeichen, so a text loses its own ones.
inline constexpr QChar kEscapeZeichen{u'#'};
QString EscapeText(const QString& text);
QString UnescapeText(const QString& text);

// Replaces UTF-8 encoded German letters by their single Windows-1252 characters.
void Utf8UmlauteToAnsi(QString& text);
