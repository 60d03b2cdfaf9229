#pragma once

#include <QString>
#include <QStringList>

#include "app/KeyMap.h"

class UserMessages;

// The history of values the user entered, per key, newest first: a list value is its
// entries joined by "¿". Kept in "recent.txt" in the user's data folder; the dialogs
// fill their fields from it and record into it on OK, then save it.
class CRecentVerwaltung {
 public:
  static constexpr int kMaxEntries = 26;
  // Far beyond what 26 entries for every key of the program's dialogs take.
  static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

  explicit CRecentVerwaltung(UserMessages& messages) : m_messages(messages) {}

  // The history file below the user's application-data folder.
  static QString PathIn(const QString& appDataFolder);

  // Reads the file into the lists (keys read replace those held, others stay); a missing
  // file is created empty, and "Fehler 3377" is shown when that fails. A link in its place is
  // followed as a save follows it, and a missing file it leads to is created the same way;
  // where that is refused (a loop, a link into a missing folder, another user's link in a
  // shared folder) "Fehler 3377" is shown once and the history is neither read nor saved.
  // Whatever else is there but cannot be read (a pipe, a device) is left alone in silence.
  bool Load(const QString& path);
  // Takes the lists from the text as the file's at the path, without reading or making the file:
  // for a history whose file could not be made. A save writes it there.
  void TakeTextFor(const QString& path, const QString& text);
  // Writes every list to the file; "Fehler 1211" when that fails, and the old file stays.
  bool Save();
  // What Load takes from the file's text and what Save writes, without the file.
  void TakeText(const QString& text);
  QString ComposeText() const;

  // Records a new text in front of the list it was offered with: the text trimmed at its
  // end first, then the entries that differ from it and are not empty, at most 26 in all.
  // Line breaks are taken out, so every entry stays one line of the file.
  void AddFromArray(const QString& key, const QStringList& list, const QString& newText);
  // Appends the entries of the key to the list; one empty entry when there are none.
  void FillArray(const QString& key, QStringList& list) const;

  const QString& GetPath() const { return m_path; }
  const CMapString2String& GetLists() const { return m_lists; }

 private:
  void TakeLines(const QStringList& lines);
  // Makes sure the file a link in the history's place leads to is there; false, told as
  // "Fehler 3377", where it is not and cannot be made.
  bool PrepareLinkedFile(const QString& path);
  // Writes the file empty; false, told as "Fehler 3377", where that fails.
  bool CreateEmpty(const QString& path);

  UserMessages& m_messages;
  QString m_path;
  CMapString2String m_lists;
  bool m_unreadable = false;
};
