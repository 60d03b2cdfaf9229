#include "platform/PathWalk.h"

#include <unistd.h>

#include <QList>
#include <cerrno>
#include <climits>

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

void Descriptor::Close() {
  if (m_fd < 0) return;
  const int reason = errno;
  ::close(m_fd);
  errno = reason;
  m_fd = -1;
}

HeldFolder::HeldFolder(Descriptor folder)
    : m_folder(folder.IsOpen() ? std::make_shared<const Descriptor>(std::move(folder)) : nullptr) {}

bool IsTrusted(const struct stat& entry, const struct stat& folder) {
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return entry.st_uid == ::geteuid() || (folder.st_mode & kShared) != kShared ||
         entry.st_uid == folder.st_uid;
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
  if (folder.isEmpty()) return name;
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

Place Refused(int error, SaveRefusal refusal = SaveRefusal::None) {
  Place place;
  place.error = error;
  place.refusal = refusal;
  return place;
}

Descriptor OpenPath(int folder, const char* name, int flags) {
  return Descriptor(::openat(folder, name, O_PATH | O_CLOEXEC | flags));
}

// The names of a path, the first last, for the walk to take from the end. A path that ends in a
// slash names a folder: its last name is ".".
void PushNames(QList<QByteArray>& pending, const QByteArray& path) {
  if (path.endsWith('/')) pending.append(QByteArrayLiteral("."));
  const QList<QByteArray> names = path.split('/');
  for (auto it = names.crbegin(); it != names.crend(); ++it)
    if (!it->isEmpty()) pending.append(*it);
}

// The folder above, as text: every name in the text is a folder and not a link, so dropping the
// last name goes where ".." goes.
QByteArray Above(const QByteArray& folder) {
  if (folder == "/") return folder;
  if (folder.isEmpty() || folder == ".." || folder.endsWith("/..")) return Joined(folder, "..");
  const qsizetype slash = folder.lastIndexOf('/');
  if (slash < 0) return QByteArray();
  return slash == 0 ? QByteArrayLiteral("/") : folder.left(slash);
}

bool ReadLink(int link, QByteArray& target) {
  target.resize(PATH_MAX);
  const ssize_t length = ::readlinkat(link, "", target.data(), size_t(target.size()));
  if (length < 0) return false;
  if (length >= target.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.truncate(length);
  return true;
}

Place Found(Descriptor folder, const QByteArray& folderPath, const QByteArray& name) {
  Place place;
  place.folder = std::move(folder);
  place.name = name;
  place.path = Joined(folderPath, name);
  return place;
}

}  // namespace

// Each folder is held open while the next name is looked up in it, so nothing can swap a folder
// on the way for a link after it was looked at.
Place FindPlace(const QByteArray& given, LastName last, const HeldFolder& start) {
  if (given.isEmpty()) return Refused(ENOENT);
  // The way to a held folder was walked when it was found.
  const QByteArray path = start.IsOpen() ? given.mid(given.lastIndexOf('/') + 1) : given;
  if (path.isEmpty()) return Refused(EISDIR);
  const bool absolute = path.startsWith('/');
  Descriptor folder = OpenPath(absolute ? AT_FDCWD : start.Get(), absolute ? "/" : ".", O_DIRECTORY);
  if (!folder.IsOpen()) return Refused(errno);
  QByteArray folderPath = absolute ? QByteArrayLiteral("/") : QByteArray();
  QList<QByteArray> pending;
  PushNames(pending, path);
  int links = 0;
  while (!pending.isEmpty()) {
    const QByteArray name = pending.takeLast();
    const bool isLast = pending.isEmpty();
    if (name == "." || name == "..") {
      if (isLast) return Refused(EISDIR);
      if (name == "..") {
        folder = OpenPath(folder.Get(), "..", O_DIRECTORY);
        if (!folder.IsOpen()) return Refused(errno);
        folderPath = Above(folderPath);
      }
      continue;
    }
    Descriptor entry = OpenPath(folder.Get(), name.constData(), O_NOFOLLOW);
    struct stat info {};
    struct stat folderInfo {};
    if (!entry.IsOpen()) {
      if (!isLast || errno != ENOENT) return Refused(errno);
    } else if (::fstat(entry.Get(), &info) != 0 || ::fstat(folder.Get(), &folderInfo) != 0) {
      return Refused(errno);
    }
    if (entry.IsOpen() && S_ISLNK(info.st_mode)) {
      if (isLast && last == LastName::kKept) return Found(std::move(folder), folderPath, name);
      if (!IsTrusted(info, folderInfo))
        return Refused(EACCES, isLast ? SaveRefusal::OtherUsersLink : SaveRefusal::LinkOnTheWay);
      if (links++ == kMaxLinks) return Refused(ELOOP);
      QByteArray target;
      if (!ReadLink(entry.Get(), target)) return Refused(errno);
      if (target.startsWith('/')) {
        folder = OpenPath(AT_FDCWD, "/", O_DIRECTORY);
        if (!folder.IsOpen()) return Refused(errno);
        folderPath = QByteArrayLiteral("/");
      }
      PushNames(pending, target);
      if (pending.isEmpty()) return Refused(EISDIR);
      continue;
    }
    if (isLast) {
      if (last == LastName::kFollowed && entry.IsOpen() && !S_ISDIR(info.st_mode) &&
          !IsTrusted(info, folderInfo))
        return Refused(EACCES, SaveRefusal::OtherUsersFile);
      return Found(std::move(folder), folderPath, name);
    }
    if (!S_ISDIR(info.st_mode)) return Refused(ENOTDIR);
    folder = std::move(entry);
    folderPath = Joined(folderPath, name);
  }
  return Refused(EISDIR);
}
