#pragma once

#include <QSettings>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/ProfileStore.h"

// The profile in an INI file of QSettings: organisation "Sendrik", the application's
// title as application name, one group per section. QSettings opens its files in the blocking
// way and writes over a loop of links: where a pipe, a device, a folder or a link that leads
// nowhere stands in the place of the INI file, of its lock or of the organisation's INI file,
// the profile is held in memory only, neither read nor written over. So it is where the INI file
// is a link that a save would not follow (another user's, in a shared folder).
class SettingsProfileStore : public ProfileStore {
 public:
  explicit SettingsProfileStore(const QString& application);
  // A profile in the given INI file.
  static SettingsProfileStore AtPath(const QString& iniPath);

  int GetInt(const QString& section, const QString& name, int defaultValue) const override;
  QString GetString(const QString& section, const QString& name, const QString& defaultValue) const override;
  void RemoveSection(const QString& section) override;
  bool Flush() override;
  QString Location() const override { return FileName(); }
  long LastSystemError() const override { return m_lastError; }

  QString FileName() const { return m_fileName; }
  // Whether the profile's files were refused and it lives in memory.
  bool InMemoryOnly() const { return m_inMemoryOnly; }

 protected:
  void StoreInt(const QString& section, const QString& name, int value) override;
  void StoreString(const QString& section, const QString& name, const QString& value) override;

 private:
  struct PathTag {};
  SettingsProfileStore(const QString& iniPath, PathTag);
  QVariant Value(const QString& section, const QString& name) const;

  void OpenUnlessRefused(const QString& fileName, const QStringList& alsoRead,
                         const std::function<std::unique_ptr<QSettings>()>& open);

  std::unique_ptr<QSettings> m_settings;
  QString m_fileName;
  bool m_inMemoryOnly = false;
  long m_lastError = 0;
};

// A profile integer as text: an optional sign and decimal digits, blanks around them
// allowed. Values up to 4294967295 wrap into the signed range, as a 32-bit registry
// value does. Anything else is no integer.
bool ParseProfileInt(const QString& text, int& value);
