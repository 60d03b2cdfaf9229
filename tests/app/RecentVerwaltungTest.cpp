#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

#include "FolderEntries.h"
#include "RecordingUserMessages.h"
#include "SharedFolder.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "app/RecentVerwaltung.h"
#include "app/UserMessages.h"

namespace {

QStringList ValuesOf(const CRecentVerwaltung& store, const QString& key) {
  QStringList list;
  store.FillArray(key, list);
  return list;
}

// The text of a file error, with the cause in words before the system's error number.
QString FileErrorText(int number, const QString& path, const QString& cause, long error) {
  return QString(
             "Fehler %1:\nDie folgende Datei konnte nicht geöffnet werden:\n%2\n\n%3\n\nGetLastError(): %4")
      .arg(number)
      .arg(path, cause)
      .arg(error);
}

class RecentVerwaltungTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  RecordingUserMessages messages;
  CRecentVerwaltung store{messages};
};

}  // namespace

TEST_F(RecentVerwaltungTest, RecordingPutsTheNewTextFirst) {
  QStringList thirty;
  for (int i = 0; i < 30; ++i) thirty << QString("i%1").arg(i);
  const QStringList firstTwentySix = thirty.mid(0, 26);
  const QString sep = W("\xBF");

  struct Case {
    QStringList list;
    QString newText;
    QString recorded;
  };
  const Case cases[] = {
      {{"A", "B", "C"},
       "B",
       W("B\xBF"
         "A\xBF"
         "C")},
      {thirty, "N", "N" + sep + thirty.mid(0, 25).join(sep)},
      {thirty, "", firstTwentySix.join(sep)},
      {thirty, "i3", "i3" + sep + (thirty.mid(0, 3) + thirty.mid(4, 22)).join(sep)},
      {{"", ""}, "", ""},
      {{"A", "B", "A"},
       "A",
       W("A\xBF"
         "B")},
      {{"abc "},
       "abc",
       W("abc\xBF"
         "abc ")},
      {{"x", "", " "},
       "  y \t",
       W("  y\xBF"
         "x\xBF ")},
      {{}, "neu", "neu"},
      // Line breaks typed or pasted into a field never reach the file.
      {{"B\r\n", "\n"},
       "a\r\nb\n",
       W("ab\xBF"
         "B")},
      {{"ende"},
       W("x\xBF"),
       W("x\xBF\xBF"
         "ende")},
      {{}, W("x\xBF\xBF"), "x"},
  };
  for (const Case& c : cases) {
    store.AddFromArray("K", c.list, c.newText);
    EXPECT_EQ(store.GetLists().value("K"), c.recorded) << c.newText.toStdString();
  }
}

TEST_F(RecentVerwaltungTest, FillingOffersTheEntriesInOrder) {
  EXPECT_EQ(ValuesOf(store, "MISSING"), QStringList{""});
  const std::pair<QString, QStringList> cases[] = {
      {"", {""}},
      {W("a\xBF"
         "b \t"),
       {"a", "b"}},
      {W("a\xBF\xBF"
         "b"),
       {"a", "", "b"}},
      {W(" a \xBF"
         "b"),
       {" a ", "b"}},
  };
  for (const auto& [value, entries] : cases) {
    store.AddFromArray("K", {}, value);
    QStringList list = {"before"};
    store.FillArray("K", list);
    EXPECT_EQ(list, QStringList{"before"} + entries) << value.toStdString();
  }
}

TEST_F(RecentVerwaltungTest, SaveWritesTheFileByteForByte) {
  const QString path = PathOf("recent.txt");
  ASSERT_TRUE(store.Load(path));
  store.AddFromArray("UEBERSCHRIFT_1", {"[x]", "alt"},
                     W("Stra\xDF"
                       "e"));
  store.AddFromArray("IDC_EDI_9", {}, "");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadBytes(path), QByteArray("[IDC_EDI_9][]\r\n"
                                        "[UEBERSCHRIFT_1][Stra\xDF"
                                        "e\xBF(x)\xBF"
                                        "alt]\r\n"
                                        "EOF"));
  EXPECT_TRUE(messages.shown.isEmpty());

  // The brackets are gone for good after the next start.
  CRecentVerwaltung next(messages);
  ASSERT_TRUE(next.Load(path));
  EXPECT_EQ(ValuesOf(next, "UEBERSCHRIFT_1"), (QStringList{W("Stra\xDF"
                                                             "e"),
                                                           "(x)", "alt"}));
  EXPECT_EQ(ValuesOf(next, "IDC_EDI_9"), QStringList{""});
}

