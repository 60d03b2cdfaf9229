#include "platform/SaveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/FileCalls.h"
#include "platform/RollbackCopy.h"

using namespace FileCalls;

namespace {

const QByteArray kTemporaryStart = QByteArrayLiteral(".rilvan-");

// Removes the temporary file a killed save of the file left in the folder.
void ClearLeftOver(int folder, const QByteArray& prefix) {
  for (const QByteArray& name : NamesIn(folder))
    if (IsLeftOverName(name, prefix)) RemoveUnheld(folder, name);
}

// The saves of this process that have failed so far.
std::atomic<int> failedSaves{0};

// The files a failed save could not put back, by the path it was given, with their copies; and
// those whose old content a full or failing disk kept out of the rollback folder.
QMutex keptMutex;
QMap<QString, QString> keptCopies;
QMap<QString, QString> notKept;

void SetIn(QMap<QString, QString>& places, const QString& path, const QString& place) {
  const QMutexLocker lock(&keptMutex);
  if (place.isEmpty())
    places.remove(path);
  else
    places.insert(path, place);
}

void SetKept(const QString& path, const QString& copy) {
  SetIn(keptCopies, path, copy);
}

// What the disk of the rollback folder can fail a copy for, where the folder was there to hold it.
bool IsDiskFailure(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO || error == EROFS;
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

QString SaveFile::RollbackCopyNotKept(const QString& path) {
  const QMutexLocker lock(&keptMutex);
  return notKept.value(path);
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
  SetIn(notKept, m_path, QString());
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
    if (rollback->LeftOverKept()) {
      SetKept(m_path, rollback->Place());
      errno = refusal;
    } else if (IsDiskFailure(errno)) {
      // Not the folder's refusal: the disk that was to hold the old content failed.
      SetIn(notKept, m_path, RollbackFolder());
    } else if (errno != EBUSY) {
      errno = refusal;
    }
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
  if (!m_inPlace || bytes.isEmpty())
    return WriteAt(m_fd, bytes.constData(), bytes.size(), m_written) || Fail();
  // The copy holds what the file will be before it changes, and what it is after, so that a start
  // can tell the file as this save leaves it from a later one.
  if (!m_rollback->BeforeWrite(bytes, m_written + bytes.size())) return Fail();
  m_touched = true;
  const bool written = WriteAt(m_fd, bytes.constData(), bytes.size(), m_written);
  m_rollback->AfterChange(m_fd);
  return written || Fail();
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
  if (!m_rollback->BeforeCut(m_written)) return Fail();
  m_touched = true;
  const bool cut = ::ftruncate(m_fd, off_t(m_written)) == 0;
  m_rollback->AfterChange(m_fd);
  if (!cut || !Sync(m_fd)) return Fail();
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
