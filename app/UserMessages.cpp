#include "app/UserMessages.h"

#include <cerrno>

#include "platform/ProfileSaveLock.h"
#include "platform/SaveFile.h"

namespace {

// Why a save was refused, where the rights alone do not say it.
QString RefusalText(SaveRefusal refusal) {
  switch (refusal) {
    case SaveRefusal::OtherUsersLink:
      return QStringLiteral(
          "Die Datei ist ein Verweis eines anderen Benutzers in einem Ordner, in den alle schreiben "
          "dürfen; ihm wird nicht gefolgt.");
    case SaveRefusal::LinkOnTheWay:
      return QStringLiteral(
          "Der Weg zur Datei führt über einen Verweis eines anderen Benutzers in einem Ordner, in den "
          "alle schreiben dürfen; ihm wird nicht gefolgt.");
    case SaveRefusal::OtherUsersFile:
      return QStringLiteral(
          "Die Datei gehört einem anderen Benutzer und liegt in einem Ordner, in den alle schreiben "
          "dürfen; sie wird nicht überschrieben.");
    case SaveRefusal::FolderNotWritable:
      return QStringLiteral("In den Ordner der Datei darf nicht geschrieben werden.");
    case SaveRefusal::NotAFile:
      return QStringLiteral(
          "An der Stelle der Datei steht eine Pipe, ein Gerät oder ein Socket, keine gewöhnliche "
          "Datei; dorthin wird nicht geschrieben.");
    case SaveRefusal::None:
      break;
  }
  return QString();
}

// Where the old content of a file written in place lies when it could not be put back at once.
QString OldContentKeptText(const QString& copy) {
  return QStringLiteral(
             "Der alte Inhalt der Datei liegt in der Datei\n%1\nund wird beim nächsten Start des Programms "
             "zurückgeschrieben, wenn die Datei bis dahin unverändert bleibt.")
      .arg(copy);
}

// The same for the copy of an earlier version, which goes back whatever the file holds then.
QString EarlierOldContentKeptText(const QString& copy) {
  return QStringLiteral(
             "Der alte Inhalt der Datei liegt in der Datei\n%1\nund wird beim nächsten Start des Programms "
             "zurückgeschrieben.")
      .arg(copy);
}

// Where the old content of a file lies that a start did not put back, and what the user may do
// with it.
QString OldContentLeftText(const QString& copy) {
  return QStringLiteral(
             "Ihr alter Inhalt liegt in der Datei\n%1\nWird er nicht mehr gebraucht, kann diese Datei "
             "gelöscht werden.")
      .arg(copy);
}

// Why a file that was to be written in place was not: its old content could not be kept first.
QString OldContentNotKeptText(const QString& folder) {
  return QStringLiteral(
             "Der alte Inhalt der Datei ließ sich nicht im Ordner\n%1\nsichern; ohne diese Sicherung wird "
             "sie nicht an ihrem Platz überschrieben.")
      .arg(folder);
}

QString SystemErrorCause(long systemError, const QString& path);

// Why a start could not put back the old content of a file: the file's own refusal is not its
// folder's, and a folder that is there may lie on another disk than the file did.
QString PutBackCause(const InterruptedSave& save) {
  switch (save.systemError) {
    case EACCES:
    case EPERM:
      return save.outcome == InterruptedSave::Outcome::kFileRefuses
                 ? QStringLiteral("In die Datei darf nicht geschrieben werden.")
                 : QStringLiteral("Es fehlt die Berechtigung.");
    case EXDEV:
      return QStringLiteral(
          "Der Ordner der Datei liegt nicht mehr auf dem Datenträger, auf dem sie gespeichert wurde; "
          "vielleicht ist ihr Datenträger nicht eingehängt.");
    default:
      return SystemErrorCause(save.systemError, save.path);
  }
}

}  // namespace

namespace {

// The file error's text: what could not be done with the file ("geöffnet", "geschrieben"), the
// file, the cause in words where there is one, and the system's error number.
void ShowFileErrorText(UserMessages& messages, int number, const QString& path, long systemError,
                       const QString& failed, const QString& cause) {
  const QString caption = QStringLiteral("Fehler ") + QString::number(number);
  QString text = caption + QStringLiteral(":\nDie folgende Datei konnte nicht %1 werden:\n").arg(failed) +
                 path + QStringLiteral("\n\n");
  if (!cause.isEmpty()) text += cause + QStringLiteral("\n\n");
  messages.Error(text + QStringLiteral("GetLastError(): ") + QString::number(systemError), caption);
}

}  // namespace

void ShowFileError(UserMessages& messages, int number, const QString& path, long systemError) {
  ShowFileErrorText(messages, number, path, systemError, QStringLiteral("geöffnet"),
                    FileErrorCause(systemError, path));
}

void ShowWriteError(UserMessages& messages, int number, const QString& path, long systemError,
                    const QString& cause) {
  ShowFileErrorText(messages, number, path, systemError, QStringLiteral("geschrieben"),
                    cause.isEmpty() ? FileErrorCause(systemError, path) : cause);
}

