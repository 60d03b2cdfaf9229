#include "platform/SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <utility>

namespace {

const QByteArray kTemporaryStart = QByteArrayLiteral(".rilvan-");
const QByteArray kTemporaryEnd = QByteArrayLiteral(".tmp");
constexpr int kRandomLetters = 6;
constexpr int kCreateTries = 100;
// A file written in place is kept in memory until its new content is on the disk; a larger one
// is not written in place.
constexpr qint64 kMaxKeptBytes = 256 * 1024 * 1024;

std::atomic<int> failedSaves{0};

QByteArray RandomLetters() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray letters;
  for (int i = 0; i < kRandomLetters; ++i)
    letters += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
  return letters;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name in the folder still stands for the open file itself.
bool NameIsFile(int folder, const QByteArray& name, int fd) {
  struct stat byName {};
  struct stat byDescriptor {};
  return ::fstatat(folder, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &byDescriptor) == 0 && SameFile(byName, byDescriptor);
}

bool IsLeftOverName(const QByteArray& name, const QByteArray& prefix) {
  if (name.size() != prefix.size() + kRandomLetters + kTemporaryEnd.size() || !name.startsWith(prefix) ||
      !name.endsWith(kTemporaryEnd))
    return false;
  for (qsizetype i = prefix.size(); i < prefix.size() + kRandomLetters; ++i) {
    const char letter = name[i];
    if (!((letter >= 'a' && letter <= 'z') || (letter >= '0' && letter <= '9'))) return false;
  }
  return true;
}

// Removes the temporary file a killed save of the file left in the folder. The lock decides:
// a save that is alive holds it, so one that can be taken belongs to nobody any more.
void ClearLeftOver(int folder, const QByteArray& prefix) {
  QList<QByteArray> names;
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const QByteArray name(entry->d_name);
    if (IsLeftOverName(name, prefix)) names.append(name);
  }
  ::closedir(entries);
  for (const QByteArray& name : names) {
    // Never through a link, never blocking on whatever else might carry the name.
    Descriptor file(
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen())
      file = Descriptor(
          ::openat(folder, name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) continue;
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && NameIsFile(folder, name, file.Get())) {
      ::unlinkat(folder, name.constData(), 0);
    }
  }
}

// A file system that cannot sync says so with EINVAL; every other failure may have lost data.
bool Sync(int fd) {
  return ::fsync(fd) == 0 || errno == EINVAL;
}

// Brings a folder's entries to the disk; false with errno set when that failed. A folder that
// may be written but not read cannot be opened to be synced, and is left to the system.
bool SyncFolder(int folder) {
  const Descriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return !opened.IsOpen() || Sync(opened.Get());
}

