#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

// The profile section of the values that belong to no group of their own.
inline constexpr QLatin1String kSonstigesSection("Sonstiges");

// A profile of a few hundred lines; a file far beyond that is not one, and is not read.
inline constexpr qint64 kMaxProfileBytes = 16 * 1024 * 1024;

// What kept a file of the profile from being read whole, or a save from being made, that the
// system's error number does not say.
struct ProfileProblem {
  enum class Kind {
    None,
    OtherUsers,      // another user's file or link in a folder where everybody may write
    UnreadableLine,  // a line that cannot be read: the file is not written over while it has one
    TooLarge,        // far larger than a profile: neither read nor written over
    LockHeld,        // file: the lock that another copy held for longer than a save waits
    LockRefused,     // file: what stands in the lock's place is no file of the user's own
  };
  Kind kind = Kind::None;
  QString file;
  int line = 0;  // the line that cannot be read, from 1; 0 where it is not known
  bool operator==(const ProfileProblem&) const = default;
};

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
  // What else the reading of the profile met: a file too large, a line that cannot be read.
  virtual QList<ProfileProblem> ReadProblems() const { return {}; }
  // What the failed Flush met; Kind::None where the system's error number says it all.
  virtual ProfileProblem SaveProblem() const { return {}; }

 protected:
  virtual void StoreInt(const QString& section, const QString& name, int value) = 0;
  virtual void StoreString(const QString& section, const QString& name, const QString& value) = 0;
};
