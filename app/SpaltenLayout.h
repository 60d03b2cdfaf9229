#pragma once

#include <QString>
#include <optional>
#include <vector>

// The stored column layout of a list: the widths in column order, each followed by ';', and the
// order of the columns (the column shown at each place), in the same form. A stored layout comes
// from a profile the user may have edited by hand, so it is applied only where it fits.
namespace SpaltenLayout {

// Widest column a stored layout may ask for, in pixels; a wider one does not fit any screen.
inline constexpr int kMaxBreite = 10000;

// The widths to apply, one per column from the first on: the list ends at the first empty field
// or at the last column. A width that is negative, too wide or not a number stays as the owner
// set it (-1 in the result).
std::vector<int> ParseBreiten(const QString& text, int spalten);
// The order to apply: only a permutation of all the columns' indexes, else nothing.
std::optional<std::vector<int>> ParseReihenfolge(const QString& text, int spalten);
// "%d;" per entry.
QString Format(const std::vector<int>& werte);

}  // namespace SpaltenLayout
