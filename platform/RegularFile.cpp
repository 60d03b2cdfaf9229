#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/FileCalls.h"

namespace {

bool IsRegularWithin(const struct stat& info, qint64 maxBytes) {
  return S_ISREG(info.st_mode) && info.st_size <= maxBytes;
}

// A name that is not there, not even as a link that leads nowhere.
bool NothingThere(const QByteArray& name) {
  struct stat info {};
  return ::lstat(name.constData(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// What a name that stat could not follow stands for; errno is stat's.
RegularFileResult NotFollowed(const QByteArray& name) {
  if (errno == ENAMETOOLONG) return RegularFileResult::NameTooLong;
  return NothingThere(name) ? RegularFileResult::Missing : RegularFileResult::Refused;
}

// What stat finds at the name, looked at without opening anything.
RegularFileResult Look(const QByteArray& name, qint64 maxBytes, struct stat& info) {
  if (::stat(name.constData(), &info) != 0) return NotFollowed(name);
  return IsRegularWithin(info, maxBytes) ? RegularFileResult::Opened : RegularFileResult::Refused;
}

// An opened file, or why there is none.
struct Opening {
  RegularFileResult result = RegularFileResult::Refused;
  Descriptor file;
  struct stat info {};
  HeldFolder folder;
  SaveRefusal refusal = SaveRefusal::None;
};

// Where a walk stopped: nothing there, a name too long, a link refused, or anything else; why it
// refused goes to refusal where one is given.
RegularFileResult WalkFailure(const Place& place, bool missing, SaveRefusal* refusal) {
  if (refusal) *refusal = place.refusal;
  if (place.refusal != SaveRefusal::None) return RegularFileResult::Untrusted;
  if (place.error == ENAMETOOLONG) return RegularFileResult::NameTooLong;
  return missing ? RegularFileResult::Missing : RegularFileResult::Refused;
}

// Opens a regular file of at most maxBytes without blocking. The walk goes to the folder of the
// name as given, which is held, then on from there through whatever link stands in the name's
// place.
Opening OpenRegular(const QByteArray& path, qint64 maxBytes, LastName rule, const HeldFolder& start) {
  Opening opening;
  Place given = FindPlace(path, LastName::kKept, start);
  if (given.error != 0) {
    opening.result = WalkFailure(given, given.error == ENOENT || given.error == ENOTDIR, &opening.refusal);
    return opening;
  }
  opening.folder = HeldFolder(std::move(given.folder));
  struct stat info {};
  if (::fstatat(opening.folder.Get(), given.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    opening.result = errno == ENOENT ? RegularFileResult::Missing : RegularFileResult::Refused;
    return opening;
  }
  const Place found = FindPlace(given.name, rule, opening.folder);
  if (found.error != 0) {
    opening.result = WalkFailure(found, false, &opening.refusal);
    return opening;
  }
  // Looked at before opening, so that no device or pipe is ever opened ...
  const int folder = found.folder.Get();
  if (::fstatat(folder, found.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !IsRegularWithin(info, maxBytes))
    return opening;
  // ... and again after, since the name may have been given to something else in between;
  // without O_NONBLOCK a pipe put there would block the opening.
  Descriptor file(
      ::openat(folder, found.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat folderInfo {};
  if (!file.IsOpen() || ::fstat(file.Get(), &opening.info) != 0 || !IsRegularWithin(opening.info, maxBytes) ||
      ::fstat(folder, &folderInfo) != 0)
    return opening;
  if (rule == LastName::kFollowed && !IsTrusted(opening.info, folderInfo)) {
    opening.refusal = SaveRefusal::OtherUsersFile;
    opening.result = RegularFileResult::Untrusted;
    return opening;
  }
  opening.file = std::move(file);
  opening.result = RegularFileResult::Opened;
  return opening;
}

// The whole content of an opened file, at most maxBytes.
RegularFileResult ReadOpened(Opening& opening, qint64 maxBytes, QByteArray& bytes) {
  if (opening.result != RegularFileResult::Opened) return opening.result;
  QFile file;
  if (!file.open(opening.file.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    return RegularFileResult::Refused;
  opening.file.Release();
  bytes.reserve(opening.info.st_size);
  char buffer[64 * 1024];
  for (;;) {
    const qint64 got = file.read(buffer, sizeof buffer);
    if (got == 0) return RegularFileResult::Opened;
    // A file that grows while it is read is refused once it passes the bound.
    if (got < 0 || bytes.size() + got > maxBytes) {
      bytes.clear();
      return RegularFileResult::Refused;
    }
    bytes.append(buffer, got);
  }
}

// What a walk found at its place: a regular file, looked at without following a link there, or
// why there is none.
RegularFileResult LookAtPlace(const Place& place, struct stat& info, SaveRefusal* refusal) {
  if (place.error != 0) return WalkFailure(place, place.error == ENOENT || place.error == ENOTDIR, refusal);
  if (::fstatat(place.folder.Get(), place.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? RegularFileResult::Missing : RegularFileResult::Refused;
  return S_ISREG(info.st_mode) ? RegularFileResult::Opened : RegularFileResult::Refused;
}

}  // namespace

RegularFileResult OpenRegularFile(RegularFile& file, const QString& path, qint64 maxBytes) {
  if (file.isOpen()) file.close();
  file.setFileName(path);
  file.m_name = path;
  file.m_bound = maxBytes;
  file.m_folder = HeldFolder();
  file.m_refusal = SaveRefusal::None;
  if (path.isEmpty()) return RegularFileResult::Missing;
  Opening opening = OpenRegular(QFile::encodeName(path), maxBytes, LastName::kFollowedToAny, {});
  file.m_folder = opening.folder;
  file.m_refusal = opening.refusal;
  if (opening.result != RegularFileResult::Opened) return opening.result;
  if (!file.open(opening.file.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    return RegularFileResult::Refused;
  opening.file.Release();
  return RegularFileResult::Opened;
}

qint64 RegularFile::size() const {
  return std::min(QFile::size(), m_bound);
}

bool RegularFile::atEnd() const {
  return QFile::atEnd() || pos() >= m_bound;
}

qint64 RegularFile::readData(char* data, qint64 maxSize) {
  // Every read starts where the descriptor stands, so none passes the bound.
  const off_t at = ::lseek(handle(), 0, SEEK_CUR);
  if (at < 0) return -1;
  return QFile::readData(data, std::clamp<qint64>(m_bound - at, 0, maxSize));
}

RegularFileResult LookAtFile(const QString& path, qint64 maxBytes) {
  if (path.isEmpty()) return RegularFileResult::Missing;
  struct stat info {};
  return Look(QFile::encodeName(path), maxBytes, info);
}

bool NothingAt(const QString& path) {
  return NothingThere(QFile::encodeName(path));
}

RegularFileResult ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes,
                                  const HeldFolder& start, SaveRefusal* refusal) {
  bytes.clear();
  if (refusal) *refusal = SaveRefusal::None;
  if (path.isEmpty()) return RegularFileResult::Missing;
  Opening opening = OpenRegular(QFile::encodeName(path), maxBytes, LastName::kFollowedToAny, start);
  if (refusal) *refusal = opening.refusal;
  return ReadOpened(opening, maxBytes, bytes);
}

RegularFileResult ReadOwnFile(const QString& path, qint64 maxBytes, QByteArray& bytes, SaveRefusal* refusal) {
  bytes.clear();
  if (refusal) *refusal = SaveRefusal::None;
  if (path.isEmpty()) return RegularFileResult::Missing;
  Opening opening = OpenRegular(QFile::encodeName(path), maxBytes, LastName::kFollowed, {});
  if (refusal) *refusal = opening.refusal;
  return ReadOpened(opening, maxBytes, bytes);
}

RegularFileResult FindRealFile(const QString& path, QString& realPath, const HeldFolder& start,
                               SaveRefusal* refusal) {
  realPath.clear();
  if (refusal) *refusal = SaveRefusal::None;
  if (path.isEmpty()) return RegularFileResult::Missing;
  const Place found = FindPlace(QFile::encodeName(path), LastName::kFollowedToAny, start);
  struct stat file {};
  const RegularFileResult result = LookAtPlace(found, file, refusal);
  if (result != RegularFileResult::Opened) return result;
  // The path is handed on by name: walked again, it must lead to the same file through no link.
  QByteArray folder;
  if (!FileCalls::PathOf(found.folder.Get(), folder)) return RegularFileResult::Refused;
  const QByteArray real = Joined(folder, found.name);
  const Place again = FindPlace(real, LastName::kFollowedToAny);
  struct stat there {};
  const RegularFileResult checked = LookAtPlace(again, there, refusal);
  if (checked != RegularFileResult::Opened) return checked;
  if (again.path != real || !FileCalls::SameFile(there, file)) return RegularFileResult::Refused;
  realPath = QFile::decodeName(real);
  return RegularFileResult::Opened;
}
