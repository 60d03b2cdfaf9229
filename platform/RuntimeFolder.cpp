#include "platform/RuntimeFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

constexpr mode_t kPrivateMode = 0700;

QString UserName() {
  const passwd* user = ::getpwuid(::geteuid());
  return user ? QFile::decodeName(user->pw_name) : QString::number(::geteuid());
}

// True when the path names a folder of the process's user, no link, with mode 0700; where nothing
// stands at the path, the folder is made so first.
bool MakeOrFindPrivateFolder(const QString& path) {
  if (path.isEmpty() || QDir::isRelativePath(path)) return false;
  const QString folder = QDir::cleanPath(path);
  const QByteArray name = QFile::encodeName(folder);
  QDir().mkpath(QFileInfo(folder).absolutePath());
  // A folder this call made is the user's; the mask must not take the user's own rights away.
  if (::mkdir(name.constData(), kPrivateMode) == 0) ::chmod(name.constData(), kPrivateMode);
  // Whatever stood there already counts only as the user's own private folder: another user's, or
  // one that others may enter, could hold their files under the names the program uses.
  struct stat found {};
  return ::lstat(name.constData(), &found) == 0 && S_ISDIR(found.st_mode) && found.st_uid == ::geteuid() &&
         (found.st_mode & 07777) == kPrivateMode;
}

}  // namespace

QString PrivateRuntimeFolder() {
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  const QString candidates[] = {
      qEnvironmentVariable("XDG_RUNTIME_DIR"),
      // Where Qt puts the runtime folder of a session that names none.
      QDir::tempPath() + QStringLiteral("/runtime-") + UserName(),
      // The cache folder is the user's alone, but it may be shared by several machines.
      cache.isEmpty() ? QString() : cache + QStringLiteral("/Rilvan/runtime-") + QSysInfo::machineHostName(),
  };
  for (const QString& candidate : candidates) {
    if (MakeOrFindPrivateFolder(candidate)) return QDir::cleanPath(candidate);
  }
  return QString();
}
