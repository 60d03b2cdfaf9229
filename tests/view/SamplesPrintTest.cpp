/*
 * Runs each file in the samples directory, except those with a PGC suffix in any case, through
 * diagram and report printing. Each is copied into a temporary directory and opened with its own
 * in-memory profile and message recorder. Each prepared page is then drawn onto a recording canvas
 * and searched for the header title and for the label Anlage 2, which gains .page only when there
 * are several pages. The same view then prints the diagram and, in report mode, the report to PDF,
 * and their page counts must match the diagram's and the report's.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include "PdfFiles.h"
#include "RecordingCanvas.h"
#include "ViewFixture.h"
#include "platform/ui/PrintJob.h"
#include "view/ui/RilvanView.h"

// Every sample run prints its diagram pages with the header band, and its report, into PDF files.
TEST(SamplesPrint, EveryPageCarriesTheHeaderBand) {
  QTemporaryDir dir;
  const QFileInfoList files = QDir(QStringLiteral(RILVAN_SAMPLES)).entryInfoList(QDir::Files);
  int printed = 0;
  for (const QFileInfo& sample : files) {
    if (sample.suffix().compare(QLatin1String("PGC"), Qt::CaseInsensitive) == 0) continue;
    const QString path = dir.filePath(sample.fileName());
    // The document opens the copy, and its PDFs are written beside it in the temporary directory.
    ASSERT_TRUE(QFile::copy(sample.absoluteFilePath(), path));
    MemoryProfileStore profile;
    RecordingUserMessages messages;
    AppServices services{profile, messages};
    QuietDocumentUi ui{messages};
    CRilvanDoc doc{services, ui};
    ASSERT_TRUE(doc.OnOpenDocument(path)) << sample.fileName().toStdString();
    CRilvanView view(doc, services);

    PrintInfo info;
    ASSERT_TRUE(view.PreparePrinting(info));
    info.drawRect = {0, 0, 28700, -20000};
    for (int page = 1; page <= info.maxPage; ++page) {
      RecordingCanvas canvas;
      info.currentPage = page;
      view.PrintPage(canvas, info);
      EXPECT_NE(canvas.FindText(QStringLiteral("Diagramm der Ebenheitsmessung mit dem Planografen")), nullptr)
          << sample.fileName().toStdString() << " page " << page;
      const QString label =
          info.maxPage > 1 ? QStringLiteral("Anlage 2.%1").arg(page) : QStringLiteral("Anlage 2");
      EXPECT_NE(canvas.FindText(label), nullptr) << sample.fileName().toStdString() << " page " << page;
    }
    // Ends the manual printing pass before PrintJob starts its own.
    view.EndPrinting();

    QPrinter printer(QPrinter::HighResolution);
    PrintJob job(printer, view);
    const QString pdf = path + QStringLiteral(".pdf");
    ASSERT_TRUE(job.PrintToPdf(pdf)) << sample.fileName().toStdString();
    EXPECT_EQ(PdfPageCount(ReadBytes(pdf)), view.Diagram().GetPageCount()) << sample.fileName().toStdString();

    // The same PrintJob prints again, now in report mode.
    view.Diagram().SetPrintMode(PrintMode::Report);
    const QString report = path + QStringLiteral(".bericht.pdf");
    ASSERT_TRUE(job.PrintToPdf(report)) << sample.fileName().toStdString();
    EXPECT_EQ(PdfPageCount(ReadBytes(report)), doc.m_auswertungsSeiten.GetPageCount());
    ++printed;
  }
  // At least 10 printed samples, so an empty or missing sample directory fails the test.
  EXPECT_GE(printed, 10);
}
