#pragma once

#include <QString>

#include "platform/PathWalk.h"

class IPrintable;
class QPrinter;

struct DirectPrintResult {
  bool printed = false;
  // Where the pages went on a machine without a printer; empty when they went to a printer.
  QString pdfPath;
  // The system's error number when that file could not be written, else 0.
  long systemError = 0;
};

// The PDF file that stands in for the printer beside a run file: its name + ".pdf".
QString PdfPathFor(const QString& runPath);

// Prints every page without a dialog, on the named printer when there is one of that
// name, else on the default printer. Without any printer the pages go into the PDF file
// beside the run file, in the folder the run was read in where that is held; an existing one is
// replaced only when the new one is complete.
DirectPrintResult PrintDirectOrToPdf(QPrinter& printer, IPrintable& printable, const QString& runPath,
                                     const QString& printerName, bool hasPrinter,
                                     const HeldFolder& runFolder = {});
