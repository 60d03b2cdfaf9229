/*
 * Reads and writes the ';'-separated lists of a stored column layout. ParseBreiten turns a text
 * into widths and keeps -1 for each unusable entry. ParseReihenfolge accepts only a complete
 * permutation of the column indexes and rejects anything else as a whole. Both walk the fields
 * with GetFieldByChar, and Format writes the form they read back.
 */
#include "app/SpaltenLayout.h"

#include "app/Conversions.h"
#include "app/TextHelpers.h"

namespace SpaltenLayout {

namespace {

constexpr QChar kTrenner = u';';

// A field that is a whole number, with an optional sign and blanks around it.
std::optional<int> WholeNumber(const QString& field) {
  bool ok = false;
  const int value = field.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::vector<int> ParseBreiten(const QString& text, int spalten) {
  std::vector<int> breiten;
  for (int i = 0; i < spalten; ++i) {
    const QString field = GetFieldByChar(text, kTrenner, i);
    // Example: "120;abc;;80;" for four columns gives {120, -1}. The empty third field ends the
    // list, so 80 is never applied.
    if (field.isEmpty()) break;
    const std::optional<int> breite = WholeNumber(field);
    breiten.push_back(breite && *breite >= 0 && *breite <= kMaxBreite ? *breite : -1);
  }
  return breiten;
}

std::optional<std::vector<int>> ParseReihenfolge(const QString& text, int spalten) {
  if (spalten <= 0) return std::nullopt;
  std::vector<int> order;
  std::vector<bool> seen(static_cast<size_t>(spalten), false);
  for (int i = 0; i < spalten; ++i) {
    const std::optional<int> index = WholeNumber(GetFieldByChar(text, kTrenner, i));
    // Any entry that is not a number, is out of range or repeats an index drops the whole order.
    // For example, "0;0;1;" for three columns gives nothing.
    if (!index || *index < 0 || *index >= spalten || seen[static_cast<size_t>(*index)]) return std::nullopt;
    seen[static_cast<size_t>(*index)] = true;
    order.push_back(*index);
  }
  // More entries than columns: the layout belongs to another list.
  if (!GetFieldByChar(text, kTrenner, spalten).isEmpty()) return std::nullopt;
  return order;
}

QString Format(const std::vector<int>& werte) {
  QString text;
  for (int wert : werte) text += FormatInt(wert) + kTrenner;
  return text;
}

}  // namespace SpaltenLayout
