#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// The names in a folder, hidden ones and links that lead nowhere included, in order.
inline QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}
