#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

// The file descriptor of a regular file of at most maxBytes, opened without blocking; -1 with
// the result when there is none.
int OpenRegularDescriptor(const QByteArray& name, qint64 maxBytes, struct stat& info,
                          RegularFileResult& result) {
  // Looked at before opening, so that no device or pipe is ever opened ...
  result = Look(name, maxBytes, info);
  if (result != RegularFileResult::Opened) return -1;
  result = RegularFileResult::Refused;
  // ... and again after, since the name may have been given to something else in between;
  // without O_NONBLOCK a pipe put there would block the opening.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (NothingThere(name)) result = RegularFileResult::Missing;
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !IsRegularWithin(info, maxBytes)) {
    ::close(fd);
    return -1;
  }
  result = RegularFileResult::Opened;
  return fd;
}

}  // namespace

RegularFileResult OpenRegularFile(RegularFile& file, const QString& path, qint64 maxBytes) {
  if (file.isOpen()) file.close();
  file.setFileName(path);
  file.m_name = path;
  file.m_bound = maxBytes;
  if (path.isEmpty()) return RegularFileResult::Missing;
  struct stat checked {};
  RegularFileResult result = RegularFileResult::Refused;
  const int fd = OpenRegularDescriptor(QFile::encodeName(path), maxBytes, checked, result);
  if (fd < 0) return result;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return RegularFileResult::Refused;
  }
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

RegularFileResult ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes) {
  bytes.clear();
  if (path.isEmpty()) return RegularFileResult::Missing;
  struct stat info {};
  RegularFileResult result = RegularFileResult::Refused;
  const int fd = OpenRegularDescriptor(QFile::encodeName(path), maxBytes, info, result);
  if (fd < 0) return result;
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return RegularFileResult::Refused;
  }
  bytes.reserve(info.st_size);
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
