#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "PdfFiles.h"
#include "RunWindowStandIns.h"
#include "TestSupport.h"
#include "app/ui/AboutDlg.h"
#include "platform/UserDataFolder.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/CommandLinePrint.h"
#include "shell/ui/FooApp.h"
#include "shell/ui/MainFrame.h"

namespace {

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    runPath = dir.filePath("B27.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_FIXTURES "/strasse_startkm.txt"), runPath));
    app.SetRunWindowFactories(StandInFactories(log, 4));
    // The printer check always answers false, so the print switches go into a PDF.
    app.SetPrinterCheck([] { return false; });
  }

  QTemporaryDir dir;
  QString runPath;
  StandInLog log;
  CFooApp app;
};

}  // namespace

// Naming a file without a switch shows the main frame but opens nothing, so no document user
// interface is made and uisMade stays 0.
TEST_F(StartUpTest, AFileNamedAloneOpensNothing) {
  ASSERT_TRUE(app.InitInstance({"rilvan", runPath}));
  ASSERT_NE(app.MainFrame(), nullptr);
  EXPECT_TRUE(app.MainFrame()->isVisible());
  EXPECT_TRUE(app.MainFrame()->Documents().AllFrames().isEmpty());
  EXPECT_EQ(log.uisMade, 0);
  EXPECT_FALSE(app.Services().versionText.isEmpty());
  EXPECT_EQ(app.Printer().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(StartUpTest, ReadsSettingsPageLabelsAndHistory) {
  AppServices& services = app.Services();
  services.profile.WriteInt("Farben", "Farbe0", 0x123456);
  const QString appData = ApplicationDataFolder();
  ASSERT_FALSE(appData.isEmpty());
  // The Rilvan4 history is removed, so the Rilvan3 one is the only source. It is expected to be
  // taken over while the history's path stays in the Rilvan4 folder.
  QFile::remove(appData + "/Rilvan4/recent.txt");
  WriteBytes(appData + "/Rilvan3/recent.txt", "[ALT][aus Rilvan 3]\r\n");
  WriteBytes(dir.filePath("lang.txt"), "{PLOTPAGE_ENCLOSURE}{Anlage}{Enclosure}\r\n");
  const QString home = QDir::currentPath();
  // The language file lies in the test folder, so the working folder moves there for the start. It
  // is restored before any ASSERT could end the test early.
  QDir::setCurrent(dir.path());

  const bool started = app.InitInstance({"rilvan"});
  QDir::setCurrent(home);
  ASSERT_TRUE(started);
  EXPECT_EQ(services.settings.Farbe[0], 0x123456);
  EXPECT_EQ(services.pageTexts.Get("PLOTPAGE_ENCLOSURE", false), "Enclosure");
  EXPECT_EQ(services.recent.GetPath(), appData + "/Rilvan4/recent.txt");
  QStringList entries;
  services.recent.FillArray("ALT", entries);
  EXPECT_EQ(entries, QStringList({"aus Rilvan 3"}));
}

TEST_F(StartUpTest, ReadsTheLetterheadBesideTheHistory) {
  const QString folder = ApplicationDataFolder() + "/Rilvan4";
  WriteBytes(folder + "/briefkopf.txt", "Ingenieurb\xfcro\r\nAm Markt 2\r\n");
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(folder + "/logo.bmp", "BMP"));
  const bool started = app.InitInstance({"rilvan"});
  // The letterhead files are removed before asserting, so a failed start leaves nothing in the
  // real user data folder.
  QFile::remove(folder + "/briefkopf.txt");
  QFile::remove(folder + "/logo.bmp");
  ASSERT_TRUE(started);
  // The bytes hold \xfc for ü and CRLF line ends. They come back as two lines without line ends.
  EXPECT_EQ(app.Services().briefkopf, QStringList({QStringLiteral("Ingenieurbüro"), "Am Markt 2"}));
  EXPECT_TRUE(app.Services().logo.IsValid());
  EXPECT_EQ(app.Services().logo.GetWidth(), 4);
}

// Both the /p form and the /pt form, with printer name, driver and port, must end the start
// (InitInstance false) with exit code 0. They leave a hidden main frame that no longer prints.
TEST_F(StartUpTest, PrintSwitchesPrintIntoAPdfWithoutPrinterAndEnd) {
  for (const QStringList& arguments : {QStringList{"rilvan", "/p", runPath},
                                       QStringList{"rilvan", "/pt", runPath, "Buero", "drv", "port"}}) {
    QFile::remove(PdfPathFor(runPath));
    StandInLog printLog;
    // A fresh app and log for each form, so one round's state does not carry into the next.
    CFooApp printing;
    printing.SetRunWindowFactories(StandInFactories(printLog, 4));
    printing.SetPrinterCheck([] { return false; });
    EXPECT_FALSE(printing.InitInstance(arguments));
    EXPECT_EQ(printing.ExitCode(), 0);
    ASSERT_NE(printing.MainFrame(), nullptr);
    EXPECT_FALSE(printing.MainFrame()->isVisible());
    EXPECT_FALSE(printing.MainFrame()->IsPrinting());
    // 4 matches the page count given to StandInFactories two lines above.
    EXPECT_EQ(PdfPageCount(ReadBytes(runPath + ".pdf")), 4) << arguments.join(' ').toStdString();
  }
}

TEST_F(StartUpTest, PrintSwitchOnAFileThatDoesNotOpenEnds) {
  const QString badPath = dir.filePath("kaputt.bad");
  QFile::copy(runPath, badPath);
  EXPECT_FALSE(app.InitInstance({"rilvan", "/p", badPath}));
  EXPECT_EQ(app.ExitCode(), 1);
  EXPECT_EQ(log.failedOpens, 1);
  EXPECT_FALSE(QFileInfo::exists(PdfPathFor(badPath)));
}

TEST_F(StartUpTest, PrintSwitchWithoutAFileEnds) {
  // /p without a path ends with exit code 1 before any document user interface is made.
  EXPECT_FALSE(app.InitInstance({"rilvan", "/p"}));
  EXPECT_EQ(app.ExitCode(), 1);
  EXPECT_EQ(log.uisMade, 0);
}

TEST_F(StartUpTest, SecondStartEndsAndBringsTheFirstToTheFront) {
  ASSERT_TRUE(app.InitInstance({"rilvan"}));
  // The first window is minimized, so the second start's effect on it can be seen.
  app.MainFrame()->showMinimized();

  CFooApp second;
  second.SetRunWindowFactories(StandInFactories(log));
  // Even with /p and a run, the second start ends with code 1, makes no main frame and prints
  // nothing.
  EXPECT_FALSE(second.InitInstance({"rilvan", "/p", runPath}));
  EXPECT_EQ(second.ExitCode(), 1) << "nothing was printed";
  EXPECT_EQ(second.MainFrame(), nullptr);
  EXPECT_FALSE(QFileInfo::exists(PdfPathFor(runPath)));

  // Events are processed for up to 5000 ms, waiting at most 50 ms each time, because the first
  // window is restored only while its events run.
  const QDeadlineTimer deadline(5000);
  while (app.MainFrame()->isMinimized() && !deadline.hasExpired())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_FALSE(app.MainFrame()->isMinimized());
}

TEST_F(StartUpTest, OneProgramIconForEveryWindow) {
  ASSERT_TRUE(app.InitInstance({"rilvan"}));
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  ASSERT_NE(app.MainFrame()->OpenDocumentFile(runPath), nullptr);
  // Comparing cacheKey requires the child frame to carry the application's icon itself.
  EXPECT_EQ(app.MainFrame()->Documents().ActiveFrame()->windowIcon().cacheKey(),
            QApplication::windowIcon().cacheKey());
  CAboutDlg about(app.Services(), app.MainFrame());
  const QLabel* symbol = about.findChild<QLabel*>("IDC_PROGRAMMSYMBOL");
  ASSERT_NE(symbol, nullptr);
  EXPECT_FALSE(symbol->pixmap().isNull());
}

TEST_F(StartUpTest, FileOpenStartsAtTheFileChosenLast) {
  ASSERT_TRUE(app.InitInstance({"rilvan"}));
  ProfileStore& profile = app.Services().profile;
  // The last choice is cleared, so the first chooser call starts from an empty path.
  profile.WriteString("Sonstiges", "LastFileOpen", "");

  QStringList starts;
  QString answer;
  // The chooser records each start path and returns answer; an empty answer acts as Cancel.
  app.SetOpenFileChooser([&](QWidget*, const QString& start) {
    starts.append(start);
    return answer;
  });

  // A run that fails to load is remembered too.
  const QString badPath = dir.filePath("kaputt.bad");
  QFile::copy(runPath, badPath);
  answer = badPath;
  app.OnFileOpen(*app.MainFrame());
  EXPECT_TRUE(app.MainFrame()->Documents().AllFrames().isEmpty());
  EXPECT_EQ(profile.GetString("Sonstiges", "LastFileOpen", ""), badPath);

  answer = runPath;
  app.OnFileOpen(*app.MainFrame());
  EXPECT_EQ(app.MainFrame()->Documents().AllFrames().size(), 1);

  answer.clear();  // Cancel
  app.OnFileOpen(*app.MainFrame());
  // Trace: the first call starts empty, the second at the bad path (remembered though nothing
  // opened), and the third at runPath. The cancelled third call leaves runPath stored.
  EXPECT_EQ(starts, QStringList({"", badPath, runPath}));
  EXPECT_EQ(profile.GetString("Sonstiges", "LastFileOpen", ""), runPath);

  // The File menu's command and Ctrl+O lead there as well.
  answer = runPath;
  app.MainFrame()->OnCommand(57601);
  EXPECT_EQ(starts.last(), runPath);
  // Opening runPath again keeps one frame, so an open run is not opened twice.
  EXPECT_EQ(app.MainFrame()->Documents().AllFrames().size(), 1);
}

TEST(CommandLinePrint, PagesGoIntoAPdfBesideTheRunFile) {
  QTemporaryDir dir;
  const QString runPath = dir.filePath("L45.exp");
  QPrinter printer(QPrinter::HighResolution);

  // A minimal printable with count pages, each showing its number.
  struct Pages : IPrintable {
    int count = 0;
    bool PreparePrinting(PrintInfo& info) override {
      info.maxPage = count;
      return true;
    }
    void PrintPage(Canvas& canvas, const PrintInfo& info) override {
      canvas.TextOut({1000, -1000}, QString::number(info.currentPage));
    }
    void EndPrinting() override {}
  } pages;

  // With counts 1 and 5, the PDF beside the run has exactly that many pages.
  for (int count : {1, 5}) {
    pages.count = count;
    const DirectPrintResult result = PrintDirectOrToPdf(printer, pages, runPath, QString(), false);
    EXPECT_TRUE(result.printed);
    EXPECT_EQ(result.pdfPath, runPath + ".pdf");
    EXPECT_EQ(PdfPageCount(ReadBytes(result.pdfPath)), count);
  }

  // Nothing to print: the PDF of before stays as it was.
  const QByteArray before = ReadBytes(runPath + ".pdf");
  // With count 0 nothing is printed, and the earlier PDF must stay byte for byte.
  pages.count = 0;
  EXPECT_FALSE(PrintDirectOrToPdf(printer, pages, runPath, QString(), false).printed);
  EXPECT_EQ(ReadBytes(runPath + ".pdf"), before);

  // The folder "fehlt" does not exist, so the write fails, yet the result still names the PDF path
  // it aimed at.
  const QString nowhere = dir.filePath("fehlt/L45.exp");
  pages.count = 2;
  const DirectPrintResult failed = PrintDirectOrToPdf(printer, pages, nowhere, QString(), false);
  EXPECT_FALSE(failed.printed);
  EXPECT_EQ(failed.pdfPath, nowhere + ".pdf");
}
