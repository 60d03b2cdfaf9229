#pragma once

#include <QString>
#include <QStringList>

class ProfileStore;

// The files opened last, newest first, as the File menu lists them; kept in the profile
// section "Recent File List" as "File1" to "File10".
class CRecentFileList {
 public:
  static constexpr int kSize = 10;

  void ReadList(const ProfileStore& profile);
  // Puts the list into the profile; the caller brings the profile to the disk.
  void WriteList(ProfileStore& profile) const;

  // Puts the path first; an entry for the same path moves there, the oldest beyond the
  // size falls off.
  void Add(const QString& path);
  void Remove(int index);

  const QStringList& Entries() const { return m_entries; }

 private:
  QStringList m_entries;
};
