#pragma once

#include <QHash>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/ProfileStore.h"
#include "platform/RegularFile.h"

class ProfileCopyFolder;

// The profile in an INI file as QSettings writes it: organisation "Sendrik", the application's
// title as application name, one group per section. It reads as QSettings reads the profile of
// the user scope, the organisation's file and those of the system's configuration folders behind
// the application's own.
//
// QSettings works on private copies, in a folder of this copy's own in the user's runtime folder
// (ProfileCopyFolder); the profile reaches its place only as a whole, through the save helper, so a link that
// is put there at any time is followed only as a save follows it. The files are read through the
// bounded reader, never opened in the blocking way: where a pipe, a device, a folder, a link
// that leads nowhere or a file far too large for a profile stands in the profile's place, the profile is held
// in memory only, neither read nor written over. Another user's link or file in a shared folder is not read,
// for the profile as for the files behind it, and while it stays, the save's rule refuses every save.
//
// Several copies of the program may share the profile, and it may be edited by hand while they
// run: a save reads the file as it is then and writes it back with only what this copy set or
// removed since its last save, all under the profile's lock (ProfileSaveLock), so no two saves
// merge into the same old file. A value stored as this copy read it, or last set it, is no
// change: a dialog confirmed with values that another copy has changed since undoes nothing. A
// change is saved soon after it is made, when control is back in the event loop, so that a crash
// keeps it; the changes made until then share one save, and a save that fails keeps them for the
// next one.
//
// A line that QSettings cannot read would be lost when it writes the file: the other values are
// read, and the file is not written over while it has such a line.
class SettingsProfileStore : public ProfileStore {
 public:
  explicit SettingsProfileStore(const QString& application);
  // A profile in the given INI file, with nothing read behind it.
  static SettingsProfileStore AtPath(const QString& iniPath);
  // Saves what was changed and not yet flushed.
  ~SettingsProfileStore() override;
  SettingsProfileStore(const SettingsProfileStore&) = delete;
  SettingsProfileStore& operator=(const SettingsProfileStore&) = delete;

  int GetInt(const QString& section, const QString& name, int defaultValue) const override;
  QString GetString(const QString& section, const QString& name, const QString& defaultValue) const override;
  void RemoveSection(const QString& section) override;
  // Saves what this copy changed since its last save into the profile where it belongs.
  bool Flush() override;
  QString Location() const override { return FileName(); }
  long LastSystemError() const override { return m_lastError; }
  bool HasFile() const override { return !m_noFile; }
  QStringList UnreadFiles() const override { return m_unreadFiles; }
  QList<ProfileProblem> ReadProblems() const override { return m_readProblems; }
  ProfileProblem SaveProblem() const override { return m_saveProblem; }

  QString FileName() const { return m_fileName; }
  // Whether the profile's place was refused when the store was made, so that nothing of it was
  // read.
  bool InMemoryOnly() const { return m_inMemoryOnly; }

 protected:
  void StoreInt(const QString& section, const QString& name, int value) override;
  void StoreString(const QString& section, const QString& name, const QString& value) override;

 private:
  struct PathTag {};
  SettingsProfileStore(const QString& iniPath, PathTag);
  QVariant Value(const QString& section, const QString& name) const;
  // Whether the value is the one this copy knows the key by; where it is not, it is known so now.
  bool Knows(const QString& key, const QString& value);
  void Changed(const QString& key, const QVariant& value, bool removesSection);
  void SaveOnItsOwn();
  void SaveSoon();
  // The file as it is on the disk now, with this copy's changes applied, in a new private copy;
  // null with the cause in m_lastError where that copy cannot be made.
  std::unique_ptr<QSettings> MergedWithFile();

  void Open(const QString& fileName, const QStringList& readBehind);
  // A private copy of the file for QSettings to read; null where there is nothing to read.
  std::unique_ptr<QSettings> PrivateCopy(const QString& path, const QString& copyName);
  // Reads a file of the profile where it is the user's own; notes another user's as unread.
  RegularFileResult ReadOwnProfile(const QString& path, QByteArray& bytes);

  QString m_fileName;
  std::unique_ptr<ProfileCopyFolder> m_private;
  std::unique_ptr<QSettings> m_settings;
  std::vector<std::unique_ptr<QSettings>> m_behind;
  // A pipe, a device or a folder in the profile's place: the profile is never written there.
  bool m_noFile = false;
  long m_noFileError = 0;
  bool m_inMemoryOnly = false;
  // What this copy set, or removed, since its last save, in the order it did so.
  struct Change {
    QString key;
    QVariant value;
    bool removesSection = false;
  };
  std::vector<Change> m_changes;
  // Each value this copy read or set, as text, by key: what its windows and dialogs hold.
  mutable QHash<QString, QString> m_known;
  int m_copies = 0;
  QTimer m_saveTimer;
  long m_lastError = 0;
  ProfileProblem m_saveProblem;
  QStringList m_unreadFiles;
  QList<ProfileProblem> m_readProblems;
};

// A profile integer as text: an optional sign and decimal digits, blanks around them
// allowed. Values up to 4294967295 wrap into the signed range, as a 32-bit registry
// value does. Anything else is no integer.
bool ParseProfileInt(const QString& text, int& value);
