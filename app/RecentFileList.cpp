/*
 * Keeps the recent-file list in menu order and mirrors it to the profile's ten "FileN" entries.
 * ReadList loads it, Add and Remove edit it in memory, and WriteList puts it back.
 */
#include "app/RecentFileList.h"

#include "platform/ProfileStore.h"

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString EntryName(int index) {
  return QStringLiteral("File%1").arg(index + 1);
}

}  // namespace

void CRecentFileList::ReadList(const ProfileStore& profile) {
  m_entries.clear();
  for (int i = 0; i < kSize; ++i) {
    const QString path = profile.GetString(kSection, EntryName(i), QString());
    // Empty and repeated entries are dropped, so gaps in the profile close up.
    if (!path.isEmpty() && !m_entries.contains(path)) m_entries.append(path);
  }
}

void CRecentFileList::WriteList(ProfileStore& profile) const {
  // Every place is written, so a shortened list leaves no old entry behind.
  for (int i = 0; i < kSize; ++i) profile.WriteString(kSection, EntryName(i), m_entries.value(i));
}

void CRecentFileList::Add(const QString& path) {
  if (path.isEmpty()) return;
  m_entries.removeAll(path);
  m_entries.prepend(path);
  while (m_entries.size() > kSize) m_entries.removeLast();
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < m_entries.size()) m_entries.removeAt(index);
}
