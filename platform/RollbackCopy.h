#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>
#include <compare>

#include "platform/PathWalk.h"

// The folder of the user's own where saves in place keep their rollback copies:
// "Rilvan4/rollback" in XDG_STATE_HOME, or in ~/.local/state where that is not set. Old contents
// that were not put back are kept there too, under a name of their own ("alt-…").
QString RollbackFolder();

// A file whose save in place did not end: its rollback copy was found at the start.
struct InterruptedSave {
  enum class Outcome {
    kPutBack,      // the file has its old content again
    kChanged,      // the file was written or replaced since, and stays as it is
    kRemoved,      // the file was removed since
    kFileRefuses,  // the file may not be written any more (systemError)
    kNotPutBack,   // the file could not be reached or written back (systemError)
    kNotWhole,     // the copy is not whole, and tells no file
    kTriedAgain,   // a copy of an earlier version, not put back now (systemError); tried again
  };
  QString path;          // the file; empty where the copy is not whole and cannot tell it
  QString copy;          // where its old content lies, where it was not put back; else empty
  long systemError = 0;  // why it could not be put back
  Outcome outcome = Outcome::kPutBack;
};
// Puts back every file whose rollback copy a save of the user's left, where no save of it is
// running and the file is still as the interrupted save left it: the same file (device, inode
// and, where the file system keeps one, the inode's generation), its change time and size among
// those the save recorded, or the change the save was making, made to the byte. Otherwise the
// file stays as it is, and its old content is kept in the rollback folder under a name of its
// own, for the user to take or remove; so is the content of a copy that is not whole. Each is
// told once: the list holds what this start found, and what a save set aside since the last one.
QList<InterruptedSave> PutBackInterruptedSaves();

// What a rollback copy says of its file.
struct RollbackHead {
  dev_t device = 0;
  ino_t inode = 0;
  QByteArray generation;
  qint64 size = 0;  // of the old content
  QByteArray path;
  qint64 start = 0;  // where the old content starts in the copy
};

// A change time as the system keeps it.
struct ChangeTime {
  qint64 seconds = 0;
  qint64 nanoseconds = 0;
  auto operator<=>(const ChangeTime&) const = default;
};

// What the file may be as the save, or a put-back, left it: the change times and sizes it had
// since the copy was kept, and the change that was about to be made, which the file may show
// already. Each is on the disk before the file changes again.
struct RollbackState {
  qint64 sequence = 0;
  ChangeTime earliest;
  ChangeTime latest;
  qint64 smallest = 0;
  qint64 largest = 0;
  bool pending = false;
  qint64 pendingSize = 0;    // the file's size after the change
  qint64 pendingLength = 0;  // the new bytes from the file's start, up to here ...
  QByteArray pendingHash;    // ... have this SHA-256; from there on it holds its old bytes
  // Why the copy was set aside instead of put back (an InterruptedSave::Outcome); 0 while it is
  // to be put back.
  int keptOutcome = 0;
  long keptError = 0;
};

// A rollback copy on the disk, open: its head and the latest whole state it holds.
struct CopyOnDisk {
  int fd = -1;
  RollbackHead head;
  qint64 statesAt = 0;
  RollbackState state;
};

// The old content of a file written in place, on the disk until the new content is.
class RollbackCopy {
 public:
  RollbackCopy();
  // Keeps the whole content of the open file, which the caller holds locked and whose path this
  // is, after putting back what an interrupted save of it left. False with errno set where no
  // copy could be kept; LeftOverKept() then tells whether a left-over could not be put back.
  bool Keep(int file, const QByteArray& path);
  // Before the bytes are written at the end of the new bytes so far: what the file will be
  // then, on the disk before they are written. False with errno set where that fails; the file
  // must not change then.
  bool BeforeWrite(const QByteArray& bytes, qint64 end);
  // The same before the file is cut to the new bytes' length.
  bool BeforeCut(qint64 length);
  // After the write or the cut, made or not: what the file is now.
  void AfterChange(int file);
  // Puts the old content back into the file and removes the copy; the copy stays where that fails.
  bool PutBack(int file);
  // Removes the copy, the file now holding what it is to hold.
  bool Drop();
  bool LeftOverKept() const { return !m_leftOver.isEmpty(); }
  // Where the old content lies that was not put back: the left-over's, where one was kept, else
  // this save's own.
  QString Place() const;

 private:
  bool SettleLeftOver(int file, const struct stat& info, const QByteArray& path);
  bool SettleEarlierLeftOver(int file, const struct stat& info, const QByteArray& path);
  bool WriteCopy(int file, const struct stat& info, const QByteArray& path);
  bool Before(qint64 size, qint64 length);

  Descriptor m_folder;
  QByteArray m_name;
  Descriptor m_copy;  // locked while the save lives
  CopyOnDisk m_onDisk;
  QCryptographicHash m_newBytes;  // of the new bytes so far
  qint64 m_size = 0;              // of the file, as last seen
  QByteArray m_leftOver;          // the name of a left-over that could not be put back
};
