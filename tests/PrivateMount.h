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

// A file system mounted on a folder in a mount namespace of its own, which only the thread that
// made it and the processes it starts see, so nothing outside is touched and nothing stays
// behind. Only the superuser may make one; where it cannot be made, Reason() says why.
class PrivateMount {
 public:
  PrivateMount(const PrivateMount&) = delete;
  PrivateMount& operator=(const PrivateMount&) = delete;

  bool IsMounted() const { return m_mounted; }
  const std::string& Reason() const { return m_reason; }

 protected:
  // Makes the folder and enters a namespace of its own for it.
  explicit PrivateMount(const QString& folder) : m_folder(QFile::encodeName(folder)) {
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
  }
  ~PrivateMount() {
    if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    if (m_private) ::setns(m_home, CLONE_NEWNS);
    if (m_home >= 0) ::close(m_home);
  }

  // Mounts a file system of the type on the folder, where the namespace could be made.
  void Mount(const char* type, const QByteArray& options) {
    if (!m_reason.empty()) return;
    const std::string refused = std::string("no ") + type + " may be mounted";
    if (::mount("rilvan-test", m_folder.constData(), type, MS_NOSUID | MS_NODEV, options.constData()) != 0) {
      Refuse(refused);
      return;
    }
    m_mounted = true;
  }

  const QByteArray& Folder() const { return m_folder; }

 private:
  void Refuse(const std::string& what) {
    const char* cause = std::strerror(errno);
    m_reason = what + ": " + cause;
  }

  QByteArray m_folder;
  int m_home = -1;
  bool m_private = false;
  bool m_mounted = false;
  std::string m_reason;
};
