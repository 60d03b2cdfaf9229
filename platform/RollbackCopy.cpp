#include "platform/RollbackCopy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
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
// after its file's device and inode and kCopyEnd, so a file has one at most. A copy holds the old
// content first, so that it can be left to the user as it is; then a head of lines: the device,
// the inode, the inode's generation ("-" where the file system has none) and the file's path,
// percent-encoded; then two places for the file's state (RollbackState), each a line of
// kStateBytes, written by turns; then a foot of kFootBytes: kCopyMark, the old content's size and
// the head's.
//
// The state tells the file as the save left it from a later one: a write after the save changes
// the change time, and so does a new file that reuses the inode, where the file system keeps no
// generation to tell them apart.
//
// A copy of an earlier version is named without kCopyEnd, which that version reads as another
// name: kEarlierHead, the device, the inode, the generation, the content's size and the path,
// then the old content.
const QByteArray kRollbackFolder = QByteArrayLiteral("Rilvan4/rollback");
const QByteArray kCopyEnd = QByteArrayLiteral(".2");
const QByteArray kCopyMark = QByteArrayLiteral("Rilvan rollback copy 2");
constexpr int kHeadLines = 4;
constexpr qsizetype kStateBytes = 512;
constexpr int kStateFields = 13;
constexpr qsizetype kFootBytes = 64;
constexpr qsizetype kMaxRollbackHead = 128 + 3 * PATH_MAX;
// An old content that was not put back, kept for the user: kKeptStart, six random letters or
// digits, a dash and the file's name.
const QByteArray kKeptStart = QByteArrayLiteral("alt-");
const QByteArray kEarlierHead = QByteArrayLiteral("Rilvan rollback copy 1\n");
constexpr int kEarlierHeadLines = 6;
constexpr qsizetype kCopyBlock = 64 * 1024;