QString FileErrorCause(long systemError, const QString& path) {
  if (path.isEmpty()) return QStringLiteral("Es ist kein Dateiname angegeben.");
  QString cause = SystemErrorCause(systemError, path);
  const QString notKept = SaveFile::RollbackCopyNotKept(path);
  if (!notKept.isEmpty()) cause = (cause.isEmpty() ? cause : cause + u' ') + OldContentNotKeptText(notKept);
  const QString kept = SaveFile::RollbackCopyKept(path);
  if (kept.isEmpty()) return cause;
  return (cause.isEmpty() ? cause : cause + u' ') + OldContentKeptText(kept);
}

QString InterruptedSaveText(const InterruptedSave& save) {
  using Outcome = InterruptedSave::Outcome;
  const QString interrupted =
      QStringLiteral("Das Speichern der Datei\n%1\nwurde unterbrochen").arg(save.path);
  switch (save.outcome) {
    case Outcome::kPutBack:
      return interrupted + QStringLiteral(". Die Datei hat wieder ihren alten Inhalt.");
    case Outcome::kChanged:
      return interrupted +
             QStringLiteral(
                 ". Seither wurde die Datei geändert oder durch eine andere ersetzt; sie bleibt, wie sie "
                 "ist. ") +
             OldContentLeftText(save.copy);
    case Outcome::kRemoved:
      return interrupted + QStringLiteral(". Seither wurde die Datei gelöscht. ") +
             OldContentLeftText(save.copy);
    case Outcome::kFileRefuses:
    case Outcome::kNotPutBack:
    case Outcome::kTriedAgain: {
      const QString cause = PutBackCause(save);
      return interrupted + QStringLiteral(", und ihr alter Inhalt ließ sich nicht zurückschreiben.") +
             (cause.isEmpty() ? QString() : u' ' + cause) + u' ' +
             (save.outcome == Outcome::kTriedAgain ? EarlierOldContentKeptText(save.copy)
                                                   : OldContentLeftText(save.copy));
    }
    case Outcome::kNotWhole:
      break;
  }
  return QStringLiteral(
             "Die Sicherungskopie\n%1\nist nicht vollständig und wurde nicht zurückgeschrieben. Wird sie "
             "nicht mehr gebraucht, kann sie gelöscht werden.")
      .arg(save.copy);
}

namespace {

QString SystemErrorCause(long systemError, const QString& path) {
  switch (systemError) {
    case ENOSPC:
      return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.");
    case EDQUOT:
      return QStringLiteral("Der Speicherplatz, der dem Benutzer zusteht, ist aufgebraucht.");
    case EFBIG:
      return QStringLiteral("Die Datei ist zu groß für das Dateisystem.");
    case EACCES:
    case EPERM: {
      // The system says the same for missing rights and for what a save refuses of its own; a
      // folder may refuse a new file with either, a save refuses a link or a file with EACCES.
      const SaveRefusal refusal = RefusalOf(path);
      if (systemError == EACCES || refusal == SaveRefusal::FolderNotWritable) {
        const QString text = RefusalText(refusal);
        if (!text.isEmpty()) return text;
      }
      return systemError == EACCES ? QStringLiteral("Es fehlt die Berechtigung.")
                                   : QStringLiteral("Der Vorgang ist nicht erlaubt.");
    }
    case EROFS:
      return QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    case ENAMETOOLONG:
      return NameTooLongText();
    case ENOENT:
      return QStringLiteral("Der Ordner der Datei ist nicht vorhanden.");
    case ENOTDIR:
      return QStringLiteral("Ein Teil des Pfades ist kein Ordner.");
    case EISDIR:
      return QStringLiteral("An der Stelle der Datei steht ein Ordner.");
    case ELOOP:
      return QStringLiteral("Die Verweise auf die Datei führen im Kreis.");
    case EIO:
      return QStringLiteral("Beim Schreiben auf den Datenträger ist ein Fehler aufgetreten.");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("Es sind zu viele Dateien geöffnet.");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("Die Datei wird gerade benutzt.");
    case EEXIST:
      return QStringLiteral("Neben der Datei ließ sich keine temporäre Datei anlegen.");
    default:
      return QString();
  }
}

}  // namespace

QString ReadRefusalText(SaveRefusal refusal) {
  if (refusal == SaveRefusal::OtherUsersFile)
    return QStringLiteral(
        "Die Datei gehört einem anderen Benutzer und liegt in einem Ordner, in den alle schreiben "
        "dürfen; sie wird nicht gelesen.");
  return refusal == SaveRefusal::FolderNotWritable ? QString() : RefusalText(refusal);
}

QString UnreadProfileText(const QStringList& files) {
  return QStringLiteral(
             "Die folgenden Einstellungsdateien gehören einem anderen Benutzer oder sind Verweise eines "
             "anderen Benutzers in einem Ordner, in den alle schreiben dürfen; sie werden nicht gelesen und "
             "nicht überschrieben, es gelten die Voreinstellungen:\n") +
         files.join(u'\n');
}

