#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "platform/PathWalk.h"
#include "platform/RollbackCopy.h"

// Every file the program writes is written whole or not at all: into a temporary file of our
// own beside it, which then takes the file's place in one rename. The temporary name is short
// whatever the file is called, so a file whose name is at the file system's limit can be
// replaced, and it is recognisable: ".rilvan-" + eight hex digits of the file name's SHA-1 +
// "-" + six random letters or digits + ".tmp". A save first clears what a killed save of the
// same file left behind: only regular files of the user's own, not links, with exactly that
// shape, and only when no save holds them (a save keeps its temporary file locked while it
// lives, and the system drops the lock of a process that dies).
//
// The path is walked as the system walks it, name by name, and every link on the way is
// followed, the folders' included, so a link in the file's place stays and its target is
// replaced, as QSaveFile does. In a folder that is sticky and writable by all, anybody may put
// a link or a file: there a link is followed, and a file written over, only when it is the
// user's own or the folder owner's (EACCES otherwise, as the system's rules for such folders
// have it). A loop of links is refused after 40 links. A replaced file of the user's own keeps
// its rights, and its group where the user may give a file to that group; anyone else's file
// is replaced by one with the rights and group of a new file, so its owner keeps no hold on it.
//
// Where the folder lets no file be made (EACCES, EPERM) but the file is there and the user may
// read and write it, the file itself is written in place. Before its first byte changes, its old
// content is kept on the disk as a rollback copy in a folder of the user's own (RollbackFolder),
// with the file's path, device, inode and the inode's generation; the copy is whole under its
// name or not there, and it goes only once the new content is on the disk. The new bytes go
// from the file's start, the file is cut to their length and synced; before each of these
// changes the copy records on the disk what the file will be, and after it what the file is, its
// change time and size. A write that fails, or a save dropped before its commit, puts the old
// content back from the copy. A save killed in between, or a machine that stops, leaves the
// copy, and the next start puts it back where the file is still as the save left it
// (PutBackInterruptedSaves). Where no copy can be kept, nothing is written: where a full or
// failing disk kept it out of the rollback folder, that is the cause (RollbackCopyNotKept); else
// the folder's refusal stands.
//
// A pipe, a device or a socket in the file's place is refused (EACCES) and stays; a folder there
// fails with EISDIR.
//
// On every failure the old file stays as it was, a link and what it leads to included, and
// SystemError() gives the system's error number of the failed call; only a folder that cannot
// be synced after the rename fails a save whose new file is already in place. A file written in
// place whose old content cannot be put back keeps its rollback copy for the next start, and
// says where (RollbackCopyKept).
class SaveFile {
 public:
  // Where a folder is held, the file is the path's last name in it: a file beside one that was
  // read there goes into that very folder.
  explicit SaveFile(const QString& path, const HeldFolder& start = {});
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Creates the temporary file, or opens the file to be written in place; false when neither
  // can be (no folder, no rights, a name too long for the folder, a folder in the file's place,
  // a refused link or file).
  bool Open();
  bool Write(const QByteArray& bytes);
  // Brings what was written to the disk, puts it in the file's place and brings the folder to
  // the disk too, so the new name survives a crash; without a commit the temporary file goes
  // when the object does, and a file written in place gets its old content back.
  bool Commit();
  long SystemError() const { return m_systemError; }

  // The name that every temporary file of a file of this name (without folder) starts with.
  static QString TemporaryPrefix(const QString& fileName);
  // How many saves of this process have failed so far, so that a run of the program can tell
  // whether all it was to write was written; a rollback copy that could not be put back counts.
  static int FailedSaves();
  // Where the old content of the file that a failed save of this path wrote in place is kept,
  // when it could not be put back; empty otherwise.
  static QString RollbackCopyKept(const QString& path);
  // The rollback folder, where the last save of this path was to write the file in place but a
  // full or failing disk there kept its old content out (the save's SystemError() says how);
  // empty otherwise.
  static QString RollbackCopyNotKept(const QString& path);

 private:
  bool Fail();
  void Discard();
  void CloseFolder();
  bool OpenInPlace(const struct stat& examined);
  bool CommitInPlace();
  bool PutBack();

  QString m_path;
  HeldFolder m_start;
  int m_folder = -1;       // the file's folder, links followed, for the calls relative to it
  QByteArray m_name;       // the file's name in it
  QByteArray m_temporary;  // the temporary file's name in it
  int m_fd = -1;
  qint64 m_written = 0;
  bool m_inPlace = false;
  bool m_touched = false;                    // written in place: the file is no longer what it was
  std::unique_ptr<RollbackCopy> m_rollback;  // written in place: the old content, on the disk
  bool m_failed = false;
  long m_systemError = 0;
};

// The bytes as the whole new content of the file, through a SaveFile.
bool SaveBytes(const QString& path, const QByteArray& bytes, long& systemError, const HeldFolder& start = {});

// Where a save of the path puts the file: the path with its links followed as a save follows
// them; nothing need be there yet. Empty, with the system's error number, where a save would be
// refused (a loop of links, another user's link or file in a shared folder, no such folder, ...).
QString SaveTarget(const QString& path, long& systemError);

// Removes the name, a link itself and not what it leads to; where a folder is held, the path's
// last name in it.
bool RemoveFile(const QString& path, const HeldFolder& start = {});

// Why a save of the path is refused where the system only says it is not allowed.
SaveRefusal RefusalOf(const QString& path);
// Whether a save of the path is refused for a link of another user's in a shared folder, in the
// file's place or on the way to it.
bool IsRefusedLink(const QString& path);
