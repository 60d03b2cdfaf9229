#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <functional>

#include "FileKinds.h"
#include "FolderEntries.h"
#include "PdfFiles.h"
#include "PipeWatchdog.h"
#include "PrintDialogScript.h"
#include "SharedFolder.h"
#include "SmallFileSystem.h"
#include "Unprivileged.h"
#include "platform/DcZustand.h"
#include "platform/SaveFile.h"
#include "platform/ui/PrintJob.h"

namespace {

// Stands in for the view: states its pages and orientation, records what the job asks of it
// and writes the page number on every page.
class FakePrintable : public IPrintable {
 public:
  int pageCount = 3;
  int shownPage = 1;
  PageOrientation orientation = PageOrientation::Landscape;
  bool prepareSucceeds = true;

  int prepared = 0;
  int ended = 0;
  QList<PrintInfo> printed;

  bool PreparePrinting(PrintInfo& info) override {
    ++prepared;
    info.maxPage = pageCount;
    info.currentPage = shownPage;
    info.orientation = orientation;
    return prepareSucceeds;
  }
  void PrintPage(Canvas& canvas, const PrintInfo& info) override {
    printed.append(info);
    DcZustand zustand(canvas);
    canvas.SetFont(CanvasFont{.face = "Arial", .height = 1000});
    canvas.TextOut({2000, -2000}, QStringLiteral("Seite %1 von %2").arg(info.currentPage).arg(info.maxPage));
    canvas.Rectangle(info.drawRect);
  }
  void EndPrinting() override { ++ended; }

  QList<int> PrintedPages() const {
    QList<int> pages;
    for (const PrintInfo& info : printed) pages.append(info.currentPage);
    return pages;
  }
};

QList<int> Pages(int first, int last) {
  QList<int> pages;
  for (int page = first; page <= last; ++page) pages.append(page);
  return pages;
}

// A page with a text and a line in one colour.
class ColouredText : public IPrintable {
 public:
  ColorRef color = 0;
  bool PreparePrinting(PrintInfo& info) override {
    info.maxPage = 1;
    info.orientation = PageOrientation::Landscape;
    return true;
  }
  void PrintPage(Canvas& canvas, const PrintInfo&) override {
    DcZustand zustand(canvas);
    canvas.SetFont(CanvasFont{.face = "Arial", .height = 1000});
    canvas.SetTextColor(color);
    // The text comes first on the page, as a headline does; the job ends with a line.
    canvas.TextOut({2000, -2000}, QStringLiteral("Kopfzeile"));
    canvas.SetPen(CanvasPen::Solid(10, color));
    canvas.MoveTo({2000, -4000});
    canvas.LineTo({9000, -4000});
  }
  void EndPrinting() override {}
};

class PrintJobTest : public ::testing::Test {
 protected:
  QString PdfPath() const { return dir.filePath("Lauf.pdf"); }

  QTemporaryDir dir;
  QPrinter printer{QPrinter::HighResolution};
  FakePrintable view;
};

}  // namespace

