#pragma once

#include <QMap>
#include <QPair>
#include <QVariant>

#include "platform/ProfileStore.h"

// A profile that lives only in memory, for tests and for runs without a settings file.
class MemoryProfileStore : public ProfileStore {
 public:
  using Key = QPair<QString, QString>;

  int GetInt(const QString& section, const QString& name, int defaultValue) const override;
  QString GetString(const QString& section, const QString& name, const QString& defaultValue) const override;
  void RemoveSection(const QString& section) override;

  // What is stored, by (section, name): an int or a QString.
  const QMap<Key, QVariant>& Values() const { return m_values; }
  // Puts a value in as a hand-edited or foreign profile could hold it.
  void SetRaw(const QString& section, const QString& name, const QVariant& value) {
    m_values.insert(Key(section, name), value);
  }
  // A profile that cannot be written, as on a full or read-only disk.
  void SetFlushFails(bool fails) { m_flushFails = fails; }
  bool Flush() override { return !m_flushFails; }
  QString Location() const override { return QStringLiteral("<Speicher>"); }

 protected:
  void StoreInt(const QString& section, const QString& name, int value) override;
  void StoreString(const QString& section, const QString& name, const QString& value) override;

 private:
  QMap<Key, QVariant> m_values;
  bool m_flushFails = false;
};