TEST_F(RecentVerwaltungTest, ReadsAFileOfAnotherInstallation) {
  const QString path = PathOf("recent.txt");
  WriteBytes(path, ReadFixture("recent-windows.txt"));
  ASSERT_TRUE(store.Load(path));
  EXPECT_EQ(store.GetLists().size(), 3);
  EXPECT_EQ(ValuesOf(store, "IDC_EDI_6"), (QStringList{W("M\xFCller"), "Meier"}));
  EXPECT_EQ(ValuesOf(store, "UEBERSCHRIFT_1"), (QStringList{W("Stra\xDF"
                                                              "enbau (Los 2)"),
                                                            "B 27"}));
  EXPECT_EQ(ValuesOf(store, "UEB_AUFTRAGGEBER"), QStringList{W("Stadt\tTiefbauamt\tK\xF6ln")});

  // Written back unchanged.
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadBytes(path), ReadFixture("recent-windows.txt"));
}

TEST_F(RecentVerwaltungTest, ReadingRules) {
  const QString path = PathOf("recent.txt");
  WriteBytes(path,
             "[K]\r\n"
             "A=V\n"
             "\n"
             "[B][eins]\r"
             "[B][zwei]\n"
             "[][leer]\r\n"
             "EOF\r\n"
             "[NACH][eof]");
  store.AddFromArray("VORHER", {}, "bleibt");
  store.AddFromArray("B", {}, "ersetzt");
  ASSERT_TRUE(store.Load(path));
  EXPECT_EQ(store.GetLists(),
            (CMapString2String{{"K", ""}, {"B", "zwei"}, {"NACH", "eof"}, {"VORHER", "bleibt"}}));
}

// A bracket read into a key is written as a parenthesis, like one in a value: written as it
// was, it would move the value on the next reading.
TEST_F(RecentVerwaltungTest, BracketsInAReadKeyAreWrittenAsParentheses) {
  store.TakeText("[A[B][wert]\r\n[C][x[y]\r\n");
  const QString written = store.ComposeText();
  // Read, the second opening bracket of the first line begins its value.
  EXPECT_EQ(written, "[A(B][B]\r\n[C][x(y]\r\nEOF");
  CRecentVerwaltung back{messages};
  back.TakeText(written);
  EXPECT_EQ(back.ComposeText(), written);
}

TEST_F(RecentVerwaltungTest, AMissingFileIsCreatedEmpty) {
  const QString path = PathOf("recent.txt");
  ASSERT_TRUE(store.Load(path));
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(ReadBytes(path), QByteArray());
  EXPECT_TRUE(store.GetLists().isEmpty());
  EXPECT_EQ(store.GetPath(), path);
  EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(RecentVerwaltungTest, AFileThatCannotBeCreatedIsReported) {
  const QString path = PathOf("no-folder/recent.txt");
  EXPECT_FALSE(store.Load(path));
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].text,
            FileErrorText(3377, path, "Der Ordner der Datei ist nicht vorhanden.", ENOENT));
  EXPECT_EQ(messages.shown[0].caption, "Fehler 3377");
  EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Error);
  EXPECT_EQ(messages.shown[0].buttons, UserMessages::Buttons::Ok);
  EXPECT_TRUE(store.GetLists().isEmpty());
}

TEST_F(RecentVerwaltungTest, AFailedSaveKeepsTheOldFile) {
  const QString path = PathOf("recent.txt");
  const QByteArray old = "[ALT][eins\xBFzwei]\r\nEOF";
  WriteBytes(path, old);
  ASSERT_TRUE(store.Load(path));
  store.AddFromArray("ALT", {"eins", "zwei"}, "drei");

  {
    // The new file does not fit, as on a full disk.
    FileSizeLimit full(old.size());
    EXPECT_FALSE(store.Save());
  }
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"recent.txt"});
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].caption, "Fehler 1211");
  EXPECT_EQ(messages.shown[0].text,
            FileErrorText(1211, path, "Die Datei ist zu groß für das Dateisystem.", EFBIG));
  EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Error);
  // The history still works in memory.
  EXPECT_EQ(ValuesOf(store, "ALT"), (QStringList{"drei", "eins", "zwei"}));
}

TEST_F(RecentVerwaltungTest, SavingWithoutALoadedFileIsReported) {
  store.AddFromArray("K", {}, "x");
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].caption, "Fehler 1211");
  EXPECT_TRUE(
      messages.shown[0].text.startsWith("Fehler 1211:\nDie folgende Datei konnte nicht geöffnet "
                                        "werden:\n\n\nEs ist kein Dateiname angegeben.\n\n"
                                        "GetLastError(): "));
}

