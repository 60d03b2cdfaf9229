#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include "FolderEntries.h"
#include "MemoryProfileStore.h"
#include "SharedFolder.h"
#include "SmallFileSystem.h"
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
  const QString path = shared + "/profile.ini";
  ASSERT_TRUE(PlantLinkInSharedFolder(victim, path, *nobody));
  {
    SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
    EXPECT_TRUE(profile.InMemoryOnly());
    profile.WriteInt("Farben", "Farbe3", 7);
    EXPECT_FALSE(profile.Flush());
    EXPECT_EQ(profile.LastSystemError(), EACCES);
  }
  EXPECT_EQ(ReadBytes(victim), "[Farben]\nFarbe3=1\n");
  EXPECT_EQ(QFile::symLinkTarget(path), victim);
  // Beside it, the lock that every save takes.
  EXPECT_EQ(Entries(shared), (QStringList{"profile.ini", "profile.ini.flock"}));
}

namespace {

// A hand-edited profile as another program or an older version leaves it: sections in any order,
// blanks around names and values, a comment, lines QSettings reads as lists or as escapes.
const QByteArray kEditedProfile =
    "; von Hand\n"
    "[Sonstiges]\n"
    "NrAusWertung = 1,2\n"
    "LastFileOpen=C:\\\\Messungen\\\\Stra\\xdf\\x65 1.txt\n"
    "Waerung= 1 \n"
    "\n"
    "[Farben]\n"
    "Farbe3=12459520\n"
    "Farbe4=\"7\"\n"
    "[Recent%20File%20List]\n"
    "File1=/daten/B27.txt\n";

// What QSettings itself makes of the profile after the same change: the bytes the store must
// write.
QByteArray AsQSettingsWritesIt(const QByteArray& before, const std::function<void(QSettings&)>& change) {
  QTemporaryDir dir;
  const QString path = dir.filePath("profile.ini");
  WriteBytes(path, before);
  {
    QSettings settings(path, QSettings::IniFormat);
    change(settings);
  }
  return ReadBytes(path);
}

}  // namespace

// The profile keeps the format QSettings gives it: what is there reads as it did, and a changed
// profile is written byte for byte as QSettings would write it.
TEST(ProfileStore, AnExistingProfileReadsAndIsWrittenAsQSettingsHasIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("profile.ini");
  WriteBytes(path, kEditedProfile);
  {
    SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
    EXPECT_FALSE(profile.InMemoryOnly());
    EXPECT_EQ(profile.GetString("Sonstiges", "NrAusWertung", ""), "1,2");
    EXPECT_EQ(profile.GetString("Sonstiges", "LastFileOpen", ""), W("C:\\Messungen\\Stra\xDF"
                                                                    "e 1.txt"));
    EXPECT_EQ(profile.GetInt("Sonstiges", "Waerung", 0), 1);
    EXPECT_EQ(profile.GetInt("Farben", "Farbe3", 0), 0xBE1E00);
    EXPECT_EQ(profile.GetInt("Farben", "Farbe4", 0), 7);
    EXPECT_EQ(profile.GetString("Recent File List", "File1", ""), "/daten/B27.txt");
    EXPECT_TRUE(profile.Flush()) << "nothing changed, nothing to write";
    EXPECT_EQ(ReadBytes(path), kEditedProfile);

    profile.WriteInt("Farben", "Farbe3", 259);
    profile.WriteString("Druck", "Kopf",
                        W("Stra\xDF"
                          "e, \"Nord\""));
    profile.RemoveSection("Recent File List");
    ASSERT_TRUE(profile.Flush());
  }
  const QByteArray expected = AsQSettingsWritesIt(kEditedProfile, [](QSettings& settings) {
    settings.setValue("Farben/Farbe3", 259);
    settings.setValue("Druck/Kopf", W("Stra\xDF"
                                      "e, \"Nord\""));
    settings.remove("Recent File List");
  });
  EXPECT_EQ(ReadBytes(path), expected);

  const SettingsProfileStore again = SettingsProfileStore::AtPath(path);
  EXPECT_EQ(again.GetInt("Farben", "Farbe3", 0), 259);
  EXPECT_EQ(again.GetString("Druck", "Kopf", ""), W("Stra\xDF"
                                                    "e, \"Nord\""));
  EXPECT_EQ(again.GetString("Sonstiges", "NrAusWertung", ""), "1,2");
  EXPECT_EQ(again.GetString("Recent File List", "File1", "weg"), "weg");
}