TEST_F(PrintJobTest, PdfGetsOnePageForEveryPageInTheOrientationAsked) {
  struct Case {
    int pages;
    PageOrientation orientation;
    LogicalRect drawRect;  // A4 less Qt's own PDF margins, 10 points on every side
  };
  const Case cases[] = {
      {3, PageOrientation::Landscape, {0, 0, 28994, -20294}},
      {2, PageOrientation::Portrait, {0, 0, 20294, -28994}},
      {1, PageOrientation::Landscape, {0, 0, 28994, -20294}},
  };
  for (const Case& c : cases) {
    FakePrintable printable;
    printable.pageCount = c.pages;
    printable.orientation = c.orientation;
    QPrinter pdfPrinter(QPrinter::HighResolution);
    PrintJob job(pdfPrinter, printable);
    const QString path = dir.filePath(QStringLiteral("pages%1.pdf").arg(c.pages));
    ASSERT_TRUE(job.PrintToPdf(path)) << c.pages;
    // The margins of the print dialog's PDF: those of a printer of Qt's own switched to PDF.
    QPrinter dialogPdf(QPrinter::HighResolution);
    dialogPdf.setOutputFormat(QPrinter::PdfFormat);
    EXPECT_EQ(pdfPrinter.pageLayout().margins(QPageLayout::Point),
              dialogPdf.pageLayout().margins(QPageLayout::Point));

    EXPECT_EQ(printable.prepared, 1);
    EXPECT_EQ(printable.ended, 1);
    EXPECT_EQ(printable.PrintedPages(), Pages(1, c.pages));
    for (const PrintInfo& info : printable.printed) {
      EXPECT_EQ(info.maxPage, c.pages);
      EXPECT_EQ(info.orientation, c.orientation);
      // The PDF engine keeps sizes in whole points.
      EXPECT_NEAR(info.drawRect.right, c.drawRect.right, 25) << c.pages;
      EXPECT_NEAR(info.drawRect.bottom, c.drawRect.bottom, 25) << c.pages;
      EXPECT_EQ(info.drawRect.left, 0);
      EXPECT_EQ(info.drawRect.top, 0);
    }
    const QByteArray pdf = ReadBytes(path);
    ASSERT_TRUE(pdf.startsWith("%PDF")) << c.pages;
    EXPECT_EQ(PdfPageCount(pdf), c.pages);
    EXPECT_TRUE(pdf.contains("LiberationSans")) << "Arial is printed as its metric twin";
    const QSizeF media = PdfMediaBox(pdf);
    if (c.orientation == PageOrientation::Landscape) {
      EXPECT_GT(media.width(), media.height());
    } else {
      EXPECT_LT(media.width(), media.height());
    }
    EXPECT_NEAR(std::max(media.width(), media.height()), 841.9, 1.0);  // A4 in points
  }
}

// One printer serves job after job. A job that ends with coloured text must not colour the
// next job's first text, which asks for black as every page starts.
TEST_F(PrintJobTest, EveryJobStartsFromItsOwnColours) {
  ColouredText page;
  QPrinter shared(QPrinter::HighResolution);
  page.color = RgbColor(255, 30, 0);
  ASSERT_TRUE(PrintJob(shared, page).PrintToPdf(dir.filePath("rot.pdf")));
  page.color = RgbColor(0, 0, 0);
  ASSERT_TRUE(PrintJob(shared, page).PrintToPdf(dir.filePath("schwarz.pdf")));

  const QByteArray red = PdfContentStreams(ReadBytes(dir.filePath("rot.pdf")));
  const QByteArray black = PdfContentStreams(ReadBytes(dir.filePath("schwarz.pdf")));
  ASSERT_TRUE(red.contains("BT")) << "the streams are read";
  // The PDF writer gives a colour as its three parts between 0 and 1.
  const QByteArray redColour = "1 0.117647059 0";
  EXPECT_TRUE(red.contains(redColour));
  EXPECT_FALSE(black.contains(redColour)) << "the second job's text is black";
}

TEST_F(PrintJobTest, ACurveOnPaperTakesWholeDevicePixels) {
  class Curve : public IPrintable {
   public:
    bool PreparePrinting(PrintInfo& info) override {
      info.maxPage = 1;
      info.orientation = PageOrientation::Landscape;
      return true;
    }
    void PrintPage(Canvas& canvas, const PrintInfo&) override {
      canvas.SetPen(CanvasPen::Solid(10, RgbColor(0, 0, 0)));
      // 1/100 mm does not fall on a printer pixel: 1237 and 4711 lie between two.
      QList<QPoint> points;
      for (int i = 0; i < 50; ++i) points.append({1237 + 100 * i, -4711 - 7 * (i % 5)});
      canvas.Polyline(points);
    }
    void EndPrinting() override {}
  } curve;
  QPrinter paper(QPrinter::HighResolution);
  ASSERT_TRUE(PrintJob(paper, curve).PrintToPdf(dir.filePath("kurve.pdf")));

  const QByteArray streams = PdfContentStreams(ReadBytes(dir.filePath("kurve.pdf")));
  int lineTos = 0;
  for (const QByteArray& line : streams.split('\n')) {
    if (!line.endsWith(" l")) continue;
    ++lineTos;
    EXPECT_FALSE(line.contains('.')) << line.toStdString();
  }
  EXPECT_GE(lineTos, 49) << "the curve is one line through its points";
}

