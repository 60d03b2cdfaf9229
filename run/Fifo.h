#pragma once

#include <QString>
#include <array>

// The newest clicked stations of a run window, newest first, as "%ld" dm texts; an
// empty entry means no click.
class CFifo {
 public:
  static constexpr unsigned kEintraege = 10;

  CFifo() = default;

  // More than ten entries: false and nothing changes. Else every entry is emptied.
  bool SetCapacity(unsigned capacity);
  unsigned GetCapacity() const { return m_capacity; }
  // Moves the entries in use one place back, dropping the oldest, and puts the text first.
  void Push(const QString& text);
  // Empty for an index outside the ten entries.
  QString Get(int i) const;

 private:
  std::array<QString, kEintraege> m_entries;
  unsigned m_capacity = kEintraege;
};