// Values changed and not yet flushed reach the file when the profile goes, as they did when
// QSettings wrote the file itself.
TEST(ProfileStore, WhatIsLeftUnflushedIsWrittenWhenTheProfileGoes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Sendrik/profile.ini");
  SettingsProfileStore(SettingsProfileStore::AtPath(path)).WriteInt("Farben", "Farbe3", 7);
  EXPECT_EQ(SettingsProfileStore::AtPath(path).GetInt("Farben", "Farbe3", 0), 7);
  EXPECT_EQ(ReadBytes(path), "[Farben]\nFarbe3=7\n");
}

// The profile of the user scope reads the organisation's file and those of the system's folders
// behind its own, as QSettings does; only its own file is written.
TEST(ProfileStore, TheOrganisationsProfilesAreReadBehindTheApplications) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("home/Sendrik"));
  QDir().mkpath(dir.filePath("etc1/Sendrik"));
  QDir().mkpath(dir.filePath("etc2/Sendrik"));
  WriteBytes(dir.filePath("home/Sendrik/Probe.ini"), "[A]\neigen=1\n");
  WriteBytes(dir.filePath("home/Sendrik.ini"), "[A]\neigen=2\norganisation=2\n");
  WriteBytes(dir.filePath("etc1/Sendrik/Probe.ini"), "[A]\norganisation=3\nsystem1=3\n");
  WriteBytes(dir.filePath("etc2/Sendrik/Probe.ini"), "[A]\nsystem1=4\nsystem2=4\n");
  WriteBytes(dir.filePath("etc1/Sendrik.ini"), "[A]\nsystem2=5\nletzte=5\n");
  WriteBytes(dir.filePath("etc2/Sendrik.ini"), "[A]\nletzte=6\nallerletzte=6\n");
  {
    const ScopedVariable home("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("home")));
    const ScopedVariable system("XDG_CONFIG_DIRS",
                                QFile::encodeName(dir.filePath("etc1") + ":" + dir.filePath("etc2")));
    SettingsProfileStore profile("Probe");
    EXPECT_EQ(profile.FileName(), dir.filePath("home/Sendrik/Probe.ini"));
    const std::pair<const char*, const char*> found[] = {
        {"eigen", "1"},  {"organisation", "2"}, {"system1", "3"}, {"system2", "4"},
        {"letzte", "5"}, {"allerletzte", "6"},  {"fehlt", "-"},
    };
    for (const auto& [name, value] : found) EXPECT_EQ(profile.GetString("A", name, "-"), value) << name;
    // A value removed from the application's file shows the organisation's again, as in QSettings.
    profile.RemoveSection("A");
    EXPECT_EQ(profile.GetInt("A", "eigen", 0), 2);
    profile.WriteInt("A", "eigen", 9);
    EXPECT_TRUE(profile.Flush());
  }
  EXPECT_EQ(ReadBytes(dir.filePath("home/Sendrik/Probe.ini")), "[A]\neigen=9\n");
  EXPECT_EQ(ReadBytes(dir.filePath("home/Sendrik.ini")), "[A]\neigen=2\norganisation=2\n");
  EXPECT_EQ(ReadBytes(dir.filePath("etc2/Sendrik.ini")), "[A]\nletzte=6\nallerletzte=6\n");
}

