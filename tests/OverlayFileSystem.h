#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <string>

// An overlay file system on a folder, as containers run on: its files keep no inode generation,
// and a file made after one was removed may get its inode. It is mounted in a mount namespace of
// its own, which only the thread that made it and the processes it starts see, over folders
// beside it (its lower, upper and work folders), so nothing outside is touched and nothing stays
// behind. Only the superuser may make one; where it cannot be made, Reason() says why.
class OverlayFileSystem {
 public:
  // The folder, and the folder for the overlay's own folders, on the same file system.
  OverlayFileSystem(const QString& folder, const QString& layers) : m_folder(QFile::encodeName(folder)) {
    for (const char* name : {"lower", "upper", "work"}) QDir().mkpath(layers + '/' + name);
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
    const QByteArray base = QFile::encodeName(layers);
    const QByteArray options =
        "lowerdir=" + base + "/lower,upperdir=" + base + "/upper,workdir=" + base + "/work";
    if (::mount("rilvan-test", m_folder.constData(), "overlay", MS_NOSUID | MS_NODEV, options.constData()) !=
        0) {
      Refuse("no overlay may be mounted");
      return;
    }
    m_mounted = true;
  }
  ~OverlayFileSystem() {
    if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    if (m_private) ::setns(m_home, CLONE_NEWNS);
    if (m_home >= 0) ::close(m_home);
  }
  OverlayFileSystem(const OverlayFileSystem&) = delete;
  OverlayFileSystem& operator=(const OverlayFileSystem&) = delete;

  bool IsMounted() const { return m_mounted; }
  const std::string& Reason() const { return m_reason; }

 private:
  void Refuse(const char* what) { m_reason = std::string(what) + ": " + std::strerror(errno); }

  QByteArray m_folder;
  int m_home = -1;
  bool m_private = false;
  bool m_mounted = false;
  std::string m_reason;
};
