#pragma once

// Evaluation variants of the automatic recognition, kept by the editing state: 0 TP Eben
// 2007, 2 RVS 11.06.62 (limits in mm/4m); 1 TP Eben 2017 and 3 to 6 its merge rules
// (limits in mm/2m).
namespace Auswertungsvariante {
bool IsTpEben2007(int variant);
bool IsTpEben2017(int variant);
bool IsMm4mMode(int variant);
bool IsMerge1mMode(int variant);
bool IsMerge2mMode(int variant);
bool IsMuldenMode(int variant);
bool IsRvs(int variant);
}  // namespace Auswertungsvariante
