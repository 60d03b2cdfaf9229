#pragma once

#include <QMap>
#include <QPair>
#include <QVariant>

#include "platform/ProfileStore.h"
#include "platform/SettingsProfileStore.h"

// A profile that lives only in memory, for tests, benchmarks and fuzz harnesses.
class MemoryProfileStore : public ProfileStore {
 public:
  using Key = QPair<QString, QString>;

  int GetInt(const QString& section, const QString& name, int defaultValue) const override {
    const auto found = m_values.constFind(Key(section, name));
    if (found == m_values.constEnd()) return defaultValue;
    if (found->typeId() == QMetaType::Int) return found->toInt();
    int value = 0;
    return ParseProfileInt(found->toString(), value) ? value : defaultValue;
  }

  QString GetString(const QString& section, const QString& name, const QString& defaultValue) const override {
    const auto found = m_values.constFind(Key(section, name));
    return found == m_values.constEnd() ? defaultValue : found->toString();
  }

  void RemoveSection(const QString& section) override {
    for (auto it = m_values.begin(); it != m_values.end();) {
      if (it.key().first == section)
        it = m_values.erase(it);
      else
        ++it;
    }
  }

  // What is stored, by (section, name): an int or a QString.
  const QMap<Key, QVariant>& Values() const { return m_values; }
  // Puts a value in as a hand-edited or foreign profile could hold it.
  void SetRaw(const QString& section, const QString& name, const QVariant& value) {
    m_values.insert(Key(section, name), value);
  }
  QString Location() const override { return QStringLiteral("<Speicher>"); }

 protected:
  void StoreInt(const QString& section, const QString& name, int value) override {
    m_values.insert(Key(section, name), value);
  }
  void StoreString(const QString& section, const QString& name, const QString& value) override {
    m_values.insert(Key(section, name), value);
  }

 private:
  QMap<Key, QVariant> m_values;
};
