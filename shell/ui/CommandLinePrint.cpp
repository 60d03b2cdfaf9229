/*
 * Chooses between two ways to print: a file of pages beside the run file when no printer exists,
 * otherwise the printer.
 */
#include "shell/ui/CommandLinePrint.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "platform/ui/PrintJob.h"

QString PdfPathFor(const QString& runPath) {
  // "lauf.dat" gives "lauf.dat.pdf".
  return runPath + QStringLiteral(".pdf");
}

DirectPrintResult PrintDirectOrToPdf(QPrinter& printer, IPrintable& printable, const QString& runPath,
                                     const QString& printerName, bool hasPrinter,
                                     const HeldFolder& runFolder) {
  DirectPrintResult result;
  PrintJob job(printer, printable);
  if (!hasPrinter) {
    result.pdfPath = PdfPathFor(runPath);
    result.printed = job.PrintToPdf(result.pdfPath, &result.systemError, runFolder);
    return result;
  }
  // An empty or unknown name keeps the printer the QPrinter already has.
  if (!printerName.isEmpty() && !QPrinterInfo::printerInfo(printerName).isNull())
    printer.setPrinterName(printerName);
  // pdfPath stays empty here, which tells the caller the pages went to a printer.
  result.printed = job.PrintDirect();
  return result;
}