// In a profile folder where everybody may write, another user's file is not the user's profile:
// it is neither read, nor behind the profile, nor written over, and the store names it as unread.
// A file of the folder's owner is read as before.
TEST(ProfileStore, AnotherUsersProfileInASharedFolderIsNotRead) {
  if (!Nobody()) GTEST_SKIP() << "only the superuser can give files to other users";
  QTemporaryDir dir;
  const QString own = dir.filePath("home/Sendrik/Probe.ini");
  const QString organisation = dir.filePath("home/Sendrik.ini");
  const QByteArray strangers = "[A]\neigen=1\norganisation=1\n";
  ASSERT_TRUE(MakeSharedFolder(dir.filePath("home/Sendrik")) && MakeSharedFolder(dir.filePath("home")));
  ASSERT_TRUE(PlantFile(own, strangers, kStrangerUid, kStrangerUid, 0644));
  ASSERT_TRUE(PlantFile(organisation, strangers, kStrangerUid, kStrangerUid, 0644));
  // The system's folder is the stranger's own: there the stranger's file counts.
  ASSERT_TRUE(MakeFolder(dir.filePath("etc/Sendrik"), kSharedFolderMode, kStrangerUid, kStrangerUid));
  ASSERT_TRUE(
      PlantFile(dir.filePath("etc/Sendrik/Probe.ini"), "[A]\nsystem=3\n", kStrangerUid, kStrangerUid, 0644));
  {
    const ScopedVariable home("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("home")));
    const ScopedVariable system("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath("etc")));
    SettingsProfileStore profile("Probe");
    EXPECT_EQ(profile.GetString("A", "eigen", "-"), "-");
    EXPECT_EQ(profile.GetString("A", "organisation", "-"), "-");
    EXPECT_EQ(profile.GetString("A", "system", "-"), "3");
    EXPECT_EQ(profile.UnreadFiles(), (QStringList{own, organisation}));
    EXPECT_TRUE(profile.InMemoryOnly());
    profile.WriteInt("A", "eigen", 9);
    EXPECT_FALSE(profile.Flush());
    EXPECT_EQ(profile.LastSystemError(), EACCES);
  }
  EXPECT_EQ(ReadBytes(own), strangers);
  EXPECT_EQ(ReadBytes(organisation), strangers);
}

// The profile is written where it belongs only through the save helper: a link that another user
// plants in a shared folder while the program runs is held to the link rule when the profile is
// saved, whether the link leads to a file or nowhere yet.
TEST(ProfileStore, ALinkPlantedWhileTheProfileIsOpenIsNeverWrittenThrough) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links to other users";
  struct Case {
    const char* what;
    bool targetThere;
  };
  for (const Case& c : {Case{"a link to a file", true}, Case{"a link that leads nowhere yet", false}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString victims = dir.filePath("ziel");
    QDir().mkdir(victims);
    const QString victim = victims + "/wichtig.ini";
    if (c.targetThere) WriteBytes(victim, "[Farben]\nFarbe3=1\n");
    const QString shared = dir.filePath("tmp");
    ASSERT_TRUE(MakeSharedFolder(shared));
    const QString path = shared + "/profile.ini";
    {
      SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
      EXPECT_FALSE(profile.InMemoryOnly());
      profile.WriteInt("Farben", "Farbe3", 7);
      ASSERT_TRUE(PlantLink(victim, path, *nobody));
      EXPECT_FALSE(profile.Flush());
      EXPECT_EQ(profile.LastSystemError(), EACCES);
      profile.WriteInt("Farben", "Farbe4", 8);
    }
    EXPECT_EQ(QFile::exists(victim), c.targetThere);
    if (c.targetThere) {
      EXPECT_EQ(ReadBytes(victim), "[Farben]\nFarbe3=1\n");
    }
    EXPECT_EQ(QFile::symLinkTarget(path), victim);
    EXPECT_EQ(Described(shared), (QStringList{"profile.ini -> " + victim, "profile.ini.flock"}));
    EXPECT_EQ(Entries(victims), c.targetThere ? QStringList{"wichtig.ini"} : QStringList());
  }
}

// A save that fails names its own cause: a folder where no file may be made, a full disk. Where
// the tests run as the superuser, who may write anyway, nobody saves into the folder.
TEST(ProfileStore, AProfileThatCannotBeWrittenGivesTheCauseOfItsSave) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (IsSuperuser() && !nobody) GTEST_SKIP() << "the superuser may write anyway, and there is no user nobody";
  const auto changeAndFlush = [](const QString& path) {
    SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
    for (int i = 0; i < 100; ++i)
      profile.WriteString("Sonstiges", QString("Wert%1").arg(i), QString(100, u'x'));
    return profile.Flush() ? -1 : int(profile.LastSystemError());
  };
  // The user's rights: a folder where no file may be made, a profile the user may not write (which
  // QSettings, too, left alone).
  struct RightsCase {
    const char* what;
    mode_t folderMode;
    mode_t fileMode;  // 0: no profile yet
  };
  const RightsCase rightsCases[] = {
      {"a folder without write access", 0555, 0},
      {"a profile without write access", 0755, 0444},
  };
  for (const RightsCase& c : rightsCases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(SetMode(dir.path(), 0755));
    const QString folder = dir.filePath("Sendrik");
    const QString path = folder + "/Rilvan.ini";
    const QString runtime = dir.filePath("runtime");
    QDir().mkdir(folder);
    QDir().mkdir(runtime);
    const QByteArray before = c.fileMode ? "[Sonstiges]\nCheckNegativ=1\n" : "";
    if (c.fileMode) WriteBytes(path, before);
    ASSERT_TRUE(SetMode(runtime, 0700));
    if (nobody) {
      ASSERT_TRUE(GiveAway(folder, *nobody));
      ASSERT_TRUE(GiveAway(runtime, *nobody));
    }
    if (c.fileMode) {
      ASSERT_TRUE(SetMode(path, c.fileMode));
    }
    ASSERT_TRUE(SetMode(folder, c.folderMode));
    const auto save = [&] {
      // The user's own runtime folder, as its session has it.
      const ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
      return changeAndFlush(path);
    };
    EXPECT_EQ(nobody ? RunAs(*nobody, save) : save(), EACCES);
    SetMode(folder, 0755);
    // Where a file may be made, the lock of the save is.
    EXPECT_EQ(Entries(folder), (c.fileMode ? QStringList{"Rilvan.ini", "Rilvan.ini.flock"} : QStringList()));
    if (c.fileMode) {
      EXPECT_EQ(ReadBytes(path), before);
    }
    EXPECT_TRUE(QDir(runtime).isEmpty()) << "the private copies go with the profile";
  }
  {
    SCOPED_TRACE("a full disk");
    QTemporaryDir dir;
    SmallFileSystem disk(dir.filePath("klein"), 64 * 1024);
    if (!disk.IsMounted()) GTEST_SKIP() << disk.Reason();
    const QString path = dir.filePath("klein/Rilvan.ini");
    WriteBytes(path, "[Sonstiges]\nCheckNegativ=1\n");
    // Room for the temporary file, not for all of the profile.
    ASSERT_TRUE(disk.LeaveFree(4096));
    EXPECT_EQ(changeAndFlush(path), ENOSPC);
    EXPECT_EQ(ReadBytes(path), "[Sonstiges]\nCheckNegativ=1\n") << "the old profile stays";
  }
}

// Two copies of the program share the profile, and it may be edited by hand while they run: a
// save writes only what its own copy changed into the file as it is then, so nobody's change is
// undone, a section that one copy removes included.
TEST(ProfileStore, CopiesThatShareTheProfileKeepEachOthersChanges) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Rilvan.ini");
  WriteBytes(path, "[Druck]\nlinkerRand=555\n[Sonstiges]\nLastTpEbene=1\n[Spaltenbreiten]\nListe1=7\n");
  SettingsProfileStore a = SettingsProfileStore::AtPath(path);
  SettingsProfileStore b = SettingsProfileStore::AtPath(path);

  a.WriteInt("Druck", "linkerRand", 111);
  ASSERT_TRUE(a.Flush());
  b.WriteInt("Sonstiges", "LastTpEbene", 3);
  ASSERT_TRUE(b.Flush());
  WriteBytes(path, ReadBytes(path) + "[Hand]\nneu=1\n");
  a.RemoveSection("Spaltenbreiten");
  a.WriteString("Spaltenbreiten", "Liste2", "1 2");
  ASSERT_TRUE(a.Flush());
  b.WriteInt("Sonstiges", "LastTpEbene", 4);
  ASSERT_TRUE(b.Flush());

  const SettingsProfileStore after = SettingsProfileStore::AtPath(path);
  EXPECT_EQ(after.GetInt("Druck", "linkerRand", 0), 111);
  EXPECT_EQ(after.GetInt("Sonstiges", "LastTpEbene", 0), 4);
  EXPECT_EQ(after.GetInt("Hand", "neu", 0), 1);
  EXPECT_EQ(after.GetInt("Spaltenbreiten", "Liste1", -1), -1);
  EXPECT_EQ(after.GetString("Spaltenbreiten", "Liste2", ""), "1 2");
  // A copy reads what it found at its last save.
  EXPECT_EQ(a.GetInt("Sonstiges", "LastTpEbene", 0), 3);
  EXPECT_EQ(b.GetInt("Druck", "linkerRand", 0), 111);
}

