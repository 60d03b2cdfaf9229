#include "app/Briefkopf.h"

#include <QDir>
#include <QFile>

#include "app/AppServices.h"
#include "platform/Cp1252.h"
#include "platform/TextFile.h"

namespace {

// A letterhead is a few lines; whatever a larger file holds beyond this is not read.
constexpr qint64 kMaxBriefkopfBytes = 64 * 1024;

}  // namespace

QStringList ReadBriefkopf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = SplitTextLines(Cp1252::Decode(file.read(kMaxBriefkopfBytes)));
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

void LoadBriefkopf(const QString& folder, AppServices& services) {
  const QDir dir(folder);
  services.briefkopf = ReadBriefkopf(dir.filePath(kBriefkopfDatei));
  // A missing or broken picture leaves the logo empty, and the lines take the box.
  services.logo.LoadFile(dir.filePath(kLogoDatei));
}
