#pragma once

#include <QList>
#include <QString>
#include <utility>
#include <vector>

#include "evaluation/Abschnitt.h"

class CMessFahrtDaten;

// The sections of one run in run direction, kept consistent with the run's displayed
// range: each section ends where the next begins, the last one at the run end.
class AbschnittListe {
 public:
  AbschnittListe() = default;

  // The stored form: every section as "[" + its 11 tokens + "]". Parsing replaces the
  // list, keeps the stored order and normalises.
  void FromString(const QString& text, int laufAnfang, int laufEnde);
  QString ToString() const;

  void Normalize();
  void ComputeSpeedStatsForStations(const CMessFahrtDaten& run);
  void SetAt(const CMessFahrtDaten& run, int i, const QString& text);
  void InsertAt(const CMessFahrtDaten& run, int i, const Abschnitt& section);
  void RemoveAt(const CMessFahrtDaten& run, int i);
  // False when a section that is not evaluated contains the station. For many stations
  // in a row, BewertungsTest answers the same question faster.
  bool IsStationEvaluated(int station) const;

  int GetLaufAnfang() const { return m_laufAnfang; }
  int GetLaufEnde() const { return m_laufEnde; }
  bool IsAscending() const { return m_aufsteigend; }
  void SetLauf(int laufAnfang, int laufEnde);

  // The array itself.
  int GetCount() const { return static_cast<int>(m_sections.size()); }
  const Abschnitt& GetAt(int i) const { return m_sections.at(i); }
  Abschnitt& operator[](int i) { return m_sections[i]; }
  const Abschnitt& operator[](int i) const { return m_sections.at(i); }
  int Add(const Abschnitt& section);
  void RemoveAll() { m_sections.clear(); }
  QList<Abschnitt>& Sections() { return m_sections; }
  const QList<Abschnitt>& Sections() const { return m_sections; }

 private:
  QList<Abschnitt> m_sections;
  int m_laufAnfang = 0;
  int m_laufEnde = 0;
  bool m_aufsteigend = true;
};

// Whether stations are evaluated, prepared once from a section list so that a walk
// over all points costs a binary search per point instead of a pass over the sections.
class BewertungsTest {
 public:
  explicit BewertungsTest(const AbschnittListe& list);
  bool IsStationEvaluated(int station) const;

 private:
  // Stretches [low, high) of the sections that are not evaluated, merged and sorted.
  std::vector<std::pair<int, int>> m_excluded;
};
