#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

bool ReadTextFileLines(const QString& path, qint64 maxBytes, QStringList& lines) {
  QByteArray bytes;
  if (ReadRegularFile(path, maxBytes, bytes) != RegularFileResult::Opened) return false;
  lines = SplitTextLines(Cp1252::Decode(bytes));
  return true;
}

QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  qsizetype begin = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = text[i];
    if (ch != u'\r' && ch != u'\n') continue;
    lines.append(text.mid(begin, i - begin));
    if (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    begin = i + 1;
  }
  if (begin < n) lines.append(text.mid(begin));
  return lines;
}

bool WriteTextFile(const QString& path, const QString& text, long& systemError) {
  return WriteBytesFile(path, Cp1252::Encode(text), systemError);
}

bool WriteBytesFile(const QString& path, const QByteArray& bytes, long& systemError) {
  // QSaveFile refuses a folder before any system call could fail and give a number.
  if (QFileInfo(path).isDir()) {
    systemError = EISDIR;
    return false;
  }
  ClearSystemError();
  // A process killed between QSaveFile's link of the finished copy and its rename leaves that
  // copy beside the file, named "<file>." and six random letters. It is not cleared away on a
  // later save: a copy the user made ("B27.zi4.backup") can have a name of the same shape,
  // and nothing in either tells them apart.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    systemError = LastSystemError();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    systemError = LastSystemError();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    systemError = LastSystemError();
    return false;
  }
  systemError = 0;
  return true;
}