QByteArray StateHome() {
  // A relative one is not valid, and is ignored, as the XDG rules say.
  const QByteArray set = qgetenv("XDG_STATE_HOME");
  if (set.startsWith('/')) return set;
  return QFile::encodeName(QDir::homePath()) + "/.local/state";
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
    if (make && ::mkdirat(place.folder.Get(), place.name.constData(), 0700) == 0)
      SyncFolder(place.folder.Get());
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
// read what the user's files held, and the user may take from it what a start put back.
Descriptor OpenRollbackFolder(bool make) {
  Descriptor folder = OpenStateHome(make);
  for (const QByteArray& name : kRollbackFolder.split('/')) {
    if (!folder.IsOpen()) return folder;
    folder = OwnFolder(folder.Get(), name, make);
  }
  struct stat info {};
  if (folder.IsOpen() && (::fstat(folder.Get(), &info) != 0 ||
                          ((info.st_mode & 0777) != 0700 && ::fchmod(folder.Get(), 0700) != 0)))
    return Descriptor();
  return folder;
}

QByteArray RollbackName(dev_t device, ino_t inode) {
  return QByteArray::number(qulonglong(device), 16) + '-' + QByteArray::number(qulonglong(inode), 16);
}

QByteArray CopyName(dev_t device, ino_t inode) {
  return RollbackName(device, inode) + kCopyEnd;
}

bool IsHex(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (const char digit : text)
    if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f'))) return false;
  return true;
}

// What a name in the rollback folder stands for: a copy, one of an earlier version, one being
// written (the copy's name, a dot, and the shape of a save's temporary file), or an old content
// kept for the user.
enum class RollbackEntry { Other, Copy, EarlierCopy, Temporary, Kept };

RollbackEntry RollbackEntryOf(const QByteArray& name) {
  if (name.startsWith(kKeptStart)) return RollbackEntry::Kept;
  const qsizetype dot = name.indexOf('.');
  const QByteArray copyName = dot < 0 ? name : name.left(dot);
  const qsizetype dash = copyName.indexOf('-');
  if (dash < 0 || !IsHex(copyName.left(dash)) || !IsHex(copyName.mid(dash + 1))) return RollbackEntry::Other;
  if (dot < 0) return RollbackEntry::EarlierCopy;
  if (name == copyName + kCopyEnd) return RollbackEntry::Copy;
  return IsLeftOverName(name, copyName + '.') || IsLeftOverName(name, copyName + kCopyEnd + '.')
             ? RollbackEntry::Temporary
             : RollbackEntry::Other;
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

ChangeTime ChangeTimeOf(const struct stat& info) {
  return {qint64(info.st_ctim.tv_sec), qint64(info.st_ctim.tv_nsec)};
}

QByteArray Number(qint64 number) {
  return QByteArray::number(number);
}

// The state's fields, then a check of them, on one line of kStateBytes.
QByteArray StateText(const RollbackState& state) {
  const QByteArray fields =
      QList<QByteArray>{Number(state.sequence),
                        Number(state.earliest.seconds),
                        Number(state.earliest.nanoseconds),
                        Number(state.latest.seconds),
                        Number(state.latest.nanoseconds),
                        Number(state.smallest),
                        Number(state.largest),
                        state.pending ? QByteArrayLiteral("1") : QByteArrayLiteral("0"),
                        Number(state.pendingSize),
                        Number(state.pendingLength),
                        state.pending ? state.pendingHash.toHex() : QByteArrayLiteral("-"),
                        Number(state.keptOutcome),
                        Number(state.keptError)}
          .join(' ');
  const QByteArray check = QCryptographicHash::hash(fields, QCryptographicHash::Sha256).toHex().left(16);
  return (fields + ' ' + check).leftJustified(kStateBytes - 1, ' ') + '\n';
}

// The state of such a line; false where it is not whole, as after a write that a stop cut short.
bool ReadState(const QByteArray& text, RollbackState& state) {
  if (text.size() != kStateBytes || !text.endsWith('\n')) return false;
  QList<QByteArray> fields = text.trimmed().split(' ');
  if (fields.size() != kStateFields + 1) return false;
  const QByteArray check = fields.takeLast();
  if (QCryptographicHash::hash(fields.join(' '), QCryptographicHash::Sha256).toHex().left(16) != check)
    return false;
  bool whole = true;
  const auto number = [&](int field) {
    bool ok = false;
    const qint64 value = fields[field].toLongLong(&ok);
    whole = whole && ok;
    return value;
  };
  state.sequence = number(0);
  state.earliest = {number(1), number(2)};
  state.latest = {number(3), number(4)};
  state.smallest = number(5);
  state.largest = number(6);
  state.pending = fields[7] == "1";
  state.pendingSize = number(8);
  state.pendingLength = number(9);
  state.pendingHash = state.pending ? QByteArray::fromHex(fields[10]) : QByteArray();
  state.keptOutcome = int(number(11));
  state.keptError = long(number(12));
  return whole;
}

QByteArray FootText(qint64 contentSize, qint64 headSize) {
  return (kCopyMark + ' ' + Number(contentSize) + ' ' + Number(headSize)).leftJustified(kFootBytes - 1, ' ') +
         '\n';
}

QByteArray HeadText(const RollbackHead& head) {
  return QByteArray::number(qulonglong(head.device)) + '\n' + QByteArray::number(qulonglong(head.inode)) +
         '\n' + head.generation + '\n' + head.path.toPercentEncoding("/") + '\n';
}

// The head's lines, each without its line end; false where there are fewer.
bool SplitLines(const QByteArray& bytes, int count, QList<QByteArray>& lines, qsizetype& end) {
  qsizetype start = 0;
  while (lines.size() < count) {
    const qsizetype lineEnd = bytes.indexOf('\n', start);
    if (lineEnd < 0) return false;
    lines.append(bytes.mid(start, lineEnd - start));
    start = lineEnd + 1;
  }
  end = start;
  return true;
}

// The head of an open rollback copy of an earlier version; false where the copy is not one, or
// not whole.
bool ReadEarlierHead(int copy, RollbackHead& head) {
  QByteArray bytes;
  struct stat info {};
  if (!ReadAt(copy, 0, kMaxRollbackHead, bytes) || ::fstat(copy, &info) != 0 ||
      !bytes.startsWith(kEarlierHead))
    return false;
  QList<QByteArray> lines;
  qsizetype start = 0;
  if (!SplitLines(bytes, kEarlierHeadLines, lines, start)) return false;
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

// The head and the latest whole state of an open copy; false where it is not one, or not whole.
bool ReadCopy(int fd, CopyOnDisk& copy) {
  struct stat info {};
  QByteArray foot;
  if (::fstat(fd, &info) != 0 || info.st_size < 2 * kStateBytes + kFootBytes ||
      !ReadAt(fd, info.st_size - kFootBytes, kFootBytes, foot) || !foot.startsWith(kCopyMark + ' '))
    return false;
  const QList<QByteArray> sizes = foot.mid(kCopyMark.size()).simplified().split(' ');
  bool contentWhole = false;
  bool headWhole = false;
  const qint64 contentSize = sizes.size() == 2 ? sizes[0].toLongLong(&contentWhole) : -1;
  const qint64 headSize = sizes.size() == 2 ? sizes[1].toLongLong(&headWhole) : -1;
  if (!contentWhole || !headWhole || contentSize < 0 || headSize <= 0 || headSize > kMaxRollbackHead ||
      contentSize + headSize + 2 * kStateBytes + kFootBytes != info.st_size)
    return false;
  QByteArray head;
  QList<QByteArray> lines;
  qsizetype headEnd = 0;
  if (!ReadAt(fd, contentSize, headSize, head) || !SplitLines(head, kHeadLines, lines, headEnd) ||
      headEnd != headSize)
    return false;
  bool device = false;
  bool inode = false;
  copy.head.device = dev_t(lines[0].toULongLong(&device));
  copy.head.inode = ino_t(lines[1].toULongLong(&inode));
  copy.head.generation = lines[2];
  copy.head.path = QByteArray::fromPercentEncoding(lines[3]);
  copy.head.size = contentSize;
  copy.head.start = 0;
  if (!device || !inode || !copy.head.path.startsWith('/')) return false;
  copy.statesAt = contentSize + headSize;
  QByteArray states;
  if (!ReadAt(fd, copy.statesAt, 2 * kStateBytes, states)) return false;
  RollbackState first;
  RollbackState second;
  const bool firstWhole = ReadState(states.left(kStateBytes), first);
  const bool secondWhole = ReadState(states.mid(kStateBytes), second);
  if (!firstWhole && !secondWhole) return false;
  copy.state = !secondWhole || (firstWhole && first.sequence > second.sequence) ? first : second;
  copy.fd = fd;
  return true;
}

// Writes the state over the older of the two, so that a write cut short leaves the other whole;
// synced to the disk where the file is about to change.
bool WriteState(CopyOnDisk& copy, RollbackState state, bool sync) {
  state.sequence = copy.state.sequence + 1;
  const QByteArray text = StateText(state);
  qint64 offset = copy.statesAt + (state.sequence % 2) * kStateBytes;
  if (!WriteAt(copy.fd, text.constData(), text.size(), offset) || (sync && !DataSync(copy.fd))) return false;
  copy.state = state;
  return true;
}

// Records the change about to be made: afterwards the file has the size, its first length bytes
// have the hash (the new bytes so far, none for a put-back), and from there on it holds its old
// content.
bool RecordBefore(CopyOnDisk& copy, qint64 size, qint64 length, const QByteArray& hash) {
  RollbackState state = copy.state;
  state.pending = true;
  state.pendingSize = size;
  state.pendingLength = length;
  state.pendingHash = hash;
  return WriteState(copy, state, true);
}

// Records what the file is after a change, made or not; its size, or -1 where it cannot be told.
qint64 RecordAfter(CopyOnDisk& copy, int file) {
  struct stat info {};
  if (::fstat(file, &info) != 0) return -1;
  const ChangeTime changed = ChangeTimeOf(info);
  RollbackState state = copy.state;
  state.pending = false;
  state.earliest = qMin(state.earliest, changed);
  state.latest = qMax(state.latest, changed);
  state.smallest = qMin(state.smallest, qint64(info.st_size));
  state.largest = qMax(state.largest, qint64(info.st_size));
  return WriteState(copy, state, false) ? qint64(info.st_size) : -1;
}

// Whether the file's bytes from the offset on are those of the copy's old content, as far as
// both go.
bool HoldsOldBytes(const CopyOnDisk& copy, int file, qint64 from, qint64 to) {
  QByteArray fileBlock;
  QByteArray copyBlock;
  for (qint64 at = from; at < to; at += fileBlock.size()) {
    const qsizetype size = qsizetype(qMin(to - at, qint64(kCopyBlock)));
    if (!ReadAt(file, at, size, fileBlock) || !ReadAt(copy.fd, copy.head.start + at, size, copyBlock) ||
        fileBlock.size() != size || fileBlock != copyBlock)
      return false;
  }
  return true;
}

// Whether the file shows the change that was about to be made, to the byte.
bool ShowsPendingChange(const CopyOnDisk& copy, int file, qint64 size) {
  const RollbackState& state = copy.state;
  if (size != state.pendingSize || state.pendingLength > size) return false;
  QCryptographicHash newBytes(QCryptographicHash::Sha256);
  QByteArray block;
  for (qint64 at = 0; at < state.pendingLength; at += block.size()) {
    if (!ReadAt(file, at, qsizetype(qMin(state.pendingLength - at, qint64(kCopyBlock))), block) ||
        block.isEmpty())
      return false;
    newBytes.addData(block);
  }
  return newBytes.result() == state.pendingHash &&
         HoldsOldBytes(copy, file, state.pendingLength, qMin(size, copy.head.size));
}

// Whether the file is as the interrupted save, or a put-back, left it: no change since its
// latest recorded one, or just the one that was about to be made. A later write, or a new file
// that took the inode, changed it after that.
bool IsAsLeft(const CopyOnDisk& copy, int file, const struct stat& info) {
  const RollbackState& state = copy.state;
  const ChangeTime changed = ChangeTimeOf(info);
  if (state.earliest <= changed && changed <= state.latest && state.smallest <= info.st_size &&
      info.st_size <= state.largest)
    return true;
  return state.pending && changed >= state.latest && ShowsPendingChange(copy, file, info.st_size);
}

// The old content over the file in one write where the copy can be mapped, so that a stop leaves
// the file before or after it.
bool WriteOldContent(const CopyOnDisk& copy, int file) {
  const qint64 size = copy.head.size;
  if (size == 0) return true;
  void* mapped = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, copy.fd, 0);
  if (mapped == MAP_FAILED) return CopyBytes(copy.fd, copy.head.start, file, 0, size);
  qint64 offset = 0;
  const bool written = WriteAt(file, static_cast<const char*>(mapped), size, offset);
  const int reason = errno;
  ::munmap(mapped, size_t(size));
  errno = reason;
  return written;
}

// The old content back in the file, cut to its length and on the disk; every change recorded in
// the copy before and after it is made, so that a put-back cut short is still the copy's to
// finish. The file is to have its old content whether that is recorded or not: a put-back that a
// stop cuts short without its record leaves the copy to the user, as a later write would.
bool Restore(CopyOnDisk& copy, int file) {
  struct stat info {};
  if (::fstat(file, &info) != 0) return false;
  const QByteArray none = QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256);
  RecordBefore(copy, qMax(qint64(info.st_size), copy.head.size), 0, none);
  const bool written = WriteOldContent(copy, file);
  int reason = errno;
  RecordAfter(copy, file);
  errno = reason;
  if (!written) return false;
  RecordBefore(copy, copy.head.size, 0, none);
  const bool cut = ::ftruncate(file, off_t(copy.head.size)) == 0;
  reason = errno;
  RecordAfter(copy, file);
  errno = reason;
  return cut && Sync(file);
}

// The copy of an earlier version, which holds no state of its file: the old content back in the
// file, cut to its length and on the disk.
bool RestoreEarlier(int copy, const RollbackHead& head, int file) {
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

// The name under which an old content is kept for the user: kKeptStart, random letters, and the
// file's name, its end where all of it does not fit.
QByteArray KeptName(const QByteArray& path) {
  const QByteArray start = kKeptStart + RandomLetters() + '-';
  QByteArray name = path.mid(path.lastIndexOf('/') + 1);
  if (start.size() + name.size() > NAME_MAX) {
    name = name.right(NAME_MAX - start.size());
    // Never half a letter of more than one byte.
    while (!name.isEmpty() && (uchar(name[0]) & 0xc0) == 0x80) name.remove(0, 1);
  }
  return start + name;
}

// Moves the copy out of the way of every start, under a name for the user; the name, or empty with
// errno set where the folder refuses.
QByteArray MoveAside(int folder, const QByteArray& name, const QByteArray& path) {
  for (int tries = 0; tries < kCreateTries; ++tries) {
    const QByteArray kept = KeptName(path);
    // The folder is the user's alone: a name nothing has is still free when it is taken.
    struct stat info {};
    if (::fstatat(folder, kept.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) continue;
    if (errno != ENOENT || ::renameat(folder, name.constData(), folder, kept.constData()) != 0 ||
        !Sync(folder))
      return QByteArray();
    return kept;
  }
  errno = EEXIST;
  return QByteArray();
}

// Sets a whole copy aside, with why it was not put back in its state, so that no start puts it
// back any more and the next one tells it where this one does not.
QByteArray SetAside(int folder, const QByteArray& name, CopyOnDisk& copy, InterruptedSave::Outcome outcome,
                    long error) {
  RollbackState state = copy.state;
  state.keptOutcome = int(outcome);
  state.keptError = error;
  if (!WriteState(copy, state, true)) return QByteArray();
  return MoveAside(folder, name, copy.head.path);
}

// Leaves the old content alone in a copy set aside, once it is told: what the user finds there
// is the file as it was.
void LeaveOldContent(const CopyOnDisk& copy) {
  if (::ftruncate(copy.fd, off_t(copy.head.start + copy.head.size)) == 0) Sync(copy.fd);
}

QString PlaceOf(const QByteArray& name) {
  return RollbackFolder() + u'/' + QFile::decodeName(name);
}

// Opens the entry of the rollback folder and takes its lock, which a save or a start holds while
// it works on the entry; nothing, with errno set, where it cannot be opened (ENOENT: there is none,
// or it went meanwhile) or another holds it (EBUSY).
Descriptor OpenLocked(int folder, const QByteArray& name) {
  Descriptor entry(
      ::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!entry.IsOpen()) return entry;
  if (::flock(entry.Get(), LOCK_EX | LOCK_NB) != 0) {
    errno = EBUSY;
    return Descriptor();
  }
  if (!NameIsFile(folder, name, entry.Get())) {
    errno = ENOENT;
    return Descriptor();
  }
  return entry;
}

// The same for a start, where the entry is a file of the user's own.
Descriptor OpenUnheld(int folder, const QByteArray& name) {
  Descriptor copy = OpenLocked(folder, name);
  struct stat info {};
  if (!copy.IsOpen() || ::fstat(copy.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_uid != ::geteuid())
    return Descriptor();
  return copy;
}

}  // namespace

RollbackCopy::RollbackCopy() : m_newBytes(QCryptographicHash::Sha256) {}

QString RollbackCopy::Place() const {
  return PlaceOf(LeftOverKept() ? m_leftOver : m_name);
}

bool RollbackCopy::Keep(int file, const QByteArray& path) {
  struct stat info {};
  if (::fstat(file, &info) != 0) return false;
  m_folder = OpenRollbackFolder(true);
  if (!m_folder.IsOpen()) return false;
  m_name = CopyName(info.st_dev, info.st_ino);
  return SettleEarlierLeftOver(file, info, path) && SettleLeftOver(file, info, path) &&
         WriteCopy(file, info, path);
}

// A copy of the same file that an interrupted save left would be put back over this save: it goes
// back now where the file is as that save left it, and is set aside for the next start to tell
// where the file changed since.
bool RollbackCopy::SettleLeftOver(int file, const struct stat& info, const QByteArray& path) {
  const int folder = m_folder.Get();
  const Descriptor copy = OpenLocked(folder, m_name);
  if (!copy.IsOpen()) return errno == ENOENT;
  CopyOnDisk leftOver;
  if (!ReadCopy(copy.Get(), leftOver)) {
    // The next start tells it, and sets it aside.
    m_leftOver = m_name;
    errno = EIO;
    return false;
  }
  if (!IsFileOf(leftOver.head, file, info) || !IsAsLeft(leftOver, file, info)) {
    const InterruptedSave::Outcome outcome =
        leftOver.head.path == path ? InterruptedSave::Outcome::kChanged : InterruptedSave::Outcome::kRemoved;
    if (!SetAside(folder, m_name, leftOver, outcome, 0).isEmpty()) return true;
    m_leftOver = m_name;
    return false;
  }
  if (!Restore(leftOver, file)) {
    m_leftOver = m_name;
    return false;
  }
  return RemoveCopy(folder, m_name, copy.Get());
}

// The same for a copy of an earlier version, which holds no state of its file: it goes back where
// the path still names its file, as that version put it back; one of a file that has gone since,
// whose device and inode this one reuses, just goes.
bool RollbackCopy::SettleEarlierLeftOver(int file, const struct stat& info, const QByteArray& path) {
  const int folder = m_folder.Get();
  const QByteArray name = RollbackName(info.st_dev, info.st_ino);
  const Descriptor copy = OpenLocked(folder, name);
  if (!copy.IsOpen()) return errno == ENOENT;
  RollbackHead head;
  if (!ReadEarlierHead(copy.Get(), head)) {
    m_leftOver = name;
    errno = EIO;
    return false;
  }
  if (!IsFileOf(head, file, info) || (head.path != path && IsGoneOrReplaced(head)))
    return RemoveCopy(folder, name, copy.Get());
  if (!RestoreEarlier(copy.Get(), head, file)) {
    m_leftOver = name;
    return false;
  }
  return RemoveCopy(folder, name, copy.Get());
}

// Written whole under a temporary name, and on the disk under its own before the file changes:
// the old content, the head, the state the file is in now, twice, and the foot.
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
  const RollbackHead head{info.st_dev, info.st_ino, GenerationOf(file), info.st_size, path, 0};
  const QByteArray headText = HeadText(head);
  RollbackState state;
  state.earliest = state.latest = ChangeTimeOf(info);
  state.smallest = state.largest = info.st_size;
  const QByteArray first = StateText(state);
  state.sequence = 1;
  const QByteArray second = StateText(state);
  const QByteArray foot = FootText(info.st_size, headText.size());
  qint64 offset = info.st_size;
  if (!CopyBytes(file, 0, copy.Get(), 0, info.st_size) ||
      !WriteAt(copy.Get(), headText.constData(), headText.size(), offset) ||
      !WriteAt(copy.Get(), first.constData(), first.size(), offset) ||
      !WriteAt(copy.Get(), second.constData(), second.size(), offset) ||
      !WriteAt(copy.Get(), foot.constData(), foot.size(), offset) || !Sync(copy.Get()) ||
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
  m_onDisk.fd = copy.Get();
  m_onDisk.head = head;
  m_onDisk.statesAt = info.st_size + headText.size();
  m_onDisk.state = state;
  m_newBytes.reset();
  m_size = info.st_size;
  m_copy = std::move(copy);
  return true;
}

bool RollbackCopy::BeforeWrite(const QByteArray& bytes, qint64 end) {
  m_newBytes.addData(bytes);
  return Before(qMax(m_size, end), end);
}

bool RollbackCopy::BeforeCut(qint64 length) {
  return Before(length, length);
}

bool RollbackCopy::Before(qint64 size, qint64 length) {
  if (!m_copy.IsOpen()) {
    errno = EBADF;
    return false;
  }
  return RecordBefore(m_onDisk, size, length, m_newBytes.result());
}

void RollbackCopy::AfterChange(int file) {
  if (!m_copy.IsOpen()) return;
  const int reason = errno;
  const qint64 size = RecordAfter(m_onDisk, file);
  if (size >= 0) m_size = size;
  errno = reason;
}

bool RollbackCopy::PutBack(int file) {
  if (!m_copy.IsOpen()) return false;
  if (!Restore(m_onDisk, file)) return false;
  // Should the removal not reach the disk, a later start finds the file as the put-back left it,
  // and puts back the same content again.
  Drop();
  return true;
}

bool RollbackCopy::Drop() {
  if (!m_copy.IsOpen()) return true;
  const bool removed = RemoveCopy(m_folder.Get(), m_name, m_copy.Get());
  m_copy = Descriptor();
  m_onDisk.fd = -1;
  return removed;
}

QString RollbackFolder() {
  return QFile::decodeName(StateHome() + '/' + kRollbackFolder);
}

namespace {

using Outcome = InterruptedSave::Outcome;

// Where the file of the copy is not to be written: why, or nothing where it is there to be
// written, opened into file.
std::optional<InterruptedSave> Unwritable(const RollbackHead& head, Descriptor& file) {
  InterruptedSave save;
  save.path = QFile::decodeName(head.path);
  struct stat info {};
  if (::lstat(head.path.constData(), &info) != 0) {
    save.systemError = errno;
    save.outcome = Outcome::kNotPutBack;
    if (errno != ENOENT) return save;
    // The file has gone, or with its folder, or the folder lies elsewhere now (a medium that is
    // not mounted).
    const QByteArray folder = head.path.left(qMax(head.path.lastIndexOf('/'), qsizetype(1)));
    if (::stat(folder.constData(), &info) != 0) return save;
    if (info.st_dev == head.device) save.outcome = Outcome::kRemoved;
    save.systemError = info.st_dev == head.device ? 0 : EXDEV;
    return save;
  }
  if (info.st_dev != head.device || info.st_ino != head.inode) {
    save.outcome = Outcome::kChanged;
    return save;
  }
  file = Descriptor(::open(head.path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.IsOpen()) {
    save.systemError = errno;
    save.outcome = errno == ELOOP ? Outcome::kChanged : Outcome::kFileRefuses;
    return save;
  }
  return std::nullopt;
}

// Puts back the file of the rollback copy of that name where it is as the interrupted save left
// it, and otherwise sets the copy aside; nothing where a save of it is running.
std::optional<InterruptedSave> PutBackInterrupted(int folder, const QByteArray& name) {
  const Descriptor opened = OpenUnheld(folder, name);
  if (!opened.IsOpen()) return std::nullopt;
  InterruptedSave save;
  CopyOnDisk copy;
  if (!ReadCopy(opened.Get(), copy) || CopyName(copy.head.device, copy.head.inode) != name) {
    // Never written whole under this name, so never put back: its bytes are the user's to look at.
    save.outcome = Outcome::kNotWhole;
    save.systemError = EIO;
    const QByteArray kept = MoveAside(folder, name, name);
    save.copy = PlaceOf(kept.isEmpty() ? name : kept);
    return save;
  }
  Descriptor file;
  if (const std::optional<InterruptedSave> unwritable = Unwritable(copy.head, file)) {
    save = *unwritable;
  } else {
    struct stat info {};
    save.path = QFile::decodeName(copy.head.path);
    if (::fstat(file.Get(), &info) != 0) {
      save.outcome = Outcome::kNotPutBack;
      save.systemError = errno;
    } else if (!IsFileOf(copy.head, file.Get(), info)) {
      save.outcome = Outcome::kChanged;
    } else if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
      // A save of it that is running, in another copy of the program, holds the file locked.
      return std::nullopt;
    } else if (!IsAsLeft(copy, file.Get(), info)) {
      save.outcome = Outcome::kChanged;
    } else if (!Restore(copy, file.Get())) {
      save.outcome = Outcome::kNotPutBack;
      save.systemError = errno;
    } else {
      RemoveCopy(folder, name, opened.Get());
      return save;
    }
  }
  const QByteArray kept = SetAside(folder, name, copy, save.outcome, save.systemError);
  save.copy = PlaceOf(kept.isEmpty() ? name : kept);
  if (!kept.isEmpty()) LeaveOldContent(copy);
  return save;
}

// Tells a copy that a save set aside since the last start, and leaves its old content alone.
std::optional<InterruptedSave> TellSetAside(int folder, const QByteArray& name) {
  const Descriptor opened = OpenUnheld(folder, name);
  CopyOnDisk copy;
  // Without a copy's foot, it is an old content kept for the user, told already.
  if (!opened.IsOpen() || !ReadCopy(opened.Get(), copy)) return std::nullopt;
  InterruptedSave save;
  save.path = QFile::decodeName(copy.head.path);
  save.copy = PlaceOf(name);
  save.outcome =
      copy.state.keptOutcome > int(Outcome::kPutBack) && copy.state.keptOutcome < int(Outcome::kTriedAgain)
          ? Outcome(copy.state.keptOutcome)
          : Outcome::kChanged;
  save.systemError = copy.state.keptError;
  if (save.outcome == Outcome::kNotWhole) save.path.clear();
  LeaveOldContent(copy);
  return save;
}

// Puts back the file of the rollback copy of an earlier version, as that version did: where the
// path still names the same file; nothing where a save of it is running or its file has gone.
std::optional<InterruptedSave> PutBackEarlier(int folder, const QByteArray& name) {
  // A save that is alive holds its copy locked.
  const Descriptor copy = OpenUnheld(folder, name);
  if (!copy.IsOpen()) return std::nullopt;
  InterruptedSave save;
  save.copy = PlaceOf(name);
  save.outcome = Outcome::kTriedAgain;
  RollbackHead head;
  if (!ReadEarlierHead(copy.Get(), head) || RollbackName(head.device, head.inode) != name) {
    // Never written whole under this name, so never put back.
    save.outcome = Outcome::kNotWhole;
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
  if (!RestoreEarlier(copy.Get(), head, file.Get())) {
    save.systemError = errno;
    return save;
  }
  RemoveCopy(folder, name, copy.Get());
  save.copy.clear();
  save.outcome = Outcome::kPutBack;
  return save;
}

}  // namespace

QList<InterruptedSave> PutBackInterruptedSaves() {
  QList<InterruptedSave> saves;
  const Descriptor folder = OpenRollbackFolder(false);
  if (!folder.IsOpen()) return saves;
  for (const QByteArray& name : NamesIn(folder.Get())) {
    std::optional<InterruptedSave> save;
    switch (RollbackEntryOf(name)) {
      case RollbackEntry::Temporary:
        RemoveUnheld(folder.Get(), name);
        break;
      case RollbackEntry::Copy:
        save = PutBackInterrupted(folder.Get(), name);
        break;
      case RollbackEntry::Kept:
        save = TellSetAside(folder.Get(), name);
        break;
      case RollbackEntry::EarlierCopy:
        save = PutBackEarlier(folder.Get(), name);
        break;
      case RollbackEntry::Other:
        break;
    }
    if (save) saves.append(*save);
  }
  return saves;
}
