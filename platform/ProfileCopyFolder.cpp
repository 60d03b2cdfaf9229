#include "platform/ProfileCopyFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <cerrno>

#include "platform/FileCalls.h"

namespace {

const QByteArray kPrefix = QByteArrayLiteral("rilvan-profile-");
// What mkdtemp() puts in the place of its six X.
constexpr int kRandomLetters = 6;
constexpr char kMadeLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Made once the folder's lock is held: a marked folder whose lock is free has no copy any more.
const QByteArray kMark = QByteArrayLiteral("held");
// A start that removes left-overs holds a folder's lock only for a few calls.
constexpr int kLockWaitMs = 5000;

bool IsFolderName(const QByteArray& name) {
  return FileCalls::IsMadeName(name, kPrefix, kRandomLetters, kMadeLetters);
}

// Removes the folder, held open and locked, and what is in it: QSettings' copies, its lock and
// temporary files, the mark.
void RemoveHeld(int parent, const QByteArray& name, int folder) {
  for (const QByteArray& entry : FileCalls::NamesIn(folder)) ::unlinkat(folder, entry.constData(), 0);
  if (FileCalls::NameIsFile(parent, name, folder)) ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

// Removes the folder of that name where a killed copy left it: a folder of the user's own, not a
// link, marked, whose lock nobody holds.
void RemoveIfLeft(int parent, const QByteArray& name) {
  const Descriptor folder(
      ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  struct stat mark {};
  if (!folder.IsOpen() || ::fstat(folder.Get(), &info) != 0 || info.st_uid != ::geteuid() ||
      ::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0 ||
      ::fstatat(folder.Get(), kMark.constData(), &mark, AT_SYMLINK_NOFOLLOW) != 0)
    return;
  RemoveHeld(parent, name, folder.Get());
}

// Removes the folders of copies that no longer run from the parent.
void RemoveLeftOvers(const QString& parent) {
  const Descriptor folder(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.IsOpen()) return;
  for (const QByteArray& name : FileCalls::NamesIn(folder.Get())) {
    if (IsFolderName(name)) RemoveIfLeft(folder.Get(), name);
  }
}

}  // namespace

ProfileCopyFolder::ProfileCopyFolder(const QString& parent) {
  RemoveLeftOvers(parent);
  QByteArray path =
      QFile::encodeName(QDir::cleanPath(parent) + u'/') + kPrefix + QByteArray(kRandomLetters, 'X');
  // Made with rights for the user alone.
  if (!::mkdtemp(path.data())) {
    m_systemError = errno;
    return;
  }
  Descriptor folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.IsOpen()) {
    m_systemError = errno;
    ::rmdir(path.constData());
    return;
  }
  // Unmarked, a folder whose lock could not be taken in time is removed by this copy alone.
  if (FileCalls::LockWithin(folder.Get(), QDeadlineTimer(kLockWaitMs))) {
    const Descriptor mark(::openat(folder.Get(), kMark.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  }
  m_path = QFile::decodeName(path);
  m_folder = std::move(folder);
}

ProfileCopyFolder::~ProfileCopyFolder() {
  if (!m_folder.IsOpen()) return;
  const QByteArray path = QFile::encodeName(m_path);
  const qsizetype slash = path.lastIndexOf('/');
  const Descriptor parent(
      ::open(slash > 0 ? path.left(slash).constData() : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.IsOpen()) RemoveHeld(parent.Get(), path.mid(slash + 1), m_folder.Get());
  // The lock goes with the descriptor, once the folder has gone.
}
