/*
 * Computes speed statistics over a run's displayed points and splits a newly opened run into
 * sections wherever lane width or point limit changes. BuildAutoAbschnitte first fills the
 * whole-run section, then sets the list's run ends, adds one section per stretch and normalizes
 * the list last. One statistics object serves the whole section and every stretch.
 */
#include "evaluation/AutoAbschnitte.h"

#include <optional>
#include <span>

#include "app/Conversions.h"
#include "evaluation/Abschnitt.h"
#include "evaluation/AbschnittListe.h"
#include "evaluation/SpeedStatistics.h"
#include "run/MessFahrtDaten.h"

void ComputeSpeedStats(const CMessFahrtDaten& run, Abschnitt& section, const AbschnittListe* list) {
  std::optional<BewertungsTest> test;
  // Only with a list is a test built; otherwise the statistics get a null pointer.
  if (list != nullptr) test.emplace(*list);
  SpeedStatistics(run.GetDisplayed(), test ? &*test : nullptr).Fill(section);
}

void ComputeSpeedStatsForStations(const CMessFahrtDaten& run, Abschnitt& section) {
  SpeedStatistics::FillForStations(run.GetDisplayed(), std::span<Abschnitt>(&section, 1));
}

void ComputeSpeedStatsAll(const CMessFahrtDaten& run, Abschnitt& section, const AbschnittListe* list) {
  // Reset first, then points 0 to count, endPunkt exclusive as in BuildAutoAbschnitte below.
  section.SetDefaults();
  section.ersterPunkt = 0;
  section.endPunkt = run.GetCount();
  ComputeSpeedStats(run, section, list);
}

void BuildAutoAbschnitte(const CMessFahrtDaten& run, Abschnitt& whole, AbschnittListe& list) {
  list.RemoveAll();
  const std::span<const MESSUNG> displayed = run.GetDisplayed();
  const int n = run.GetCount();
  // An empty run leaves the list emptied, the whole section at its defaults and the run ends
  // unset.
  if (n == 0) {
    whole.SetDefaults();
    return;
  }
  const SpeedStatistics statistics(displayed);
  whole.SetDefaults();
  whole.ersterPunkt = 0;
  whole.endPunkt = n;
  statistics.Fill(whole);

  // The higher end lies one decimetre beyond the highest point, as in GetFullRange.
  int laufAnfang = displayed.front().station;
  // Example: ascending 100 to 500 dm gives 100..501; descending 500 to 100 gives 501..100. The 1LL
  // keeps the sum from overflowing int before ClampToInt.
  int laufEnde = displayed.back().station;
  const bool ascending = laufAnfang < laufEnde;
  if (ascending) {
    laufEnde = ClampToInt(laufEnde + 1LL);
  } else {
    laufAnfang = ClampToInt(laufAnfang + 1LL);
  }
  list.SetLauf(laufAnfang, laufEnde);

  const MESSUNG* prev = &displayed.front();
  int groupStart = 0;
  for (int i = 0; i < n; ++i) {
    const MESSUNG& point = displayed[i];
    // Example: widths 35,35,40,40 give sections on points 0..2 (endPunkt 3) and 2..3 (endPunkt 4).
    if (point.breite == prev->breite && point.grenzwert == prev->grenzwert && i != n - 1) continue;
    Abschnitt section;
    // The statistics include point i, the first point of the next stretch.
    section.ersterPunkt = groupStart;
    section.endPunkt = i + 1;
    // prev is the stretch's first point; on a descending run its station moves up 1 dm, like the
    // higher run end.
    section.von = ascending ? prev->station : ClampToInt(prev->station + 1LL);
    section.breite = prev->breite;
    section.grenzwert = prev->grenzwert;
    statistics.Fill(section);
    list.Add(section);
    prev = &point;
    groupStart = i;
  }
  list.Normalize();
}