// A value set with no flush after it reaches the file once control is back in the event loop,
// so that a crash later keeps it; the changes made until then share one save.
TEST(ProfileStore, AChangeIsSavedWhenControlReturnsToTheEventLoop) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Sendrik/Rilvan.ini");
  SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
  profile.WriteInt("Sonstiges", "LastTpEbene", 3);
  profile.WriteString("Export", "TrennerText", "x");
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 20000)) << "no save of its own";
  const SettingsProfileStore saved = SettingsProfileStore::AtPath(path);
  EXPECT_EQ(saved.GetInt("Sonstiges", "LastTpEbene", 0), 3);
  EXPECT_EQ(saved.GetString("Export", "TrennerText", ""), "x");
}

// The private copy of the profile cannot be written: the one that a save is made in, its folder
// gone; the folder of the copies, where no folder can be made; the copy that the start makes, the
// runtime folder being full. The save fails with the cause of that copy, which is no problem of the
// profile itself.
TEST(ProfileStore, APrivateCopyThatCannotBeWrittenFailsTheSaveWithItsCause) {
  const QByteArray before = "[Sonstiges]\nCheckNegativ=1\n";
  const auto expectFailedSave = [&before](SettingsProfileStore& profile, const QString& path, long cause) {
    EXPECT_FALSE(profile.Flush());
    EXPECT_EQ(profile.LastSystemError(), cause);
    EXPECT_EQ(profile.SaveProblem(), ProfileProblem());
    EXPECT_EQ(ReadBytes(path), before);
  };
  {
    SCOPED_TRACE("the copy of a save");
    QTemporaryDir dir;
    const QString runtime = dir.filePath("runtime");
    ASSERT_TRUE(MakeFolder(runtime, 0700));
    const QString path = dir.filePath("Rilvan.ini");
    WriteBytes(path, before);
    const ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
    profile.WriteInt("Sonstiges", "LastTpEbene", 3);
    const QStringList copies = Entries(runtime);
    ASSERT_EQ(copies.size(), 1);
    ASSERT_TRUE(QDir(runtime + "/" + copies.first()).removeRecursively());
    expectFailedSave(profile, path, ENOENT);
  }
  {
    SCOPED_TRACE("the folder of the copies");
    QTemporaryDir dir;
    const QString path = dir.filePath("Rilvan.ini");
    WriteBytes(path, before);
    // No runtime folder, and none to be made in the temporary folder: both are a file.
    const QString file = dir.filePath("Datei");
    WriteBytes(file, "");
    const ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(file));
    const ScopedVariable temporaryFolder("TMPDIR", QFile::encodeName(file));
    SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
    profile.WriteInt("Sonstiges", "LastTpEbene", 3);
    expectFailedSave(profile, path, ENOTDIR);
  }
  {
    SCOPED_TRACE("the copy of the start");
    QTemporaryDir dir;
    const QString path = dir.filePath("Rilvan.ini");
    WriteBytes(path, before);
    SmallFileSystem runtime(dir.filePath("runtime"), 64 * 1024);
    if (!runtime.IsMounted()) GTEST_SKIP() << runtime.Reason();
    ASSERT_TRUE(SetMode(dir.filePath("runtime"), 0700));
    ASSERT_TRUE(runtime.LeaveFree(0));
    const ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("runtime")));
    SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
    profile.WriteInt("Sonstiges", "LastTpEbene", 3);
    expectFailedSave(profile, path, ENOSPC);
  }
}

