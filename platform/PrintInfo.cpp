#include "platform/PrintInfo.h"

#include <algorithm>

PageRange PlanPages(int maxPage, int fromPage, int toPage) {
  if (fromPage <= 0 && toPage <= 0) return {1, maxPage};
  const int first = std::max(fromPage, 1);
  const int last = toPage > 0 ? std::min(toPage, maxPage) : maxPage;
  return {first, last};
}
