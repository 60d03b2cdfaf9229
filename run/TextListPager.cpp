/*
 * Tracks the first shown record of a paged list. It moves that record by one row, by half a page
 * or to either end, and clamps it after each relative move.
 */
#include "run/TextListPager.h"

#include <algorithm>

TextListPager::TextListPager(int count) : m_count(std::max(count, 0)) {}

int TextListPager::EntryOfRow(int row) const {
  if (row < 0 || row >= kZeilen) return -1;
  const int entry = m_first + row;
  return entry < m_count ? entry : -1;
}

void TextListPager::OnFirst() {
  m_first = 0;
}

void TextListPager::OnPageUp() {
  m_first -= kSeitenschritt;
  ClampFirstRow();
}

void TextListPager::OnLineUp() {
  m_first -= 1;
  ClampFirstRow();
}

void TextListPager::OnLineDown() {
  m_first += 1;
  ClampFirstRow();
}

void TextListPager::OnPageDown() {
  m_first += kSeitenschritt;
  ClampFirstRow();
}

void TextListPager::OnLast() {
  m_first = m_count - kZeilen;
  ClampFirstRow();
}

void TextListPager::ClampFirstRow() {
  // The min is applied before the max, so a list shorter than a page (5 records: 5 - 18 = -13)
  // starts at 0 rather than at a negative row. With 30 records, the first row stays within 0..12.
  m_first = std::max(0, std::min(m_first, m_count - kZeilen));
}
