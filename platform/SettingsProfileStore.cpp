#include "platform/SettingsProfileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <cstdint>

#include "platform/ProfileCopyFolder.h"
#include "platform/ProfileSaveLock.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"

namespace {

QString Key(const QString& section, const QString& name) {
  return section + u'/' + name;
}

bool WriteCopy(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size() &&
         file.flush();
}

// Why nothing is written where the profile's place is no file it can read: a name too long, a
// folder, a file it may not read or one far too large for a profile have their own words; a pipe,
// a device or a link that leads nowhere has none.
long NoFileCause(const QString& path, RegularFileResult found) {
  if (found == RegularFileResult::NameTooLong) return ENAMETOOLONG;
  const QFileInfo place(path);
  if (place.isDir()) return EISDIR;
  if (place.isFile()) return place.isReadable() ? EFBIG : EACCES;
  return 0;
}

// The text for QSettings: without a UTF-8 mark, which QSettings takes for a line it cannot read
// where a section or a comment follows it, and leaves out when it writes the file.
void DropUtf8Mark(QByteArray& text) {
  if (text.startsWith("\xef\xbb\xbf")) text.remove(0, 3);
}

// Whether a file the reader refused is one far too large for a profile.
bool IsTooLarge(const QString& path, RegularFileResult found) {
  const QFileInfo place(path);
  return found == RegularFileResult::Refused && place.isFile() && place.isReadable() &&
         place.size() > kMaxProfileBytes;
}

// The first line of INI text that QSettings cannot read, counted from 1 as an editor counts
// lines; 0 where it reads all. It reads as QSettings does: a line runs on over a line end within
// quotes or after a backslash, a ";" outside quotes starts a comment, and a line is unreadable
// where it names a section without its "]", or has no "=" outside quotes.
int FirstUnreadableLine(QByteArrayView text) {
  const qsizetype size = text.size();
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  int lineNumber = 1;
  qsizetype counted = 0;
  const auto lineAt = [&](qsizetype at) {
    for (; counted < at; ++counted) {
      const char c = text[counted];
      if (c == '\n' || (c == '\r' && (counted + 1 == size || text[counted + 1] != '\n'))) ++lineNumber;
    }
    return lineNumber;
  };
  qsizetype next = 0;
  for (;;) {
    qsizetype start = next;
    while (start < size && isBlank(text[start])) ++start;
    qsizetype i = start;
    bool quoted = false;
    bool hasEquals = false;
    while (i < size) {
      const char c = text[i++];
      if (c == '=') {
        hasEquals = hasEquals || !quoted;
      } else if (c == '\n' || c == '\r') {
        if (!quoted) {
          --i;
          break;
        }
      } else if (c == '\\') {
        if (i < size) {
          const char escaped = text[i++];
          if (i < size && ((escaped == '\n' && text[i] == '\r') || (escaped == '\r' && text[i] == '\n'))) ++i;
        }
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ';') {
        if (i == start + 1) {
          while (i < size && text[i] != '\n' && text[i] != '\r') ++i;
          while (i < size && isBlank(text[i])) ++i;
          start = i;
        } else if (!quoted) {
          --i;
          break;
        }
      }
    }
    if (i == start) return 0;
    next = i;
    const QByteArrayView line = text.sliced(start, i - start);
    const bool readable = line.startsWith('[') ? line.contains(']') : hasEquals;
    if (!readable) return lineAt(start);
  }
}

}  // namespace

bool ParseProfileInt(const QString& text, int& value) {
  const QString trimmed = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) negative = trimmed[i++] == u'-';
  if (i == trimmed.size()) return false;
  constexpr long long kMax = 0xFFFFFFFFLL;
  long long magnitude = 0;
  for (; i < trimmed.size(); ++i) {
    const char16_t ch = trimmed[i].unicode();
    if (ch < u'0' || ch > u'9') return false;
    magnitude = magnitude * 10 + (ch - u'0');
    if (magnitude > kMax) return false;
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue < INT32_MIN) return false;
  // A registry value is 32 bits wide: 4294967295 and -1 are the same value.
  value = static_cast<int32_t>(static_cast<uint32_t>(signedValue));
  return true;
}

