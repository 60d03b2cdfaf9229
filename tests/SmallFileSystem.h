#pragma once

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <algorithm>

#include "PrivateMount.h"

// A file system of a few megabytes on a folder, for the cases of a full disk: a tmpfs mounted in
// a mount namespace of its own (PrivateMount).
class SmallFileSystem : public PrivateMount {
 public:
  SmallFileSystem(const QString& folder, qint64 bytes) : PrivateMount(folder) {
    Mount("tmpfs", "size=" + QByteArray::number(bytes) + ",mode=0755");
  }

  qint64 FreeBytes() const {
    struct statvfs info {};
    if (::statvfs(Folder().constData(), &info) != 0) return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
  }

  // Fills the file system with a file of its own until only the given bytes are free (a
  // multiple of its block size); false when that cannot be done.
  bool LeaveFree(qint64 bytes) {
    Empty();
    const qint64 fill = FreeBytes() - bytes;
    if (fill < 0) return false;
    const int fd =
        ::open((Folder() + "/.fuellung").constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
  void Empty() { ::unlink((Folder() + "/.fuellung").constData()); }
};
