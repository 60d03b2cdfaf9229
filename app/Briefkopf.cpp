#include "app/Briefkopf.h"

#include <QDir>

#include "app/AppServices.h"
#include "app/UserMessages.h"
#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

namespace {

// A letterhead is a few lines; a file far beyond that is not one.
constexpr qint64 kMaxBriefkopfBytes = 64 * 1024;

}  // namespace

QStringList ReadBriefkopf(const QString& path, SaveRefusal* refusal) {
  // Only a regular file is read: a pipe in its place would block the start-up. It is the user's
  // own, kept beside the history, and held to the history's rule.
  QByteArray bytes;
  if (ReadOwnFile(path, kMaxBriefkopfBytes, bytes, refusal) != RegularFileResult::Opened) return {};
  QStringList lines = SplitTextLines(Cp1252::Decode(bytes));
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

void LoadBriefkopf(const QString& folder, AppServices& services) {
  const QDir dir(folder);
  UnreadFile lines{dir.filePath(kBriefkopfDatei)};
  UnreadFile logo{dir.filePath(kLogoDatei)};
  services.briefkopf = ReadBriefkopf(lines.path, &lines.refusal);
  // A missing or broken picture leaves the logo empty, and the lines take the box.
  services.logo.LoadFile(logo.path, &logo.refusal);
  // Another user's files are not the user's letterhead; what was refused is told, once, in one
  // message.
  QList<UnreadFile> unread;
  for (const UnreadFile& file : {lines, logo})
    if (file.refusal != SaveRefusal::None) unread.append(file);
  if (!unread.isEmpty()) services.messages.Warning(UnreadLetterheadText(unread), AppServices::Title());
}