TEST_F(PrintJobTest, NothingToPrintLeavesAnExistingFileAlone) {
  {
    QFile old(PdfPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  view.pageCount = 0;
  PrintJob job(printer, view);
  EXPECT_FALSE(job.PrintToPdf(PdfPath()));
  EXPECT_TRUE(view.printed.isEmpty());
  EXPECT_EQ(view.ended, 1);
  EXPECT_EQ(ReadBytes(PdfPath()), QByteArray("old"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Lauf.pdf"})
      << "no temporary file is left";
}

TEST_F(PrintJobTest, ACancelledPreparationPrintsNothingAndEndsNothing) {
  view.prepareSucceeds = false;
  PrintJob job(printer, view);
  EXPECT_FALSE(job.PrintToPdf(PdfPath()));
  EXPECT_EQ(view.prepared, 1);
  EXPECT_EQ(view.ended, 0);
  EXPECT_TRUE(view.printed.isEmpty());
  EXPECT_FALSE(QFile::exists(PdfPath()));
}

TEST_F(PrintJobTest, AFileThatCannotBeWrittenFailsWithoutDrawing) {
  const std::pair<QString, long> cases[] = {
      {dir.filePath("missing/Lauf.pdf"), ENOENT},
      {dir.filePath(QString(252, u'n') + ".pdf"), ENAMETOOLONG},
  };
  for (const auto& [path, reason] : cases) {
    FakePrintable printable;
    PrintJob job(printer, printable);
    long error = 0;
    EXPECT_FALSE(job.PrintToPdf(path, &error));
    EXPECT_EQ(error, reason);
    EXPECT_EQ(printable.prepared, 0);
    EXPECT_TRUE(printable.printed.isEmpty());
  }
}

TEST_F(PrintJobTest, APdfWithTheLongestNameIsReplacedAgain) {
  const QString path = dir.filePath(QString(251, u'n') + ".pdf");
  for (int pages : {2, 3}) {
    view.pageCount = pages;
    PrintJob job(printer, view);
    long error = -1;
    ASSERT_TRUE(job.PrintToPdf(path, &error)) << pages;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(PdfPageCount(ReadBytes(path)), pages);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

// A disk that fills up in the middle of a printout: the printout fails with the system's
// reason, and the PDF of the last one stays as it was, wherever the new one is cut off.
TEST_F(PrintJobTest, APdfThatDoesNotFitFailsAndLeavesTheOldOneWhole) {
  view.pageCount = 8;
  ASSERT_TRUE(PrintJob(printer, view).PrintToPdf(PdfPath()));
  const QByteArray old = ReadBytes(PdfPath());
  view.pageCount = 9;
  for (const qint64 room : {qint64(0), qint64(1), qint64(4096), qint64(old.size() / 2), qint64(old.size())}) {
    SCOPED_TRACE(room);
    long error = 0;
    {
      FileSizeLimit full(room);
      EXPECT_FALSE(PrintJob(printer, view).PrintToPdf(PdfPath(), &error));
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(ReadBytes(PdfPath()), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Lauf.pdf"})
        << "no temporary file is left";
  }
}

// The same on a file system that is really full, where the superuser can make one.
TEST_F(PrintJobTest, APdfOnAFullDiskFailsAndLeavesTheOldOneWhole) {
  SmallFileSystem disk(dir.filePath("klein"), 1024 * 1024);
  if (!disk.IsMounted()) GTEST_SKIP() << "no small file system to fill: " << disk.Reason();
  const QString path = dir.filePath("klein/Lauf.pdf");
  view.pageCount = 8;
  ASSERT_TRUE(PrintJob(printer, view).PrintToPdf(path));
  const QByteArray old = ReadBytes(path);
  view.pageCount = 9;
  // Every room in whole blocks that is too small for the new one.
  for (qint64 room = 0; room < old.size(); room += 4096) {
    SCOPED_TRACE(room);
    ASSERT_TRUE(disk.LeaveFree(room));
    long error = 0;
    EXPECT_FALSE(PrintJob(printer, view).PrintToPdf(path, &error));
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(QDir(dir.filePath("klein")).entryList(QDir::Files | QDir::Hidden),
              QStringList({".fuellung", "Lauf.pdf"}));
  }
  disk.Empty();
  ASSERT_TRUE(PrintJob(printer, view).PrintToPdf(path));
  EXPECT_EQ(PdfPageCount(ReadBytes(path)), 9) << "with room again, it is replaced";
}

TEST_F(PrintJobTest, PrintDirectPrintsAllPagesWhateverRangeWasLeft) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(PdfPath());
  printer.setPrintRange(QPrinter::PageRange);
  printer.setFromTo(2, 2);
  view.pageCount = 4;
  view.orientation = PageOrientation::Portrait;
  PrintJob job(printer, view);
  ASSERT_TRUE(job.PrintDirect());
  EXPECT_EQ(view.PrintedPages(), Pages(1, 4));
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(PdfPageCount(ReadBytes(PdfPath())), 4);
}

TEST_F(PrintJobTest, ThePrintDialogsRangeEndsTheJob) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(PdfPath());
  view.pageCount = 5;
  bool dialogSeen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialogSeen = true;
    EXPECT_EQ(dialog->minPage(), 1);
    EXPECT_EQ(dialog->maxPage(), 5);
    auto* range = dialog->findChild<QRadioButton*>("printRange");
    auto* from = dialog->findChild<QSpinBox*>("from");
    auto* to = dialog->findChild<QSpinBox*>("to");
    if (range && from && to) {
      range->setChecked(true);
      from->setValue(2);
      to->setValue(3);
    }
    dialog->accept();
  });
  PrintJob job(printer, view);
  const bool printed = job.Print(nullptr);
  ASSERT_TRUE(dialogSeen);
  EXPECT_TRUE(printed);
  EXPECT_EQ(view.PrintedPages(), Pages(2, 3));
  for (const PrintInfo& info : view.printed) EXPECT_EQ(info.maxPage, 3);
  EXPECT_EQ(view.ended, 1);
}

TEST_F(PrintJobTest, ACancelledPrintDialogStillEndsThePrintout) {
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  PrintJob job(printer, view);
  EXPECT_FALSE(job.Print(nullptr));
  EXPECT_TRUE(view.printed.isEmpty());
  EXPECT_EQ(view.prepared, 1);
  EXPECT_EQ(view.ended, 1);
}

TEST_F(PrintJobTest, PreviewOpensAtThePageShownOnTheScreen) {
  view.pageCount = 5;
  view.shownPage = 3;
  int previewPage = 0, previewPages = 0;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
      previewPage = preview->currentPage();
      previewPages = preview->pageCount();
    }
    dialog->reject();
  });
  PrintJob job(printer, view);
  job.Preview(nullptr);
  EXPECT_EQ(previewPages, 5);
  EXPECT_EQ(previewPage, 3);
  EXPECT_EQ(view.PrintedPages().mid(0, 5), Pages(1, 5));
  EXPECT_EQ(view.ended, 1);
}

// Pages laid out for one orientation would be cut off on a sheet the user turned.
TEST_F(PrintJobTest, ASheetTurnedInThePrintDialogKeepsThePreparedOrientation) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(PdfPath());
  view.pageCount = 1;
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->printer()->setPageOrientation(QPageLayout::Portrait);
    dialog->accept();
  });
  PrintJob job(printer, view);
  ASSERT_TRUE(job.Print(nullptr));
  ASSERT_EQ(view.printed.size(), 1);
  const LogicalRect& sheet = view.printed[0].drawRect;
  EXPECT_GT(sheet.Width(), sheet.Height()) << "still landscape";
}