SettingsProfileStore::SettingsProfileStore(const QString& application) {
  SaveOnItsOwn();
  // The files QSettings reads for the user scope, in its order: the application's and the
  // organisation's in the user's folder, then those of each of the system's folders.
  QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (!folders.isEmpty()) folders.removeFirst();
  const QString organisation = QStringLiteral("Sendrik");
  const QString applicationFile = u'/' + organisation + u'/' + application + QStringLiteral(".ini");
  const QString organisationFile = u'/' + organisation + QStringLiteral(".ini");
  QStringList behind{userFolder + organisationFile};
  for (const QString& folder : folders) behind.append(folder + applicationFile);
  for (const QString& folder : folders) behind.append(folder + organisationFile);
  Open(userFolder + applicationFile, behind);
}

SettingsProfileStore::SettingsProfileStore(const QString& iniPath, PathTag) {
  SaveOnItsOwn();
  Open(iniPath, {});
}

SettingsProfileStore SettingsProfileStore::AtPath(const QString& iniPath) {
  return SettingsProfileStore(iniPath, PathTag());
}

SettingsProfileStore::~SettingsProfileStore() {
  m_saveTimer.stop();
  if (!m_changes.empty()) Flush();
  // QSettings writes its copy as it goes, so it goes before its folder.
  m_behind.clear();
  m_settings.reset();
}

void SettingsProfileStore::Open(const QString& fileName, const QStringList& readBehind) {
  m_fileName = fileName;
  QString parent = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (parent.isEmpty()) parent = QDir::tempPath();
  // QSettings' lock and temporary files stay in it too.
  m_private = std::make_unique<ProfileCopyFolder>(parent);
  const QString copy = m_private->IsValid() ? m_private->FilePath(QStringLiteral("profile.ini")) : QString();
  // Why the private copy cannot be made, where it cannot.
  long copyError = copy.isEmpty() ? m_private->SystemError() : 0;
  QByteArray bytes;
  const RegularFileResult found = ReadOwnProfile(fileName, bytes);
  DropUtf8Mark(bytes);
  if (const int line = FirstUnreadableLine(bytes))
    m_readProblems.append({ProfileProblem::Kind::UnreadableLine, fileName, line});
  // Another user's file or link, or what such a link leads to, is not the user's profile: it is
  // not read, and its save is refused and says so.
  m_inMemoryOnly = found == RegularFileResult::Untrusted;
  const bool refused = found != RegularFileResult::Opened && found != RegularFileResult::Missing &&
                       found != RegularFileResult::Untrusted;
  if (!refused && !copy.isEmpty() && !bytes.isEmpty()) {
    errno = 0;
    if (!WriteCopy(copy, bytes)) copyError = errno != 0 ? errno : EIO;
  }
  m_noFile = refused || copy.isEmpty() || copyError != 0;
  m_inMemoryOnly = m_inMemoryOnly || m_noFile;
  // What stands in the profile's place says why the reader refused it; a private copy that could
  // not be made has a cause of its own.
  if (m_noFile) m_noFileError = refused ? NoFileCause(fileName, found) : copyError;
  // Without a file name QSettings keeps the values in memory.
  m_settings = std::make_unique<QSettings>(m_noFile ? QString() : copy, QSettings::IniFormat);
  if (m_noFile) return;
  for (qsizetype i = 0; i < readBehind.size(); ++i) {
    if (auto settings = PrivateCopy(readBehind[i], QStringLiteral("behind%1.ini").arg(i)))
      m_behind.push_back(std::move(settings));
  }
}

