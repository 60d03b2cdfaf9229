#include "platform/ProfileSaveLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>

#include "platform/FileCalls.h"

namespace {

bool IsOwnFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

}  // namespace

QString ProfileSaveLock::PathFor(const QString& profilePath) {
  return profilePath + QStringLiteral(".flock");
}

ProfileSaveLock::ProfileSaveLock(const QString& profilePath, int waitMs) : m_path(PathFor(profilePath)) {
  const QDeadlineTimer deadline(waitMs);
  while (!TakeOnce(deadline)) {
    if (deadline.hasExpired()) {
      Fail(State::Busy, EWOULDBLOCK);
      return;
    }
  }
}

bool ProfileSaveLock::Fail(State state, long systemError) {
  m_state = state;
  m_systemError = systemError;
  m_file = Descriptor();
  return true;
}

// True once it is decided: the lock is held, or cannot be; false where the file was replaced
// while this copy waited, and its successor is to be locked.
bool ProfileSaveLock::TakeOnce(const QDeadlineTimer& deadline) {
  const Place place = FindPlace(QFile::encodeName(m_path), LastName::kKept);
  if (place.error != 0)
    return Fail(place.refusal != SaveRefusal::None ? State::Refused : State::Failed, place.error);
  const int folder = place.folder.Get();
  struct stat found {};
  const bool exists = ::fstatat(folder, place.name.constData(), &found, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return Fail(State::Failed, errno);
  if (exists && !IsOwnFile(found)) return Fail(State::Refused, EACCES);
  // Never blocking on whatever else may have taken the name in the meantime.
  Descriptor file(::openat(folder, place.name.constData(),
                           O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  if (!file.IsOpen()) {
    if (!exists && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      m_state = State::Unavailable;
      return true;
    }
    return errno == ELOOP ? Fail(State::Refused, EACCES) : Fail(State::Failed, errno);
  }
  struct stat opened {};
  if (::fstat(file.Get(), &opened) != 0) return Fail(State::Failed, errno);
  if (!IsOwnFile(opened)) return Fail(State::Refused, EACCES);
  if (!FileCalls::LockWithin(file.Get(), deadline))
    return errno == EWOULDBLOCK ? Fail(State::Busy, EWOULDBLOCK) : Fail(State::Failed, errno);
  // A file removed or replaced while this copy waited for its lock locks nobody else out.
  if (!FileCalls::NameIsFile(folder, place.name, file.Get())) return false;
  m_file = std::move(file);
  m_state = State::Held;
  m_systemError = 0;
  return true;
}
