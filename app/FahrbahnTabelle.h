#pragma once

#include <span>

// The material groups of the road-surface menu, in menu order.
enum class FahrbahnGruppe {
  kKeine,
  kAsphaltbeton,
  kAsphalttragdeckschicht,
  kAsphaltbinder,
  kSplittmastixasphalt,
  kGussasphalt,
  kOffenporigerAsphalt,
  kDuenneSchicht,
  kBeton,
};

// One road surface of a run. Its index is the run's surface index and the offset of its
// menu command from the first surface command.
struct Fahrbahn {
  int index;
  const char* name;      // what "FAHRBAHN_OB2" stores
  const char* menuText;  // the item of the surface menu
  FahrbahnGruppe gruppe;
};

inline constexpr int kFahrbahnen = 54;

// Every surface once, in the order of the menu, one material group after the other.
std::span<const Fahrbahn, kFahrbahnen> FahrbahnTabelle();
// The surface of an index; null outside 0 to kFahrbahnen - 1.
const Fahrbahn* FahrbahnMitIndex(int index);