std::unique_ptr<QSettings> SettingsProfileStore::PrivateCopy(const QString& path, const QString& copyName) {
  QByteArray bytes;
  if (ReadOwnProfile(path, bytes) != RegularFileResult::Opened) return nullptr;
  DropUtf8Mark(bytes);
  const QString copy = m_private->FilePath(copyName);
  if (!WriteCopy(copy, bytes)) return nullptr;
  return std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

RegularFileResult SettingsProfileStore::ReadOwnProfile(const QString& path, QByteArray& bytes) {
  const RegularFileResult found = ReadOwnFile(path, kMaxProfileBytes, bytes);
  if (found == RegularFileResult::Untrusted) m_unreadFiles.append(path);
  if (IsTooLarge(path, found)) m_readProblems.append({ProfileProblem::Kind::TooLarge, path});
  return found;
}

QVariant SettingsProfileStore::Value(const QString& section, const QString& name) const {
  // A value the application's file lacks, or had removed, comes from the files behind it.
  const QString key = Key(section, name);
  if (m_settings->contains(key)) return m_settings->value(key);
  for (const auto& settings : m_behind) {
    if (settings->contains(key)) return settings->value(key);
  }
  return QVariant();
}

int SettingsProfileStore::GetInt(const QString& section, const QString& name, int defaultValue) const {
  const QVariant stored = Value(section, name);
  int value = defaultValue;
  if (stored.typeId() == QMetaType::Int)
    value = stored.toInt();
  else if (stored.isValid() && !ParseProfileInt(stored.toString(), value))
    value = defaultValue;
  // The caller holds what it read, the default for a value that is missing included.
  m_known.insert(Key(section, name), QString::number(value));
  return value;
}

QString SettingsProfileStore::GetString(const QString& section, const QString& name,
                                        const QString& defaultValue) const {
  const QVariant stored = Value(section, name);
  QString value = defaultValue;
  // An INI line edited by hand with a comma in it reads as a list.
  if (stored.typeId() == QMetaType::QStringList)
    value = stored.toStringList().join(u',');
  else if (stored.isValid())
    value = stored.toString();
  m_known.insert(Key(section, name), value);
  return value;
}

void SettingsProfileStore::RemoveSection(const QString& section) {
  m_settings->remove(section);
  const QString within = section + u'/';
  m_known.removeIf([&](const auto& known) { return known.key().startsWith(within); });
  Changed(section, QVariant(), true);
}

bool SettingsProfileStore::Knows(const QString& key, const QString& value) {
  const auto known = m_known.constFind(key);
  if (known != m_known.constEnd() && *known == value) return true;
  m_known.insert(key, value);
  return false;
}

void SettingsProfileStore::StoreInt(const QString& section, const QString& name, int value) {
  // Another copy may have changed what this one still holds; storing that again changes nothing.
  const QString key = Key(section, name);
  if (Knows(key, QString::number(value))) return;
  m_settings->setValue(key, value);
  Changed(key, value, false);
}

void SettingsProfileStore::StoreString(const QString& section, const QString& name, const QString& value) {
  const QString key = Key(section, name);
  if (Knows(key, value)) return;
  m_settings->setValue(key, value);
  Changed(key, value, false);
}

void SettingsProfileStore::Changed(const QString& key, const QVariant& value, bool removesSection) {
  // Only the last change of a value counts; a removed section takes the changes within it along.
  const QString within = key + u'/';
  std::erase_if(m_changes, [&](const Change& earlier) {
    return earlier.key == key || (removesSection && earlier.key.startsWith(within));
  });
  m_changes.push_back({key, value, removesSection});
  SaveSoon();
}

void SettingsProfileStore::SaveOnItsOwn() {
  m_saveTimer.setSingleShot(true);
  m_saveTimer.setInterval(0);
  // A save that fails keeps the changes for the next one, which tells why when it is asked for.
  QObject::connect(&m_saveTimer, &QTimer::timeout, [this] { Flush(); });
}

void SettingsProfileStore::SaveSoon() {
  // A save of its own once control is back in the event loop; what changes until then shares it.
  if (!m_saveTimer.isActive()) m_saveTimer.start();
}

bool SettingsProfileStore::Flush() {
  // This is the save that waited for the event loop; one that fails is tried again at the next.
  m_saveTimer.stop();
  m_lastError = 0;
  m_saveProblem = {};
  if (m_noFile) {
    m_lastError = m_noFileError;
    // A file it may read and did not is one far too large.
    if (m_noFileError == EFBIG) m_saveProblem = {ProfileProblem::Kind::TooLarge, m_fileName};
    return false;
  }
  if (m_changes.empty()) return true;
  // QSettings made the profile's folder where it was missing; the lock lives in it.
  QDir().mkpath(QFileInfo(m_fileName).absolutePath());
  // From the reading of the file to the rename of the new one.
  const ProfileSaveLock lock(m_fileName, kProfileLockWaitMs);
  if (!lock.Allows()) {
    m_lastError = lock.SystemError();
    if (lock.GetState() == ProfileSaveLock::State::Busy)
      m_saveProblem = {ProfileProblem::Kind::LockHeld, lock.Path()};
    else if (lock.GetState() == ProfileSaveLock::State::Refused)
      m_saveProblem = {ProfileProblem::Kind::LockRefused, lock.Path()};
    return false;
  }
  std::unique_ptr<QSettings> merged = MergedWithFile();
  if (!merged) return false;
  QByteArray bytes;
  bool saved = false;
  errno = 0;
  if (ReadRegularFile(merged->fileName(), kMaxProfileBytes, bytes) != RegularFileResult::Opened)
    m_lastError = errno != 0 ? errno : EIO;
  else
    saved = SaveBytes(m_fileName, bytes, m_lastError);
  if (saved) {
    m_changes.clear();
    m_saveProblem = {};
    // From now on the profile reads as it was saved, the other copies' values included.
    std::swap(m_settings, merged);
  }
  // The copy that is no longer read goes.
  const QString unused = merged->fileName();
  merged.reset();
  QFile::remove(unused);
  return saved;
}

std::unique_ptr<QSettings> SettingsProfileStore::MergedWithFile() {
  QByteArray onDisk;
  const RegularFileResult found = ReadOwnFile(m_fileName, kMaxProfileBytes, onDisk);
  if (found == RegularFileResult::Untrusted) {
    // Not read; the save's own rule refuses it, and says why.
    m_saveProblem = {ProfileProblem::Kind::OtherUsers, m_fileName};
    onDisk.clear();
  } else if (found != RegularFileResult::Opened && found != RegularFileResult::Missing) {
    // What stands in the profile's place now is no file: it is left alone.
    m_lastError = NoFileCause(m_fileName, found);
    if (IsTooLarge(m_fileName, found)) m_saveProblem = {ProfileProblem::Kind::TooLarge, m_fileName};
    return nullptr;
  }
  DropUtf8Mark(onDisk);
  // QSettings would drop the line: the file stays as it is until it is mended.
  if (const int line = FirstUnreadableLine(onDisk)) {
    m_saveProblem = {ProfileProblem::Kind::UnreadableLine, m_fileName, line};
    return nullptr;
  }
  // A name of its own for each copy: QSettings keeps what it read of a file by its name.
  const QString copy = m_private->FilePath(QStringLiteral("profile%1.ini").arg(++m_copies));
  errno = 0;
  if (!WriteCopy(copy, onDisk)) {
    m_lastError = errno != 0 ? errno : EIO;
    QFile::remove(copy);
    return nullptr;
  }
  auto merged = std::make_unique<QSettings>(copy, QSettings::IniFormat);
  for (const Change& change : m_changes) {
    if (change.removesSection)
      merged->remove(change.key);
    else
      merged->setValue(change.key, change.value);
  }
  errno = 0;
  merged->sync();
  const QSettings::Status status = merged->status();
  if (status != QSettings::NoError) {
    // A format error is one of reading: QSettings left out a line the check above let pass.
    if (status == QSettings::FormatError)
      m_saveProblem = {ProfileProblem::Kind::UnreadableLine, m_fileName};
    else
      m_lastError = errno != 0 ? errno : EIO;
    merged.reset();
    QFile::remove(copy);
    return nullptr;
  }
  return merged;
}
