#include "platform/SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

namespace {

const QByteArray kTemporaryStart = QByteArrayLiteral(".rilvan-");
const QByteArray kTemporaryEnd = QByteArrayLiteral(".tmp");
constexpr int kRandomLetters = 6;
constexpr int kCreateTries = 100;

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

// The names in the folder, "." and ".." among them.
QList<QByteArray> NamesIn(int folder) {
  QList<QByteArray> names;
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return names;
  DIR* entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return names;
  }
  while (const dirent* entry = ::readdir(entries)) names.append(QByteArray(entry->d_name));
  ::closedir(entries);
  return names;
}

// Removes a file that a killed save left in the folder. The lock decides: a save that is alive
// holds it, so one that can be taken belongs to nobody any more.
void RemoveUnheld(int folder, const QByteArray& name) {
  // Never through a link, never blocking on whatever else might carry the name.
  Descriptor file(
      ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.IsOpen())
    file = Descriptor(
        ::openat(folder, name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.IsOpen()) return;
  struct stat info {};
  if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && NameIsFile(folder, name, file.Get())) {
    ::unlinkat(folder, name.constData(), 0);
  }
}

// Removes the temporary file a killed save of the file left in the folder.
void ClearLeftOver(int folder, const QByteArray& prefix) {
  for (const QByteArray& name : NamesIn(folder))
    if (IsLeftOverName(name, prefix)) RemoveUnheld(folder, name);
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

bool WriteAt(int fd, const char* data, qsizetype size, qint64& offset);

// The rollback copies of files written in place lie in a folder of the user's own, each named
// after its file's device and inode, so a file has one at most. A copy holds a head of lines,
// then the old content: kRollbackHead, the device, the inode, the inode's generation ("-" where
// the file system has none), the content's size and the file's path, percent-encoded. The
// generation tells a file from a later one that reuses its inode.
const QByteArray kRollbackFolder = QByteArrayLiteral("Rilvan4/rollback");
const QByteArray kRollbackHead = QByteArrayLiteral("Rilvan rollback copy 1\n");
constexpr int kRollbackHeadLines = 6;
constexpr qsizetype kMaxRollbackHead = 128 + 3 * PATH_MAX;
constexpr qsizetype kCopyBlock = 64 * 1024;

QByteArray StateHome() {
  // A relative one is not valid, and is ignored, as the XDG rules say.
  const QByteArray set = qgetenv("XDG_STATE_HOME");
  if (set.startsWith('/')) return set;
  return QFile::encodeName(QDir::homePath()) + "/.local/state";
}

// Makes the missing folders of the path, each the user's alone and on the disk before anything
// relies on it.
void MakeFolders(const QByteArray& path) {
  for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
    const QByteArray folder = slash < 0 ? path : path.left(slash);
    if (::mkdir(folder.constData(), 0700) == 0) {
      const qsizetype above = folder.lastIndexOf('/');
      const Descriptor parent(
          ::open(above > 0 ? folder.left(above).constData() : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (parent.IsOpen()) Sync(parent.Get());
    }
    if (slash < 0) return;
  }
}

// The folder named in the parent, made where make is set; only one of the user's own, not a link.
Descriptor OwnFolder(int parent, const QByteArray& name, bool make) {
  if (make && ::mkdirat(parent, name.constData(), 0700) == 0 && !Sync(parent)) return Descriptor();
  Descriptor folder(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!folder.IsOpen()) return folder;
  if (::fstat(folder.Get(), &info) != 0) return Descriptor();
  if (info.st_uid != ::geteuid()) {
    errno = EACCES;
    return Descriptor();
  }
  return folder;
}

// The folder of the rollback copies, made where make is set and it is missing; nobody else may
// read what the user's files held.
Descriptor OpenRollbackFolder(bool make) {
  const QByteArray home = StateHome();
  if (make) MakeFolders(home);
  Descriptor folder(::open(home.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const QByteArray& name : kRollbackFolder.split('/')) {
    if (!folder.IsOpen()) return folder;
    folder = OwnFolder(folder.Get(), name, make);
  }
  struct stat info {};
  if (folder.IsOpen() &&
      (::fstat(folder.Get(), &info) != 0 || ((info.st_mode & 077) != 0 && ::fchmod(folder.Get(), 0700) != 0)))
    return Descriptor();
  return folder;
}

QByteArray RollbackName(dev_t device, ino_t inode) {
  return QByteArray::number(qulonglong(device), 16) + '-' + QByteArray::number(qulonglong(inode), 16);
}

bool IsHex(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (const char digit : text)
    if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f'))) return false;
  return true;
}

// What a name in the rollback folder stands for: a copy, or one being written (the copy's name,
// a dot, and the shape of a save's temporary file).
enum class RollbackEntry { Other, Copy, Temporary };

RollbackEntry RollbackEntryOf(const QByteArray& name) {
  const qsizetype dot = name.indexOf('.');
  const QByteArray copyName = dot < 0 ? name : name.left(dot);
  const qsizetype dash = copyName.indexOf('-');
  if (dash < 0 || !IsHex(copyName.left(dash)) || !IsHex(copyName.mid(dash + 1))) return RollbackEntry::Other;
  if (dot < 0) return RollbackEntry::Copy;
  return IsLeftOverName(name, copyName + '.') ? RollbackEntry::Temporary : RollbackEntry::Other;
}

struct RollbackHead {
  dev_t device = 0;
  ino_t inode = 0;
  QByteArray generation;
  qint64 size = 0;
  QByteArray path;
  qint64 start = 0;  // where the content starts
};

QByteArray GenerationOf(int file) {
  unsigned int generation = 0;
  return ::ioctl(file, FS_IOC_GETVERSION, &generation) == 0 ? QByteArray::number(generation)
                                                            : QByteArrayLiteral("-");
}

// Whether the open file is the one of the copy.
bool IsFileOf(const RollbackHead& head, int file, const struct stat& info) {
  return info.st_dev == head.device && info.st_ino == head.inode && GenerationOf(file) == head.generation;
}

QByteArray HeadText(int file, const struct stat& info, const QByteArray& path) {
  return kRollbackHead + QByteArray::number(qulonglong(info.st_dev)) + '\n' +
         QByteArray::number(qulonglong(info.st_ino)) + '\n' + GenerationOf(file) + '\n' +
         QByteArray::number(qlonglong(info.st_size)) + '\n' + path.toPercentEncoding("/") + '\n';
}

// Up to size bytes from the offset on, fewer only at the file's end; false with errno set.
bool ReadAt(int fd, qint64 offset, qsizetype size, QByteArray& bytes) {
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

// The head of an open rollback copy; false where the copy is not one, or not whole.
bool ReadRollbackHead(int copy, RollbackHead& head) {
  QByteArray bytes;
  struct stat info {};
  if (!ReadAt(copy, 0, kMaxRollbackHead, bytes) || ::fstat(copy, &info) != 0 ||
      !bytes.startsWith(kRollbackHead))
    return false;
  QList<QByteArray> lines;
  qsizetype start = 0;
  while (lines.size() < kRollbackHeadLines) {
    const qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) return false;
    lines.append(bytes.mid(start, end - start));
    start = end + 1;
  }
  bool device = false;
  bool inode = false;
  bool size = false;
  head.device = dev_t(lines[1].toULongLong(&device));
  head.inode = ino_t(lines[2].toULongLong(&inode));
  head.generation = lines[3];
  head.size = lines[4].toLongLong(&size);
  head.path = QByteArray::fromPercentEncoding(lines[5]);
  head.start = start;
  return device && inode && size && head.size >= 0 && head.path.startsWith('/') &&
         info.st_size == head.start + head.size;
}

// Copies size bytes from one file to the other; false with errno set, EIO where the first
// ends before.
bool CopyBytes(int from, qint64 fromOffset, int to, qint64 toOffset, qint64 size) {
  QByteArray block;
  for (qint64 done = 0; done < size;) {
    if (!ReadAt(from, fromOffset + done, qsizetype(qMin(size - done, qint64(kCopyBlock))), block))
      return false;
    if (block.isEmpty()) {
      errno = EIO;
      return false;
    }
    if (!WriteAt(to, block.constData(), block.size(), toOffset)) return false;
    done += block.size();
  }
  return true;
}

// The old content back in the file, cut to its length and on the disk.
bool Restore(int copy, const RollbackHead& head, int file) {
  return CopyBytes(copy, head.start, file, 0, head.size) && ::ftruncate(file, off_t(head.size)) == 0 &&
         Sync(file);
}

// Removes the copy while the name is still the open copy's, and brings that to the disk.
bool RemoveCopy(int folder, const QByteArray& name, int copy) {
  if (NameIsFile(folder, name, copy) && ::unlinkat(folder, name.constData(), 0) != 0) return false;
  return Sync(folder);
}

// The path of an open folder, as the system has it.
bool PathOf(int folder, QByteArray& path) {
  const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder);
  QByteArray target(PATH_MAX, Qt::Uninitialized);
  const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
  if (length <= 0 || length >= target.size() || target[0] != '/') {
    if (length >= 0) errno = ENOENT;
    return false;
  }
  path = target.left(length);
  return true;
}

// Whether the path names no longer the file of the copy: another file or link in its place, or
// nothing in its folder, which is still on the same device.
bool IsGoneOrReplaced(const RollbackHead& head) {
  struct stat info {};
  if (::lstat(head.path.constData(), &info) == 0)
    return info.st_dev != head.device || info.st_ino != head.inode;
  if (errno != ENOENT) return false;
  const QByteArray folder = head.path.left(qMax(head.path.lastIndexOf('/'), qsizetype(1)));
  return ::stat(folder.constData(), &info) == 0 && info.st_dev == head.device;
}

// The files a failed save could not put back, by the path it was given, with their copies.
QMutex keptMutex;
QMap<QString, QString> keptCopies;

void SetKept(const QString& path, const QString& copy) {
  const QMutexLocker lock(&keptMutex);
  if (copy.isEmpty())
    keptCopies.remove(path);
  else
    keptCopies.insert(path, copy);
}

}  // namespace

// The old content of a file written in place, on the disk until the new content is.
class RollbackCopy {
 public:
  // Keeps the whole content of the open file, which the caller holds locked and whose path this
  // is, after putting back what an interrupted save of it left. False with errno set where no
  // copy could be kept; LeftOverKept() then tells whether a left-over could not be put back.
  bool Keep(int file, const QByteArray& path);
  // Puts the old content back into the file and removes the copy; the copy stays where that fails.
  bool PutBack(int file);
  // Removes the copy, the file now holding what it is to hold.
  bool Drop();
  bool LeftOverKept() const { return m_leftOverKept; }
  QString Place() const { return RollbackFolder() + u'/' + QFile::decodeName(m_name); }

 private:
  bool SettleLeftOver(int file, const struct stat& info, const QByteArray& path);
  bool WriteCopy(int file, const struct stat& info, const QByteArray& path);

  Descriptor m_folder;
  QByteArray m_name;
  Descriptor m_copy;  // locked while the save lives
  RollbackHead m_head;
  bool m_leftOverKept = false;
};

bool RollbackCopy::Keep(int file, const QByteArray& path) {
  struct stat info {};
  if (::fstat(file, &info) != 0) return false;
  m_folder = OpenRollbackFolder(true);
  if (!m_folder.IsOpen()) return false;
  m_name = RollbackName(info.st_dev, info.st_ino);
  return SettleLeftOver(file, info, path) && WriteCopy(file, info, path);
}

// A copy of the same file that an interrupted save left would be put back over a later save, so
// it goes back now; one of a file that has gone since, whose device and inode this one reuses,
// just goes.
bool RollbackCopy::SettleLeftOver(int file, const struct stat& info, const QByteArray& path) {
  const Descriptor copy(::openat(m_folder.Get(), m_name.constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!copy.IsOpen()) return errno == ENOENT;
  if (::flock(copy.Get(), LOCK_EX | LOCK_NB) != 0) {
    errno = EBUSY;
    return false;
  }
  if (!NameIsFile(m_folder.Get(), m_name, copy.Get())) return true;
  RollbackHead head;
  if (!ReadRollbackHead(copy.Get(), head)) {
    m_leftOverKept = true;
    errno = EIO;
    return false;
  }
  if (!IsFileOf(head, file, info) || (head.path != path && IsGoneOrReplaced(head)))
    return RemoveCopy(m_folder.Get(), m_name, copy.Get());
  if (!Restore(copy.Get(), head, file)) {
    m_leftOverKept = true;
    return false;
  }
  return RemoveCopy(m_folder.Get(), m_name, copy.Get());
}

// Written whole under a temporary name, and on the disk under its own before the file changes.
bool RollbackCopy::WriteCopy(int file, const struct stat& info, const QByteArray& path) {
  const int folder = m_folder.Get();
  QByteArray temporaryName;
  Descriptor copy;
  for (int tries = 0; tries < kCreateTries && !copy.IsOpen(); ++tries) {
    temporaryName = m_name + '.' + RandomLetters() + kTemporaryEnd;
    copy = Descriptor(::openat(folder, temporaryName.constData(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy.IsOpen() && errno != EEXIST) return false;
    // Locked at once: a start clearing left-overs may have taken it away in the moment between.
    if (copy.IsOpen() &&
        (::flock(copy.Get(), LOCK_EX | LOCK_NB) != 0 || !NameIsFile(folder, temporaryName, copy.Get())))
      copy = Descriptor();
  }
  if (!copy.IsOpen()) {
    errno = EEXIST;
    return false;
  }
  const QByteArray head = HeadText(file, info, path);
  qint64 offset = 0;
  if (!WriteAt(copy.Get(), head.constData(), head.size(), offset) ||
      !CopyBytes(file, 0, copy.Get(), offset, info.st_size) || !Sync(copy.Get()) ||
      ::renameat(folder, temporaryName.constData(), folder, m_name.constData()) != 0) {
    const int reason = errno;
    if (NameIsFile(folder, temporaryName, copy.Get())) ::unlinkat(folder, temporaryName.constData(), 0);
    errno = reason;
    return false;
  }
  if (!Sync(folder)) {
    const int reason = errno;
    RemoveCopy(folder, m_name, copy.Get());
    errno = reason;
    return false;
  }
  m_head.device = info.st_dev;
  m_head.inode = info.st_ino;
  m_head.generation = GenerationOf(file);
  m_head.size = info.st_size;
  m_head.path = path;
  m_head.start = head.size();
  m_copy = std::move(copy);
  return true;
}

bool RollbackCopy::PutBack(int file) {
  if (!m_copy.IsOpen()) return false;
  if (!Restore(m_copy.Get(), m_head, file)) return false;
  // Should the removal not reach the disk, a later start puts back the same content again.
  Drop();
  return true;
}

bool RollbackCopy::Drop() {
  if (!m_copy.IsOpen()) return true;
  const bool removed = RemoveCopy(m_folder.Get(), m_name, m_copy.Get());
  m_copy = Descriptor();
  return removed;
}

namespace {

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

QString SaveFile::RollbackCopyKept(const QString& path) {
  const QMutexLocker lock(&keptMutex);
  return keptCopies.value(path);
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
    // Untouched, the file is as it was.
    if (!m_touched)
      m_rollback->Drop();
    else
      PutBack();
  } else if (NameIsFile(m_folder, m_temporary, m_fd)) {
    // Only while the name is still ours: after a failed rename it may be.
    ::unlinkat(m_folder, m_temporary.constData(), 0);
  }
  ::close(m_fd);
  m_fd = -1;
  m_inPlace = false;
  m_touched = false;
  m_rollback.reset();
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
  // A pipe, a device or a socket is no file to replace: it stays, and the save is refused.
  if (exists && !S_ISREG(old.st_mode)) {
    errno = EACCES;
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
// once its old content is kept on the disk to be put back. A file that cannot be kept so is not
// written, and the folder's refusal stands.
bool SaveFile::OpenInPlace(const struct stat& examined) {
  const int refusal = errno;
  Descriptor file(
      ::openat(m_folder, m_name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  QByteArray folderPath;
  if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
      !SameFile(opened, examined) || !PathOf(m_folder, folderPath)) {
    errno = refusal;
    return Fail();
  }
  // Two saves writing one file in place at once would mix their bytes.
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
    errno = EBUSY;
    return Fail();
  }
  auto rollback = std::make_unique<RollbackCopy>();
  if (!rollback->Keep(file.Get(), Joined(folderPath, m_name))) {
    if (rollback->LeftOverKept()) SetKept(m_path, rollback->Place());
    if (errno != EBUSY) errno = refusal;
    return Fail();
  }
  m_rollback = std::move(rollback);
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
  // The new content is the file's now: nothing to put back, and once the copy is gone from the
  // disk, a crash brings back nothing either.
  m_touched = false;
  if (!m_rollback->Drop()) return Fail();
  Discard();
  SetKept(m_path, QString());
  return true;
}

// Puts the old content back in the file written in place. The save has failed already, or was
// dropped, and its reason stands whatever this meets; a copy that cannot be put back stays for
// the next start, and the save counts as failed.
bool SaveFile::PutBack() {
  if (m_rollback->PutBack(m_fd)) return true;
  SetKept(m_path, m_rollback->Place());
  if (!m_failed) ++failedSaves;
  m_failed = true;
  return false;
}

QString RollbackFolder() {
  return QFile::decodeName(StateHome() + '/' + kRollbackFolder);
}

namespace {

// Puts back the file of the rollback copy of that name; nothing where a save of it is running
// or its file has gone.
std::optional<InterruptedSave> PutBackInterrupted(int folder, const QByteArray& name) {
  const Descriptor copy(
      ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!copy.IsOpen() || ::fstat(copy.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_uid != ::geteuid())
    return std::nullopt;
  // A save that is alive holds its copy locked.
  if (::flock(copy.Get(), LOCK_EX | LOCK_NB) != 0 || !NameIsFile(folder, name, copy.Get()))
    return std::nullopt;
  InterruptedSave save;
  save.copy = RollbackFolder() + u'/' + QFile::decodeName(name);
  RollbackHead head;
  if (!ReadRollbackHead(copy.Get(), head) || RollbackName(head.device, head.inode) != name) {
    // Never written whole under this name, so never put back.
    save.systemError = EIO;
    return save;
  }
  save.path = QFile::decodeName(head.path);
  const Descriptor file(
      ::open(head.path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat named {};
  const bool opened = file.IsOpen() && ::fstat(file.Get(), &named) == 0;
  if (!opened) save.systemError = errno;
  if (opened ? !IsFileOf(head, file.Get(), named) : IsGoneOrReplaced(head)) {
    // Whatever took the file's place is newer than the interrupted save.
    RemoveCopy(folder, name, copy.Get());
    return std::nullopt;
  }
  if (!opened) return save;
  // A save of it that is running, in another copy of the program, holds the file locked.
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
  if (!Restore(copy.Get(), head, file.Get())) {
    save.systemError = errno;
    return save;
  }
  RemoveCopy(folder, name, copy.Get());
  save.copy.clear();
  return save;
}

}  // namespace

QList<InterruptedSave> PutBackInterruptedSaves() {
  QList<InterruptedSave> saves;
  const Descriptor folder = OpenRollbackFolder(false);
  if (!folder.IsOpen()) return saves;
  for (const QByteArray& name : NamesIn(folder.Get())) {
    switch (RollbackEntryOf(name)) {
      case RollbackEntry::Temporary:
        RemoveUnheld(folder.Get(), name);
        break;
      case RollbackEntry::Copy:
        if (const std::optional<InterruptedSave> save = PutBackInterrupted(folder.Get(), name)) {
          saves.append(*save);
          if (!save->copy.isEmpty()) ++failedSaves;
        }
        break;
      case RollbackEntry::Other:
        break;
    }
  }
  return saves;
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
  struct stat info {};
  const bool exists = ::fstatat(folder, place.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return SaveRefusal::NotAFile;
  if (::faccessat(folder, ".", W_OK, AT_EACCESS) == 0) return SaveRefusal::None;
  // Where no file may be made, only a file that may be written in place can be saved.
  const bool inPlace =
      exists && S_ISREG(info.st_mode) &&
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
