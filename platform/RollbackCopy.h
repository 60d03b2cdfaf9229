#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/PathWalk.h"

// The folder of the user's own where saves in place keep their rollback copies:
// "Rilvan4/rollback" in XDG_STATE_HOME, or in ~/.local/state where that is not set.
QString RollbackFolder();

// A file whose save in place did not end: its rollback copy was found at the start.
struct InterruptedSave {
  QString path;          // the file; empty where the copy is not whole and cannot tell it
  QString copy;          // its rollback copy, kept where it could not be put back; else empty
  long systemError = 0;  // why it could not be put back
};
// Puts back every file whose rollback copy a save of the user's left, where the path still names
// the same file (device, inode and, where the file system keeps one, the inode's generation) and
// no save of it is running; a copy whose file has gone or been replaced goes. One that cannot be
// put back, or is not whole, stays, and counts as a failed save.
QList<InterruptedSave> PutBackInterruptedSaves();

// What a rollback copy says of its file.
struct RollbackHead {
  dev_t device = 0;
  ino_t inode = 0;
  QByteArray generation;
  qint64 size = 0;
  QByteArray path;
  qint64 start = 0;  // where the content starts
};

// The old content of a file written in place, on the disk until the new content is.
class RollbackCopy {
 public:
  // Keeps the whole content of the open file, which the caller holds locked and whose path this
  // is, after putting back what an interrupted save of it left. False with errno set where no
  // copy could be kept; LeftOverKept() then tells whether a left-over could not be put back.
  bool Keep(int file, const QByteArray& path);
  // Puts the old content back into the file and removes the copy; the copy stays where that fails.
  bool PutBack(int file);
  // Removes the copy, the file now holding what it is to hold.
  bool Drop();
  bool LeftOverKept() const { return m_leftOverKept; }
  QString Place() const;

 private:
  bool SettleLeftOver(int file, const struct stat& info, const QByteArray& path);
  bool WriteCopy(int file, const struct stat& info, const QByteArray& path);

  Descriptor m_folder;
  QByteArray m_name;
  Descriptor m_copy;  // locked while the save lives
  RollbackHead m_head;
  bool m_leftOverKept = false;
};
