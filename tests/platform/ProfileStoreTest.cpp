#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <limits>

#include "MemoryProfileStore.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "platform/SettingsProfileStore.h"

TEST(ProfileStore, IntegerTexts) {
  const std::pair<const char*, int> valid[] = {
      {"0", 0},
      {"42", 42},
      {" -7 ", -7},
      {"+8", 8},
      {"2147483647", std::numeric_limits<int>::max()},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"4294967295", -1},
      {"3221225472", -1073741824},
  };
  for (const auto& [text, expected] : valid) {
    int value = 12345;
    EXPECT_TRUE(ParseProfileInt(text, value)) << text;
    EXPECT_EQ(value, expected) << text;
  }
  for (const char* text :
       {"", " ", "-", "12x", "x12", "1.5", "4294967296", "-2147483649", "99999999999999999999"}) {
    int value = 12345;
    EXPECT_FALSE(ParseProfileInt(text, value)) << text;
    EXPECT_EQ(value, 12345) << text;
  }
}

TEST(ProfileStore, SectionsAreGroupsOfTheIniFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("profile.ini");
  {
    SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
    profile.WriteInt("Farben", "Farbe3", 0xBE1E00);
    profile.WriteString("Sonstiges", "LastFileOpen",
                        W("C:\\Messungen\\Stra\xDF"
                          "e 1.txt"));
    profile.WriteString("Sonstiges", "NrAusWertung", "1\r\n2");
    EXPECT_TRUE(profile.Flush());
  }
  QFile ini(path);
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray content = ini.readAll();
  EXPECT_TRUE(content.contains("[Farben]\nFarbe3=12459520\n")) << content.toStdString();
  EXPECT_TRUE(content.contains("[Sonstiges]\n")) << content.toStdString();

  const SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
  EXPECT_EQ(profile.GetInt("Farben", "Farbe3", 0), 0xBE1E00);
  EXPECT_EQ(profile.GetString("Sonstiges", "LastFileOpen", ""), W("C:\\Messungen\\Stra\xDF"
                                                                  "e 1.txt"));
  EXPECT_EQ(profile.GetString("Sonstiges", "NrAusWertung", ""), "12");
  EXPECT_EQ(profile.GetInt("Farben", "Farbe4", -3), -3);
  EXPECT_EQ(profile.GetString("Farben", "Farbe4", "d"), "d");
  // A text where a number belongs gives the default; a number read as text is its digits.
  EXPECT_EQ(profile.GetInt("Sonstiges", "LastFileOpen", 9), 9);
  EXPECT_EQ(profile.GetString("Farben", "Farbe3", ""), "12459520");
}

TEST(ProfileStore, HandEditedValues) {
  QTemporaryDir dir;
  const QString path = dir.filePath("profile.ini");
  QFile ini(path);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Sonstiges]\nNrAusWertung=1,2\nWaerung= 1 \nNrDiagramme=\n[Dicken]\nDicke0=dick\n");
  ini.close();

  const SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
  EXPECT_EQ(profile.GetString("Sonstiges", "NrAusWertung", ""), "1,2");
  EXPECT_EQ(profile.GetInt("Sonstiges", "Waerung", 0), 1);
  EXPECT_EQ(profile.GetString("Sonstiges", "NrDiagramme", "2"), "");
  EXPECT_EQ(profile.GetInt("Dicken", "Dicke0", 10), 10);
}

TEST(ProfileStore, MemoryStoreBehavesAlike) {
  MemoryProfileStore profile;
  profile.WriteInt("Druck", "linkerRand", -20);
  profile.WriteString("Sonstiges", "NrDiagramme", "\r\n7\n");
  profile.SetRaw("Dicken", "Dicke0", "dick");
  profile.SetRaw("Dicken", "Dicke1", " 30");
  EXPECT_EQ(profile.GetInt("Druck", "linkerRand", 0), -20);
  EXPECT_EQ(profile.GetString("Sonstiges", "NrDiagramme", ""), "7");
  EXPECT_EQ(profile.GetInt("Dicken", "Dicke0", 10), 10);
  EXPECT_EQ(profile.GetInt("Dicken", "Dicke1", 10), 30);
  EXPECT_EQ(profile.GetInt("Dicken", "Dicke2", 10), 10);
  EXPECT_TRUE(profile.Flush());
}

