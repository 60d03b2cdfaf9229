/*
 * Implements the scan as one Scanner per call. Run walks the format, matches literal and
 * white-space directives itself, and hands each conversion to Convert. Convert measures the field
 * with IntegerLength, DecimalLength or the width limit, advances the text position and fills the
 * next target through Next. Run and Convert share the position, the target cursor, the count of
 * assignments and whether anything was converted. A mismatch stops the pass and returns the count
 * so far. HoldsNumber reuses the scan with "%lf".
 */
#include "app/Scan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "app/Conversions.h"
#include "app/TextHelpers.h"
#include "platform/Cp1252.h"

namespace {

bool IsSign(QChar ch) {
  return ch == u'+' || ch == u'-';
}

// One pass over text and format; each conversion reads from pos up to limit.
class Scanner {
 public:
  // Only a reference to the text and pointers into the targets are kept, so both must outlive the
  // Scanner, as they do within ScanWith's single expression.
  Scanner(const QString& text, std::initializer_list<ScanTarget> targets)
      : m_text(text), m_size(text.size()), m_target(targets.begin()), m_targetsEnd(targets.end()) {}

  int Run(const char* format);

 private:
  enum class Outcome { kDone, kMismatch, kEnd };

  void SkipWhite() {
    while (m_pos < m_size && IsWhite(m_text[m_pos])) ++m_pos;
  }
  Outcome Convert(char conversion, bool assign, qsizetype width);
  qsizetype DigitsFrom(qsizetype at, qsizetype limit) const {
    qsizetype end = at;
    while (end < limit && IsDigit(m_text[end])) ++end;
    return end - at;
  }
  qsizetype DecimalLength(qsizetype limit) const;
  qsizetype IntegerLength(qsizetype limit) const;
  // The next target when it has the type T; null when the targets ran out or do not fit.
  template <typename T>
  T* Next() {
    if (m_target == m_targetsEnd) return nullptr;
    T* const* held = std::get_if<T*>(m_target);
    if (held == nullptr) return nullptr;
    ++m_target;
    return *held;
  }

