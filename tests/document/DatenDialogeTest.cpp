// The displayed-range, correction and export dialogs: controls filled, OK or Cancel pressed,
// what comes back checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "DocumentTestAccess.h"
#include "FocusedField.h"
#include "MemoryProfileStore.h"
#include "QuietDocumentUi.h"
#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/AppServices.h"
#include "document/DocumentUi.h"
#include "document/RilvanDoc.h"
#include "document/ui/ExportDlg.h"
#include "run/ui/MessstellenVonBisDlg.h"
#include "run/ui/MesswertkorrekturDlg.h"

namespace {

// Looks up a dialog control by its object name. A missing control is recorded as a non-fatal
// failure that names it, so the output shows which control was not found.
template <typename T>
T* Find(QWidget& dialog, const char* name) {
  T* child = dialog.findChild<T*>(QLatin1String(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// A document with the sample export run, read from a copy in a temporary folder.
class ExportDlgTest : public ::testing::Test {
 protected:
  // Copies the sample export run into the temporary folder as MESS1.PBS and reads it from there.
  // The dialog's proposal and every file it writes then land in that folder, and the sample itself
  // is never touched. The file name and path are set through the test access class because the run
  // is serialized directly instead of being opened through the document.
  void SetUp() override {
    runPath = dir.filePath("MESS1.PBS");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/L45_Beispielheim.exp"), runPath));
    QFile file(runPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    doc.m_run.Serialize(file);
    ASSERT_TRUE(doc.m_run.IsLoaded());
    DocumentTestAccess::SetFileName(doc, "MESS1.PBS");
    DocumentTestAccess::SetPath(doc, runPath);
  }

  // Checks the radios of a choice.
  static void Choose(CExportDlg& dialog, const char* decimal, const char* separator,
                     const QString& own = "#") {
    // The own-separator text is set on every call, even when its radio is not chosen, so that each
    // case starts from a known text. "#" is also what a fresh profile shows.
    Find<QRadioButton>(dialog, decimal)->setChecked(true);
    Find<QRadioButton>(dialog, separator)->setChecked(true);
    Find<QLineEdit>(dialog, "IDC_TRENNER_TEXT")->setText(own);
  }

  // True once the dialog has written anything to the in-memory profile. The tests use it to check
  // that closing, cancelling or a refused choice writes nothing.
  bool Stored() const { return !profile.Values().isEmpty(); }

  // The folder and everything in it, the copied run and every export, is removed together with the
  // fixture.
  QTemporaryDir dir;
  QString runPath;
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  // Members are built in declaration order, so the services come after the profile and recorder
  // they refer to, and the document comes after the services and the interface it takes. Moving
  // one of them up would hand out a reference to an object that does not exist yet.
  AppServices services{profile, messages};
  QuietDocumentUi ui{messages};
  CRilvanDoc doc{services, ui};
};

}  // namespace

// Each case gives the value passed in, the index selected at the start, the index chosen (or -1
// for none), the button pressed and the expected result. The 41 entries map index i to the value i
// - 20: 0 selects index 20 and -5 selects 15, while choosing 37 gives 17 and choosing 0 gives -20.
// A value outside -20..20, such as 25 or -30, leaves nothing selected, and OK returns it unchanged
// unless an entry is chosen. Cancel returns the passed 3 even after index 40 was picked.
TEST(MesswertkorrekturDlg, OkTakesTheChosenEntryAndCancelKeepsThePassedValue) {
  struct Case {
    int passed;
    int shown;   // selected index at the start
    int choose;  // -1: leave the selection
    bool ok;
    int result;
  };
  const Case cases[] = {
      {0, 20, -1, true, 0},  {-5, 15, -1, true, -5}, {0, 20, 37, true, 17},    {0, 20, 0, true, -20},
      {3, 23, 40, false, 3}, {25, -1, -1, true, 25}, {-30, -1, 10, true, -10},
  };
  for (const Case& c : cases) {
    CMesswertkorrekturDlg dialog(c.passed);
    auto* list = Find<QComboBox>(dialog, "IDC_KORREKTUR");
    ASSERT_EQ(list->count(), 41);
    EXPECT_EQ(list->currentIndex(), c.shown) << c.passed;
    if (c.choose >= 0) list->setCurrentIndex(c.choose);
    if (c.ok) {
      dialog.accept();
    } else {
      dialog.reject();
    }
    EXPECT_EQ(dialog.Correction(), c.result) << c.passed << " " << c.choose;
  }
}

TEST(MessstellenVonBisDlg, TheRowsFollowTheModeAndTypedValuesAreNormalised) {
  // The start values give the whole run as 0..3001 dm, the manual range as 100..2000 dm and an
  // offset of 10.0 m. With these values the dialog opens in manual mode.
  CMessstellenVonBisDlg dialog(MessstellenVonBisStart(0, 3001, 100, 2000, 10.0));
  auto* manuVon = Find<QLineEdit>(dialog, "IDC_MANU_VON");
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_MANUELL")->isChecked());
  EXPECT_TRUE(manuVon->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>(dialog, "IDC_GANZ_VON")->isEnabled());
  // The whole-run row shows 3001 dm as 300.1 m, and as 310.1 m after the 10.0 m offset. The manual
  // start of 100 dm shows as 20.0 m after that offset.
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_GANZ_BIS")->text(), "300.1");
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_GANZ_BIS_VERSCHOBEN")->text(), "310.1");
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_MANU_VON_VERSCHOBEN")->text(), "20.0");
  // A comma is taken as the decimal mark and the value is rounded to one decimal. Once editing
  // finishes, 12,34 becomes 12.3 and its shifted field becomes 22.3.
  manuVon->setText("12,34");
  emit manuVon->editingFinished();
  EXPECT_EQ(manuVon->text(), "12.3");
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_MANU_VON_VERSCHOBEN")->text(), "22.3");
  // Typed and confirmed without leaving the field gives the same.
  Find<QLineEdit>(dialog, "IDC_MANU_BIS")->setText(" 150,06");
  // Accepting also normalises the field whose editing never finished: the leading space is dropped
  // and 150,06 rounds to 150.1.
  dialog.accept();
  EXPECT_FALSE(dialog.Automatic());
  EXPECT_EQ(dialog.Werte().manuVon, "12.3");
  EXPECT_EQ(dialog.Werte().manuBis, "150.1");
  int von = 0, bis = 0;
  // The stored texts convert back to decimetres in manual mode: 12.3 m gives 123 and 150.1 m gives
  // 1501.
  MessstellenVonBisInDm(dialog.Werte(), dialog.Automatic(), von, bis);
  EXPECT_EQ(von, 123);
  EXPECT_EQ(bis, 1501);
}

TEST(MessstellenVonBisDlg, TheWholeRunOpensAutomaticAndTheRadioSwitchesTheRows) {
  // Here the manual range equals the whole run and the offset is 0, so the dialog opens in
  // automatic mode and the shifted manual end reads 300.1 like the unshifted one. Switching to
  // manual enables the manual row and disables the whole-run row. Switching back before OK leaves
  // the result automatic.
  CMessstellenVonBisDlg dialog(MessstellenVonBisStart(0, 3001, 0, 3001, 0.0));
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_AUTOMATISCH")->isChecked());
  EXPECT_FALSE(Find<QLineEdit>(dialog, "IDC_MANU_VON")->isEnabled());
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_MANU_BIS_VERSCHOBEN")->text(), "300.1");
  Find<QRadioButton>(dialog, "IDC_MANUELL")->click();
  EXPECT_TRUE(Find<QLineEdit>(dialog, "IDC_MANU_VON")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>(dialog, "IDC_GANZ_VON")->isEnabled());
  Find<QRadioButton>(dialog, "IDC_AUTOMATISCH")->click();
  dialog.accept();
  EXPECT_TRUE(dialog.Automatic());
}

// A fresh profile holds no export choice, so the dialog shows its defaults. The proposal is the
// run's own folder with the extension replaced by .exp, so MESS1.PBS gives MESS1.exp.
TEST_F(ExportDlgTest, AFreshProfileShowsCommaAndTabAndADisabledOwnSeparator) {
  CExportDlg dialog(doc);
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_DEZIMAL_KOMMA")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_TRENNER_TAB")->isChecked());
  auto* own = Find<QLineEdit>(dialog, "IDC_TRENNER_TEXT");
  EXPECT_EQ(own->text(), "#");
  EXPECT_FALSE(own->isEnabled());
  Find<QRadioButton>(dialog, "IDC_TRENNER_ANDERES")->click();
  EXPECT_TRUE(own->isEnabled());
  EXPECT_EQ(dialog.ProposedPath(), dir.filePath("MESS1.exp"));
  // Closing exports and stores nothing.
  dialog.accept();
  EXPECT_FALSE(Stored());
  EXPECT_TRUE(messages.shown.isEmpty());
}

// For each decimal mark and separator, the file chooser is replaced by a lambda that records the
// proposal and returns a fixed target. The export is read back as a run of the same format with
// the same number of points, which shows that the chosen separator and decimal mark are written
// consistently. The stored decimal choice is 1 for a point and 0 for a comma.
TEST_F(ExportDlgTest, ToAFileThatReadsBackAsTheSameRun) {
  struct Case {
    const char* decimal;
    const char* separator;
  };
  const Case cases[] = {{"IDC_DEZIMAL_KOMMA", "IDC_TRENNER_SEMIKOLON"},
                        {"IDC_DEZIMAL_PUNKT", "IDC_TRENNER_KOMMA"},
                        {"IDC_DEZIMAL_PUNKT", "IDC_TRENNER_TAB"}};
  for (const Case& c : cases) {
    // The recorder keeps messages across rounds, so it is cleared to make each round's single
    // success message countable.
    messages.shown.clear();
    CExportDlg dialog(doc);
    QString proposed;
    const QString target = dir.filePath("export.exp");
    dialog.SetDateiWahl([&](QWidget*, const QString& path) {
      proposed = path;
      return target;
    });
    Choose(dialog, c.decimal, c.separator);
    dialog.InDateiSpeichern();
    EXPECT_EQ(proposed, dir.filePath("MESS1.exp"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "Daten wurden erfolgreich gespeichert!");
    EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Information);
    CMessFahrtDaten back;
    back.LoadFromBytes(ReadBytes(target));
    ASSERT_TRUE(back.IsLoaded()) << c.separator;
    EXPECT_EQ(back.GetFormatCode(), CMessFahrtDaten::kPm01bs02);
    EXPECT_EQ(back.GetAllPoints().size(), doc.m_run.GetAllPoints().size());
    EXPECT_EQ(LeseExportWahl(profile).dezimalzeichen,
              QLatin1String(c.decimal) == "IDC_DEZIMAL_PUNKT" ? 1 : 0);
  }
}

TEST_F(ExportDlgTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
  // alt.exp is never chosen as a target. It only shows that a failing export leaves other files in
  // the folder alone.
  const QString target = dir.filePath("alt.exp");
  WriteBytes(target, "alt");
  // A folder that is not there, and a folder in place of the file.
  for (const QString& path : {dir.filePath("fehlt/neu.exp"), dir.path()}) {
    messages.shown.clear();
    // The section is removed before each round, so the stored separator checked below must come
    // from this round's choice.
    profile.RemoveSection("Export");
    CExportDlg dialog(doc);
    dialog.SetDateiWahl([&](QWidget*, const QString&) { return path; });
    Choose(dialog, "IDC_DEZIMAL_KOMMA", "IDC_TRENNER_SEMIKOLON");
    dialog.InDateiSpeichern();
    ASSERT_EQ(messages.shown.size(), 1) << path.toStdString();
    EXPECT_TRUE(messages.shown[0].text.startsWith("Fehler 4417:\nDie folgende Datei konnte nicht ge"));
    EXPECT_TRUE(messages.shown[0].text.contains(path));
    EXPECT_EQ(messages.shown[0].caption, "Fehler 4417");
    EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Error);
    // The choice is kept all the same.
    EXPECT_EQ(LeseExportWahl(profile).trenner, 1);
  }
  EXPECT_EQ(ReadBytes(target), "alt");
  // The failed attempt does not create the missing folder on its way.
  EXPECT_FALSE(QFile::exists(dir.filePath("fehlt")));
}

// The run file is refused however its path is written: as read, with a /./ step, or through a
// symlink that points at it. Each attempt shows one error that names the path as given and leaves
// the run's bytes unchanged. Choose is not called here, so the default choice is in effect.
TEST_F(ExportDlgTest, TheOpenRunFileIsNeverOverwritten) {
  const QByteArray run = ReadBytes(runPath);
  const QString link = dir.filePath("verweis.exp");
  ASSERT_TRUE(QFile::link(runPath, link));
  for (const QString& path : {runPath, dir.path() + "/./MESS1.PBS", link}) {
    messages.shown.clear();
    CExportDlg dialog(doc);
    dialog.SetDateiWahl([&](QWidget*, const QString&) { return path; });
    dialog.InDateiSpeichern();
    ASSERT_EQ(messages.shown.size(), 1) << path.toStdString();
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Die Messdaten können nicht in die geöffnete Messfahrtdatei selbst "
                             "gespeichert werden:\n") +
                  path + QStringLiteral("\n\nBitte wählen Sie einen anderen Dateinamen."));
    EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Error);
    EXPECT_EQ(ReadBytes(runPath), run);
  }
  // A run whose name does not end in ".pbs" is not proposed as its own export file.
  const QString pm1 = dir.filePath("B123_Musterland.pm1");
  ASSERT_TRUE(QFile::copy(runPath, pm1));
  doc.m_run.SetFilePath(pm1);
  DocumentTestAccess::SetPath(doc, pm1);
  CExportDlg dialog(doc);
  EXPECT_EQ(dialog.ProposedPath(), dir.filePath("B123_Musterland.exp"));
}