// A value that a copy stores as it read it, or as it last set it, is no change: a dialog that
// stores all its values undoes nothing that another copy changed since it read them, also after
// a save of its own read the file anew. A value read as missing is held as the default it read.
TEST(ProfileStore, AValueStoredAsThisCopyHoldsItIsNoChange) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Rilvan.ini");
  WriteBytes(path, "[Druck]\nlinkerRand=111\nMetadatenAufFolgeseiten=0\n");
  SettingsProfileStore a = SettingsProfileStore::AtPath(path);
  SettingsProfileStore b = SettingsProfileStore::AtPath(path);
  const auto stored = [&](const char* section, const char* name) {
    return SettingsProfileStore::AtPath(path).GetString(section, name, "-");
  };
  // What b's dialog shows.
  ASSERT_EQ(b.GetInt("Druck", "linkerRand", 0), 111);
  ASSERT_EQ(b.GetInt("Druck", "MetadatenAufFolgeseiten", 0), 0);
  ASSERT_EQ(b.GetString("Sonstiges", "Waerung", ""), "");

  a.WriteInt("Druck", "linkerRand", 222);
  a.WriteString("Sonstiges", "Waerung", "EUR");
  ASSERT_TRUE(a.Flush());
  b.WriteInt("Sonstiges", "LastTpEbene", 3);
  ASSERT_TRUE(b.Flush());
  b.WriteInt("Druck", "linkerRand", 111);
  b.WriteInt("Druck", "MetadatenAufFolgeseiten", 1);
  b.WriteString("Sonstiges", "Waerung", "");
  ASSERT_TRUE(b.Flush());
  EXPECT_EQ(stored("Druck", "linkerRand"), "222");
  EXPECT_EQ(stored("Sonstiges", "Waerung"), "EUR");
  EXPECT_EQ(stored("Druck", "MetadatenAufFolgeseiten"), "1");

  // What b set, and sets back to what it read, is b's change both times.
  b.WriteInt("Druck", "linkerRand", 5);
  ASSERT_TRUE(b.Flush());
  EXPECT_EQ(stored("Druck", "linkerRand"), "5");
  b.WriteInt("Druck", "linkerRand", 111);
  ASSERT_TRUE(b.Flush());
  EXPECT_EQ(stored("Druck", "linkerRand"), "111");
  // A value this copy never read nor set is written as it is given.
  b.WriteInt("Druck", "VarKanzeigen", 1);
  ASSERT_TRUE(b.Flush());
  EXPECT_EQ(stored("Druck", "VarKanzeigen"), "1");
}

