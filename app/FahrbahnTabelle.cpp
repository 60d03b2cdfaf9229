/*
 * Holds the road-surface table in menu order, and builds from it at compile time the row of each
 * surface index, so FahrbahnMitIndex finds a surface by index without a search. Two static_asserts
 * check while compiling that every index from 0 to kFahrbahnen - 1 stands in the table. They also
 * check that each material group's rows are contiguous and in menu order. A table edit that breaks
 * either rule does not compile.
 */
#include "app/FahrbahnTabelle.h"

#include <array>

namespace {

using G = FahrbahnGruppe;

// The names stored up to index 40 are the file format's and differ from some menu texts;
// the surfaces from 41 on came later and are stored under the texts their items show.
constexpr std::array<Fahrbahn, kFahrbahnen> kFahrbahnTabelle = {{
    {0, "-", "---", G::kKeine},
    {1, "AC 16 D S", "AC 16 D S", G::kAsphaltbeton},
    {2, "AC 11 D S", "AC 11 D S", G::kAsphaltbeton},
    {3, "AC 11 D N", "AC 11 D N", G::kAsphaltbeton},
    {4, "AC 11 D L", "AC 11 D L", G::kAsphaltbeton},
    {43, "AC 11 D LW", "AC 11 D LW", G::kAsphaltbeton},
    {44, "AC 11 D SP", "AC 11 D SP", G::kAsphaltbeton},
    {5, "AC 8 D S", "AC 8 D S", G::kAsphaltbeton},
    {6, "AC 8 D N", "AC 8 D N", G::kAsphaltbeton},
    {7, "AC 8 D L", "AC 8 D L", G::kAsphaltbeton},
    {42, "AC 8 D LW", "AC 8 D LW", G::kAsphaltbeton},
    {8, "AC 5 D L", "AC 5 D L", G::kAsphaltbeton},
    {9, "AC 5 D LOA", "AC 5 D LOA", G::kAsphaltbeton},
    {41, "AC 5 D LW", "AC 5 D LW", G::kAsphaltbeton},
    {30, "AC 16 T D", "AC 16 TD", G::kAsphalttragdeckschicht},
    {46, "AC 16 TD LW", "AC 16 TD LW", G::kAsphalttragdeckschicht},
    {47, "AC 16 TD SP LW", "AC 16 TD SP LW", G::kAsphalttragdeckschicht},
    {45, "AC 11 TD LW", "AC 11 TD LW", G::kAsphalttragdeckschicht},
    {33, "AC 22 B S", "AC 22 B S", G::kAsphaltbinder},
    {37, "AC 22 B S SG", "AC 22 B S SG", G::kAsphaltbinder},
    {34, "AC 16 B S", "AC 16 B S", G::kAsphaltbinder},
    {38, "AC 16 B S SG", "AC 16 B S SG", G::kAsphaltbinder},
    {35, "AC 16 B N", "AC 16 B N", G::kAsphaltbinder},
    {36, "AC 11 B N", "AC 11 B N", G::kAsphaltbinder},
    {10, "SMA 22 B S", "SMA 22 BS", G::kSplittmastixasphalt},
    {11, "SMA 16 B S", "SMA 16 BS", G::kSplittmastixasphalt},
    {12, "SMA 16 DTS", "SMA 16 DTS", G::kSplittmastixasphalt},
    {53, "SMA 16 LA", "SMA 16 LA", G::kSplittmastixasphalt},
    {13, "SMA 11 S", "SMA 11 S", G::kSplittmastixasphalt},
    {51, "HVA SMA 11 S", "HVA SMA 11 S", G::kSplittmastixasphalt},
    {52, "SMA 11 LA", "SMA 11 LA", G::kSplittmastixasphalt},
    {14, "SMA 8 S", "SMA 8 S", G::kSplittmastixasphalt},
    {15, "SMA 8 N", "SMA 8 N", G::kSplittmastixasphalt},
    {17, "SMA 8 LA", "SMA 8 LA", G::kSplittmastixasphalt},
    {16, "SMA 5 N", "SMA 5 N", G::kSplittmastixasphalt},
    {18, "SMA 5 LA", "SMA 5 LA", G::kSplittmastixasphalt},
    {19, "MA 11 S", "MA 11 S", G::kGussasphalt},
    {20, "MA 11 N", "MA 11 N", G::kGussasphalt},
    {21, "MA 8 S", "MA 8 S", G::kGussasphalt},
    {22, "MA 8 N", "MA 8 N", G::kGussasphalt},
    {23, "MA 5 S", "MA 5 S", G::kGussasphalt},
    {24, "MA 5 N", "MA 5 N", G::kGussasphalt},
    {25, "PA 16", "PA 16", G::kOffenporigerAsphalt},
    {26, "PA 11", "PA 11", G::kOffenporigerAsphalt},
    {27, "PA 8", "PA 8", G::kOffenporigerAsphalt},
    {28, "PMA 8", "PMA 8", G::kOffenporigerAsphalt},
    {29, "PMA 5", "PMA 5", G::kOffenporigerAsphalt},
    {49, "DSH", "DSH", G::kDuenneSchicht},
    {50, "DSH-V", "DSH-V", G::kDuenneSchicht},
    {31, "DSH - V 8", "DSH-V8", G::kDuenneSchicht},
    {32, "DSH - V 5", "DSH-V5", G::kDuenneSchicht},
    {48, "DSK", "DSK", G::kDuenneSchicht},
    {39, "Beton", "Beton", G::kBeton},
    {40, "C 30/37", "C 30/37", G::kBeton},
}};

// The row of each index. An index outside the table stops the compilation; as the rows
// fill every place, each index stands in exactly one row.
constexpr std::array<int, kFahrbahnen> RowsByIndex() {
  // -1 marks an index that no row has claimed; EveryIndexOnce looks for it.
  std::array<int, kFahrbahnen> rows{};
  rows.fill(-1);
  // A later row with the same index overwrites the earlier one and leaves some other index at -1;
  // with 54 rows for 54 slots, no -1 left means no duplicate.
  for (int row = 0; row < kFahrbahnen; ++row) rows[kFahrbahnTabelle[row].index] = row;
  return rows;
}
// Computed once at compile time; both the static_assert and FahrbahnMitIndex read it.
constexpr std::array<int, kFahrbahnen> kRowOfIndex = RowsByIndex();

constexpr bool EveryIndexOnce() {
  for (const int row : kRowOfIndex) {
    if (row < 0) return false;
  }
  return true;
}
static_assert(EveryIndexOnce(), "every surface index stands in one row");

// The menu draws a separator where the group changes: a group must stand in one piece.
constexpr bool GroupsInOnePiece() {
  for (int row = 1; row < kFahrbahnen; ++row) {
    // The enum values give the menu order. Rows may keep or raise the group but never lower it, so
    // groups A, B, A fail at the second A.
    if (kFahrbahnTabelle[row].gruppe < kFahrbahnTabelle[row - 1].gruppe) return false;
  }
  return true;
}
static_assert(GroupsInOnePiece(), "the rows of a group follow one another, groups in menu order");

}  // namespace

// Rows come in menu order, not sorted by index.
std::span<const Fahrbahn, kFahrbahnen> FahrbahnTabelle() {
  return kFahrbahnTabelle;
}

const Fahrbahn* FahrbahnMitIndex(int index) {
  // Out-of-range indices are turned away before kRowOfIndex is read.
  if (index < 0 || index >= kFahrbahnen) return nullptr;
  // Index 43 sits in row 5, "AC 11 D LW"; index 41 sits in row 13.
  return &kFahrbahnTabelle[kRowOfIndex[index]];
}