TEST(RecentVerwaltung, PathBelowTheDataFolder) {
  EXPECT_EQ(CRecentVerwaltung::PathIn("/home/u/.local/share"), "/home/u/.local/share/Rilvan4/recent.txt");
}

// A link in the history's place leads where it is kept, a synced folder for instance: what it
// leads to is made there when it is missing, as the history itself is.
TEST_F(RecentVerwaltungTest, ALinkToAFileThatIsNotThereYetMakesIt) {
  QDir().mkdir(PathOf("sync"));
  const QString path = PathOf("recent.txt");
  ASSERT_TRUE(QFile::link("sync/recent.txt", path));
  ASSERT_TRUE(store.Load(path));
  EXPECT_EQ(ReadBytes(PathOf("sync/recent.txt")), QByteArray());
  store.AddFromArray("K", {}, "x");
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(QFile::symLinkTarget(path), PathOf("sync/recent.txt")) << "the link stays";
  EXPECT_EQ(ReadBytes(PathOf("sync/recent.txt")), "[K][x]\r\nEOF");
  EXPECT_TRUE(messages.shown.isEmpty());

  CRecentVerwaltung again(messages);
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(ValuesOf(again, "K"), QStringList{"x"});
}

TEST_F(RecentVerwaltungTest, ALinkThatLeadsNowhereIsToldOnceAndNeitherReadNorWrittenOver) {
  struct Case {
    const char* what;
    QString target;  // the link's target, relative to the folder
    long error;
    const char* cause;
  };
  const Case cases[] = {
      {"a link to itself", "recent.txt", ELOOP, "Die Verweise auf die Datei führen im Kreis."},
      {"a link into a missing folder", "fehlt/recent.txt", ENOENT,
       "Der Ordner der Datei ist nicht vorhanden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    const QString path = folder.filePath("recent.txt");
    ASSERT_TRUE(QFile::link(c.target, path));
    RecordingUserMessages shown;
    CRecentVerwaltung history(shown);
    EXPECT_FALSE(history.Load(path));
    history.AddFromArray("K", {}, "x");
    EXPECT_FALSE(history.Save());
    EXPECT_FALSE(history.Save());
    EXPECT_EQ(QFile::symLinkTarget(path), folder.filePath(c.target));
    EXPECT_EQ(Entries(folder.path()), QStringList{"recent.txt"}) << "nothing was written";
    ASSERT_EQ(shown.shown.size(), 1) << "told once, at the start";
    EXPECT_EQ(shown.shown[0].caption, "Fehler 3377");
    EXPECT_EQ(shown.shown[0].text, FileErrorText(3377, path, c.cause, c.error));
    EXPECT_EQ(ValuesOf(history, "K"), QStringList{"x"}) << "the history still works in memory";
  }
}

// Another user's link in a shared folder, leading to a history or to where one would be made.
TEST_F(RecentVerwaltungTest, AnotherUsersLinkInASharedFolderIsRefusedAndTold) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links to other users";
  for (const bool targetThere : {true, false}) {
    SCOPED_TRACE(targetThere ? "to a history" : "to a missing file");
    QTemporaryDir folder;
    const QString target = folder.filePath("fremd.txt");
    if (targetThere) WriteBytes(target, "[K][fremd]\r\nEOF");
    const QString path = folder.filePath("tmp/recent.txt");
    ASSERT_TRUE(PlantLinkInSharedFolder(target, path, *nobody));

    RecordingUserMessages shown;
    CRecentVerwaltung history(shown);
    EXPECT_FALSE(history.Load(path));
    EXPECT_TRUE(history.GetLists().isEmpty());
    history.AddFromArray("K", {}, "x");
    EXPECT_FALSE(history.Save());
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_EQ(shown.shown[0].text,
              FileErrorText(3377, path,
                            "Die Datei ist ein Verweis eines anderen Benutzers in einem Ordner, in den alle "
                            "schreiben dürfen; ihm wird nicht gefolgt.",
                            EACCES));
    EXPECT_EQ(ReadBytes(target), targetThere ? QByteArray("[K][fremd]\r\nEOF") : QByteArray("<unreadable>"));
    EXPECT_EQ(QFile::symLinkTarget(path), target);
  }
}

TEST_F(RecentVerwaltungTest, AHistoryThatCannotBeReadIsNeitherReadNorWrittenOver) {
  const QString pipe = PathOf("recent.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  EXPECT_FALSE(store.Load(pipe));
  store.AddFromArray("K", {}, "x");
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile()) << "the pipe stays a pipe";
  EXPECT_TRUE(messages.shown.isEmpty());
  EXPECT_EQ(ValuesOf(store, "K"), QStringList{"x"}) << "the history still works in memory";
}