// An export run read from a ".exp" file, or a run beside a link to it under the name the
// export would take: the proposal is a file of its own, which the export then writes.
TEST_F(ExportDlgTest, TheProposedFileIsNeverTheRunFile) {
  // The name the export would take is either the run itself (lauf.exp) or a link to it (MESS1.exp
  // pointing at MESS1.PBS). In both cases _export is added before the extension. The chooser
  // returns that proposal unchanged, the export succeeds, the run keeps its bytes and the new file
  // starts with the semicolon header.
  const QString lauf = dir.filePath("lauf.exp");
  ASSERT_TRUE(QFile::copy(runPath, lauf));
  ASSERT_TRUE(QFile::link(runPath, dir.filePath("MESS1.exp")));
  const struct {
    QString run, proposed;
  } cases[] = {{lauf, dir.filePath("lauf_export.exp")}, {runPath, dir.filePath("MESS1_export.exp")}};
  for (const auto& c : cases) {
    messages.shown.clear();
    doc.m_run.SetFilePath(c.run);
    DocumentTestAccess::SetPath(doc, c.run);
    const QByteArray run = ReadBytes(c.run);
    CExportDlg dialog(doc);
    EXPECT_EQ(dialog.ProposedPath(), c.proposed);
    dialog.SetDateiWahl([](QWidget*, const QString& proposed) { return proposed; });
    Choose(dialog, "IDC_DEZIMAL_KOMMA", "IDC_TRENNER_SEMIKOLON");
    dialog.InDateiSpeichern();
    ASSERT_EQ(messages.shown.size(), 1) << c.run.toStdString();
    EXPECT_EQ(messages.shown[0].text, "Daten wurden erfolgreich gespeichert!");
    EXPECT_EQ(ReadBytes(c.run), run);
    EXPECT_TRUE(ReadBytes(c.proposed).startsWith("IMEXPORT001 FELDTRENNER=;"));
  }
}