// The whole content of an open file, after the bytes given, at most limit bytes; false with
// errno set when it cannot be read, EFBIG when it is larger.
bool ReadWhole(int fd, qint64 limit, QByteArray& bytes) {
  char block[64 * 1024];
  for (;;) {
    const ssize_t got = ::pread(fd, block, sizeof block, off_t(bytes.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    if (bytes.size() + got > limit) {
      errno = EFBIG;
      return false;
    }
    bytes.append(block, qsizetype(got));
  }
}

bool WriteAt(int fd, const char* data, qsizetype size, qint64& offset) {
  while (size > 0) {
    const ssize_t written = ::pwrite(fd, data, size_t(size), off_t(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= written;
    offset += written;
  }
  return true;
}

}  // namespace

SaveFile::SaveFile(const QString& path, const HeldFolder& start) : m_path(path), m_start(start) {}

SaveFile::~SaveFile() {
  Discard();
  CloseFolder();
}

QString SaveFile::TemporaryPrefix(const QString& fileName) {
  const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(fileName), QCryptographicHash::Sha1);
  return QString::fromLatin1(kTemporaryStart + hash.toHex().left(8) + '-');
}

int SaveFile::FailedSaves() {
  return failedSaves.load();
}

bool SaveFile::Fail() {
  m_systemError = errno;
  if (!m_failed) ++failedSaves;
  m_failed = true;
  Discard();
  return false;
}

void SaveFile::Discard() {
  if (m_fd < 0) return;
  if (m_inPlace) {
    if (m_touched) PutBack();
  } else if (NameIsFile(m_folder, m_temporary, m_fd)) {
    // Only while the name is still ours: after a failed rename it may be.
    ::unlinkat(m_folder, m_temporary.constData(), 0);
  }
  ::close(m_fd);
  m_fd = -1;
  m_inPlace = false;
  m_touched = false;
  m_old = QByteArray();
}

void SaveFile::CloseFolder() {
  if (m_folder >= 0) ::close(m_folder);
  m_folder = -1;
}

bool SaveFile::Open() {
  Discard();
  CloseFolder();
  m_failed = false;
  m_systemError = 0;
  m_written = 0;
  Place place = FindPlace(QFile::encodeName(m_path), LastName::kFollowed, m_start);
  if (place.error != 0) {
    errno = place.error;
    return Fail();
  }
  m_folder = place.folder.Release();
  m_name = place.name;
  struct stat old {};
  const bool exists = ::fstatat(m_folder, m_name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return Fail();  // a name too long, ...
  if (exists && S_ISDIR(old.st_mode)) {
    errno = EISDIR;
    return Fail();
  }
  if (exists && ::faccessat(m_folder, m_name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return Fail();
  // Only the user's own file passes its rights on; anyone else's keeps no hold on the new one.
  const bool owned = exists && old.st_uid == ::geteuid();

  const QByteArray prefix = QFile::encodeName(TemporaryPrefix(QFile::decodeName(m_name)));
  ClearLeftOver(m_folder, prefix);
  for (int tries = 0; tries < kCreateTries; ++tries) {
    m_temporary = prefix + RandomLetters() + kTemporaryEnd;
    // Nobody else may read the new content before it takes the old file's rights.
    m_fd = ::openat(m_folder, m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    owned ? 0600 : 0666);
    if (m_fd < 0) {
      if (errno == EEXIST) continue;
      if ((errno == EACCES || errno == EPERM) && exists && S_ISREG(old.st_mode)) return OpenInPlace(old);
      return Fail();
    }
    // Locked at once; a save clearing left-overs may have taken it away in the moment between.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && NameIsFile(m_folder, m_temporary, m_fd)) break;
    ::close(m_fd);
    m_fd = -1;
  }
  if (m_fd < 0) {
    errno = EEXIST;
    return Fail();
  }
  if (owned) {
    // The group before the rights, which a change of group may alter. Only the superuser or a
    // member of the group may give the file to it; anyone else keeps their own group, as with a
    // group this system cannot map.
    if (::fchown(m_fd, uid_t(-1), old.st_gid) != 0 && errno != EPERM && errno != EINVAL) return Fail();
    ::fchmod(m_fd, old.st_mode & 0777);
  }
  return true;
}

// The folder refused the temporary file (errno says how); the file itself is written instead,
// once its old content is kept to be put back. A file that cannot be kept so is not written,
// and the folder's refusal stands.
bool SaveFile::OpenInPlace(const struct stat& examined) {
  const int refusal = errno;
  Descriptor file(
      ::openat(m_folder, m_name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
      !SameFile(opened, examined) || opened.st_size > kMaxKeptBytes) {
    errno = refusal;
    return Fail();
  }
  // Two saves writing one file in place at once would mix their bytes.
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
    errno = EBUSY;
    return Fail();
  }
  QByteArray old;
  old.reserve(qsizetype(opened.st_size));
  if (!ReadWhole(file.Get(), kMaxKeptBytes, old)) {
    if (errno == EFBIG) errno = refusal;
    return Fail();
  }
  m_old = std::move(old);
  m_fd = file.Release();
  m_inPlace = true;
  return true;
}

bool SaveFile::Write(const QByteArray& bytes) {
  if (m_fd < 0) {
    if (!m_failed) m_systemError = EBADF;
    return false;
  }
  if (m_inPlace && !bytes.isEmpty()) m_touched = true;
  return WriteAt(m_fd, bytes.constData(), bytes.size(), m_written) || Fail();
}

bool SaveFile::Commit() {
  if (m_fd < 0) {
    if (!m_failed) m_systemError = EBADF;
    return false;
  }
  if (m_inPlace) return CommitInPlace();
  if (!Sync(m_fd)) return Fail();
  if (::renameat(m_folder, m_temporary.constData(), m_folder, m_name.constData()) != 0) return Fail();
  ::close(m_fd);
  m_fd = -1;
  // The new name is on the disk only once the folder is.
  return SyncFolder(m_folder) || Fail();
}

bool SaveFile::CommitInPlace() {
  m_touched = true;
  if (::ftruncate(m_fd, off_t(m_written)) != 0 || !Sync(m_fd)) return Fail();
  // The new content is the file's now: nothing to put back.
  m_touched = false;
  Discard();
  return true;
}

// Puts the old content back in the file written in place. The save has failed already, and its
// reason stands whatever this meets.
bool SaveFile::PutBack() {
  qint64 offset = 0;
  return WriteAt(m_fd, m_old.constData(), m_old.size(), offset) &&
         ::ftruncate(m_fd, off_t(m_old.size())) == 0 && Sync(m_fd);
}

bool SaveBytes(const QString& path, const QByteArray& bytes, long& systemError, const HeldFolder& start) {
  SaveFile file(path, start);
  const bool saved = file.Open() && file.Write(bytes) && file.Commit();
  systemError = saved ? 0 : file.SystemError();
  return saved;
}

QString SaveTarget(const QString& path, long& systemError) {
  const Place place = FindPlace(QFile::encodeName(path));
  systemError = place.error;
  return place.error == 0 ? QFile::decodeName(place.path) : QString();
}

SaveRefusal RefusalOf(const QString& path) {
  const Place place = FindPlace(QFile::encodeName(path));
  if (place.error != 0) return place.refusal;
  const int folder = place.folder.Get();
  if (::faccessat(folder, ".", W_OK, AT_EACCESS) == 0) return SaveRefusal::None;
  // Where no file may be made, only a file that may be written in place can be saved.
  struct stat info {};
  const bool inPlace =
      ::fstatat(folder, place.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
      ::faccessat(folder, place.name.constData(), R_OK | W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
  return inPlace ? SaveRefusal::None : SaveRefusal::FolderNotWritable;
}

bool IsRefusedLink(const QString& path) {
  const SaveRefusal refusal = FindPlace(QFile::encodeName(path)).refusal;
  return refusal == SaveRefusal::OtherUsersLink || refusal == SaveRefusal::LinkOnTheWay;
}

bool RemoveFile(const QString& path, const HeldFolder& start) {
  const QByteArray name = QFile::encodeName(start.IsOpen() ? path.mid(path.lastIndexOf(u'/') + 1) : path);
  return !name.isEmpty() && ::unlinkat(start.Get(), name.constData(), 0) == 0;
}
