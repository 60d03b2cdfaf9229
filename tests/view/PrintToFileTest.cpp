// Printing a run into a PDF file from the print dialog, by Ctrl+P and by the preview's print
// button, with the one printer that every window of a session shares.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

#include "PdfFiles.h"
#include "PipeWatchdog.h"
#include "PrintDialogScript.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "app/Commands.h"
#include "view/ui/RilvanView.h"

namespace {

QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString NotWritten(const QString& path, const char* cause) {
  return QStringLiteral("Der Ausdruck konnte nicht in die Datei\n%1\ngeschrieben werden. %2")
      .arg(path, QString::fromUtf8(cause));
}

}  // namespace

// A disk that is full at the second printout: the PDF of the first stays as it was and the user
// is told why, by Ctrl+P and by the preview alike. The printer is not spoiled by it: a printout
// to another disk and, once there is room, to the same file are written whole.
TEST(PrintToFile, AFullDiskKeepsTheOldPdfTellsWhyAndLeavesThePrinterFitForTheNextJob) {
  QTemporaryDir dir;
  SmallFileSystem disk(dir.filePath("klein"), 2 * 1024 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
  ViewFixture fixture(0, 20000);
  QPrinter printer(QPrinter::HighResolution);
  CRilvanView view(fixture.doc, fixture.services);
  view.SetPrinter(&printer);
  const int all = view.Diagram().GetPageCount();
  ASSERT_GE(all, 5);
  const QPrinter::OutputFormat format = printer.outputFormat();
  const QString onDisk = dir.filePath("klein/p1.pdf");
  const QString elsewhere = dir.filePath("anderswo.pdf");

  enum class Disk { kRoom, kFull };
  struct Step {
    const char* what;
    int command;
    QString path;
    int from, to;
    Disk disk;
    int pages;  // 0: not written; -1: all
  };
  const Step steps[] = {
      {"the first printout", Cmd::kFilePrint, onDisk, 2, 2, Disk::kRoom, 1},
      // Each larger than the first, so the room the old file takes would not be enough.
      {"Ctrl+P on the full disk", Cmd::kFilePrint, onDisk, 0, 0, Disk::kFull, 0},
      {"the preview on the full disk", Cmd::kDiagramPreview, onDisk, 3, 5, Disk::kFull, 0},
      {"to another disk", Cmd::kFilePrint, elsewhere, 1, 2, Disk::kFull, 2},
      {"with room again", Cmd::kFilePrint, onDisk, 0, 0, Disk::kRoom, -1},
  };
  QByteArray old;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.disk == Disk::kFull) {
      ASSERT_TRUE(disk.LeaveFree(0));
    } else {
      disk.Empty();
    }
    fixture.messages.shown.clear();
    PrintDialogScript script({.path = step.path, .from = step.from, .to = step.to});
    ASSERT_TRUE(view.OnCommand(step.command));
    EXPECT_EQ(script.printDialogs, 1);
    const QByteArray pdf = ReadBytes(step.path);
    if (step.pages != 0) {
      EXPECT_TRUE(fixture.messages.shown.isEmpty());
      EXPECT_TRUE(pdf.startsWith("%PDF")) << pdf.left(20).constData();
      EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
      EXPECT_EQ(PdfPageCount(pdf), step.pages < 0 ? all : step.pages);
      if (step.path == onDisk) old = pdf;
    } else {
      EXPECT_EQ(pdf, old) << "the last printout stays byte for byte";
      EXPECT_EQ(fixture.messages.shown.size(), 1);
      for (const RecordingUserMessages::Message& message : fixture.messages.shown) {
        EXPECT_EQ(message.text, NotWritten(onDisk, "Auf dem Datenträger ist kein Platz mehr frei."));
        EXPECT_EQ(message.caption, "Rilvan");
        EXPECT_EQ(message.icon, UserMessages::Icon::Exclamation);
      }
    }
    EXPECT_EQ(FilesIn(dir.filePath("klein")),
              step.disk == Disk::kFull ? QStringList({".fuellung", "p1.pdf"}) : QStringList{"p1.pdf"})
        << "no temporary file is left";
    // A printout without the dialog goes where the printer went before.
    EXPECT_EQ(printer.outputFormat(), format);
    EXPECT_EQ(printer.outputFileName(), QString());
    EXPECT_FALSE(view.Diagram().IsPrinting());
  }
}

// A pipe chosen as the file, by Ctrl+P and from the preview: the program does not wait on it,
// leaves it a pipe and says why it cannot print there, while the preview is still open.
TEST(PrintToFile, APipeChosenAsTheFileIsNotWaitedOnAndTheUserIsToldWhy) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath("rohr.pdf");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ViewFixture fixture;
  QPrinter printer(QPrinter::HighResolution);
  CRilvanView view(fixture.doc, fixture.services);
  view.SetPrinter(&printer);
  for (const int command : {Cmd::kFilePrint, Cmd::kDiagramPreview}) {
    SCOPED_TRACE(command == Cmd::kFilePrint ? "Ctrl+P" : "the preview");
    fixture.messages.shown.clear();
    PipeWatchdog watchdog({pipe});
    PrintDialogScript script({.path = pipe});
    ASSERT_TRUE(view.OnCommand(command));
    EXPECT_FALSE(watchdog.Released()) << "the program waited on the pipe";
    EXPECT_EQ(script.printDialogs, 1);
    EXPECT_EQ(script.previewsLeftOpen, command == Cmd::kDiagramPreview ? 1 : 0);
    ASSERT_EQ(fixture.messages.shown.size(), 1);
    EXPECT_EQ(fixture.messages.shown[0].text,
              NotWritten(pipe,
                         "An der Stelle der Datei steht eine Pipe, ein Ger\xc3\xa4t oder ein Socket, keine "
                         "gew\xc3\xb6hnliche Datei; dorthin wird nicht geschrieben."));
    struct stat info {};
    EXPECT_TRUE(::lstat(QFile::encodeName(pipe).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"rohr.pdf"});
    EXPECT_FALSE(view.Diagram().IsPrinting());
  }
}