// A chooser that returns an empty string counts as cancelled: no message is shown and nothing is
// stored.
TEST_F(ExportDlgTest, CancellingTheFileDialogOrAWrongSeparatorStoresNothing) {
  CExportDlg dialog(doc);
  int asked = 0;
  dialog.SetDateiWahl([&](QWidget*, const QString&) {
    ++asked;
    return QString();
  });
  Choose(dialog, "IDC_DEZIMAL_PUNKT", "IDC_TRENNER_SEMIKOLON");
  dialog.InDateiSpeichern();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(messages.shown.isEmpty());
  EXPECT_FALSE(Stored());
  struct Case {
    const char* decimal;
    const char* separator;
    const char* own;
    const char* message;
  };
  // Spaces alone are refused as an own separator. A comma separator clashes with a comma decimal
  // mark, and so does a comma typed as own text with spaces around it, so the own text is compared
  // after trimming.
  const Case cases[] = {
      {"IDC_DEZIMAL_KOMMA", "IDC_TRENNER_ANDERES", "   ",
       "Bitte Feldtrenner eingeben!\r\nLeerzeichen sind nicht zul"},
      {"IDC_DEZIMAL_KOMMA", "IDC_TRENNER_KOMMA", "#", "Dezimalzeichen und Feldtrenner m"},
      {"IDC_DEZIMAL_KOMMA", "IDC_TRENNER_ANDERES", " , ", "Dezimalzeichen und Feldtrenner m"},
  };
  for (const Case& c : cases) {
    messages.shown.clear();
    Choose(dialog, c.decimal, c.separator, c.own);
    dialog.InDateiSpeichern();
    dialog.InZwischenablage();
    // There are two messages per case, one from each command, and only the first one's text is
    // checked. The chooser count staying at 1 below shows that both commands refuse the choice
    // before any file is chosen.
    ASSERT_EQ(messages.shown.size(), 2) << c.own;
    EXPECT_TRUE(messages.shown[0].text.startsWith(c.message)) << messages.shown[0].text.toStdString();
    EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Error);
  }
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(Stored());
}

