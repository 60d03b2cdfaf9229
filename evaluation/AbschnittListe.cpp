/*
 * Keeps the sections of one run consistent with the run's start and end, and answers whether a
 * station is evaluated. FromString calls Normalize directly, and SetAt, InsertAt and RemoveAt
 * reach it through ComputeSpeedStatsForStations, so every section end is rewritten from the next
 * section's start and only the starts carry information; Add does not normalise. BewertungsTest
 * copies the stretches that are not evaluated when it is built, so it does not see later changes
 * to the list.
 */
#include "evaluation/AbschnittListe.h"

#include <algorithm>

#include "app/GroupReader.h"
#include "evaluation/SpeedStatistics.h"
#include "run/MessFahrtDaten.h"

// A run whose start equals its end counts as descending.
void AbschnittListe::SetLauf(int laufAnfang, int laufEnde) {
  m_laufAnfang = laufAnfang;
  m_laufEnde = laufEnde;
  m_aufsteigend = laufAnfang < laufEnde;
}

void AbschnittListe::FromString(const QString& text, int laufAnfang, int laufEnde) {
  m_sections.clear();
  SetLauf(laufAnfang, laufEnde);
  GroupReader groups(text, QStringLiteral("["), QStringLiteral("]"));
  // An empty group ends the list, as it always has: groups behind it are not read.
  for (QString group = groups.Next(); !group.isEmpty(); group = groups.Next()) {
    Abschnitt section;
    section.FromString(group);
    // Only ascending runs clamp a start up to the run start here; descending runs clamp theirs in
    // Normalize.
    if (m_aufsteigend && section.von < m_laufAnfang) section.von = m_laufAnfang;
    m_sections.append(section);
  }
  Normalize();
}

QString AbschnittListe::ToString() const {
  QString text;
  for (const Abschnitt& section : m_sections) text += u'[' + section.ToString() + u']';
  return text;
}

// Walks from the last section back, giving each the previous bound as its end. Example, ascending
// run 0 to 1000 with starts 0, 400, 400: the last gets 400–1000, the middle 400–400, the first
// 0–400. The zero-length middle one is then removed.
void AbschnittListe::Normalize() {
  m_aufsteigend = m_laufAnfang < m_laufEnde;
  if (m_sections.isEmpty()) return;
  int bound = m_laufEnde;
  // Any `bis` read from the stored text is overwritten here, so the run end and the next start
  // always decide it.
  for (qsizetype i = m_sections.size() - 1; i >= 0; --i) {
    Abschnitt& section = m_sections[i];
    section.bis = bound;
    if (!m_aufsteigend && section.von > m_laufAnfang) section.von = m_laufAnfang;
    bound = section.von;
  }
  if (!m_aufsteigend) return;
  // Removing a zero-length section leaves the ends of the others as they are.
  m_sections.removeIf([](const Abschnitt& section) { return section.von == section.bis; });
  // A start beyond the run end leaves an end above it. Example, run 0 to 1000 with starts 0 and
  // 1200: the first gets 0–1200 and is cut back to 0–1000.
  for (Abschnitt& section : m_sections) {
    if (section.bis > m_laufEnde) section.bis = m_laufEnde;
  }
}

void AbschnittListe::ComputeSpeedStatsForStations(const CMessFahrtDaten& run) {
  // Normalises first, so the statistics are computed over the same bounds the list shows.
  Normalize();
  // The span is a mutable view of the list's own elements, so whatever FillForStations writes ends
  // up in the stored sections.
  SpeedStatistics::FillForStations(run.GetDisplayed(),
                                   std::span<Abschnitt>(m_sections.data(), m_sections.size()));
}

void AbschnittListe::SetAt(const CMessFahrtDaten& run, int i, const QString& text) {
  // An index out of range changes nothing and skips the recomputation.
  if (i < 0 || i >= GetCount()) return;
  m_sections[i].FromString(text);
  ComputeSpeedStatsForStations(run);
}

void AbschnittListe::InsertAt(const CMessFahrtDaten& run, int i, const Abschnitt& section) {
  // The index is clamped: -3 inserts at the front, and 99 with five sections appends.
  m_sections.insert(std::clamp(i, 0, GetCount()), section);
  ComputeSpeedStatsForStations(run);
}

void AbschnittListe::RemoveAt(const CMessFahrtDaten& run, int i) {
  if (i < 0 || i >= GetCount()) return;
  m_sections.removeAt(i);
  ComputeSpeedStatsForStations(run);
}

bool AbschnittListe::IsStationEvaluated(int station) const {
  // An empty list evaluates every station.
  return std::none_of(m_sections.begin(), m_sections.end(), [station](const Abschnitt& section) {
    return !section.bewerten && section.ContainsStation(station);
  });
}

int AbschnittListe::Add(const Abschnitt& section) {
  // Neither normalises nor recomputes statistics, unlike InsertAt.
  m_sections.append(section);
  return GetCount() - 1;
}

BewertungsTest::BewertungsTest(const AbschnittListe& list) {
  for (const Abschnitt& section : list.Sections()) {
    // Zero-length sections can hold no station, so they are skipped. Descending sections are
    // stored as [low, high) as well.
    if (section.bewerten || section.von == section.bis) continue;
    m_excluded.emplace_back(std::min(section.von, section.bis), std::max(section.von, section.bis));
  }
  std::sort(m_excluded.begin(), m_excluded.end());
  // Merge overlapping and touching stretches, so that one search finds the only candidate.
  std::vector<std::pair<int, int>> merged;
  for (const auto& stretch : m_excluded) {
    // Touching counts as overlapping: [100,200) and [200,300) become [100,300).
    if (!merged.empty() && stretch.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, stretch.second);
    } else {
      merged.push_back(stretch);
    }
  }
  m_excluded = std::move(merged);
}

bool BewertungsTest::IsStationEvaluated(int station) const {
  // The last stretch that begins at or below the station is the only one that can hold it.
  const auto after =
      std::upper_bound(m_excluded.begin(), m_excluded.end(), station,
                       [](int value, const std::pair<int, int>& stretch) { return value < stretch.first; });
  // No stretch begins at or below the station.
  if (after == m_excluded.begin()) return true;
  // Stretches are half-open. With [100,300), station 300 is evaluated and 299 is not.
  return station >= std::prev(after)->second;
}
