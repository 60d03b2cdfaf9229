#include "app/UserMessages.h"

#include "platform/SystemError.h"

void ShowFileError(UserMessages& messages, int number, const QString& path, long systemError) {
  const QString caption = QStringLiteral("Fehler ") + QString::number(number);
  QString text = caption + QStringLiteral(":\nDie folgende Datei konnte nicht geöffnet werden:\n") + path +
                 QStringLiteral("\n\n");
  if (IsNameTooLong(systemError)) text += NameTooLongText() + QStringLiteral("\n\n");
  messages.Error(text + QStringLiteral("GetLastError(): ") + QString::number(systemError), caption);
}

QString NameTooLongText() {
  return QStringLiteral("Der Dateiname ist zu lang für das Dateisystem.");
}
