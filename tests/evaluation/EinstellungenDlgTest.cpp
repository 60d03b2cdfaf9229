/*
 * Tests the headings dialog, with its three editable combo boxes and its import of heading lines
 * from another run's .zi4 file. Before each test the fixture loads the recent-lists history from a
 * file in a temporary folder, so accepting writes that file and its bytes can be compared. File
 * choice is replaced with a lambda through SetDateiWahl. The profile and the message recorder show
 * which folder was remembered and whether any message appeared. The last two tests call
 * UebernimmUeberschriften and ImportOrdnerVon directly.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "MemoryProfileStore.h"
#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/AppServices.h"
#include "evaluation/Ueberschriften.h"
#include "evaluation/ui/EinstellungenDlg.h"

namespace {

QStringList Items(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}

class EinstellungenDlgTest : public ::testing::Test {
 protected:
  // Load must succeed on a path where no file exists yet, leaving the history empty.
  void SetUp() override { ASSERT_TRUE(services.recent.Load(RecentPath())); }

  QString RecentPath() const { return dir.filePath("recent.txt"); }
  QComboBox* Combo(CEinstellungenDlg& dialog, int line) const {
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("IDC_ZEILE%1").arg(line));
    EXPECT_NE(combo, nullptr) << line;
    return combo;
  }
  UeberschriftZeilen Shown(CEinstellungenDlg& dialog) const {
    return {Combo(dialog, 1)->currentText(), Combo(dialog, 2)->currentText(),
            Combo(dialog, 3)->currentText()};
  }
  // A ".zi4" file of another run with the given heading lines.
  QString OtherRun(const QString& name, std::initializer_list<const char*> lines) const {
    // A fixed header with a version line, then one CR LF-ended line per given entry.
    QByteArray bytes = "// Diese Datei darf nicht ver\xE4ndert werden!!!\r\nVERSION=40000\r\n";
    for (const char* line : lines) bytes += QByteArray(line) + "\r\n";
    WriteBytes(dir.filePath(name), bytes);
    return dir.filePath(name);
  }

  QTemporaryDir dir;
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
};

}  // namespace

TEST_F(EinstellungenDlgTest, ShowsTheLinesAndOffersTheirHistories) {
  // The combo offers the history's current value first and then the array entries: alt1, alt2.
  services.recent.AddFromArray("UEBERSCHRIFT_1", {"alt2"}, "alt1");
  CEinstellungenDlg dialog(services, {"Eins", "Zwei", ""});
  EXPECT_EQ(dialog.windowTitle(), W("\xDC"
                                    "berschriften bearbeiten"));
  EXPECT_EQ(Shown(dialog), (UeberschriftZeilen{"Eins", "Zwei", ""}));
  EXPECT_EQ(Items(*Combo(dialog, 1)), (QStringList{"alt1", "alt2"}));
  // A line with no history still offers one empty item.
  EXPECT_EQ(Items(*Combo(dialog, 2)), QStringList{""});
  for (int line = 1; line <= 3; ++line) {
    EXPECT_TRUE(Combo(dialog, line)->isEditable());
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("IDC_ZEILE%1_TEXT").arg(line));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("%1. Zeile:").arg(line));
  }
  auto* group = dialog.findChild<QGroupBox*>("IDC_ZEILEN");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), W("Zeilen unter der \xDC"
                              "berschrift"));
  auto* import = dialog.findChild<QPushButton*>("IDC_IMPORT_ZI4");
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(import->text(), W("Daten aus .zi4-Datei einer anderen Messung \xFC"
                              "bernehmen"));
}

TEST_F(EinstellungenDlgTest, OkTakesTheLinesAsTypedAndRecordsEachHistory) {
  services.recent.AddFromArray("UEBERSCHRIFT_2", {}, W("\xE4lter"));
  CEinstellungenDlg dialog(services, {"", "", ""});
  // The lines come back exactly as typed, blanks included, but the history trims trailing blanks:
  // "  Eins  " is recorded as "  Eins".
  Combo(dialog, 1)->setEditText("  Eins  ");
  Combo(dialog, 3)->setEditText(W("Dr<b>ei\xBF"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Zeilen(), (UeberschriftZeilen{"  Eins  ", "", W("Dr<b>ei\xBF")}));

  const CMapString2String& lists = services.recent.GetLists();
  EXPECT_EQ(lists.value("UEBERSCHRIFT_1"), "  Eins");
  EXPECT_EQ(lists.value("UEBERSCHRIFT_2"), W("\xE4lter")) << "an empty line keeps the older entries";
  EXPECT_TRUE(lists.contains("UEBERSCHRIFT_3"));
  EXPECT_TRUE(messages.shown.isEmpty());
  // The history file is read back as Cp1252 and checked for [key][value] lines ended by CR LF.
  const QString written = Cp1252::Decode(ReadBytes(RecentPath()));
  EXPECT_TRUE(written.contains("[UEBERSCHRIFT_1][  Eins]\r\n"));
  EXPECT_TRUE(written.contains(W("[UEBERSCHRIFT_2][\xE4lter]\r\n")));
}

TEST_F(EinstellungenDlgTest, CancelChangesNothing) {
  // Written by hand with LF line ends and a line the history does not keep: any save on
  // Cancel, even of an unchanged history, would write other bytes.
  const QByteArray before = "[UEBERSCHRIFT_1][alt]\nkeine Liste\n";
  WriteBytes(RecentPath(), before);
  ASSERT_TRUE(services.recent.Load(RecentPath()));
  ASSERT_EQ(services.recent.GetLists().value("UEBERSCHRIFT_1"), "alt");
  CEinstellungenDlg dialog(services, {"a", "b", "c"});
  Combo(dialog, 1)->setEditText("neu");
  dialog.SetDateiWahl(
      [&](QWidget*, const QString&) { return OtherRun("x.zi4", {"UBERSCHRIFT_ZEILE_2=importiert"}); });
  Combo(dialog, 2)->setEditText("");
  dialog.Importieren();
  dialog.reject();
  EXPECT_EQ(dialog.Zeilen(), (UeberschriftZeilen{"a", "b", "c"}));
  EXPECT_EQ(services.recent.GetLists().value("UEBERSCHRIFT_1"), "alt");
  EXPECT_FALSE(services.recent.GetLists().contains("UEBERSCHRIFT_2"));
  // Byte equality shows that no save happened at all.
  EXPECT_EQ(ReadBytes(RecentPath()), before);
}

TEST_F(EinstellungenDlgTest, ImportFillsOnlyEmptyLinesAndRemembersTheFolder) {
  const QString other = OtherRun(
      "andere.txt.zi4", {"UBERSCHRIFT_ZEILE_1=A1", "UBERSCHRIFT_ZEILE_2=A2", "UBERSCHRIFT_ZEILE_3=A3"});
  CEinstellungenDlg dialog(services, {"", "   ", ""});
  Combo(dialog, 3)->setEditText("eigen");
  QStringList startFolders;
  dialog.SetDateiWahl([&](QWidget* parent, const QString& start) {
    EXPECT_EQ(parent, &dialog);
    startFolders << start;
    return other;
  });
  dialog.Importieren();
  EXPECT_EQ(Shown(dialog), (UeberschriftZeilen{"A1", "   ", "eigen"}));
  // The chosen file's folder is remembered with a trailing slash, and the next import starts
  // there. The first import starts at the current directory.
  EXPECT_EQ(profile.GetString("Sonstiges", "letzterImportPfad", ""), dir.path() + "/");
  dialog.Importieren();
  EXPECT_EQ(startFolders, (QStringList{QDir::currentPath(), dir.path() + "/"}));
  dialog.accept();
  EXPECT_EQ(dialog.Zeilen(), (UeberschriftZeilen{"A1", "   ", "eigen"}));
}

TEST_F(EinstellungenDlgTest, ImportWithoutHeadingsOrWithoutAChoiceLeavesTheLines) {
  CEinstellungenDlg dialog(services, {"", "zwei", ""});
  // With no path chosen, nothing changes and no folder is remembered.
  dialog.SetDateiWahl([&](QWidget*, const QString&) { return QString(); });
  dialog.Importieren();
  EXPECT_EQ(Shown(dialog), (UeberschriftZeilen{"", "zwei", ""}));
  EXPECT_TRUE(profile.Values().isEmpty()) << "a cancelled choice remembers no folder";

  // A run file with no heading entries leaves the lines as they were and shows no message.
  const QString bare = OtherRun("ohne.zi4", {"MANUVONBIS=0;10"});
  dialog.SetDateiWahl([&](QWidget*, const QString&) { return bare; });
  dialog.Importieren();
  EXPECT_EQ(Shown(dialog), (UeberschriftZeilen{"", "zwei", ""}));
  EXPECT_TRUE(messages.shown.isEmpty());
  EXPECT_EQ(
      ReadBytes(bare),
      QByteArray("// Diese Datei darf nicht ver\xE4ndert werden!!!\r\nVERSION=40000\r\nMANUVONBIS=0;10\r\n"))
      << "the other run's file is only read";
}

TEST(Ueberschriften, TakingLinesFromAnotherRun) {
  QTemporaryDir dir;
  RecordingUserMessages messages;
  const EINSTELLUNGEN global = EINSTELLUNGEN::Defaults();
  const QString other = dir.filePath("andere.zi4");
  WriteBytes(other, "UBERSCHRIFT_ZEILE_1=A1\r\nUBERSCHRIFT_ZEILE_3= A3\r\n");
  struct Case {
    UeberschriftZeilen before;
    QString path;
    UeberschriftZeilen after;
  };
  // Only empty lines take values, and they are copied untrimmed, so " A3" keeps its blank. A line
  // holding one blank counts as filled. A missing file or a folder path changes nothing and shows
  // no message.
  const Case cases[] = {
      {{"", "", ""}, other, {"A1", "", " A3"}},
      {{" ", "x", "y"}, other, {" ", "x", "y"}},
      {{"", "", ""}, dir.filePath("fehlt.zi4"), {"", "", ""}},
      {{"", "", ""}, dir.path(), {"", "", ""}},
  };
  for (const Case& c : cases) {
    UeberschriftZeilen zeilen = c.before;
    UebernimmUeberschriften(zeilen, c.path, messages, global);
    EXPECT_EQ(zeilen, c.after) << c.path.toStdString();
  }
  EXPECT_TRUE(messages.shown.isEmpty());
  // Reading a missing file must not create it.
  EXPECT_FALSE(QFile::exists(dir.filePath("fehlt.zi4")));
}

TEST(Ueberschriften, ImportFolder) {
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"/a/b/c.zi4", "/a/b/"}, {"c.zi4", ""}, {"C:\\x\\y.zi4", "C:\\x\\"}, {"/c.zi4", "/"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ImportOrdnerVon(c.path), c.folder) << c.path;
}