// QSettings reads past a line it cannot read and drops it when it writes the file; the store
// finds the same lines, the one where each starts, in a table of the ways lines run on, end and
// are commented out.
TEST(ProfileStore, LinesThatCannotBeReadAreFoundWhereQSettingsFindsThem) {
  struct Case {
    const char* what;
    QByteArray text;
    int line;  // 0: all can be read
  };
  const Case cases[] = {
      {"values in sections", "[Druck]\nlinkerRand=5\n[Sonstiges]\nLastTpEbene=1\n", 0},
      {"nothing", "", 0},
      {"a section without its ]", "[Druck\nlinkerRand=5\n", 1},
      {"blanks before it", "[A]\nx=1\n  \t[B\n", 3},
      {"the bytes 0xff 0xfe", "[Druck]\nlinkerRand=5\n\xff\xfe\n", 3},
      {"a file in UTF-16", QByteArray("\xff\xfe[\0A\0]\0\n\0x\0=\0001\0\n\0", 18), 1},
      {"a comment", "; von Hand\n[A]\nx=1 ; dahinter\n", 0},
      {"a comment cuts the line before its =", "[A]\nkaputt ; x=1\n", 2},
      {"an = in quotes only", "[A]\n\"a=b\"\n", 2},
      {"a quoted value over two lines", "[A]\nx=\"eins\nzwei\"\nkaputt\n", 4},
      {"a line run on after a backslash", "[A]\nx=1\\\nkaputt\n", 0},
      {"CR LF and an empty line", "[A]\r\nx=1\r\n\r\nkaputt\r\ny=2\r\n", 4},
      {"CR alone", "[A]\rx=1\rkaputt\r", 3},
      {"after a UTF-8 mark", "\xef\xbb\xbf[A]\nx=1\n", 0},
      {"a comment after a UTF-8 mark", "\xef\xbb\xbf; von Hand\n[A]\nx=1\n", 0},
      {"a section without its ] after a UTF-8 mark", "\xef\xbb\xbf[A\nx=1\n", 1},
      {"the first of two", "[A]\nx=1\neins\nzwei\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath("Rilvan.ini");
    WriteBytes(path, c.text);
    {
      // The store gives QSettings the text without a UTF-8 mark, which it would take for a line.
      const QString bare = dir.filePath("ohne-Marke.ini");
      WriteBytes(bare, c.text.startsWith("\xef\xbb\xbf") ? c.text.mid(3) : c.text);
      QSettings settings(bare, QSettings::IniFormat);
      settings.allKeys();
      EXPECT_EQ(settings.status() == QSettings::FormatError, c.line != 0) << "QSettings reads it otherwise";
    }
    SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
    const QList<ProfileProblem> expected =
        c.line == 0 ? QList<ProfileProblem>()
                    : QList<ProfileProblem>{{ProfileProblem::Kind::UnreadableLine, path, c.line}};
    EXPECT_EQ(profile.ReadProblems(), expected);
    // What can be read whole is saved as ever.
    profile.WriteInt("Neu", "Wert", 1);
    EXPECT_EQ(profile.Flush(), c.line == 0);
  }
}

// The readable values of a file with a line that cannot be read are used, but QSettings would drop
// the line, so the file is not written over: a save fails with that cause and no system error,
// keeps its changes, and makes them once the line is mended.
TEST(ProfileStore, AProfileWithALineThatCannotBeReadIsNotWrittenOverUntilItIsMended) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Rilvan.ini");
  const QByteArray broken = "[Sonstiges]\nCheckNegativ=1\n[Druck\nlinkerRand=5\n";
  WriteBytes(path, broken);
  SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
  EXPECT_EQ(profile.GetInt("Sonstiges", "CheckNegativ", 0), 1);
  EXPECT_EQ(profile.GetInt("Druck", "linkerRand", 0), 5);
  profile.WriteInt("Sonstiges", "LastTpEbene", 3);
  for (int save = 0; save < 2; ++save) {
    EXPECT_FALSE(profile.Flush());
    EXPECT_EQ(profile.LastSystemError(), 0);
    EXPECT_EQ(profile.SaveProblem(), (ProfileProblem{ProfileProblem::Kind::UnreadableLine, path, 3}));
    EXPECT_EQ(ReadBytes(path), broken);
  }

  WriteBytes(path, QByteArray(broken).replace("[Druck\n", "[Druck]\n"));
  ASSERT_TRUE(profile.Flush());
  EXPECT_EQ(profile.SaveProblem(), ProfileProblem());
  const SettingsProfileStore saved = SettingsProfileStore::AtPath(path);
  EXPECT_TRUE(saved.ReadProblems().isEmpty());
  EXPECT_EQ(saved.GetInt("Sonstiges", "LastTpEbene", 0), 3);
  EXPECT_EQ(saved.GetInt("Sonstiges", "CheckNegativ", 0), 1);
  EXPECT_EQ(saved.GetInt("Druck", "linkerRand", 0), 5);
}