// A PDF file chosen in the print dialog gets the pages the dialog chose, in its order, as many
// times as it asked; one printer serves every job, and each leaves its output as it found it.
TEST_F(PrintJobTest, APdfFileFromThePrintDialogHasTheChosenPagesAndCopies) {
  struct Case {
    const char* what;
    PrintDialogScript::Choice choice;
    QList<int> pages;
  };
  const Case cases[] = {
      {"all pages", {}, Pages(1, 5)},
      {"pages 2 to 3", {.from = 2, .to = 3}, Pages(2, 3)},
      {"two sets of pages 2 to 4", {.from = 2, .to = 4, .copies = 2}, {2, 3, 4, 2, 3, 4}},
      {"three copies of each page", {.from = 2, .to = 3, .copies = 3, .collate = false}, {2, 2, 2, 3, 3, 3}},
      {"two sets, the last page first", {.copies = 2, .lastPageFirst = true}, {5, 4, 3, 2, 1, 5, 4, 3, 2, 1}},
      {"one page, two copies", {.from = 4, .to = 4, .copies = 2, .collate = false}, {4, 4}},
  };
  const QPrinter::OutputFormat format = printer.outputFormat();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePrintable printable;
    printable.pageCount = 5;
    PrintDialogScript::Choice choice = c.choice;
    choice.path = dir.filePath(QStringLiteral("Fall%1.pdf").arg(++n));
    PrintDialogScript script(choice);
    PrintJob job(printer, printable);
    EXPECT_TRUE(job.Print(nullptr));
    EXPECT_EQ(script.printDialogs, 1);
    EXPECT_EQ(printable.PrintedPages(), c.pages);
    for (const PrintInfo& info : printable.printed)
      EXPECT_EQ(info.maxPage, *std::max_element(c.pages.begin(), c.pages.end()));
    const QByteArray pdf = ReadBytes(choice.path);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(pdf), c.pages.size());
    EXPECT_EQ(printable.ended, 1);
    EXPECT_TRUE(job.UnwrittenFile().isEmpty());
    EXPECT_EQ(printer.outputFormat(), format);
    EXPECT_EQ(printer.outputFileName(), QString());
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), n) << "no temporary file is left";
}

