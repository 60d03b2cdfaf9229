#include "app/HistoryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/RecentVerwaltung.h"

QString PrepareHistoryFile(const QString& appDataFolder) {
  if (appDataFolder.isEmpty()) return QString();
  const QString path = CRecentVerwaltung::PathIn(appDataFolder);
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QString oldPath = appDataFolder + QStringLiteral("/Rilvan3/recent.txt");
  // QFile::copy never overwrites, and a missing old file is no error.
  if (!QFileInfo::exists(path) && QFileInfo::exists(oldPath)) QFile::copy(oldPath, path);
  return path;
}