namespace {

// The file's number on its disk, 0 when there is none.
ino_t FileNumber(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

// Where the history may be saved and where not, and what is told where not: the history of
// another user's in a shared folder, and a folder on the way reached through another user's link
// there, are refused with that cause; in a folder where no file may be made, a history the user
// may write is written in place, and where not even that is possible the folder is the cause.
TEST_F(RecentVerwaltungTest, WhereTheHistoryMayNotBeSavedTheCauseIsTold) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give files to other users";
  const QByteArray old = "[ALT][eins]\r\nEOF";
  // The user's own history of the given rights, in a folder of theirs where no file may be made.
  const auto ownHistoryInAReadOnlyFolder = [&](mode_t fileMode) {
    return [&, fileMode](const QString& folder) {
      const QString path = folder + "/Rilvan4/recent.txt";
      return PlantFile(path, old, nobody->uid, nobody->gid, fileMode) &&
                     MakeFolder(folder + "/Rilvan4", 0555, nobody->uid, nobody->gid)
                 ? path
                 : QString();
    };
  };
  struct Case {
    const char* what;
    // Makes the place in the folder and gives the history's path; empty when it failed.
    std::function<QString(const QString&)> place;
    bool asNobody;
    int number;  // of the message, 0 for a history that is saved
    const char* cause;
    // Why the history is not read at all, which is told instead; another user's file is not the
    // user's history.
    SaveRefusal unread = SaveRefusal::None;
  };
  const Case cases[] = {
      {"another user's history in a shared folder",
       [&](const QString& folder) {
         const QString path = folder + "/tmp/recent.txt";
         return MakeSharedFolder(folder + "/tmp") && PlantFile(path, old, kStrangerUid, kStrangerUid, 0666)
                    ? path
                    : QString();
       },
       false, 1211, "", SaveRefusal::OtherUsersFile},
      {"a history behind another user's link to a folder in a shared folder",
       [&](const QString& folder) {
         WriteBytes(folder + "/Rilvan4/recent.txt", old);
         return PlantLinkInSharedFolder(folder + "/Rilvan4", folder + "/tmp/dl", *nobody)
                    ? folder + "/tmp/dl/recent.txt"
                    : QString();
       },
       false, 1211, "", SaveRefusal::LinkOnTheWay},
      {"the user's own history in a folder without write access", ownHistoryInAReadOnlyFolder(0644), true, 0,
       ""},
      {"the user's own read-only history in a folder without write access", ownHistoryInAReadOnlyFolder(0444),
       true, 1211, "In den Ordner der Datei darf nicht geschrieben werden."},
      {"no history in a folder without write access",
       [&](const QString& folder) {
         return MakeFolder(folder + "/Rilvan4", 0555, nobody->uid, nobody->gid)
                    ? folder + "/Rilvan4/recent.txt"
                    : QString();
       },
       true, 3377, "In den Ordner der Datei darf nicht geschrieben werden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    ASSERT_TRUE(SetMode(folder.path(), 0755));
    QDir().mkdir(folder.filePath("tmp"));
    const QString path = c.place(folder.path());
    ASSERT_FALSE(path.isEmpty());
    const ino_t before = FileNumber(path);
    const QString expected = c.unread != SaveRefusal::None ? UnreadHistoryText(path, c.unread)
                             : c.number == 0               ? QString()
                                                           : FileErrorText(c.number, path, c.cause, EACCES);
    const auto saveOnce = [&] {
      RecordingUserMessages shown;
      CRecentVerwaltung history(shown);
      history.Load(path);
      history.AddFromArray("K", {}, "x");
      history.Save();
      // The first thing told; a history that could not be made is told again at the save.
      const QString told = shown.shown.isEmpty() ? QString() : shown.shown.first().text;
      if (told == expected) return 0;
      std::fprintf(stderr, "told: %s\n", told.toUtf8().constData());
      return 1;
    };
    EXPECT_EQ(c.asNobody ? RunAs(*nobody, saveOnce) : saveOnce(), 0);
    const bool saved = c.number == 0;
    if (saved) {
      EXPECT_EQ(ReadBytes(path), "[ALT][eins]\r\n[K][x]\r\nEOF");
      EXPECT_EQ(FileNumber(path), before) << "written in place";
    } else {
      EXPECT_EQ(ReadBytes(path), before != 0 ? old : QByteArray("<unreadable>"));
    }
    EXPECT_EQ(Entries(QFileInfo(path).path()), before != 0 ? QStringList{"recent.txt"} : QStringList());
  }
}
