#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 with every byte mapped to exactly one character and back, so that
// character positions equal byte positions and any file round-trips unchanged.
// The five bytes the code page leaves undefined map to the C1 control characters.
namespace Cp1252 {

QChar ToChar(unsigned char byte);
// Characters the code page cannot hold become '?'.
unsigned char ToByte(QChar ch);

QString Decode(const char* data, qsizetype size);
QString Decode(const QByteArray& bytes);
QByteArray Encode(const QString& text);

}  // namespace Cp1252
