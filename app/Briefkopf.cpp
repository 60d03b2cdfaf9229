#include "app/Briefkopf.h"

#include <QDir>

#include "app/AppServices.h"
#include "platform/TextFile.h"

namespace {

// A letterhead is a few lines; a file far beyond that is not one.
constexpr qint64 kMaxBriefkopfBytes = 64 * 1024;

}  // namespace

QStringList ReadBriefkopf(const QString& path) {
  // Only a regular file is read: a pipe in its place would block the start-up.
  QStringList lines;
  if (!ReadTextFileLines(path, kMaxBriefkopfBytes, lines)) return {};
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

void LoadBriefkopf(const QString& folder, AppServices& services) {
  const QDir dir(folder);
  services.briefkopf = ReadBriefkopf(dir.filePath(kBriefkopfDatei));
  // A missing or broken picture leaves the logo empty, and the lines take the box.
  services.logo.LoadFile(dir.filePath(kLogoDatei));
}
