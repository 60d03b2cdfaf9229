/*
 * Turns the stored section text into a cached list of ABSCHNITT records and answers station
 * queries from it. BuildAbschnitte parses every "[...]" group, fits the sections end to end
 * between the manual start and end, and fills the number lookup. The other getters call
 * EnsureAbschnitte first, so the cache is built lazily and rebuilt whenever it was last built
 * without the zero limit. GetAbschnitt only checks validity, so it can also return records built
 * by ParseAbschnitte(false).
 */
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "app/Conversions.h"
#include "app/GroupReader.h"
#include "app/TextHelpers.h"
#include "run/Bearbeitungsstand.h"

namespace {

// Fields are positional and split at '|': start, width, limit, reserve, k, price, evaluate flag,
// surface, mean speed, its deviation and varK. A missing field reads as an empty string. The end
// is not in the group; BuildAbschnitte sets it.
ABSCHNITT ParseGroup(const QString& group, bool zeroLimit) {
  const QStringList tokens = group.split(u'|');
  ABSCHNITT record;
  record.auswerten = tokens.value(6) == QLatin1String("1");
  record.start = intval(tokens.value(0));
  record.breite = intval(tokens.value(1));
  // With the zero limit, a section not marked for evaluation gets limit 0, so
  // GetAbschnittZeichenliste emits no 'r' item for it.
  record.grenzwert = zeroLimit && !record.auswerten ? 0 : intval(tokens.value(2));
  record.reserve = intval(tokens.value(3));
  record.k = numval(tokens.value(4));
  record.preis = StrToDouble(tokens.value(5));
  record.fahrbahn = tokens.value(7);
  record.vMittel = tokens.value(8);
  record.vStdAbw = tokens.value(9);
  record.varK = tokens.value(10);
  return record;
}

// Stations come from the file and may lie anywhere in the int range: distances are
// taken in 64 bits.
long long Distance(int a, int b) {
  return std::llabs(static_cast<long long>(a) - b);
}

// Example: Item('g', {135, 160, 5}) gives "[g;135;160;5]".
QString Item(char kind, std::initializer_list<long long> numbers) {
  QString item = u'[' + QChar::fromLatin1(kind);
  for (long long number : numbers) item += u';' + QString::number(number);
  return item + u']';
}

}  // namespace

void CBearbeitungsstand::ParseAbschnitte(bool zeroLimit) {
  BuildAbschnitte(zeroLimit);
}

// Const, but it rewrites the cache members, which lets the const getters build on demand. It
// always replaces the whole list, so calling it again adds no duplicates.
void CBearbeitungsstand::BuildAbschnitte(bool zeroLimit) const {
  m_abschnitte.clear();
  GroupReader groups(GetAbschnitte(), QStringLiteral("["), QStringLiteral("]"));
  for (QString group = groups.Next(); !group.isEmpty(); group = groups.Next()) {
    m_abschnitte.push_back(ParseGroup(group, zeroLimit));
  }
  if (!m_abschnitte.empty()) {
    m_abschnitte.front().start = GetManuVon();
    m_abschnitte.back().ende = GetManuBis();
    // Each end is the next section's start; only the first start and the last end come from the
    // manual range. Example: parsed starts 0, 500 and 900 with a manual range of 50..1200 give
    // 50-500, 500-900 and 900-1200.
    for (size_t i = 0; i + 1 < m_abschnitte.size(); ++i) m_abschnitte[i].ende = m_abschnitte[i + 1].start;
  }
  m_abschnittNummern = AbschnittNummern(m_abschnitte);
  m_abschnitteValid = true;
  m_abschnitteZeroLimit = zeroLimit;
}

void CBearbeitungsstand::EnsureAbschnitte() const {
  // A cache built by ParseAbschnitte(false) counts as stale here and is rebuilt with the zero
  // limit.
  if (!m_abschnitteValid || !m_abschnitteZeroLimit) BuildAbschnitte(true);
}

bool CBearbeitungsstand::GetAbschnittAt(int station, int& index, int& breite, int& grenzwert, double& k,
                                        double& preis, bool& auswerten) const {
  EnsureAbschnitte();
  for (size_t i = 0; i < m_abschnitte.size(); ++i) {
    const ABSCHNITT& record = m_abschnitte[i];
    grenzwert = record.grenzwert;
    // Sections may run downward, so the test uses min and max. The first section containing the
    // station wins, which decides the shared boundary station.
    if (std::min(record.start, record.ende) <= station && station <= std::max(record.start, record.ende)) {
      index = static_cast<int>(i);
      breite = record.breite;
      k = record.k;
      preis = record.preis;
      auswerten = record.auswerten;
      return true;
    }
  }
  return false;
}

void CBearbeitungsstand::FindAbschnitt(int station, int& nummer, int& breite) const {
  // The stored starts of the second and later sections are the records' starts as parsed,
  // and the run's direction is the one from the first start to the last end.
  EnsureAbschnitte();
  m_abschnittNummern.Find(station, nummer, breite);
}

int CBearbeitungsstand::GetAbschnittCount() const {
  EnsureAbschnitte();
  return static_cast<int>(m_abschnitte.size());
}

ABSCHNITT CBearbeitungsstand::GetAbschnitt(int i) const {
  if (!m_abschnitteValid) BuildAbschnitte(true);
  // An index outside the list gives a default ABSCHNITT instead of failing.
  if (i < 0 || i >= static_cast<int>(m_abschnitte.size())) return ABSCHNITT();
  return m_abschnitte[i];
}

bool CBearbeitungsstand::HasMarkierterAbschnitt() const {
  EnsureAbschnitte();
  return std::any_of(m_abschnitte.begin(), m_abschnitte.end(),
                     [](const ABSCHNITT& r) { return r.auswerten; });
}

// For the part of each section that overlaps [min(a,b), max(a,b)], lists a 'g' item with the
// limit, then an 'r' item when the limit is positive. After that comes a 'w' item for each section
// boundary inside the span.
QString CBearbeitungsstand::GetAbschnittZeichenliste(int a, int b) const {
  EnsureAbschnitte();
  const int lo = std::min(a, b);
  const int hi = std::max(a, b);
  QString bands;
  for (const ABSCHNITT& record : m_abschnitte) {
    const int smin = std::min(record.start, record.ende);
    const int smax = std::max(record.start, record.ende);
    if (smax < lo || smin > hi) continue;
    const int from = std::max(smin, lo);
    const int to = std::min(smax, hi);
    bands += Item('g', {from, to, record.grenzwert});
    if (record.grenzwert > 0) {
      // The phase is the offset within a 20-unit cycle, counted from the section's low end when
      // a<b and from its high end otherwise. halfCell says whether the offset from the section's
      // own start lies in the cycle's second half. Example: start 100, a=135<b, from=135: phase
      // 35%20=15, halfCell 15/10=1.
      const long long phase = (a < b ? Distance(smin, from) : Distance(smax, to)) % 20;
      const long long halfCell = (Distance(record.start, from) % 20) / 10;
      bands += Item('r', {from, to, phase, halfCell});
    }
  }
  for (size_t j = 1; j < m_abschnitte.size(); ++j) {
    const int start = m_abschnitte[j].start;
    // Only the starts of the second and later sections count as boundaries, and a start equal to
    // the span's upper end is left out.
    if (lo <= start && start < hi) bands += Item('w', {start});
  }
  return bands;
}
