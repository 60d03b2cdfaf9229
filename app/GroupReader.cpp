#include "app/GroupReader.h"

GroupReader::GroupReader(const QString& text, const QString& open, const QString& close)
    : m_text(text), m_open(open), m_close(close), m_finished(open.isEmpty() || close.isEmpty()) {}

QString GroupReader::Next() {
  if (m_finished) return QString();
  const qsizetype openAt = m_text.indexOf(m_open, m_cursor);
  if (openAt < 0) {
    m_finished = true;
    return QString();
  }
  const qsizetype contentBegin = openAt + m_open.size();
  // A closing delimiter found for an earlier group is still the first one after this
  // group's opening when it lies at or beyond it; only search again when it does not.
  if (m_closeAt < contentBegin) m_closeAt = m_text.indexOf(m_close, contentBegin);
  if (m_closeAt < 0) {
    m_finished = true;
    return QString();
  }
  // Groups are counted by their opening delimiters, as GetEnclosedText counts them.
  m_cursor = openAt + m_close.size();
  return m_text.mid(contentBegin, m_closeAt - contentBegin);
}
