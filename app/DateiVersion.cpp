/*
 * Holds a four-part version as 16-bit parts with a validity flag, and renders it through a
 * printf-like pattern in which each conversion takes the next part in turn.
 */
#include "app/DateiVersion.h"

#include "RilvanVersion.h"

CDateiVersion::CDateiVersion(int major, int minor, int build, int revision) {
  const int parts[] = {major, minor, build, revision};
  for (int i = 0; i < 4; ++i) {
    // A part outside 0..65535 returns before m_valid is set, so the version stays invalid.
    if (parts[i] < 0 || parts[i] > 0xFFFF) return;
    m_parts[i] = static_cast<uint16_t>(parts[i]);
  }
  m_valid = true;
}

CDateiVersion CDateiVersion::Running() {
  return CDateiVersion(RilvanVersion::Major, RilvanVersion::Minor, RilvanVersion::Build,
                       RilvanVersion::Revision);
}

bool CDateiVersion::Format(const QString& pattern, QString& text) const {
  if (pattern.isEmpty() || !m_valid) return false;
  QString result;
  size_t nextPart = 0;
  const qsizetype n = pattern.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (pattern[i] != u'%') {
      result += pattern[i];
      continue;
    }
    if (++i < n && pattern[i] == u'%') {
      result += u'%';
      continue;
    }
    const bool zeroPad = i < n && pattern[i] == u'0';
    if (zeroPad) ++i;
    int width = 0;
    for (; i < n && pattern[i] >= u'0' && pattern[i] <= u'9'; ++i) {
      width = qMin(width * 10 + (pattern[i].unicode() - u'0'), 64);
    }
    // A pattern ending in '%', a conversion letter other than i or d, or a fifth conversion gives
    // false.
    if (i >= n || (pattern[i] != u'i' && pattern[i] != u'd') || nextPart >= m_parts.size()) return false;
    result += QString::number(m_parts[nextPart++]).rightJustified(width, zeroPad ? u'0' : u' ');
  }
  text = result;
  return true;
}
