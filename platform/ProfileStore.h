#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

// The profile section of the values that belong to no group of their own.
inline constexpr QLatin1String kSonstigesSection("Sonstiges");

// The application profile: values by section and name, integers and texts. Lookups
// give the caller's default for a value that is missing or cannot be read.
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  virtual int GetInt(const QString& section, const QString& name, int defaultValue) const = 0;
  virtual QString GetString(const QString& section, const QString& name,
                            const QString& defaultValue) const = 0;

  void WriteInt(const QString& section, const QString& name, int value) { StoreInt(section, name, value); }
  // A profile text is one line: CR and LF are taken out before it is stored.
  void WriteString(const QString& section, const QString& name, const QString& value);

  // Deletes the section with all its values.
  virtual void RemoveSection(const QString& section) = 0;

  // Makes the written values permanent; false when they could not be written.
  virtual bool Flush() { return true; }
  // The file the profile lives in, for the message when Flush fails; empty where none.
  virtual QString Location() const { return QString(); }
  // The system's error number of the failed Flush; 0 where the failure has none.
  virtual long LastSystemError() const { return 0; }
  // Whether the profile has a place that Flush writes to; one held in memory by design has none,
  // and its Flush fails with nothing to tell.
  virtual bool HasFile() const { return true; }
  // The files of the profile that were not read as they are another user's, or another user's
  // links, in a folder where everybody may write; their values are the defaults.
  virtual QStringList UnreadFiles() const { return {}; }

 protected:
  virtual void StoreInt(const QString& section, const QString& name, int value) = 0;
  virtual void StoreString(const QString& section, const QString& name, const QString& value) = 0;
};