// The preview's print button leads to the same print dialog and the same file.
TEST_F(PrintJobTest, ThePreviewsPrintButtonWritesThePdfFileAsThePrintDialogDoes) {
  view.pageCount = 5;
  view.shownPage = 4;
  PrintDialogScript script({.path = PdfPath(), .from = 2, .to = 3, .copies = 2});
  PrintJob job(printer, view);
  job.Preview(nullptr);
  EXPECT_EQ(script.previewPrints, 1);
  EXPECT_EQ(script.printDialogs, 1);
  EXPECT_EQ(view.PrintedPages().mid(0, 5), Pages(1, 5)) << "the preview's own pages";
  EXPECT_EQ(view.PrintedPages().mid(5), QList<int>({2, 3, 2, 3}));
  EXPECT_EQ(PdfPageCount(ReadBytes(PdfPath())), 4);
  EXPECT_EQ(view.prepared, 1);
  EXPECT_EQ(view.ended, 1);
  EXPECT_TRUE(job.UnwrittenFile().isEmpty());
  EXPECT_EQ(printer.outputFileName(), QString());
  EXPECT_EQ(script.previewsLeftOpen, 0) << "the preview closes once printed";
}

// A PDF file chosen with grey scale in the print dialog is grey, as the printer's own PDF output
// was: the PDF writer knows no grey scale of its own.
TEST_F(PrintJobTest, APdfFileFromThePrintDialogKeepsTheGreyScaleChosen) {
  struct Case {
    QPrinter::ColorMode mode;
    QByteArray colour;  // as the PDF writer gives it, in parts between 0 and 1
    QByteArray absent;
  };
  const Case cases[] = {{QPrinter::Color, "1 0.117647059 0", "0.400000005 0.400000005 0.400000005"},
                        {QPrinter::GrayScale, "0.400000005 0.400000005 0.400000005", "1 0.117647059 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode == QPrinter::Color ? "colour" : "grey scale");
    ColouredText page;
    page.color = RgbColor(255, 30, 0);
    PrintDialogScript script({.path = PdfPath(), .grayscale = c.mode == QPrinter::GrayScale});
    ASSERT_TRUE(PrintJob(printer, page).Print(nullptr));
    const QByteArray streams = PdfContentStreams(ReadBytes(PdfPath()));
    ASSERT_TRUE(streams.contains("BT")) << "the streams are read";
    EXPECT_TRUE(streams.contains(c.colour));
    EXPECT_FALSE(streams.contains(c.absent));
  }
}

// A file that cannot be written is named with the cause, and what was there stays.
TEST_F(PrintJobTest, APdfFileFromThePrintDialogThatCannotBeWrittenIsNamedWithItsCause) {
  WriteBytes(PdfPath(), "alt");
  {
    PrintDialogScript script({.path = PdfPath()});
    FileSizeLimit full(1);
    PrintJob job(printer, view);
    EXPECT_FALSE(job.Print(nullptr));
    EXPECT_EQ(script.boxes.size(), 1) << "only the dialog's question whether to replace the file";
    EXPECT_EQ(job.UnwrittenFile(), PdfPath());
    EXPECT_EQ(job.FileError(), EFBIG);
  }
  EXPECT_EQ(ReadBytes(PdfPath()), "alt");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Lauf.pdf"});
  EXPECT_EQ(view.ended, 1);
}

// In a folder that is sticky and writable by all, another user's link in the place of the chosen
// file is neither followed nor opened by the dialog's own check: what it leads to stays as it
// was, or is not made, and the job names the file and the cause.
TEST_F(PrintJobTest, APdfFileFromThePrintDialogIsNeverWrittenThroughAnotherUsersLink) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "only the superuser can give links to other users";
  for (const bool targetExists : {true, false}) {
    SCOPED_TRACE(targetExists ? "a link to a file of mine" : "a link to a file not yet there");
    QTemporaryDir root;
    ASSERT_TRUE(SetMode(root.path(), 0755));
    const QString mine = root.filePath("ziel");
    ASSERT_TRUE(MakeFolder(mine, 0700));
    const QString target = mine + "/wichtig.pdf";
    if (targetExists) WriteBytes(target, "wichtig");
    const QString shared = root.filePath("tmp");
    const QString link = shared + "/Lauf.pdf";
    ASSERT_TRUE(PlantLinkInSharedFolder(target, link, *nobody));

    FakePrintable printable;
    PrintDialogScript script({.path = link});
    PrintJob job(printer, printable);
    EXPECT_FALSE(job.Print(nullptr));
    EXPECT_EQ(script.printDialogs, 1);
    EXPECT_EQ(job.UnwrittenFile(), link);
    EXPECT_EQ(job.FileError(), EACCES);
    EXPECT_EQ(QFile::symLinkTarget(link), target) << "the link stays";
    EXPECT_EQ(Entries(shared), QStringList{"Lauf.pdf"});
    if (targetExists) {
      EXPECT_EQ(ReadBytes(target), "wichtig");
    } else {
      EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is made where the link leads";
    }
  }
}

