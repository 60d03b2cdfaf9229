#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <functional>
#include <optional>

#include "MadeUpAnswers.h"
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

// Where a save in place is killed: before it wrote a byte, after its bytes ("neu"), or at the cut
// to their length, which it was about to make.
enum class KilledAt { kBeforeAnyByte, kAfterItsBytes, kAtItsCut };

// A save in place as nobody that dies, killed, before its commit.
inline int KillSaveInPlace(const UnprivilegedUser& nobody, const QString& state, const QString& path,
                           KilledAt killedAt) {
  return RunWithStateAs(nobody, state, [&] {
    SaveFile file(path);
    if (!file.Open()) return 1;
    if (killedAt != KilledAt::kBeforeAnyByte && !file.Write("neu")) return 2;
    if (killedAt == KilledAt::kAtItsCut) {
      if (!TakeMadeUpAnswers({DyingAt(__NR_ftruncate)})) return kNoMadeUpAnswers;
      file.Commit();
    }
    ::kill(::getpid(), SIGKILL);
    return 3;
  });
}

// What the start told as nobody: each file as "path|copy|error|outcome".
inline QStringList PutBackAs(const UnprivilegedUser& nobody, const QString& state) {
  QTemporaryFile told;
  EXPECT_TRUE(told.open());
  EXPECT_EQ(::chown(QFile::encodeName(told.fileName()).constData(), nobody.uid, nobody.gid), 0);
  RunWithStateAs(nobody, state, [&] {
    QStringList lines;
    for (const InterruptedSave& save : PutBackInterruptedSaves())
      lines.append(QStringList{save.path, save.copy, QString::number(save.systemError),
                               QString::number(int(save.outcome))}
                       .join('|'));
    QFile out(told.fileName());
    return out.open(QIODevice::WriteOnly) && out.write(lines.join('\n').toUtf8()) >= 0 ? 0 : 1;
  });
  const QString text = QString::fromUtf8(ReadBytes(told.fileName()));
  return text.isEmpty() ? QStringList() : text.split('\n');
}

// What a start tells of a file: "path|copy|error|outcome".
inline QString Told(const QString& path, const QString& copy, long error, InterruptedSave::Outcome outcome) {
  return QStringList{path, copy, QString::number(error), QString::number(int(outcome))}.join('|');
}

// Waits until the clock that stamps the change times of files has passed the file's: on a system
// that keeps them coarsely, a write at once might have the same. Since Linux 6.13 a file that was
// looked at gets a finer one at its next change, but a new file still gets the coarse clock's.
inline bool WaitPastChangeOf(const QString& path) {
  const struct stat file = InfoOf(path);
  for (int tries = 0; tries < 10000; ++tries) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > file.st_ctim.tv_sec ||
        (now.tv_sec == file.st_ctim.tv_sec && now.tv_nsec > file.st_ctim.tv_nsec))
      return true;
    const timespec pause{0, 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  return false;
}

// Writes the bytes into the file in place as the user, as "cat newer > file" does.
inline bool WriteInPlaceAs(const UnprivilegedUser& user, const QString& path, const QByteArray& bytes) {
  if (!WaitPastChangeOf(path)) return false;
  return RunAs(user, [&] {
           QFile file(path);
           return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
                      ? 0
                      : 1;
         }) == 0;
}
