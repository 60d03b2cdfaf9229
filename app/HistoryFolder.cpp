#include "app/HistoryFolder.h"

#include <QDir>
#include <QFileInfo>

#include "app/RecentVerwaltung.h"
#include "app/UserMessages.h"
#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

namespace {

// The old history, where there is one to carry over: only where nothing is in the new one's
// place, not even a link. The old file is read like every file from outside, so a pipe there
// cannot block the start-up; an old file that is missing or cannot be read is no error.
bool OldHistoryToCarryOver(const QString& appDataFolder, const QString& path, QByteArray& bytes) {
  if (!NothingAt(path)) return false;
  const QString oldPath = appDataFolder + QStringLiteral("/Rilvan3/recent.txt");
  return ReadOwnFile(oldPath, CRecentVerwaltung::kMaxFileBytes, bytes) == RegularFileResult::Opened;
}

}  // namespace

QString LoadValueHistory(const QString& appDataFolder, CRecentVerwaltung& history, UserMessages& messages) {
  if (appDataFolder.isEmpty()) return QString();
  const QString path = CRecentVerwaltung::PathIn(appDataFolder);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray old;
  if (OldHistoryToCarryOver(appDataFolder, path, old)) {
    long systemError = 0;
    if (!WriteBytesFile(path, old, systemError)) {
      // Loading would make an empty file there, needing no room on a full disk, and the next
      // start would find nothing to carry over.
      ShowFileError(messages, 3377, path, systemError);
      history.TakeTextFor(path, Cp1252::Decode(old));
      return path;
    }
  }
  history.Load(path);
  return path;
}
