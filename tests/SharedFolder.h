#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>

#include "TestSupport.h"
#include "Unprivileged.h"

// Folders that are sticky and writable by all, as /tmp is, and what other users leave in them:
// there the system follows a link only where it is the user's own or the folder owner's, and opens
// another user's file only where the folder is that user's. Giving a link or a file away takes
// the superuser.

constexpr mode_t kSharedFolderMode = 01777;

// The folder, made with its parents where missing, with the given rights; false when it cannot be
// made so.
inline bool MakeFolder(const QString& folder, mode_t mode) {
  return QDir().mkpath(folder) && SetMode(folder, mode);
}

// The same, given to the owner and group before it gets its rights.
inline bool MakeFolder(const QString& folder, mode_t mode, uid_t owner, gid_t group) {
  return QDir().mkpath(folder) && ::chown(QFile::encodeName(folder).constData(), owner, group) == 0 &&
         SetMode(folder, mode);
}

inline bool MakeSharedFolder(const QString& folder) {
  return MakeFolder(folder, kSharedFolderMode);
}

// A link at the place, leading to the target, that is the owner's as if they had made it.
inline bool PlantLink(const QString& target, const QString& link, uid_t owner, gid_t group) {
  return QFile::link(target, link) && ::lchown(QFile::encodeName(link).constData(), owner, group) == 0;
}

inline bool PlantLink(const QString& target, const QString& link, const UnprivilegedUser& owner) {
  return PlantLink(target, link, owner.uid, owner.gid);
}

// The steps of the attack: another user's link, leading to the target, in a folder that is sticky
// and writable by all; the folder is made so where it is not yet.
inline bool PlantLinkInSharedFolder(const QString& target, const QString& link,
                                    const UnprivilegedUser& owner) {
  return MakeSharedFolder(QFileInfo(link).path()) && PlantLink(target, link, owner);
}

// What came of a link that a user tried to make.
enum class Planted { kMade, kPlaceTaken, kFailed };

// A link that the user makes itself, in a process of its own, as that user would plant it: the
// place may be taken by then, for instance by a file the program has just written there.
inline Planted LinkAs(const UnprivilegedUser& user, const QString& target, const QString& link) {
  const QByteArray from = QFile::encodeName(target);
  const QByteArray at = QFile::encodeName(link);
  const int status = RunAs(user, [&] {
    if (::symlink(from.constData(), at.constData()) == 0) return 0;
    return errno == EEXIST ? 1 : 2;
  });
  return status == 0 ? Planted::kMade : status == 1 ? Planted::kPlaceTaken : Planted::kFailed;
}

// A file of the given bytes, owner, group and rights; false when it cannot be made so.
inline bool PlantFile(const QString& path, const QByteArray& bytes, uid_t owner, gid_t group, mode_t mode) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  file.close();
  const QByteArray encoded = QFile::encodeName(path);
  return ::chown(encoded.constData(), owner, group) == 0 && SetMode(path, mode);
}