TEST(ProfileStore, RemovingASectionTakesAllItsValuesAndNothingElse) {
  QTemporaryDir dir;
  SettingsProfileStore settings = SettingsProfileStore::AtPath(dir.filePath("profile.ini"));
  MemoryProfileStore memory;
  for (ProfileStore* profile : {static_cast<ProfileStore*>(&settings), static_cast<ProfileStore*>(&memory)}) {
    profile->WriteInt("Spaltenbreiten", "Liste1", 120);
    profile->WriteString("Spaltenbreiten", "Liste2", "1 2 3");
    profile->WriteInt("Spaltenbreiten2", "Liste1", 7);
    profile->WriteInt("Sonstiges", "Spaltenbreiten", 5);
    profile->RemoveSection("Spaltenbreiten");
    EXPECT_TRUE(profile->Flush());
    EXPECT_EQ(profile->GetInt("Spaltenbreiten", "Liste1", -1), -1);
    EXPECT_EQ(profile->GetString("Spaltenbreiten", "Liste2", "weg"), "weg");
    EXPECT_EQ(profile->GetInt("Spaltenbreiten2", "Liste1", -1), 7);
    EXPECT_EQ(profile->GetInt("Sonstiges", "Spaltenbreiten", -1), 5);
    profile->RemoveSection("Fehlt");
  }
}

namespace {

// The folder's entries, each with what it is: a link with its target, a folder with a slash.
QStringList Described(const QString& folder) {
  QStringList described;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(
           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    if (entry.isSymLink())
      described.append(entry.fileName() + " -> " + entry.symLinkTarget());
    else
      described.append(entry.fileName() + (entry.isDir() ? "/" : ""));
  }
  return described;
}

}  // namespace

TEST(ProfileStore, AProfileInAPlaceThatIsNoFileLivesInMemoryAndLeavesThePlaceAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath("profile.ini");
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"a link to itself", [&] { QFile::link(path, path); }},
      {"a link to a missing folder", [&] { QFile::link(dir.filePath("fehlt/profile.ini"), path); }},
      {"a folder", [&] { QDir().mkdir(path); }},
  };
  for (const auto& [what, place] : cases) {
    SCOPED_TRACE(what);
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    place();
    const QStringList before = Described(dir.path());
    {
      SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
      EXPECT_TRUE(profile.InMemoryOnly());
      EXPECT_EQ(profile.Location(), path);
      profile.WriteInt("Farben", "Farbe3", 7);
      EXPECT_EQ(profile.GetInt("Farben", "Farbe3", 0), 7);
      EXPECT_FALSE(profile.Flush());
    }
    EXPECT_EQ(Described(dir.path()), before) << "nothing was written";
  }
}

// QSettings would follow another user's link in a shared folder and write over what it leads
// to; the profile is then held in memory, and its save says why it failed.
TEST(ProfileStore, AProfileThatIsAnotherUsersLinkInASharedFolderLivesInMemory) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links to other users";
  QTemporaryDir dir;
  const QString victim = dir.filePath("wichtig.ini");
  WriteBytes(victim, "[Farben]\nFarbe3=1\n");
  const QString shared = dir.filePath("tmp");
  QDir().mkdir(shared);
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const QString path = shared + "/profile.ini";
  ASSERT_TRUE(QFile::link(victim, path));
  ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), nobody->uid, nobody->gid), 0);
  {
    SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
    EXPECT_TRUE(profile.InMemoryOnly());
    profile.WriteInt("Farben", "Farbe3", 7);
    EXPECT_FALSE(profile.Flush());
    EXPECT_EQ(profile.LastSystemError(), EACCES);
  }
  EXPECT_EQ(ReadBytes(victim), "[Farben]\nFarbe3=1\n");
  EXPECT_EQ(QFile::symLinkTarget(path), victim);
  EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"profile.ini"});
}
