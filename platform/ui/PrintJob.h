#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

#include "platform/IPrintable.h"
#include "platform/PathWalk.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;
class SaveFile;

// Runs one printout of a printable over a QPrinter: preparation, print dialog or preview, the
// page loop and the end, with the same page numbers everywhere. Each page is drawn on a fresh
// canvas in true size (1/100 mm) with its origin at the top left of the printable area.
class PrintJob {
 public:
  PrintJob(QPrinter& printer, IPrintable& printable);

  // Shows the print dialog, then prints the chosen pages; false when cancelled or nothing printed.
  // A PDF file chosen in the dialog is written as PrintToPdf writes its file, with the dialog's
  // pages, copies and sheet; the printer keeps the output it had before the dialog. Copies, their
  // order and grey scale start from the defaults with every job.
  bool Print(QWidget* parent);
  // Prints all pages with the printer's current settings, without a dialog.
  bool PrintDirect();
  // Switches the printer to an A4 PDF and prints all pages with its page layout into a PDF file
  // at the path, every byte through the save helper; an existing file stays as it was when that
  // fails. systemError, when given, is the system's error number of a file that could not be
  // written, else 0. Where a folder is held, the file is the path's last name in it.
  bool PrintToPdf(const QString& path, long* systemError = nullptr, const HeldFolder& folder = {});
  // Shows the preview, opened at the page the preparation named as current. Its print button
  // leads to the print dialog and the printout of Print; the preview closes once that printed,
  // and stays open when it failed.
  void Preview(QWidget* parent);

  // The PDF file chosen in the print dialog that could not be written, and the system's error
  // number of the failed call (0 where none is known); empty after any other printout.
  const QString& UnwrittenFile() const { return unwrittenFile_; }
  long FileError() const { return fileError_; }
  // Called with these as soon as such a file could not be written, so the user learns why while
  // the preview is still open.
  void TellUnwrittenFile(std::function<void(const QString& path, long systemError)> tell) {
    tellUnwritten_ = std::move(tell);
  }

 private:
  bool Prepare();
  // One copy of every page, in order and in colour.
  void StartFromDefaults();
  // Shows the print dialog and prints what it chose; false when the dialog was cancelled.
  bool PrintFromDialog(QWidget* parent, bool& printed);
  // Prints what the accepted print dialog chose.
  bool PrintChosen();
  // Writes the pages in the order given into the open save as a PDF of the printer's page layout.
  bool WritePdf(SaveFile& file, const QList<int>& order);
  // Draws the pages of the printer's page range; used for printing and for the preview.
  bool RenderPages(QPrinter& printer);
  // Draws the pages in the order given onto a device of the given resolution (dots per inch).
  bool DrawPages(QPagedPaintDevice& device, int resolution, const QList<int>& order, bool grayscale = false);

  QPrinter& printer_;
  IPrintable& printable_;
  PrintInfo prepared_;
  QString unwrittenFile_;
  long fileError_ = 0;
  std::function<void(const QString&, long)> tellUnwritten_;
};
