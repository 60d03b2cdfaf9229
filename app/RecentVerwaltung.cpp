#include "app/RecentVerwaltung.h"

#include <QFileInfo>

#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "app/UserMessages.h"
#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"
#include "platform/TextFile.h"

namespace {

// Brackets enclose the key and the value on a line: inside a value they become
// parentheses, for good.
QString StoredValue(const QString& value) {
  return CleanStoredText(value, StoredTextTarget::kHistoryValue);
}

}  // namespace

QString CRecentVerwaltung::PathIn(const QString& appDataFolder) {
  return appDataFolder + QStringLiteral("/Rilvan4/recent.txt");
}

bool CRecentVerwaltung::Load(const QString& path) {
  m_path = path;
  m_unreadable = false;
  if (QFileInfo(path).isSymLink()) {
    // Told once: the history then lives in memory only, and no save tries again.
    m_unreadable = !PrepareLinkedFile(path);
    if (m_unreadable) return false;
  } else if (NothingAt(path) && !CreateEmpty(path)) {
    return false;
  }
  // What cannot be read (a pipe, a device, a folder) is not written over either; nor is another
  // user's file in a shared folder, which is not the user's history.
  QByteArray bytes;
  SaveRefusal refusal = SaveRefusal::None;
  const RegularFileResult found = ReadOwnFile(path, kMaxFileBytes, bytes, &refusal);
  m_unreadable = found != RegularFileResult::Opened;
  if (found == RegularFileResult::Untrusted)
    m_messages.Warning(UnreadHistoryText(path, refusal), QStringLiteral("Rilvan"));
  if (m_unreadable) return false;
  TakeText(Cp1252::Decode(bytes));
  return true;
}

void CRecentVerwaltung::TakeTextFor(const QString& path, const QString& text) {
  m_path = path;
  m_unreadable = false;
  TakeText(text);
}

bool CRecentVerwaltung::PrepareLinkedFile(const QString& path) {
  // The link is followed only as a save follows it, and what it leads to is made where it is
  // missing, as a missing file is made in the history's own place. A link that a save refuses
  // is refused by that save itself, so that it counts as a file not written.
  long systemError = 0;
  const QString target = SaveTarget(path, systemError);
  return (!target.isEmpty() && !NothingAt(target)) || CreateEmpty(path);
}

bool CRecentVerwaltung::CreateEmpty(const QString& path) {
  long systemError = 0;
  if (WriteTextFile(path, QString(), systemError)) return true;
  ShowFileError(m_messages, 3377, path, systemError);
  return false;
}

void CRecentVerwaltung::TakeText(const QString& text) {
  TakeLines(SplitTextLines(text));
}

void CRecentVerwaltung::TakeLines(const QStringList& lines) {
  for (const QString& line : lines) {
    const QString key = GetEnclosedText(line, QStringLiteral("["), QStringLiteral("]"), 0);
    if (key.isEmpty()) continue;
    // Cleaned as it is read, so that a saved history reads back in the same order.
    m_lists.insert(StoredValue(key), GetEnclosedText(line, QStringLiteral("["), QStringLiteral("]"), 1));
  }
}

QString CRecentVerwaltung::ComposeText() const {
  QString text;
  for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it) {
    // A key is cleaned like a value: a bracket read into it from a damaged file would move
    // the value on the next reading.
    text += u'[' + StoredValue(it.key()) + QStringLiteral("][") + StoredValue(it.value()) +
            QStringLiteral("]\r\n");
  }
  text += QStringLiteral("EOF");
  return text;
}

bool CRecentVerwaltung::Save() {
  if (m_unreadable) return false;
  long systemError = 0;
  if (WriteTextFile(m_path, ComposeText(), systemError)) return true;
  ShowFileError(m_messages, 1211, m_path, systemError);
  return false;
}

void CRecentVerwaltung::AddFromArray(const QString& key, const QStringList& list, const QString& newText) {
  const QString newEntry = TrimRightWhite(CleanStoredText(newText, StoredTextTarget::kHistoryEntry));
  QStringList entries;
  if (!newEntry.isEmpty()) entries.append(newEntry);
  for (const QString& item : list) {
    const QString entry = CleanStoredText(item, StoredTextTarget::kHistoryEntry);
    if (entry != newEntry && !entry.isEmpty()) entries.append(entry);
    if (entries.size() >= kMaxEntries) break;
  }
  QString value = entries.join(kStoredFieldSeparator);
  while (value.endsWith(kStoredFieldSeparator)) value.chop(1);
  m_lists.insert(key, value);
}

void CRecentVerwaltung::FillArray(const QString& key, QStringList& list) const {
  const auto found = m_lists.constFind(key);
  if (found == m_lists.constEnd()) {
    list.append(QString());
    return;
  }
  const QString value = TrimRightWhite(*found);
  const int count = CountFieldsByChar(value, kStoredFieldSeparator);
  for (int i = 0; i < count; ++i) list.append(GetFieldByChar(value, kStoredFieldSeparator, i));
}
