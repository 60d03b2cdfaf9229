#pragma once

#include <QString>

// Reads the groups of a delimited text one after the other: the same groups as
// GetEnclosedText with n = 0, 1, 2, ..., but in a single pass over the text, so that
// a stored list of many groups is read in linear time.
class GroupReader {
 public:
  GroupReader(const QString& text, const QString& open, const QString& close);

  // The next group; empty when there is none left (or the group itself is empty).
  QString Next();
  bool AtEnd() const { return m_finished; }

 private:
  QString m_text;
  QString m_open;
  QString m_close;
  qsizetype m_cursor = 0;
  qsizetype m_closeAt = -1;  // the last closing delimiter found, kept for the next group
  bool m_finished = false;
};
