#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <functional>
#include <optional>

#include "SharedFolder.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "platform/SaveFile.h"

// Saves in place as nobody: a folder that nobody may not write, with a file of nobody's that
// nobody may, and a state folder of nobody's for the rollback copies.

inline struct stat InfoOf(const QString& path) {
  struct stat info {};
  ::lstat(QFile::encodeName(path).constData(), &info);
  return info;
}

inline mode_t ModeOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 07777;
}

// A folder of nobody's that nobody may not write, with a file of nobody's of the given rights in
// it (none: no file).
struct ReadOnlyFolder {
  QString folder;
  QString path;
};

inline ReadOnlyFolder MakeReadOnlyFolder(const QTemporaryDir& dir, const UnprivilegedUser& nobody,
                                         const QByteArray& old, std::optional<mode_t> fileMode) {
  ReadOnlyFolder made{dir.filePath("nurlesen"), dir.filePath("nurlesen/f.zi4")};
  EXPECT_TRUE(SetMode(dir.path(), 0755));
  if (fileMode) {
    EXPECT_TRUE(PlantFile(made.path, old, nobody.uid, nobody.gid, *fileMode));
  }
  EXPECT_TRUE(MakeFolder(made.folder, 0555, nobody.uid, nobody.gid));
  return made;
}

// The file of nobody's with the old bytes, to be written in place, and a state folder of
// nobody's that outlives the processes run as nobody, as a user's own does.
struct InPlaceFile : ReadOnlyFolder {
  QString state;
  QString rollback;  // the folder of the rollback copies in it
};

inline InPlaceFile MakeInPlaceFile(const QTemporaryDir& dir, const UnprivilegedUser& nobody,
                                   const QByteArray& old) {
  InPlaceFile made{MakeReadOnlyFolder(dir, nobody, old, 0644), dir.filePath("state"), QString()};
  made.rollback = made.state + "/Rilvan4/rollback";
  EXPECT_TRUE(MakeFolder(made.state, 0700, nobody.uid, nobody.gid));
  return made;
}

inline int RunWithStateAs(const UnprivilegedUser& user, const QString& state,
                          const std::function<int()>& body) {
  return RunAs(user, [&] {
    ::setenv("XDG_STATE_HOME", QFile::encodeName(state).constData(), 1);
    return body();
  });
}

// A save in place as nobody that dies, killed, before its commit; written: whether it wrote.
inline int KillSaveInPlace(const UnprivilegedUser& nobody, const QString& state, const QString& path,
                           bool written) {
  return RunWithStateAs(nobody, state, [&] {
    SaveFile file(path);
    if (!file.Open()) return 1;
    if (written && !file.Write("neu")) return 2;
    ::kill(::getpid(), SIGKILL);
    return 3;
  });
}

// What the start put back as nobody: each file as "path|copy|error".
inline QStringList PutBackAs(const UnprivilegedUser& nobody, const QString& state) {
  QTemporaryFile told;
  EXPECT_TRUE(told.open());
  EXPECT_EQ(::chown(QFile::encodeName(told.fileName()).constData(), nobody.uid, nobody.gid), 0);
  RunWithStateAs(nobody, state, [&] {
    QStringList lines;
    for (const InterruptedSave& save : PutBackInterruptedSaves())
      lines.append(save.path + '|' + save.copy + '|' + QString::number(save.systemError));
    QFile out(told.fileName());
    return out.open(QIODevice::WriteOnly) && out.write(lines.join('\n').toUtf8()) >= 0 ? 0 : 1;
  });
  const QString text = QString::fromUtf8(ReadBytes(told.fileName()));
  return text.isEmpty() ? QStringList() : text.split('\n');
}
