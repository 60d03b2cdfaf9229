// The run's part in the sections: speed statistics over displayed points and the
// automatic sections of a newly opened run.
#include <optional>
#include <span>

#include "app/Conversions.h"
#include "evaluation/Abschnitt.h"
#include "evaluation/AbschnittListe.h"
#include "evaluation/SpeedStatistics.h"
#include "run/MessFahrtDaten.h"

void CMessFahrtDaten::ComputeSpeedStats(Abschnitt& section, const AbschnittListe* list) const {
  std::optional<BewertungsTest> test;
  if (list != nullptr) test.emplace(*list);
  SpeedStatistics(m_displayed, test ? &*test : nullptr).Fill(section);
}

void CMessFahrtDaten::ComputeSpeedStatsForStations(Abschnitt& section) const {
  SpeedStatistics::FillForStations(m_displayed, std::span<Abschnitt>(&section, 1));
}

void CMessFahrtDaten::ComputeSpeedStatsAll(Abschnitt& section, const AbschnittListe* list) const {
  section.SetDefaults();
  section.ersterPunkt = 0;
  section.endPunkt = GetCount();
  ComputeSpeedStats(section, list);
}

void CMessFahrtDaten::BuildAutoAbschnitte(Abschnitt& whole, AbschnittListe& list) const {
  list.RemoveAll();
  const int n = GetCount();
  if (n == 0) {
    whole.SetDefaults();
    return;
  }
  const SpeedStatistics statistics(m_displayed);
  whole.SetDefaults();
  whole.ersterPunkt = 0;
  whole.endPunkt = n;
  statistics.Fill(whole);

  // The higher end lies one decimetre beyond the highest point, as in GetFullRange.
  int laufAnfang = m_displayed.front().station;
  int laufEnde = m_displayed.back().station;
  const bool ascending = laufAnfang < laufEnde;
  if (ascending) {
    laufEnde = ClampToInt(laufEnde + 1LL);
  } else {
    laufAnfang = ClampToInt(laufAnfang + 1LL);
  }
  list.SetLauf(laufAnfang, laufEnde);

  const MESSUNG* prev = &m_displayed.front();
  int groupStart = 0;
  for (int i = 0; i < n; ++i) {
    const MESSUNG& point = m_displayed[i];
    if (point.breite == prev->breite && point.grenzwert == prev->grenzwert && i != n - 1) continue;
    Abschnitt section;
    // The statistics include point i, the first point of the next stretch.
    section.ersterPunkt = groupStart;
    section.endPunkt = i + 1;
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
