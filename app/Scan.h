#pragma once

#include <QChar>
#include <QString>
#include <initializer_list>
#include <variant>

// A sscanf of our own for the fixed line formats of run files. It works on the
// Windows-1252 text as read and does not depend on the process locale.
//
// Directives: white space in the format matches any white space in the text, none
// included; any other character but '%' matches itself; a conversion is '%', an
// optional '*' (read, but assign nothing and count nothing), an optional width, and
//   d          optionally signed decimal whole number      -> int*
//   f, lf      optionally signed decimal number with '.'   -> float* or double*
//   s          characters up to the next white space        -> QString*
//   c          exactly width characters (1 without width)   -> QChar* (width 1) or QString*
//   n          number of characters read so far, not counted -> int*
//   %          a '%'
// Every conversion but c and n skips white space first.
//
// Returns the number of assigned conversions, or -1 when the text ends before the
// first conversion is done, as sscanf does. Unlike sscanf the result is defined for
// every input: numbers are decimal only (no "inf", "nan" or hex), a %d beyond the int
// range is a mismatch rather than a wrapped value, and a target of the wrong type
// stops the scan like a mismatch.
using ScanTarget = std::variant<int*, double*, float*, QString*, QChar*>;

int ScanWith(const QString& text, const char* format, std::initializer_list<ScanTarget> targets);

template <typename... Targets>
int Scan(const QString& text, const char* format, Targets*... targets) {
  return ScanWith(text, format, {ScanTarget(targets)...});
}

// True when StrToDouble would read a number from the text rather than give 0 for none:
// after white space, a decimal number with '.' or ',' as its decimal sign.
bool HoldsNumber(const QString& text);
