#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include "platform/PathWalk.h"

// How long a save waits for another copy's save of the same profile: far longer than a save
// takes, even on a slow disk.
constexpr int kProfileLockWaitMs = 10000;

// The lock that every copy of the program, of every version, holds from its reading of the
// profile to the rename of the saved one, so that no save merges into a file that another save
// is about to replace: the system's lock on a file beside the profile, named after it with
// ".flock" appended (QLockFile's ".lock" files go when their holder lets go; this one stays, as
// a lock file removed while another copy waits on it would let two copies hold a lock each).
// Nothing is followed to it and nothing else is locked: a link, or anything but a file of the
// user's own, in its place refuses the save.
class ProfileSaveLock {
 public:
  enum class State {
    Held,
    Unavailable,  // the folder lets no file be made: only a save in place can be made there,
                  // and it goes ahead without the lock
    Busy,         // another copy held it for all the time this one waited
    Refused,      // its place, or the way to it, holds what is not the user's own
    Failed,       // the system refused it; SystemError() says why
  };

  // Takes the lock of the profile at the path, waiting at most waitMs while another holds it.
  ProfileSaveLock(const QString& profilePath, int waitMs);

  State GetState() const { return m_state; }
  // Whether the save may go ahead.
  bool Allows() const { return m_state == State::Held || m_state == State::Unavailable; }
  long SystemError() const { return m_systemError; }
  const QString& Path() const { return m_path; }

  static QString PathFor(const QString& profilePath);

 private:
  bool TakeOnce(const QDeadlineTimer& deadline);
  bool Fail(State state, long systemError);

  QString m_path;
  Descriptor m_file;  // locked while the object lives
  State m_state = State::Failed;
  long m_systemError = 0;
};
