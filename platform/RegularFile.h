#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files named from outside (a run, its companions, the history, the page labels) are read only
// when they are regular files, a link to one included: a pipe would block the opening for
// ever, a device reads without end, a folder reads nothing.
enum class RegularFileResult {
  Opened,       // a regular file of at most the bound, open for reading
  Missing,      // nothing at all by that name
  Refused,      // there but not readable: no access, not a regular file, or beyond the bound
  NameTooLong,  // no file can have that name: it is longer than the folder allows
};

// Opens the file read-only by its name, which it keeps; what is there is looked at through a
// descriptor opened without blocking first, so a pipe is never opened in the blocking way.
RegularFileResult OpenRegularFile(QFile& file, const QString& path, qint64 maxBytes);
// Reads the whole of such a file, never more than maxBytes, through that descriptor alone.
RegularFileResult ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes);
// What the readers above would find at the path, found without opening anything: for a file that
// something else opens by its name in the blocking way (the profile of QSettings).
RegularFileResult LookAtFile(const QString& path, qint64 maxBytes);
// True when the folder holds no entry at all by that name, not even a link that leads nowhere or
// round in a loop: only then may a file be made there.
bool NothingAt(const QString& path);
