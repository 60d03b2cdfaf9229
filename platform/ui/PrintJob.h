#pragma once

#include <QString>

#include "platform/IPrintable.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Runs one printout of a printable over a QPrinter: preparation, print dialog or preview, the
// page loop and the end, with the same page numbers everywhere. Each page is drawn on a fresh
// canvas in true size (1/100 mm) with its origin at the top left of the printable area.
class PrintJob {
 public:
  PrintJob(QPrinter& printer, IPrintable& printable);

  // Shows the print dialog, then prints the chosen pages; false when cancelled or nothing printed.
  bool Print(QWidget* parent);
  // Prints all pages with the printer's current settings, without a dialog.
  bool PrintDirect();
  // Switches the printer to an A4 PDF and prints all pages with its page layout into a PDF file
  // at the path, every byte through the save helper; an existing file stays as it was when that
  // fails. systemError, when given, is the system's error number of a file that could not be
  // written, else 0.
  bool PrintToPdf(const QString& path, long* systemError = nullptr);
  // Shows the preview, opened at the page the preparation named as current.
  void Preview(QWidget* parent);

 private:
  bool Prepare();
  // Draws the pages of the printer's page range; used for printing and for the preview.
  bool RenderPages(QPrinter& printer);
  // Draws the pages onto a device of the given resolution (dots per inch).
  bool DrawPages(QPagedPaintDevice& device, int resolution, const PageRange& pages);

  QPrinter& printer_;
  IPrintable& printable_;
  PrintInfo prepared_;
};
