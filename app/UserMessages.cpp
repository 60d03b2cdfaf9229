#include "app/UserMessages.h"

void ShowFileError(UserMessages& messages, int number, const QString& path, long systemError) {
  const QString caption = QStringLiteral("Fehler ") + QString::number(number);
  const QString text = caption + QStringLiteral(":\nDie folgende Datei konnte nicht geöffnet werden:\n") +
                       path + QStringLiteral("\n\nGetLastError(): ") + QString::number(systemError);
  messages.Error(text, caption);
}
