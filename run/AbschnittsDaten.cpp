#include "run/AbschnittsDaten.h"

#include <algorithm>

AbschnittNummern::AbschnittNummern(const std::vector<ABSCHNITT>& records) {
  if (records.empty()) return;
  // The run's direction is the one of its displayed range: from the first start to the last end.
  m_rising = records.front().start < records.back().ende;
  m_breiten.reserve(records.size());
  for (const ABSCHNITT& record : records) m_breiten.push_back(record.breite);
  m_reach.reserve(records.size() - 1);
  for (size_t i = 1; i < records.size(); ++i) {
    const int start = records[i].start;
    if (m_reach.empty()) {
      m_reach.push_back(start);
    } else {
      m_reach.push_back(m_rising ? std::max(m_reach.back(), start) : std::min(m_reach.back(), start));
    }
  }
}

void AbschnittNummern::Find(int station, int& nummer, int& breite) const {
  if (m_breiten.empty()) {
    nummer = 1;
    breite = 0;
    return;
  }
  const auto notYet = [this, station](int reach) { return m_rising ? reach < station : station < reach; };
  const auto hit = std::partition_point(m_reach.begin(), m_reach.end(), notYet);
  // m_reach[k] belongs to section k + 2 (1-based); a hit there gives section k + 1.
  const int k = static_cast<int>(hit - m_reach.begin());
  if (hit == m_reach.end()) {
    nummer = static_cast<int>(m_breiten.size());
    breite = m_breiten.back();
  } else {
    nummer = k + 1;
    breite = m_breiten[k];
  }
}
