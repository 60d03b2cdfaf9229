/*
 * Runs DetectPeaks on each evaluated section over one shared point index, using the list's
 * separation value. Each exceedance it finds is added to the list with its last flag set to true.
 */
#include "evaluation/SectionDetection.h"

#include "run/UeberschreitungsListe.h"

void DetectPeaksInSections(std::span<const MESSUNG> points, const std::vector<ABSCHNITT>& sections,
                           const ErkennungsParameter& parameter, CUeberschreitungsListe& list) {
  // The caller's parameter is copied, so it keeps its own separation value.
  ErkennungsParameter used = parameter;
  used.trennwert = list.GetTrennwert();
  // One index of the points serves every section.
  const SectionPointFinder finder(points);
  for (const ABSCHNITT& section : sections) {
    if (!section.auswerten) continue;
    for (const ErkannteUeberschreitung& found :
         DetectPeaks(finder, section.start, section.ende, section.grenzwert, used)) {
      list.Add(found.station, found.wert, found.p, found.geschwindigkeit, found.seite, true);
    }
  }
}
