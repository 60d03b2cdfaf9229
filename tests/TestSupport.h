#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <ostream>

#include "platform/Cp1252.h"

// Lets GoogleTest print texts in its failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A Windows-1252 text from a C string literal; "\xE4" is 'ä'.
inline QString W(const char* bytes) { return Cp1252::Decode(QByteArray(bytes)); }

inline QByteArray ReadFixture(const QString& name) {
  QFile file(QStringLiteral(RILVAN_FIXTURES "/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
