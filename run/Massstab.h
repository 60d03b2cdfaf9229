#pragma once

// The length scales (1:n) of the diagram that the program knows; any other stored or
// asked-for scale counts as the default.
inline constexpr int kDefaultMassstab = 400;

constexpr bool IsKnownMassstab(int massstab) {
  switch (massstab) {
    case 100:
    case 200:
    case 400:
    case 1000:
    case 2000:
    case 5000:
      return true;
    default:
      return false;
  }
}