// A file far too large for a profile, the application's or the organisation's behind it, is
// neither read nor written over, and the store says so.
TEST(ProfileStore, AProfileFarTooLargeIsNeitherReadNorWrittenOverAndSaysSo) {
  QTemporaryDir dir;
  QByteArray tooLarge = "[A]\neigen=1\norganisation=1\n";
  while (tooLarge.size() <= kMaxProfileBytes) tooLarge += QByteArray(1023, ';') + '\n';
  const QString own = dir.filePath("home/Sendrik/Probe.ini");
  const QString organisation = dir.filePath("home/Sendrik.ini");
  for (const QString& file : {own, organisation}) {
    SCOPED_TRACE(file.toStdString());
    QDir(dir.filePath("home")).removeRecursively();
    WriteBytes(file, tooLarge);
    const ScopedVariable home("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("home")));
    const ScopedVariable system("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath("etc")));
    SettingsProfileStore profile("Probe");
    EXPECT_EQ(profile.ReadProblems(), (QList<ProfileProblem>{{ProfileProblem::Kind::TooLarge, file}}));
    EXPECT_EQ(profile.GetInt("A", "organisation", 0), 0);
    profile.WriteInt("A", "neu", 1);
    EXPECT_EQ(profile.Flush(), file == organisation);
    if (file == own) {
      EXPECT_EQ(profile.SaveProblem(), (ProfileProblem{ProfileProblem::Kind::TooLarge, own}));
    }
    EXPECT_TRUE(ReadBytes(file) == tooLarge);
  }
}

// A save waits while another copy holds the profile's lock, and goes on once it is free; one that
// waits in vain fails with that cause, keeps its changes, and makes them at the next save.
TEST(ProfileStore, ASaveWaitsForTheLockOfAnotherCopyForALimitedTime) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Rilvan.ini");
  const QString lockPath = path + ".flock";
  WriteBytes(path, "[Sonstiges]\nCheckNegativ=1\n");
  SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
  const auto holdLock = [&lockPath] {
    const int lock = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(::flock(lock, LOCK_EX), 0);
    return lock;
  };

  int lock = holdLock();
  profile.WriteInt("Sonstiges", "LastTpEbene", 3);
  std::thread letGo([lock] {
    QThread::msleep(200);
    ::close(lock);
  });
  EXPECT_TRUE(profile.Flush()) << profile.LastSystemError();
  letGo.join();
  EXPECT_EQ(SettingsProfileStore::AtPath(path).GetInt("Sonstiges", "LastTpEbene", 0), 3);

  lock = holdLock();
  profile.WriteInt("Sonstiges", "LastTpEbene", 4);
  EXPECT_FALSE(profile.Flush());
  EXPECT_EQ(profile.LastSystemError(), EWOULDBLOCK);
  EXPECT_EQ(profile.SaveProblem(), (ProfileProblem{ProfileProblem::Kind::LockHeld, lockPath}));
  EXPECT_EQ(SettingsProfileStore::AtPath(path).GetInt("Sonstiges", "LastTpEbene", 0), 3);
  ::close(lock);
  EXPECT_TRUE(profile.Flush());
  EXPECT_EQ(SettingsProfileStore::AtPath(path).GetInt("Sonstiges", "LastTpEbene", 0), 4);
  EXPECT_EQ(Entries(dir.path()), (QStringList{"Rilvan.ini", "Rilvan.ini.flock"})) << "the lock stays";
}

// In the lock's place, where the profile's folder may be one that everybody may write, stands what
// is no file of the user's own: it is never followed, opened in the blocking way or written, and
// the save is refused with that cause.
TEST(ProfileStore, ALockInAPlaceThatIsNoFileOfTheUsersOwnRefusesTheSave) {
  struct Case {
    const char* what;
    std::function<bool(const QString& lock, const QString& elsewhere)> place;
    bool needsSuperuser;
  };
  const Case cases[] = {
      {"a link to a file",
       [](const QString& lock, const QString& elsewhere) {
         WriteBytes(elsewhere, "fremd");
         return QFile::link(elsewhere, lock);
       },
       false},
      {"a link that leads nowhere",
       [](const QString& lock, const QString& elsewhere) { return QFile::link(elsewhere, lock); }, false},
      {"a folder", [](const QString& lock, const QString&) { return QDir().mkdir(lock); }, false},
      {"a pipe",
       [](const QString& lock, const QString&) {
         return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0;
       },
       false},
      {"another user's file",
       [](const QString& lock, const QString&) {
         return PlantFile(lock, "", kStrangerUid, kStrangerUid, 0666);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsSuperuser && !IsSuperuser()) continue;
    QTemporaryDir dir;
    const QString shared = dir.filePath("tmp");
    ASSERT_TRUE(MakeSharedFolder(shared));
    const QString path = shared + "/Rilvan.ini";
    const QString elsewhere = dir.filePath("woanders");
    WriteBytes(path, "[Sonstiges]\nCheckNegativ=1\n");
    ASSERT_TRUE(c.place(path + ".flock", elsewhere));
    const QStringList before = Described(shared);
    const QByteArray elsewhereBefore = ReadBytes(elsewhere);
    {
      SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
      profile.WriteInt("Sonstiges", "LastTpEbene", 3);
      EXPECT_FALSE(profile.Flush());
      EXPECT_EQ(profile.LastSystemError(), EACCES);
      EXPECT_EQ(profile.SaveProblem(), (ProfileProblem{ProfileProblem::Kind::LockRefused, path + ".flock"}));
    }
    EXPECT_EQ(ReadBytes(path), "[Sonstiges]\nCheckNegativ=1\n");
    EXPECT_EQ(Described(shared), before);
    EXPECT_EQ(ReadBytes(elsewhere), elsewhereBefore);
  }
}

// Where the profile's folder lets no file be made, the lock cannot be made either; the profile is
// written in place as before.
TEST(ProfileStore, AFolderThatLetsNoFileBeMadeIsSavedInPlaceWithoutTheLock) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (IsSuperuser() && !nobody) GTEST_SKIP() << "the superuser may write anyway, and there is no user nobody";
  QTemporaryDir dir;
  ASSERT_TRUE(SetMode(dir.path(), 0755));
  const QString folder = dir.filePath("Sendrik");
  const QString path = folder + "/Rilvan.ini";
  const QString runtime = dir.filePath("runtime");
  WriteBytes(path, "[Sonstiges]\nCheckNegativ=1\n");
  ASSERT_TRUE(MakeFolder(runtime, 0700));
  if (nobody) {
    ASSERT_TRUE(GiveAway(folder, *nobody));
    ASSERT_TRUE(GiveAway(runtime, *nobody));
  }
  ASSERT_TRUE(SetMode(folder, 0555));
  const auto save = [&] {
    const ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    SettingsProfileStore profile = SettingsProfileStore::AtPath(path);
    profile.WriteInt("Sonstiges", "LastTpEbene", 3);
    return profile.Flush() ? 0 : int(profile.LastSystemError());
  };
  EXPECT_EQ(nobody ? RunAs(*nobody, save) : save(), 0);
  EXPECT_EQ(Entries(folder), QStringList{"Rilvan.ini"});
  EXPECT_EQ(SettingsProfileStore::AtPath(path).GetInt("Sonstiges", "LastTpEbene", 0), 3);
}

// A start removes from the runtime folder the folders of private copies that killed copies left:
// the user's own, marked, with their lock free. A folder whose copy runs, one being made (not yet
// marked), another user's, a link, or anything of another name stays; the store's own folder goes
// with it.
TEST(ProfileStore, AStartRemovesOnlyTheFoldersOfCopiesThatNoLongerRun) {
  QTemporaryDir dir;
  const QString runtime = dir.filePath("runtime");
  ASSERT_TRUE(MakeFolder(runtime, 0700));
  const auto copyFolder = [&](const QString& name, bool marked) {
    const QString folder = runtime + "/" + name;
    EXPECT_TRUE(MakeFolder(folder, 0700));
    WriteBytes(folder + "/profile.ini", "[A]\nx=1\n");
    if (marked) WriteBytes(folder + "/held", "");
    return folder;
  };
  copyFolder("rilvan-profile-Ab12cD", true);
  const QString running = copyFolder("rilvan-profile-Ef34gH", true);
  copyFolder("rilvan-profile-Ij56kL", false);
  copyFolder("rilvan-profile-abc", true);
  WriteBytes(runtime + "/rilvan-profile-Mn78oP", "keine Ablage");
  const QString elsewhere = dir.filePath("woanders");
  ASSERT_TRUE(MakeFolder(elsewhere, 0700));
  WriteBytes(elsewhere + "/held", "");
  ASSERT_TRUE(QFile::link(elsewhere, runtime + "/rilvan-profile-Qr90sT"));
  if (IsSuperuser()) {
    const QString strangers = copyFolder("rilvan-profile-Uv12wX", true);
    ASSERT_EQ(::chown(QFile::encodeName(strangers).constData(), kStrangerUid, kStrangerUid), 0);
  }
  // The running copy holds its folder's lock.
  const int lock = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  QStringList expected = Entries(runtime);
  expected.removeOne("rilvan-profile-Ab12cD");

  {
    const ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    SettingsProfileStore profile = SettingsProfileStore::AtPath(dir.filePath("Rilvan.ini"));
    const QStringList during = Entries(runtime);
    EXPECT_EQ(during.size(), expected.size() + 1);
    for (const QString& entry : expected) EXPECT_TRUE(during.contains(entry)) << entry.toStdString();
  }
  ::close(lock);
  EXPECT_EQ(Entries(runtime), expected);
  EXPECT_EQ(Entries(elsewhere), QStringList{"held"});
  EXPECT_EQ(Entries(running), (QStringList{"held", "profile.ini"}));
}