namespace {

// What a job told of a file it could not write, and whether a preview was open then.
struct Told {
  QString path;
  long systemError = 0;
  bool inThePreview = false;
};

void RecordTold(PrintJob& job, QList<Told>& told) {
  job.TellUnwrittenFile([&told](const QString& path, long systemError) {
    const bool inThePreview =
        qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget()) != nullptr;
    told.append({path, systemError, inThePreview});
  });
}

}  // namespace

// A pipe, a device or a socket chosen in the print dialog as the PDF file is neither opened nor
// replaced: the dialog closes at once, and the job names the file and why, whoever the pipe is
// of. Should anything open a pipe and wait there for a reader, the watchdog gives it one after a
// generous while and the test fails instead of hanging.
TEST_F(PrintJobTest, APipeADeviceOrASocketChosenInThePrintDialogIsToldWithoutBeingOpened) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  struct Case {
    const char* what;
    // Puts what the name holds in place; returns the name to choose, empty where it cannot be.
    std::function<QString(const QString& folder)> place;
    SaveRefusal refusal;
    bool pipe;
  };
  const auto fifo = [](const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
  };
  const Case cases[] = {
      {"a pipe of my own", [&](const QString& folder) { return fifo(folder + "/Lauf.pdf"); },
       SaveRefusal::NotAFile, true},
      {"a link of my own to a pipe",
       [&](const QString& folder) {
         const QString link = folder + "/Lauf.pdf";
         return !fifo(folder + "/rohr").isEmpty() && QFile::link("rohr", link) ? link : QString();
       },
       SaveRefusal::NotAFile, true},
      {"another user's pipe in a shared folder",
       [&](const QString& folder) {
         if (!nobody) return QString();
         const QString shared = folder + "/tmp";
         const QString path = fifo(MakeSharedFolder(shared) ? shared + "/Lauf.pdf" : QString());
         return !path.isEmpty() &&
                        ::lchown(QFile::encodeName(path).constData(), nobody->uid, nobody->gid) == 0
                    ? path
                    : QString();
       },
       SaveRefusal::OtherUsersFile, true},
      {"a socket",
       [](const QString& folder) { return MakeSocket(folder + "/s.pdf") ? folder + "/s.pdf" : QString(); },
       SaveRefusal::NotAFile, false},
      {"a device",
       [](const QString& folder) {
         const QString path = folder + "/Lauf.pdf";
         return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0 ? path
                                                                                                 : QString();
       },
       SaveRefusal::NotAFile, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    const QString path = c.place(folder.path());
    if (path.isEmpty()) continue;  // not to be made here
    const QString target = QFileInfo(path).canonicalFilePath();
    const mode_t kind = KindOf(target);
    const QStringList before = Entries(QFileInfo(target).path());

    FakePrintable printable;
    QList<Told> told;
    PipeWatchdog watchdog(c.pipe ? QStringList{target} : QStringList{});
    PrintDialogScript script({.path = path});
    PrintJob job(printer, printable);
    RecordTold(job, told);
    EXPECT_FALSE(job.Print(nullptr));
    EXPECT_FALSE(watchdog.Released()) << "the printout waited on the pipe";

    EXPECT_EQ(script.printDialogs, 1);
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join(" | ").toStdString();
    EXPECT_EQ(job.UnwrittenFile(), path);
    EXPECT_EQ(job.FileError(), EACCES);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].path, path);
    EXPECT_EQ(told[0].systemError, EACCES);
    EXPECT_EQ(RefusalOf(path), c.refusal);
    EXPECT_TRUE(printable.printed.isEmpty());
    EXPECT_EQ(printable.ended, 1);
    EXPECT_EQ(KindOf(target), kind) << "it stays what it was";
    EXPECT_EQ(Entries(QFileInfo(target).path()), before) << "nothing is made beside it";
  }
}

