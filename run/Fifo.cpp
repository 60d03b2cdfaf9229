/*
 * Keeps up to ten texts, newest first, in a fixed array. SetCapacity empties it and sets how many
 * entries Push shifts, while Get can read any of the ten.
 */
#include "run/Fifo.h"

bool CFifo::SetCapacity(unsigned capacity) {
  if (capacity > kEintraege) return false;
  m_capacity = capacity;
  for (QString& entry : m_entries) entry.clear();
  return true;
}

void CFifo::Push(const QString& text) {
  // A history without room keeps nothing.
  if (m_capacity == 0) return;
  // With capacity 3, entry 2 takes entry 1 and entry 1 takes entry 0; the old entry 2 is dropped.
  for (unsigned i = m_capacity - 1; i >= 1; --i) m_entries[i] = m_entries[i - 1];
  m_entries[0] = text;
}

QString CFifo::Get(int i) const {
  return i >= 0 && i < static_cast<int>(kEintraege) ? m_entries[i] : QString();
}
