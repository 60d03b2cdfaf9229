/*
 * Thin wrappers over POSIX calls that retry on EINTR and report failure through errno, plus the
 * name checks that tell a save's temporary files apart from other files. A temporary name is a
 * prefix, the output of RandomLetters and kTemporaryEnd. IsLeftOverName recognises such names, and
 * RemoveUnheld deletes one only when no living process holds its lock and the name still leads to
 * the file it opened.
 */
#include "platform/FileCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <climits>

#include "platform/PathWalk.h"

namespace FileCalls {

namespace {

// The letters RandomLetters() picks from.
constexpr char kRandomAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// Between two tries of a lock that another holds for a few calls only.
constexpr int kLockPauseMs = 1;

}  // namespace

QByteArray RandomLetters() {
  QByteArray letters;
  for (int i = 0; i < kRandomLetters; ++i)
    letters += kRandomAlphabet[QRandomGenerator::global()->bounded(int(sizeof kRandomAlphabet) - 1)];
  return letters;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool NameIsFile(int folder, const QByteArray& name, int fd) {
  struct stat byName {};
  struct stat byDescriptor {};
  // AT_SYMLINK_NOFOLLOW makes a link under that name compare as the link itself, never as its
  // target.
  return ::fstatat(folder, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &byDescriptor) == 0 && SameFile(byName, byDescriptor);
}

bool IsMadeName(const QByteArray& name, const QByteArray& start, qsizetype count, QByteArrayView alphabet,
                const QByteArray& end) {
  // The length check comes first: with prefix "x", six letters and ".tmp", only an eleven-byte
  // name passes.
  if (name.size() != start.size() + count + end.size() || !name.startsWith(start) || !name.endsWith(end))
    return false;
  for (qsizetype i = start.size(); i < start.size() + count; ++i) {
    if (!alphabet.contains(name[i])) return false;
  }
  return true;
}

bool IsLeftOverName(const QByteArray& name, const QByteArray& prefix) {
  return IsMadeName(name, prefix, kRandomLetters, QByteArrayView(kRandomAlphabet), kTemporaryEnd);
}

QList<QByteArray> NamesIn(int folder) {
  QList<QByteArray> names;
  // A separate descriptor is opened because closedir closes the one fdopendir was given, and the
  // caller's folder must stay open.
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return names;
  DIR* entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return names;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const QByteArray name(entry->d_name);
    if (name != "." && name != "..") names.append(name);
  }
  ::closedir(entries);
  return names;
}

void RemoveUnheld(int folder, const QByteArray& name) {
  // Never through a link, never blocking on whatever else might carry the name.
  Descriptor file(
      ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // A file that will not open for reading may still open for writing, and either kind of
  // descriptor is enough for flock.
  if (!file.IsOpen())
    file = Descriptor(
        ::openat(folder, name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.IsOpen()) return;
  struct stat info {};
  // The file is removed only if it is regular, owned by this user, lockable at once and still
  // under that name; the lock ends when the descriptor closes.
  if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && NameIsFile(folder, name, file.Get())) {
    ::unlinkat(folder, name.constData(), 0);
  }
}

bool LockWithin(int fd, const QDeadlineTimer& deadline) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (deadline.hasExpired()) {
      // The last try may have left EINTR in errno, so the timeout is set explicitly.
      errno = EWOULDBLOCK;
      return false;
    }
    QThread::msleep(kLockPauseMs);
  }
  return true;
}

bool Sync(int fd) {
  int synced = 0;
  do synced = ::fsync(fd);
  while (synced != 0 && errno == EINTR);
  return synced == 0 || errno == EINVAL;
}

bool DataSync(int fd) {
  int synced = 0;
  do synced = ::fdatasync(fd);
  while (synced != 0 && errno == EINTR);
  return synced == 0 || errno == EINVAL;
}

bool SyncFolder(int folder) {
  const Descriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return !opened.IsOpen() || Sync(opened.Get());
}

bool WriteAt(int fd, const char* data, qsizetype size, qint64& offset) {
  while (size > 0) {
    // pwrite may write fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t written = ::pwrite(fd, data, size_t(size), off_t(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Nothing written and no reason given: trying again would never end.
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    size -= written;
    offset += written;
  }
  return true;
}

bool ReadAt(int fd, qint64 offset, qsizetype size, QByteArray& bytes) {
  // Sized for the whole read up front and cut to what arrived: asking for 100 bytes with 40 left
  // gives 40.
  bytes.resize(size);
  qsizetype got = 0;
  while (got < size) {
    const ssize_t read = ::pread(fd, bytes.data() + got, size_t(size - got), off_t(offset + got));
    if (read < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (read == 0) break;
    got += read;
  }
  bytes.truncate(got);
  return true;
}

bool PathOf(int folder, QByteArray& path) {
  const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder);
  QByteArray target(PATH_MAX, Qt::Uninitialized);
  const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
  // A length that fills the buffer may have been cut short, and a target without a leading '/' is
  // not taken as a folder path; a failure of readlink itself keeps its own errno.
  if (length <= 0 || length >= target.size() || target[0] != '/') {
    if (length >= 0) errno = ENOENT;
    return false;
  }
  path = target.left(length);
  return true;
}

}  // namespace FileCalls