TEST_F(ExportDlgTest, ToTheClipboardWhichReadsBackAsTheSameRun) {
  CExportDlg dialog(doc);
  // The own text " | " is written trimmed in the header but stored exactly as typed.
  Choose(dialog, "IDC_DEZIMAL_PUNKT", "IDC_TRENNER_ANDERES", " | ");
  dialog.InZwischenablage();
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].text, "Daten befinden sich jetzt in der Zwischenablage!");
  EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Information);
  const QString text = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(text.startsWith("IMEXPORT001 FELDTRENNER=|\r\n")) << text.left(40).toStdString();
  CMessFahrtDaten back;
  // The clipboard holds text, so it is encoded back to Windows-1252 bytes to be read as a run
  // file.
  back.LoadFromBytes(Cp1252::Encode(text));
  ASSERT_TRUE(back.IsLoaded());
  EXPECT_EQ(back.GetAllPoints().size(), doc.m_run.GetAllPoints().size());
  const ExportWahl stored = LeseExportWahl(profile);
  EXPECT_EQ(stored.dezimalzeichen, 1);
  // 3 is the stored code for an own separator, next to 1 for semicolon.
  EXPECT_EQ(stored.trenner, 3);
  EXPECT_EQ(stored.trennerText, " | ");
}

TEST_F(ExportDlgTest, AClipboardThatRefusesIsReportedNotAnnounced) {
  CExportDlg dialog(doc);
  QString offered;
  // This replaces the clipboard write, and returning false makes it fail. Without a choice the
  // default tab separator is written as TABULATOR in the header, and an error takes the place of
  // the success message.
  dialog.SetZwischenablage([&](const QString& text) {
    offered = text;
    return false;
  });
  dialog.InZwischenablage();
  EXPECT_TRUE(offered.startsWith("IMEXPORT001 FELDTRENNER=TABULATOR\r\n"));
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].text, "Die Daten konnten nicht in die Zwischenablage gelegt werden.");
  EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Error);
}

TEST(MessstellenVonBisDlg, DestroyedWhileAnEditedManualFieldHasTheFocusItDoesNotCrash) {
  // Each manual field in turn is handed, together with its heap-allocated dialog, to
  // DestroyWhileTyping. The test passes when that returns without a crash.
  for (const char* name : {"IDC_MANU_VON", "IDC_MANU_BIS"}) {
    auto* dialog = new CMessstellenVonBisDlg(MessstellenVonBisStart(0, 3001, 100, 2000, 10.0));
    DestroyWhileTyping(dialog, Find<QLineEdit>(*dialog, name));
  }
}