  const QString& m_text;
  const qsizetype m_size;
  qsizetype m_pos = 0;
  const ScanTarget* m_target;
  const ScanTarget* m_targetsEnd;
  int m_assigned = 0;
  bool m_converted = false;
};

int Scanner::Run(const char* format) {
  // The text ending before the first conversion is sscanf's EOF.
  const auto ended = [this] { return m_converted ? m_assigned : -1; };
  const char* f = format;
  while (*f != '\0') {
    if (IsWhite(*f)) {
      while (IsWhite(*f)) ++f;
      SkipWhite();
      continue;
    }
    if (*f != '%') {
      // The text ended at a literal: -1 when nothing has been converted yet, else the count.
      if (m_pos >= m_size) return ended();
      // Format bytes are mapped through Windows-1252 so that they compare with the decoded text.
      if (m_text[m_pos] != Cp1252::ToChar(static_cast<unsigned char>(*f))) return m_assigned;
      ++m_pos;
      ++f;
      continue;
    }
    ++f;
    const bool assign = *f != '*';
    if (!assign) ++f;
    qsizetype width = 0;
    // The width is capped at 2^30 so that a long digit run cannot overflow. No digits leave 0,
    // which means no limit.
    for (; *f >= '0' && *f <= '9'; ++f) width = std::min<qsizetype>(width * 10 + (*f - '0'), 1 << 30);
    const bool isLong = *f == 'l';
    if (isLong) ++f;
    const char conversion = *f;
    // 'l' is accepted only in "lf". "%ld", or a format that ends right after '%', stops with the
    // count so far.
    if (conversion == '\0' || (isLong && conversion != 'f')) return m_assigned;
    ++f;
    switch (Convert(conversion, assign, width)) {
      case Outcome::kDone:
        break;
      case Outcome::kMismatch:
        return m_assigned;
      case Outcome::kEnd:
        return ended();
    }
  }
  return m_assigned;
}

qsizetype Scanner::IntegerLength(qsizetype limit) const {
  // Example: "+12x" gives 3, while a lone "-" gives 0 because no digit follows the sign.
  const qsizetype sign = m_pos < limit && IsSign(m_text[m_pos]) ? 1 : 0;
  const qsizetype digits = DigitsFrom(m_pos + sign, limit);
  return digits == 0 ? 0 : sign + digits;
}

// The longest beginning that is a decimal number: sign, digits with at most one
// point (at least one digit), an exponent only when digits follow its 'e'.
qsizetype Scanner::DecimalLength(qsizetype limit) const {
  qsizetype end = m_pos;
  if (end < limit && IsSign(m_text[end])) ++end;
  qsizetype digits = DigitsFrom(end, limit);
  end += digits;
  if (end < limit && m_text[end] == u'.') {
    const qsizetype fraction = DigitsFrom(end + 1, limit);
    // The point is taken when a digit stands on either side of it: "5." and ".5" each give 2,
    // while a lone "." gives 0.
    if (digits + fraction > 0) end += 1 + fraction;
    digits += fraction;
  }
  if (digits == 0) return 0;
  if (end < limit && (m_text[end] == u'e' || m_text[end] == u'E')) {
    qsizetype exponent = end + 1;
    if (exponent < limit && IsSign(m_text[exponent])) ++exponent;
    const qsizetype exponentDigits = DigitsFrom(exponent, limit);
    // An exponent without digits is left unread: "1e+" gives length 1.
    if (exponentDigits > 0) end = exponent + exponentDigits;
  }
  return end - m_pos;
}

Scanner::Outcome Scanner::Convert(char conversion, bool assign, qsizetype width) {
  // %n sets neither m_converted nor the count, and it is handled before the end-of-text check, so
  // it still works at the end of the text.
  if (conversion == 'n') {
    if (!assign) return Outcome::kDone;
    int* target = Next<int>();
    if (target == nullptr) return Outcome::kMismatch;
    *target = ClampToInt(m_pos);
    return Outcome::kDone;
  }
  if (conversion != 'c') SkipWhite();
  if (m_pos >= m_size) return Outcome::kEnd;
  // Example: "%2d" on "12345" reads 12 and leaves the position before "345".
  const qsizetype limit = width > 0 ? std::min(m_size, m_pos + width) : m_size;

  switch (conversion) {
    case '%':
      if (m_text[m_pos] != u'%') return Outcome::kMismatch;
      ++m_pos;
      return Outcome::kDone;
    case 'd': {
      const qsizetype length = IntegerLength(limit);
      if (length == 0) return Outcome::kMismatch;
      const bool negative = m_text[m_pos] == u'-';
      // The magnitude is clamped at INT_MAX + 2, so a long digit run cannot overflow, yet the
      // value stays exact across the whole int range. "-2147483648" fits, while "2147483648" is a
      // mismatch that leaves the position unmoved.
      constexpr long long kBeyond = static_cast<long long>(std::numeric_limits<int>::max()) + 2;
      long long magnitude = 0;
      for (qsizetype i = m_pos + (IsSign(m_text[m_pos]) ? 1 : 0); i < m_pos + length; ++i) {
        magnitude = std::min(magnitude * 10 + (m_text[i].unicode() - u'0'), kBeyond);
      }
      const long long value = negative ? -magnitude : magnitude;
      if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return Outcome::kMismatch;
      }
      m_pos += length;
      m_converted = true;
      if (!assign) return Outcome::kDone;
      int* target = Next<int>();
      if (target == nullptr) return Outcome::kMismatch;
      *target = static_cast<int>(value);
      break;
    }
    case 'f': {
      const qsizetype length = DecimalLength(limit);
      if (length == 0) return Outcome::kMismatch;
      const double value = numval(m_text.mid(m_pos, length));
      m_pos += length;
      m_converted = true;
      if (!assign) return Outcome::kDone;
      // When the next target is a float*, it takes the value rounded to float; otherwise the next
      // target must be a double*.
      if (m_target != m_targetsEnd && std::holds_alternative<float*>(*m_target)) {
        // Beyond the float range the value becomes infinite rather than undefined.
        const double bounded = std::abs(value) > FLT_MAX ? std::copysign(HUGE_VAL, value) : value;
        *Next<float>() = static_cast<float>(bounded);
        break;
      }
      double* target = Next<double>();
      if (target == nullptr) return Outcome::kMismatch;
      *target = value;
      break;
    }
    case 's': {
      qsizetype end = m_pos;
      while (end < limit && !IsWhite(m_text[end])) ++end;
      const QString word = m_text.mid(m_pos, end - m_pos);
      m_pos = end;
      m_converted = true;
      if (!assign) return Outcome::kDone;
      QString* target = Next<QString>();
      if (target == nullptr) return Outcome::kMismatch;
      *target = word;
      break;
    }
    case 'c': {
      const qsizetype count = width > 0 ? width : 1;
      // When fewer characters are left than the width, the scan ends instead of taking a shorter
      // string: "%3c" on "ab" gives kEnd.
      if (m_size - m_pos < count) return Outcome::kEnd;
      const qsizetype at = m_pos;
      m_pos += count;
      m_converted = true;
      if (!assign) return Outcome::kDone;
      if (count == 1 && m_target != m_targetsEnd && std::holds_alternative<QChar*>(*m_target)) {
        *Next<QChar>() = m_text[at];
        break;
      }
      QString* target = Next<QString>();
      if (target == nullptr) return Outcome::kMismatch;
      *target = m_text.mid(at, count);
      break;
    }
    default:
      return Outcome::kMismatch;
  }
  ++m_assigned;
  return Outcome::kDone;
}

}  // namespace

int ScanWith(const QString& text, const char* format, std::initializer_list<ScanTarget> targets) {
  return Scanner(text, targets).Run(format);
}

bool HoldsNumber(const QString& text) {
  double unused = 0.0;
  // Text after the number does not matter: "12abc" holds a number, while "abc" does not.
  return Scan(CommaToPoint(text), "%lf", &unused) == 1;
}