// A file of the user's own is replaced only once the user said so, as the dialog itself asked;
// the answer no leaves the dialog open for another name, and the file as it was.
TEST_F(PrintJobTest, AFileChosenInThePrintDialogIsReplacedOnlyAfterTheQuestion) {
  WriteBytes(PdfPath(), "alt");
  {
    // Chooses the file, answers no, then cancels the dialog.
    enum class Step { kChoose, kAnswer, kCancel, kDone } step = Step::kChoose;
    QStringList asked;
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* dialog = qobject_cast<QPrintDialog*>(modal);
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (step == Step::kChoose && dialog) {
        step = Step::kAnswer;
        if (auto* printers = dialog->findChild<QComboBox*>("printers"))
          printers->setCurrentIndex(printers->count() - 1);
        if (auto* fileName = dialog->findChild<QLineEdit*>("filename")) fileName->setText(PdfPath());
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
          QTimer::singleShot(0, buttons->button(QDialogButtonBox::Ok), &QAbstractButton::click);
      } else if (step == Step::kAnswer && box) {
        step = Step::kCancel;
        asked.append(box->text());
        QTimer::singleShot(0, box->button(QMessageBox::No), &QAbstractButton::click);
      } else if (step == Step::kCancel && dialog) {
        step = Step::kDone;
        QTimer::singleShot(0, dialog, &QDialog::reject);
      }
    });
    answers.start(10);
    PrintJob job(printer, view);
    EXPECT_FALSE(job.Print(nullptr));
    EXPECT_EQ(asked, QStringList{
                         QStringLiteral("Die Datei \u201e%1\u201c gibt es bereits.\nSoll sie ersetzt werden?")
                             .arg(PdfPath())});
    EXPECT_TRUE(view.printed.isEmpty());
    EXPECT_EQ(ReadBytes(PdfPath()), "alt");
  }
  PrintDialogScript script({.path = PdfPath()});
  ASSERT_TRUE(PrintJob(printer, view).Print(nullptr));
  EXPECT_EQ(script.boxes.size(), 1) << "asked, and answered yes";
  EXPECT_EQ(PdfPageCount(ReadBytes(PdfPath())), view.pageCount);
}

