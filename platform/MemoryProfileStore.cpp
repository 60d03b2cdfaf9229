/*
 * Keeps profile values in a QMap by (section, name); a store replaces any earlier value, and a
 * lookup falls back to the caller's default.
 */
#include "platform/MemoryProfileStore.h"

#include "platform/SettingsProfileStore.h"

int MemoryProfileStore::GetInt(const QString& section, const QString& name, int defaultValue) const {
  const auto found = m_values.constFind(Key(section, name));
  if (found == m_values.constEnd()) return defaultValue;
  // An int from WriteInt comes back as it is; text, as SetRaw may hold, is parsed and gives the
  // default where parsing fails.
  if (found->typeId() == QMetaType::Int) return found->toInt();
  int value = 0;
  return ParseProfileInt(found->toString(), value) ? value : defaultValue;
}

QString MemoryProfileStore::GetString(const QString& section, const QString& name,
                                      const QString& defaultValue) const {
  const auto found = m_values.constFind(Key(section, name));
  return found == m_values.constEnd() ? defaultValue : found->toString();
}

void MemoryProfileStore::StoreInt(const QString& section, const QString& name, int value) {
  m_values.insert(Key(section, name), value);
}

void MemoryProfileStore::StoreString(const QString& section, const QString& name, const QString& value) {
  m_values.insert(Key(section, name), value);
}

void MemoryProfileStore::RemoveSection(const QString& section) {
  for (auto it = m_values.begin(); it != m_values.end();) {
    // erase returns the next entry, so the iterator advances only past kept ones.
    if (it.key().first == section)
      it = m_values.erase(it);
    else
      ++it;
  }
}
