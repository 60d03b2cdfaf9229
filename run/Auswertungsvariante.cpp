/*
 * Maps an evaluation variant number to the rules that apply to it; several can hold at once, so
 * variant 6 is both a 2-m merge and a trough mode.
 */
#include "run/Auswertungsvariante.h"

namespace Auswertungsvariante {
bool IsTpEben2007(int variant) {
  return variant == 0;
}
bool IsTpEben2017(int variant) {
  return variant != 0 && variant != 2;
}
bool IsMm4mMode(int variant) {
  return variant == 0 || variant == 2;
}
bool IsMerge1mMode(int variant) {
  return variant == 3;
}
bool IsMerge2mMode(int variant) {
  return variant == 4 || variant == 6;
}
bool IsMuldenMode(int variant) {
  return variant == 5 || variant == 6;
}
bool IsRvs(int variant) {
  return variant == 2;
}
}  // namespace Auswertungsvariante
