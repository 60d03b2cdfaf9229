#pragma once

#include <QByteArray>
#include <QString>

// Every file the program writes is written whole or not at all: into a temporary file of our
// own beside it, which then takes the file's place in one rename. The temporary name is short
// whatever the file is called, so a file whose name is at the file system's limit can be
// replaced, and it is recognisable: ".rilvan-" + eight hex digits of the file name's SHA-1 +
// "-" + six random letters or digits + ".tmp". A save first clears what a killed save of the
// same file left behind: only regular files of the user's own, not links, with exactly that
// shape, and only when no save holds them (a save keeps its temporary file locked while it
// lives, and the system drops the lock of a process that dies).
//
// A link in the file's place is followed, so the link stays and its target is replaced, as
// QSaveFile does; a loop of links is refused, and so is a link in a folder that is sticky and
// writable by all unless it is the user's own or the folder owner's (EACCES, as the system's
// rule for such folders has it). A replaced file keeps its rights, and its group where the user
// may give a file to that group. On every failure the old file stays as it was, a link and what
// it leads to included, and SystemError() gives the system's error number of the failed call;
// only a folder that cannot be synced after the rename fails a save whose new file is already
// in place.
class SaveFile {
 public:
  explicit SaveFile(const QString& path);
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Creates the temporary file; false when it cannot be (no folder, no rights, a name too long
  // for the folder, a folder in the file's place).
  bool Open();
  bool Write(const QByteArray& bytes);
  // Brings what was written to the disk, puts it in the file's place and brings the folder to
  // the disk too, so the new name survives a crash; without a commit the temporary file goes
  // when the object does.
  bool Commit();
  long SystemError() const { return m_systemError; }

  // The name that every temporary file of a file of this name (without folder) starts with.
  static QString TemporaryPrefix(const QString& fileName);
  // How many saves of this process have failed so far, so that a run of the program can tell
  // whether all it was to write was written.
  static int FailedSaves();

 private:
  bool Fail();
  void Discard();

  QString m_path;
  QByteArray m_target;  // the file to replace, links followed
  QByteArray m_temporary;
  int m_fd = -1;
  bool m_failed = false;
  long m_systemError = 0;
};

// The bytes as the whole new content of the file, through a SaveFile.
bool SaveBytes(const QString& path, const QByteArray& bytes, long& systemError);

// Where a save of the path puts the file: the path with its links followed as a save follows
// them; nothing need be there yet. Empty, with the system's error number, where a save would be
// refused (a loop of links, another user's link in a shared folder, ...).
QString SaveTarget(const QString& path, long& systemError);
// Whether a save of the path is refused for a link of another user's in a shared folder.
bool IsRefusedLink(const QString& path);
