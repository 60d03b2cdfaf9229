#include "platform/SaveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>

namespace {

const QString kTemporaryStart = QStringLiteral(".rilvan-");
const QString kTemporaryEnd = QStringLiteral(".tmp");
constexpr int kRandomLetters = 6;
// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;
constexpr int kCreateTries = 100;

std::atomic<int> failedSaves{0};

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path) {
  return path.mid(path.lastIndexOf('/') + 1);
}

// Whether the system's rule for links in shared folders lets this user follow the link: in a
// folder that is sticky and writable by all, only a link of the user's own or of the folder's
// owner, so that nobody can plant one there that leads another user's save elsewhere. The
// system applies the rule only where it is switched on; a save applies it always.
bool MayFollow(const QByteArray& link, const struct stat& linkInfo) {
  if (linkInfo.st_uid == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(FolderOf(link).constData(), &folder) != 0) return false;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return (folder.st_mode & kShared) != kShared || linkInfo.st_uid == folder.st_uid;
}

// The file a name stands for with its links followed; an empty result with errno set when the
// chain of links does not end or holds a link the rule above refuses (EACCES, refused set, as
// the system says it). A name that is not there stands for itself.
QByteArray FollowLinks(QByteArray path, bool* refused = nullptr) {
  if (refused) *refused = false;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) return errno == ENOENT ? path : QByteArray();
    if (!S_ISLNK(info.st_mode)) return path;
    if (!MayFollow(path, info)) {
      if (refused) *refused = true;
      errno = EACCES;
      return QByteArray();
    }
    if (links == kMaxLinks) {
      errno = ELOOP;
      return QByteArray();
    }
    QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : 4095) + 1, '\0');
    const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
    if (length < 0) return QByteArray();
    if (length >= target.size()) {
      errno = ENAMETOOLONG;
      return QByteArray();
    }
    target.truncate(length);
    path = target.startsWith('/') ? target : FolderOf(path) + '/' + target;
  }
}

QString RandomLetters() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString letters;
  for (int i = 0; i < kRandomLetters; ++i)
    letters += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
  return letters;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name still stands for the open file itself.
bool NameIsFile(const QByteArray& name, int fd) {
  struct stat byName {};
  struct stat byDescriptor {};
  return ::lstat(name.constData(), &byName) == 0 && ::fstat(fd, &byDescriptor) == 0 &&
         SameFile(byName, byDescriptor);
}

// Removes the temporary file a killed save of the file left in the folder. The lock decides:
// a save that is alive holds it, so one that can be taken belongs to nobody any more.
void ClearLeftOver(const QByteArray& folder, const QString& prefix) {
  static const QRegularExpression shape(
      QStringLiteral("^[a-z0-9]{%1}%2$").arg(kRandomLetters).arg(QRegularExpression::escape(kTemporaryEnd)));
  const QStringList names = QDir(QFile::decodeName(folder))
                                .entryList({prefix + QStringLiteral("*") + kTemporaryEnd},
                                           QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  for (const QString& name : names) {
    if (!name.startsWith(prefix) || !shape.match(name.mid(prefix.size())).hasMatch()) continue;
    const QByteArray path = folder + '/' + QFile::encodeName(name);
    // Never through a link, never blocking on whatever else might carry the name.
    int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && NameIsFile(path, fd)) {
      ::unlink(path.constData());
    }
    ::close(fd);
  }
}

// Brings a folder's entries to the disk; false with errno set when that failed. A folder that
// may be written but not read cannot be opened to be synced, and is left to the system.
bool SyncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int reason = errno;
  ::close(fd);
  errno = reason;
  return synced;
}

}  // namespace

SaveFile::SaveFile(const QString& path) : m_path(path) {}

SaveFile::~SaveFile() {
  Discard();
}

