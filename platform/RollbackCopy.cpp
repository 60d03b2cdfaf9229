#include "platform/RollbackCopy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

#include "platform/FileCalls.h"

using namespace FileCalls;

namespace {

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

// Brings the entries of the folder that the walk found to the disk.
void SyncFound(const Place& place) {
  const Descriptor folder(::openat(place.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.IsOpen()) Sync(folder.Get());
}

// The state folder, reached as every other path is (platform/PathWalk), and made where make is
// set, with the missing folders above it: each the user's alone and on the disk before anything
// relies on it, and each made only where the walk has come.
Descriptor OpenStateHome(bool make) {
  QByteArray home = StateHome();
  while (home.size() > 1 && home.endsWith('/')) home.chop(1);
  for (qsizetype slash = home.indexOf('/', 1);; slash = home.indexOf('/', slash + 1)) {
    const QByteArray way = slash < 0 ? home : home.left(slash);
    if (way.endsWith('/')) continue;
    if (!make && slash >= 0) continue;
    const Place place = FindPlace(way);
    if (place.error != 0) {
      errno = place.error;
      return Descriptor();
    }
    if (make && ::mkdirat(place.folder.Get(), place.name.constData(), 0700) == 0) SyncFound(place);
    if (slash < 0)
      return Descriptor(::openat(place.folder.Get(), place.name.constData(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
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
  Descriptor folder = OpenStateHome(make);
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

}  // namespace

QString RollbackCopy::Place() const {
  return RollbackFolder() + u'/' + QFile::decodeName(m_name);
}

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
          if (!save->copy.isEmpty()) CountFailedSave();
        }
        break;
      case RollbackEntry::Other:
        break;
    }
  }
  return saves;
}