// A printout from the preview's print button that could not be written leaves the preview open,
// and the user learns why while it is, so that another file can be chosen.
TEST_F(PrintJobTest, AFailedPrintoutFromThePreviewLeavesThePreviewOpen) {
  const QString missing = dir.filePath("fehlt/Lauf.pdf");
  PrintDialogScript script({.path = missing, .from = 2, .to = 3, .copies = 2});
  PrintJob job(printer, view);
  QList<Told> told;
  RecordTold(job, told);
  job.Preview(nullptr);
  EXPECT_EQ(script.previewPrints, 1);
  EXPECT_EQ(script.printDialogs, 1);
  EXPECT_EQ(script.previewsLeftOpen, 1);
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0].path, missing);
  EXPECT_EQ(told[0].systemError, ENOENT);
  EXPECT_TRUE(told[0].inThePreview);
  EXPECT_EQ(view.ended, 1);
  // The preview, drawn again, shows every page once; the next try starts from there.
  EXPECT_EQ(printer.printRange(), QPrinter::AllPages);
  EXPECT_EQ(printer.copyCount(), 1);
}

// What one printout chose among the dialog's hidden options (copies, their order, grey scale)
// does not carry over to the next one, with the dialog or without it.
TEST_F(PrintJobTest, EveryPrintoutStartsFromOneCopyInOrderAndInColour) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("direkt.pdf"));
  {
    PrintDialogScript script({.path = dir.filePath("erst.pdf"),
                              .copies = 2,
                              .collate = false,
                              .lastPageFirst = true,
                              .grayscale = true});
    ASSERT_TRUE(PrintJob(printer, view).Print(nullptr));
    EXPECT_EQ(view.PrintedPages(), QList<int>({3, 3, 2, 2, 1, 1}));
  }
  view.printed.clear();
  {
    PrintDialogScript script({.path = dir.filePath("dann.pdf")});
    ASSERT_TRUE(PrintJob(printer, view).Print(nullptr));
    EXPECT_EQ(view.PrintedPages(), Pages(1, 3));
  }
  ColouredText page;
  page.color = RgbColor(255, 30, 0);
  {
    PrintDialogScript script({.path = dir.filePath("farbig.pdf")});
    ASSERT_TRUE(PrintJob(printer, page).Print(nullptr));
  }
  EXPECT_TRUE(PdfContentStreams(ReadBytes(dir.filePath("farbig.pdf"))).contains("1 0.117647059 0"));
  {
    PrintDialogScript script(
        {.path = dir.filePath("grau.pdf"), .copies = 3, .lastPageFirst = true, .grayscale = true});
    ASSERT_TRUE(PrintJob(printer, view).Print(nullptr));
  }
  ASSERT_TRUE(PrintJob(printer, view).PrintDirect());
  EXPECT_EQ(printer.copyCount(), 1);
  EXPECT_EQ(printer.pageOrder(), QPrinter::FirstPageFirst);
  EXPECT_EQ(printer.colorMode(), QPrinter::Color);
}