QString SaveFile::TemporaryPrefix(const QString& fileName) {
  const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(fileName), QCryptographicHash::Sha1);
  return kTemporaryStart + QString::fromLatin1(hash.toHex().left(8)) + u'-';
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
  // Only while the name is still ours: after a failed rename it may be.
  if (NameIsFile(m_temporary, m_fd)) ::unlink(m_temporary.constData());
  ::close(m_fd);
  m_fd = -1;
}

bool SaveFile::Open() {
  Discard();
  m_failed = false;
  m_systemError = 0;
  if (m_path.isEmpty()) {
    errno = ENOENT;
    return Fail();
  }
  m_target = FollowLinks(QFile::encodeName(m_path));
  if (m_target.isEmpty()) return Fail();
  struct stat old {};
  const bool exists = ::stat(m_target.constData(), &old) == 0;
  if (!exists && errno != ENOENT) return Fail();  // a name too long, a file as a folder, ...
  if (exists && S_ISDIR(old.st_mode)) {
    errno = EISDIR;
    return Fail();
  }
  if (exists && ::access(m_target.constData(), W_OK) != 0) return Fail();

  const QByteArray folder = FolderOf(m_target);
  const QString prefix = TemporaryPrefix(QFile::decodeName(NameOf(m_target)));
  ClearLeftOver(folder, prefix);
  for (int tries = 0; tries < kCreateTries; ++tries) {
    m_temporary = folder + '/' + QFile::encodeName(prefix + RandomLetters() + kTemporaryEnd);
    // Nobody else may read the new content before it takes the old file's rights.
    m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  exists ? 0600 : 0666);
    if (m_fd < 0) {
      if (errno == EEXIST) continue;
      return Fail();
    }
    // Locked at once; a save clearing left-overs may have taken it away in the moment between.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && NameIsFile(m_temporary, m_fd)) break;
    ::close(m_fd);
    m_fd = -1;
  }
  if (m_fd < 0) {
    errno = EEXIST;
    return Fail();
  }
  if (exists) {
    // The group before the rights, which a change of group may alter. Only the superuser or a
    // member of the group may give the file to it; anyone else keeps their own group, as with a
    // group this system cannot map.
    if (::fchown(m_fd, uid_t(-1), old.st_gid) != 0 && errno != EPERM && errno != EINVAL) return Fail();
    ::fchmod(m_fd, old.st_mode & 0777);
  }
  return true;
}

bool SaveFile::Write(const QByteArray& bytes) {
  if (m_fd < 0) {
    if (!m_failed) m_systemError = EBADF;
    return false;
  }
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(m_fd, data, size_t(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail();
    }
    data += written;
    left -= written;
  }
  return true;
}

bool SaveFile::Commit() {
  if (m_fd < 0) {
    if (!m_failed) m_systemError = EBADF;
    return false;
  }
  // A file system that cannot sync says so with EINVAL; every other failure may have lost data.
  if (::fsync(m_fd) != 0 && errno != EINVAL) return Fail();
  if (::rename(m_temporary.constData(), m_target.constData()) != 0) return Fail();
  ::close(m_fd);
  m_fd = -1;
  // The new name is on the disk only once the folder is.
  return SyncFolder(FolderOf(m_target)) || Fail();
}

bool SaveBytes(const QString& path, const QByteArray& bytes, long& systemError) {
  SaveFile file(path);
  const bool saved = file.Open() && file.Write(bytes) && file.Commit();
  systemError = saved ? 0 : file.SystemError();
  return saved;
}

QString SaveTarget(const QString& path, long& systemError) {
  systemError = 0;
  if (path.isEmpty()) {
    systemError = ENOENT;
    return QString();
  }
  const QByteArray target = FollowLinks(QFile::encodeName(path));
  if (target.isEmpty()) systemError = errno;
  return QFile::decodeName(target);
}

bool IsRefusedLink(const QString& path) {
  bool refused = false;
  FollowLinks(QFile::encodeName(path), &refused);
  return refused;
}
