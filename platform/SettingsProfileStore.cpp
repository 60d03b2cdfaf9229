#include "platform/SettingsProfileStore.h"

#include <QStringList>
#include <cerrno>
#include <cstdint>

namespace {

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

SettingsProfileStore::SettingsProfileStore(const QString& application)
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Sendrik"), application)) {}

SettingsProfileStore::SettingsProfileStore(const QString& iniPath, PathTag)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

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
