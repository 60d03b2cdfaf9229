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

class RegularFile;

// Opens the file read-only through a descriptor opened without blocking and looked at before
// anything is read, so a pipe is never opened in the blocking way; the file keeps the name.
RegularFileResult OpenRegularFile(RegularFile& file, const QString& path, qint64 maxBytes);
// Reads the whole of such a file, never more than maxBytes, through that descriptor alone.
RegularFileResult ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes);
// What the readers above would find at the path, found without opening anything: for a file that
// something else opens by its name in the blocking way (the profile of QSettings).
RegularFileResult LookAtFile(const QString& path, qint64 maxBytes);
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

 protected:
  qint64 readData(char* data, qint64 maxSize) override;

 private:
  friend RegularFileResult OpenRegularFile(RegularFile& file, const QString& path, qint64 maxBytes);

  QString m_name;
  qint64 m_bound = 0;
};
