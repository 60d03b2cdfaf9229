#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

// A file system of a few megabytes on a folder, for the cases of a full disk: a tmpfs mounted
// in a mount namespace of its own, which only the thread that made it and the processes it
// starts see, so nothing outside is touched and nothing stays behind. Only the superuser may
// make one; where it cannot be made, Reason() says why.
class SmallFileSystem {
 public:
  SmallFileSystem(const QString& folder, qint64 bytes) : m_folder(QFile::encodeName(folder)) {
    QDir().mkpath(folder);
    m_home = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (m_home < 0) {
      Refuse("the mount namespace cannot be looked at");
      return;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
      Refuse("no mount namespace of its own may be made");
      return;
    }
    m_private = true;
    // Else a mount here would show in the system's namespace wherever that shares its mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      Refuse("the mounts cannot be made private");
      return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("rilvan-test", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) !=
        0) {
      Refuse("no tmpfs may be mounted");
      return;
    }
    m_mounted = true;
  }
  ~SmallFileSystem() {
    if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    if (m_private) ::setns(m_home, CLONE_NEWNS);
    if (m_home >= 0) ::close(m_home);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool IsMounted() const { return m_mounted; }
  const std::string& Reason() const { return m_reason; }

  qint64 FreeBytes() const {
    struct statvfs info {};
    if (::statvfs(m_folder.constData(), &info) != 0) return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
  }

  // Fills the file system with a file of its own until only the given bytes are free (a
  // multiple of its block size); false when that cannot be done.
  bool LeaveFree(qint64 bytes) {
    Empty();
    const qint64 fill = FreeBytes() - bytes;
    if (fill < 0) return false;
    const int fd =
        ::open((m_folder + "/.fuellung").constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const QByteArray block(64 * 1024, 'x');
    for (qint64 left = fill; left > 0;) {
      const ssize_t written = ::write(fd, block.constData(), size_t(std::min<qint64>(left, block.size())));
      if (written <= 0) break;
      left -= written;
    }
    ::close(fd);
    return FreeBytes() == bytes;
  }
  void Empty() { ::unlink((m_folder + "/.fuellung").constData()); }

 private:
  void Refuse(const char* what) { m_reason = std::string(what) + ": " + std::strerror(errno); }

  QByteArray m_folder;
  int m_home = -1;
  bool m_private = false;
  bool m_mounted = false;
  std::string m_reason;
};
