#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/PathWalk.h"

// Files named from outside (a run, its companions, the history, the page labels) are read only
// when they are regular files, a link to one included: a pipe would block the opening for
// ever, a device reads without end, a folder reads nothing.
//
// The path is walked as a save walks it (platform/PathWalk): a link of another user's in a folder
// that is sticky and writable by all is not followed, on the way or in the file's place, so
// nobody can have the user read a file of theirs as if it stood where the link does.
enum class RegularFileResult {
  Opened,       // a regular file of at most the bound, open for reading
  Missing,      // nothing at all by that name
  Refused,      // there but not readable: no access, not a regular file, or beyond the bound
  NameTooLong,  // no file can have that name: it is longer than the folder allows
  Untrusted,    // another user's link on the way, or a file taken as the user's own that is
                // another user's, in a shared folder
};

class RegularFile;

// Opens the file read-only through a descriptor opened without blocking and looked at before
// anything is read, so a pipe is never opened in the blocking way; the file keeps the name.
RegularFileResult OpenRegularFile(RegularFile& file, const QString& path, qint64 maxBytes);
// Reads the whole of such a file, never more than maxBytes, through that descriptor alone. Where
// a folder is held, the file is the path's last name in it.
// Why it was Untrusted goes to refusal where one is given.
RegularFileResult ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes,
                                  const HeldFolder& start = {}, SaveRefusal* refusal = nullptr);
// The same for a file that the program takes as the user's own (the profile, the history): in a
// shared folder only the user's own file or the folder owner's is read, as only such a file is
// written over there.
RegularFileResult ReadOwnFile(const QString& path, qint64 maxBytes, QByteArray& bytes,
                              SaveRefusal* refusal = nullptr);
// What the readers above would find at the path, found without opening anything: for a file that
// something else opens by its name in the blocking way (the profile of QSettings).
RegularFileResult LookAtFile(const QString& path, qint64 maxBytes);
// Where the file that ReadRegularFile would read at the path is now, for a program that opens it
// by its name (the desktop's editor): the path of a regular file without links, found by a walk
// and checked by walking it again, so that no link the program would not follow leads that
// program elsewhere. Opened with realPath set; otherwise Missing, Refused (no regular file, or a
// path that did not stay the same), NameTooLong or Untrusted, why then going to refusal.
RegularFileResult FindRealFile(const QString& path, QString& realPath, const HeldFolder& start = {},
                               SaveRefusal* refusal = nullptr);
// True when the folder holds no entry at all by that name, not even a link that leads nowhere or
// round in a loop: only then may a file be made there.
bool NothingAt(const QString& path);

// A file opened by OpenRegularFile: it holds the very descriptor that was looked at, so nothing
// put in its place later is ever opened, and it reads as if it ended at the bound, however it
// grows after the look.
class RegularFile : public QFile {
 public:
  QString fileName() const override { return m_name; }
  qint64 size() const override;
  bool atEnd() const override;
  // The folder that holds the file's name as it was given, links on the way followed; files
  // beside the file are read and written there. Held after a failed opening too, where the walk
  // came that far.
  const HeldFolder& Folder() const { return m_folder; }
  // Why the file was Untrusted.
  SaveRefusal Refusal() const { return m_refusal; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;

 private:
  friend RegularFileResult OpenRegularFile(RegularFile& file, const QString& path, qint64 maxBytes);

  QString m_name;
  qint64 m_bound = 0;
  HeldFolder m_folder;
  SaveRefusal m_refusal = SaveRefusal::None;
};
