/*
 * Converts whole files to and from Windows-1252 text: reads pass a size-limited ReadRegularFile
 * result to line splitting, writes encode and hand the bytes to SaveBytes.
 */
#include "platform/TextFile.h"

#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"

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
    // A CR directly followed by LF is one line end: in "a\r\nb" the CR ends "a", i skips the LF,
    // so "b" starts at 3.
    if (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    begin = i + 1;
  }
  // A text ending in a line end adds no empty last line.
  if (begin < n) lines.append(text.mid(begin));
  return lines;
}

bool WriteTextFile(const QString& path, const QString& text, long& systemError) {
  return WriteBytesFile(path, Cp1252::Encode(text), systemError);
}

bool WriteBytesFile(const QString& path, const QByteArray& bytes, long& systemError) {
  return SaveBytes(path, bytes, systemError);
}
