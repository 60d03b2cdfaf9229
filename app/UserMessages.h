#pragma once

#include <QString>
#include <QStringList>

#include "platform/PathWalk.h"
#include "platform/ProfileStore.h"

struct InterruptedSave;

// How core code tells the user something or asks a question. The windows implement it
// with message boxes; tests replace it with a recorder that gives scripted answers.
class UserMessages {
 public:
  enum class Icon { None, Information, Exclamation, Error, Question };
  enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
  enum class Answer { Ok, Cancel, Yes, No };

  virtual ~UserMessages() = default;
  // Shows the text with its caption, icon and buttons, without owner window, and
  // returns the button the user chose.
  virtual Answer Show(const QString& text, const QString& caption, Icon icon, Buttons buttons) = 0;

  void Error(const QString& text, const QString& caption) { Show(text, caption, Icon::Error, Buttons::Ok); }
  void Warning(const QString& text, const QString& caption) {
    Show(text, caption, Icon::Exclamation, Buttons::Ok);
  }
  Answer Question(const QString& text, const QString& caption, Buttons buttons) {
    return Show(text, caption, Icon::Question, buttons);
  }
};

// The one style of file errors: "Fehler <number>:" with the file name and the system's
// error number of the failed call, caption "Fehler <number>", error icon. The cause in words,
// where there is one, comes before the number.
void ShowFileError(UserMessages& messages, int number, const QString& path, long systemError);
// The same style for a file that the program writes of its own accord and could not write (the
// profile): "konnte nicht geschrieben werden", with the cause given, or else the one of the
// system's error number.
void ShowWriteError(UserMessages& messages, int number, const QString& path, long systemError,
                    const QString& cause = QString());
// Why a file could not be written, as a sentence for the user: the system's error number of the
// failed call in words (a full disk, missing rights, a refused link or file, a folder that may
// not be written, ...), where the old content of a file to be written in place could not be kept
// first, and where it is kept when it could not be put back; empty for a number without one.
QString FileErrorCause(long systemError, const QString& path);
// What the start says of a file whose save in place was interrupted: that it has its old content
// again; or that it stays as it is, because it was changed or removed since or could not be
// written (and why), with where its old content lies and that it may be removed.
QString InterruptedSaveText(const InterruptedSave& save);
// Why a file was not read: another user's link on the way or in its place, or another user's file
// taken as the user's own, in a folder where everybody may write; empty for no refusal.
QString ReadRefusalText(SaveRefusal refusal);
// What the program says once of the profile files it did not read for that reason.
QString UnreadProfileText(const QStringList& files);
// What the start says once of a file of the profile that it could not read whole: a line that
// cannot be read, a file far too large for a profile.
QString ProfileProblemText(const ProfileProblem& problem);
// Why a save of the profile failed, where the system's error number does not say it (a line that
// cannot be read, a file far too large, the lock of the profile); empty otherwise.
QString ProfileSaveCause(const ProfileProblem& problem);
// What the program says of a value history it did not read for that reason.
QString UnreadHistoryText(const QString& path, SaveRefusal refusal);
// A file not read for that reason, and why.
struct UnreadFile {
  QString path;
  SaveRefusal refusal = SaveRefusal::None;
};
// What the program says once of the letterhead's files that it did not read for that reason.
QString UnreadLetterheadText(const QList<UnreadFile>& files);
// Why the editing state's file is not handed to the editor: another user's link in its place or
// on the way to it.
QString NotOpenedInEditorText(const QString& path, SaveRefusal refusal);
// What every message of a file that cannot exist by its name says.
QString NameTooLongText();
// What a printout into a PDF file says when the file could not be written: the file, and the
// cause where there is one.
QString PrintoutNotWrittenText(const QString& path, long systemError);
