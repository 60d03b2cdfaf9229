#pragma once

#include <QString>
#include <QStringList>

// Whole text files in Windows-1252.

// The lines of a file; CR LF, LF and CR all end a line, and a last line without line
// end counts. False when the file cannot be opened, is no regular file or holds more than
// maxBytes.
bool ReadTextFileLines(const QString& path, qint64 maxBytes, QStringList& lines);
// The lines of a text; the same line ends as above.
QStringList SplitTextLines(const QString& text);
// Writes the text through a temporary file that replaces the old one only when all of it
// was written (SaveFile), so a failure leaves the old file as it was. On failure systemError
// is the system's error number of the failed call.
bool WriteTextFile(const QString& path, const QString& text, long& systemError);
// The same for bytes already encoded.
bool WriteBytesFile(const QString& path, const QByteArray& bytes, long& systemError);
