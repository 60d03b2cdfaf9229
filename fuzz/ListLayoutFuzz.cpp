#include <algorithm>

#include "app/SpaltenLayout.h"
#include "fuzz/FuzzHarness.h"

// A stored list layout from a hand-edited profile: whatever it holds, the widths applied stay
// within the columns and their bounds, and an order is applied only as a permutation.
int FuzzListLayout(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(FuzzBytes(data, size));
  for (int spalten : {0, 1, 3, 7, 12}) {
    const std::vector<int> breiten = SpaltenLayout::ParseBreiten(text, spalten);
    FuzzCheck(breiten.size() <= static_cast<size_t>(spalten), "more widths than columns");
    for (int breite : breiten) {
      FuzzCheck(breite == -1 || (breite >= 0 && breite <= SpaltenLayout::kMaxBreite), "width out of bounds");
    }
    const auto reihenfolge = SpaltenLayout::ParseReihenfolge(text, spalten);
    if (!reihenfolge) continue;
    std::vector<int> sorted = *reihenfolge;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < spalten; ++i)
      FuzzCheck(sorted.size() == static_cast<size_t>(spalten) && sorted[i] == i, "order is no permutation");
    const auto again = SpaltenLayout::ParseReihenfolge(SpaltenLayout::Format(*reihenfolge), spalten);
    FuzzCheck(again && *again == *reihenfolge, "order does not read back");
  }
  return 0;
}
