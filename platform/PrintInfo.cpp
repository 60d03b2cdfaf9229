/*
 * Turns the print dialog's page choice into a range, then orders its pages for copies, collation
 * and reverse printing.
 */
#include "platform/PrintInfo.h"

#include <algorithm>

PageRange PlanPages(int maxPage, int fromPage, int toPage) {
  if (fromPage <= 0 && toPage <= 0) return {1, maxPage};
  const int first = std::max(fromPage, 1);
  // With maxPage 5, from 2 and to 9, the range is pages 2..5.
  const int last = toPage > 0 ? std::min(toPage, maxPage) : maxPage;
  return {first, last};
}

QList<int> PageOrder(const PageRange& pages, int copies, bool collate, bool lastPageFirst) {
  QList<int> order;
  if (pages.IsEmpty()) return order;
  copies = std::max(copies, 1);
  QList<int> set;
  for (int page = pages.first; page <= pages.last; ++page) set.append(page);
  if (lastPageFirst) std::reverse(set.begin(), set.end());
  order.reserve(set.size() * copies);
  if (collate) {
    for (int copy = 0; copy < copies; ++copy) order.append(set);
  } else {
    // Uncollated, pages 1..2 with two copies give 1,1,2,2; collated, they give 1,2,1,2.
    for (const int page : set) order.append(QList<int>(copies, page));
  }
  return order;
}
