/*
 * Divides a run's displayed station range into strips of one length and groups those strips into
 * pages. The strip length and strips per page must be set before CalcPages runs. CalcPages snaps
 * the first station to a whole 100 dm, counts the strips and then derives the page count.
 * StripStart and PageStartStation step outward from that first station in the run's direction.
 */
#include "view/DiagramPages.h"

#include <cstdlib>

#include "app/Conversions.h"
#include "run/Massstab.h"
#include "run/MessFahrtDaten.h"

int DiagramPages::StripLengthFor(int scale) {
  // At scale 400 one strip covers 400 * 250 / 100 = 1000 stations.
  return (IsKnownMassstab(scale) ? scale : kDefaultMassstab) * 250 / 100;
}

void DiagramPages::SetStripsPerPage(int strips) {
  m_stripsPerPage = strips == 2 || strips == 3 ? strips : 3;
}

void DiagramPages::CalcPages(const CMessFahrtDaten& run) {
  m_pageCount = 0;
  if (run.GetCount() == 0) return;
  m_direction = run.IsAscending() ? 1 : -1;
  long long first = run.GetStation(0);
  const long long last = run.GetStation(run.GetCount() - 1);
  // Move the first station outward, against the run's direction, to a whole 100 dm.
  const long long rest = ((first % 100) + 100) % 100;
  if (rest != 0) first = m_direction > 0 ? first - rest : first - rest + 100;
  m_firstStation = ClampToInt(first);
  // A first station of 1200, a last of 30000 and strips of 1000 give 28 + 1 = 29 strips.
  m_stripCount = ClampToInt(std::llabs(last - first) / m_stripLength + 1);
  CalcPageCount();
}

void DiagramPages::CalcPageCount() {
  // This rounds up: 29 strips at 3 per page give (28.5 / 3 = 9) + 1 = 10 pages. Zero strips still
  // give 1 page.
  m_pageCount = static_cast<int>((m_stripCount - 0.5) / m_stripsPerPage) + 1;
}

int DiagramPages::GetPageOfStation(int station, int lengthScale) const {
  const long long distance = std::llabs(static_cast<long long>(m_firstStation) - station);
  // This uses the scale passed in, not the strip length set on the object.
  return ClampToInt(distance / (static_cast<long long>(m_stripsPerPage) * StripLengthFor(lengthScale)) + 1);
}

int DiagramPages::StripStart(int k) const {
  return ClampToInt(m_firstStation + static_cast<long long>(k) * m_stripLength * m_direction);
}

int DiagramPages::PageStartStation(int page) const {
  return StripStart((page - 1) * m_stripsPerPage);
}

int DiagramPages::StripsOnPage(int page) const {
  const int rest = m_stripCount % m_stripsPerPage;
  int strips = 1;
  // With 3 per page, the last page of 29 strips (remainder 2) draws 2 strips, a remainder of 1
  // draws 1, and a remainder of 0 draws 3.
  if (page < m_pageCount || rest == 2 || rest == 0) strips = 2;
  if (m_stripsPerPage == 3 && (page < m_pageCount || rest == 0)) strips = 3;
  return strips;
}
