#include "platform/SettingsProfileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdint>

#include "platform/RegularFile.h"
#include "platform/SaveFile.h"

namespace {

// A profile of a few hundred lines; a file far beyond that is not one.
constexpr qint64 kMaxProfileBytes = 16 * 1024 * 1024;

QString Key(const QString& section, const QString& name) {
  return section + u'/' + name;
}

// The profile as it is on the disk at a save. Another user's link or file in its place is not
// read: the save refuses it.
RegularFileResult ReadProfileFile(const QString& path, QByteArray& bytes) {
  bytes.clear();
  const RegularFileResult found = ReadOwnFile(path, kMaxProfileBytes, bytes);
  return found == RegularFileResult::Untrusted ? RegularFileResult::Missing : found;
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
  // Made with rights for the user alone; QSettings' lock and temporary files stay in it too.
  m_private = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/rilvan-profile-XXXXXX"));
  const QString copy = m_private->isValid() ? m_private->filePath(QStringLiteral("profile.ini")) : QString();
  QByteArray bytes;
  const RegularFileResult found = ReadOwnProfile(fileName, bytes);
  // Another user's file or link, or what such a link leads to, is not the user's profile: it is
  // not read, and its save is refused and says so.
  m_inMemoryOnly = found == RegularFileResult::Untrusted;
  m_noFile = copy.isEmpty() ||
             (found != RegularFileResult::Opened && found != RegularFileResult::Missing &&
              found != RegularFileResult::Untrusted) ||
             (!bytes.isEmpty() && !WriteCopy(copy, bytes));
  m_inMemoryOnly = m_inMemoryOnly || m_noFile;
  if (m_noFile) m_noFileError = NoFileCause(fileName, found);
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
  const QString copy = m_private->filePath(copyName);
  if (!WriteCopy(copy, bytes)) return nullptr;
  return std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

RegularFileResult SettingsProfileStore::ReadOwnProfile(const QString& path, QByteArray& bytes) {
  const RegularFileResult found = ReadOwnFile(path, kMaxProfileBytes, bytes);
  if (found == RegularFileResult::Untrusted) m_unreadFiles.append(path);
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
  if (!stored.isValid()) return defaultValue;
  if (stored.typeId() == QMetaType::Int) return stored.toInt();
  int value = 0;
  return ParseProfileInt(stored.toString(), value) ? value : defaultValue;
}

QString SettingsProfileStore::GetString(const QString& section, const QString& name,
                                        const QString& defaultValue) const {
  const QVariant stored = Value(section, name);
  if (!stored.isValid()) return defaultValue;
  // An INI line edited by hand with a comma in it reads as a list.
  if (stored.typeId() == QMetaType::QStringList) return stored.toStringList().join(u',');
  return stored.toString();
}

void SettingsProfileStore::RemoveSection(const QString& section) {
  m_settings->remove(section);
  Changed(section, QVariant(), true);
}

void SettingsProfileStore::StoreInt(const QString& section, const QString& name, int value) {
  const QString key = Key(section, name);
  m_settings->setValue(key, value);
  Changed(key, value, false);
}

void SettingsProfileStore::StoreString(const QString& section, const QString& name, const QString& value) {
  const QString key = Key(section, name);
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
  m_lastError = 0;
  if (m_noFile) {
    m_lastError = m_noFileError;
    return false;
  }
  if (m_changes.empty()) return true;
  std::unique_ptr<QSettings> merged = MergedWithFile();
  if (!merged) return false;
  QByteArray bytes;
  bool saved = false;
  if (ReadRegularFile(merged->fileName(), kMaxProfileBytes, bytes) != RegularFileResult::Opened) {
    m_lastError = errno != 0 ? errno : EIO;
  } else {
    // QSettings made the profile's folder where it was missing.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    saved = SaveBytes(m_fileName, bytes, m_lastError);
  }
  if (saved) {
    m_changes.clear();
    m_saveTimer.stop();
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
  const RegularFileResult found = ReadProfileFile(m_fileName, onDisk);
  if (found != RegularFileResult::Opened && found != RegularFileResult::Missing) {
    // What stands in the profile's place now is no file: it is left alone.
    m_lastError = NoFileCause(m_fileName, found);
    return nullptr;
  }
  // A name of its own for each copy: QSettings keeps what it read of a file by its name.
  const QString copy = m_private->filePath(QStringLiteral("profile%1.ini").arg(++m_copies));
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
  if (merged->status() != QSettings::NoError) {
    m_lastError = errno != 0 ? errno : EIO;
    merged.reset();
    QFile::remove(copy);
    return nullptr;
  }
  return merged;
}