namespace {

QString MaxProfileSizeText() {
  return QStringLiteral("%1 MiB").arg(kMaxProfileBytes / (1024 * 1024));
}

// What the program does with a file that has a line it cannot read, and what the user can do; the
// file is named where it is given, else the message names it already.
QString UnreadableLineText(int line, const QString& file) {
  const QString which = line > 0 ? QStringLiteral("Die Zeile %1 ").arg(line) : QStringLiteral("Eine Zeile ");
  const QString where =
      file.isEmpty() ? QStringLiteral("der Datei ") : QStringLiteral("der Einstellungsdatei\n%1\n").arg(file);
  return which + where +
         QStringLiteral(
             "kann nicht gelesen werden. Damit sie nicht verloren geht, wird die Datei nicht überschrieben: "
             "Geänderte Einstellungen werden erst gespeichert, wenn die Zeile berichtigt oder gelöscht ist.");
}

}  // namespace

QString ProfileProblemText(const ProfileProblem& problem) {
  switch (problem.kind) {
    case ProfileProblem::Kind::UnreadableLine:
      return UnreadableLineText(problem.line, problem.file) +
             QStringLiteral(" Bis dahin gelten die übrigen Werte der Datei.");
    case ProfileProblem::Kind::TooLarge:
      return QStringLiteral(
                 "Die Einstellungsdatei\n%1\nist größer als %2 und damit keine Einstellungsdatei dieses "
                 "Programms. Sie wird nicht gelesen und nicht überschrieben, es gelten die Voreinstellungen.")
          .arg(problem.file, MaxProfileSizeText());
    default:
      return QString();
  }
}

QString ProfileSaveCause(const ProfileProblem& problem) {
  switch (problem.kind) {
    case ProfileProblem::Kind::UnreadableLine:
      return UnreadableLineText(problem.line, QString());
    case ProfileProblem::Kind::TooLarge:
      return QStringLiteral(
                 "Die Datei ist größer als %1 und damit keine Einstellungsdatei dieses Programms; sie wird "
                 "nicht überschrieben.")
          .arg(MaxProfileSizeText());
    case ProfileProblem::Kind::LockHeld:
      return QStringLiteral(
                 "Eine andere Kopie des Programms speichert gerade die Einstellungen und hält dazu die "
                 "Sperrdatei\n%1\nschon länger als %2 Sekunden. Die geänderten Einstellungen werden beim "
                 "nächsten Speichern geschrieben.")
          .arg(problem.file)
          .arg(kProfileLockWaitMs / 1000);
    case ProfileProblem::Kind::LockRefused:
      return QStringLiteral(
                 "An der Stelle der Sperrdatei\n%1\nsteht keine Datei des Benutzers, sondern ein Verweis, "
                 "ein Ordner oder die Datei eines anderen Benutzers. Ohne die Sperre wird nicht gespeichert, "
                 "damit keine andere Kopie des Programms Änderungen verliert.")
          .arg(problem.file);
    case ProfileProblem::Kind::OtherUsers:
    case ProfileProblem::Kind::None:
      break;
  }
  return QString();
}

namespace {

// A refused file's path and why it was refused.
QString RefusedFileText(const UnreadFile& file) {
  return file.path + QStringLiteral("\n\n") + ReadRefusalText(file.refusal);
}

// The files not read for that reason, each with why, and what follows for the user.
QString UnreadFilesText(const QList<UnreadFile>& files, const QString& consequence) {
  QStringList parts;
  for (const UnreadFile& file : files) parts.append(RefusedFileText(file));
  return (files.size() == 1 ? QStringLiteral("Die folgende Datei wird nicht gelesen:\n")
                            : QStringLiteral("Die folgenden Dateien werden nicht gelesen:\n")) +
         parts.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") + consequence;
}

}  // namespace

QString UnreadHistoryText(const QString& path, SaveRefusal refusal) {
  return UnreadFilesText(
      {{path, refusal}},
      QStringLiteral("Zuletzt eingegebene Werte werden nicht vorgeschlagen und nicht gespeichert."));
}

QString UnreadLetterheadText(const QList<UnreadFile>& files) {
  return UnreadFilesText(files, QStringLiteral("Der Briefkopf wird ohne sie gedruckt."));
}

QString NotOpenedInEditorText(const QString& path, SaveRefusal refusal) {
  return QStringLiteral("Die folgende Datei wird nicht im Editor geöffnet:\n") +
         RefusedFileText({path, refusal});
}

QString NameTooLongText() {
  return QStringLiteral("Der Dateiname ist zu lang für das Dateisystem.");
}

QString PrintoutNotWrittenText(const QString& path, long systemError) {
  const QString cause = FileErrorCause(systemError, path);
  return QStringLiteral("Der Ausdruck konnte nicht in die Datei\n%1\ngeschrieben werden.%2")
      .arg(path, cause.isEmpty() ? QString() : u' ' + cause);
}
