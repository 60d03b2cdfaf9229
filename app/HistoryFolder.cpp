#include "app/HistoryFolder.h"

#include <QDir>
#include <QFileInfo>

#include "app/RecentVerwaltung.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

QString PrepareHistoryFile(const QString& appDataFolder) {
  if (appDataFolder.isEmpty()) return QString();
  const QString path = CRecentVerwaltung::PathIn(appDataFolder);
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Only where nothing is, not even a link; the old file is read like every file from outside,
  // so a pipe there cannot block the start-up. An old file that is missing or cannot be read
  // is no error.
  if (!NothingAt(path)) return path;
  QByteArray bytes;
  const QString oldPath = appDataFolder + QStringLiteral("/Rilvan3/recent.txt");
  if (ReadRegularFile(oldPath, CRecentVerwaltung::kMaxFileBytes, bytes) != RegularFileResult::Opened)
    return path;
  long systemError = 0;
  WriteBytesFile(path, bytes, systemError);
  return path;
}
