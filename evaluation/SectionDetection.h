#pragma once

#include <span>
#include <vector>

#include "evaluation/PeakDetection.h"
#include "run/AbschnittsDaten.h"

class CUeberschreitungsListe;

// Runs the detection over every evaluated section, in the order of the sections, and adds
// what it finds to the list as considered. Entries already in the list stay; clearing them
// first is the recognition command's part. The separation value is the list's own
// (GetTrennwert), whatever parameter.trennwert holds.
void DetectPeaksInSections(std::span<const MESSUNG> points, const std::vector<ABSCHNITT>& sections,
                           const ErkennungsParameter& parameter, CUeberschreitungsListe& list);
