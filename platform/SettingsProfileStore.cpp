#include "platform/SettingsProfileStore.h"

#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <cstdint>

#include "platform/RegularFile.h"
#include "platform/SaveFile.h"

namespace {

// A profile of a few hundred lines; a file far beyond that is not one.
constexpr qint64 kMaxProfileBytes = 16 * 1024 * 1024;

QString Key(const QString& section, const QString& name) {
  return section + u'/' + name;
}

}  // namespace

bool ParseProfileInt(const QString& text, int& value) {
  const QString trimmed = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) negative = trimmed[i++] == u'-';
  if (i == trimmed.size()) return false;
  constexpr long long kMax = 0xFFFFFFFFLL;
  long long magnitude = 0;
  for (; i < trimmed.size(); ++i) {
    const char16_t ch = trimmed[i].unicode();
    if (ch < u'0' || ch > u'9') return false;
    magnitude = magnitude * 10 + (ch - u'0');
    if (magnitude > kMax) return false;
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue < INT32_MIN) return false;
  // A registry value is 32 bits wide: 4294967295 and -1 are the same value.
  value = static_cast<int32_t>(static_cast<uint32_t>(signedValue));
  return true;
}

SettingsProfileStore::SettingsProfileStore(const QString& application) {
  // Where QSettings keeps the profile of the user scope on this system.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString organisation = QStringLiteral("Sendrik");
  OpenUnlessRefused(folder + u'/' + organisation + u'/' + application + QStringLiteral(".ini"),
                    {folder + u'/' + organisation + QStringLiteral(".ini")}, [&] {
                      return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                         organisation, application);
                    });
}

SettingsProfileStore::SettingsProfileStore(const QString& iniPath, PathTag) {
  OpenUnlessRefused(iniPath, {}, [&] { return std::make_unique<QSettings>(iniPath, QSettings::IniFormat); });
}

void SettingsProfileStore::OpenUnlessRefused(const QString& fileName, const QStringList& alsoRead,
                                             const std::function<std::unique_ptr<QSettings>()>& open) {
  m_fileName = fileName;
  for (const QString& path : QStringList{fileName, fileName + QStringLiteral(".lock")} + alsoRead) {
    const RegularFileResult found = LookAtFile(path, kMaxProfileBytes);
    m_inMemoryOnly =
        m_inMemoryOnly || (found != RegularFileResult::Opened && found != RegularFileResult::Missing);
  }
  // QSettings follows a link in the INI file's place wherever it leads; it is written only
  // where a save would follow it.
  if (IsRefusedLink(fileName)) {
    m_inMemoryOnly = true;
    m_lastError = EACCES;
  }
  // Without a file name QSettings keeps the values in memory and reports every sync as failed.
  m_settings = m_inMemoryOnly ? std::make_unique<QSettings>(QString(), QSettings::IniFormat) : open();
  if (!m_inMemoryOnly) m_fileName = m_settings->fileName();
}

SettingsProfileStore SettingsProfileStore::AtPath(const QString& iniPath) {
  return SettingsProfileStore(iniPath, PathTag());
}

QVariant SettingsProfileStore::Value(const QString& section, const QString& name) const {
  return m_settings->value(Key(section, name));
}

int SettingsProfileStore::GetInt(const QString& section, const QString& name, int defaultValue) const {
  const QVariant stored = Value(section, name);
  if (!stored.isValid()) return defaultValue;
  if (stored.typeId() == QMetaType::Int) return stored.toInt();
  int value = 0;
  return ParseProfileInt(stored.toString(), value) ? value : defaultValue;
}

QString SettingsProfileStore::GetString(const QString& section, const QString& name,
                                        const QString& defaultValue) const {
  const QVariant stored = Value(section, name);
  if (!stored.isValid()) return defaultValue;
  // An INI line edited by hand with a comma in it reads as a list.
  if (stored.typeId() == QMetaType::QStringList) return stored.toStringList().join(u',');
  return stored.toString();
}

void SettingsProfileStore::RemoveSection(const QString& section) {
  m_settings->remove(section);
}

bool SettingsProfileStore::Flush() {
  // Refused: only a refused link has a number to give, the one the system gives for it.
  if (m_inMemoryOnly) return false;
  errno = 0;
  m_settings->sync();
  const bool written = m_settings->status() == QSettings::NoError;
  m_lastError = written ? 0 : errno;
  return written;
}

void SettingsProfileStore::StoreInt(const QString& section, const QString& name, int value) {
  m_settings->setValue(Key(section, name), value);
}

void SettingsProfileStore::StoreString(const QString& section, const QString& name, const QString& value) {
  m_settings->setValue(Key(section, name), value);
}
