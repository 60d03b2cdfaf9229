#include "platform/ui/PrintJob.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <algorithm>

#include "platform/SaveFile.h"
#include "platform/SaveFileDevice.h"
#include "platform/ui/QPainterCanvas.h"

namespace {

// The margins Qt gives a PDF printer of its own, as the print dialog's PDF has them. The pages
// are laid out for A4 less these: a diagram page needs 201 mm of printable height, so the header
// data at its foot stay clear of the lowest strip's station labels.
constexpr double kPdfMarginPt = 10.0;

// Where the printer's pages go; the print dialog changes it, and a later job without the dialog
// (a printout from the command line) must not write into the file chosen there.
struct PrinterOutput {
  explicit PrinterOutput(const QPrinter& printer)
      : format(printer.outputFormat()), fileName(printer.outputFileName()) {}
  void RestoreTo(QPrinter& printer) const {
    // A file name switches the format by its ending, so the format comes last.
    printer.setOutputFileName(fileName);
    printer.setOutputFormat(format);
  }
  QPrinter::OutputFormat format;
  QString fileName;
};

// The PDF file the accepted print dialog chose, empty when it chose a printer.
QString ChosenPdfFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
}

// The page the user was looking at, as a page of the printout.
int CurrentPage(const PrintInfo& prepared) {
  return std::clamp(prepared.currentPage, 1, std::max(prepared.maxPage, 1));
}

// The pages the print dialog asked for, out of the prepared ones. Neither "selection" nor
// "current page" is offered; a printer left on either prints everything.
PageRange ChosenRange(const QPrinter& printer, const PrintInfo& prepared) {
  switch (printer.printRange()) {
    case QPrinter::PageRange:
      return PlanPages(prepared.maxPage, printer.fromPage(), printer.toPage());
    default:
      return PlanPages(prepared.maxPage, 0, 0);
  }
}

QList<int> InOrder(const PageRange& pages) {
  return PageOrder(pages, 1, true, false);
}

// The question before a file of the user's is replaced, as the print dialog asked it.
bool MayReplace(QWidget* parent, const QString& path) {
  return QMessageBox::question(
             parent, parent->windowTitle(),
             QStringLiteral("Die Datei \u201e%1\u201c gibt es bereits.\nSoll sie ersetzt werden?")
                 .arg(QDir::toNativeSeparators(path)),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Whether a save of the path would replace a file that is there, looked at without opening
// anything: the links on the way followed as the save follows them.
bool SaveReplacesAFile(const QString& path) {
  long systemError = 0;
  const QString target = SaveTarget(path, systemError);
  if (target.isEmpty()) return false;
  const QFileInfo info(target);
  return info.isFile() && !info.isSymLink();
}

// The print dialog's own check of a chosen file opens it by name, for appending, before the
// dialog closes: it waits for ever on a pipe, follows a link that a save refuses and makes a
// file where a dangling one leads. The chosen name is only looked at here; where a file is there
// the user is asked before it is replaced, and the save decides the rest and says why it fails.
// A printer, and a name left empty, get the dialog's own check.
void CheckTheChosenFileUnopened(QPrintDialog& dialog) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  if (!buttons || !fileName) return;
  QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, nullptr);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, fileName] {
    // A missing name opens nothing; the dialog says it is missing.
    QString path = fileName->text();
    if (!fileName->isEnabled() || path.isEmpty()) {
      if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields")) dialog.accept();
      return;
    }
    // The dialog puts a relative name in the home folder; the name looked at is the one written.
    if (QDir::isRelativePath(path)) {
      path = QDir::homePath() + u'/' + path;
      fileName->setText(path);
    }
    if (SaveReplacesAFile(path) && !MayReplace(&dialog, path)) return;
    dialog.accept();
  });
}

// The preview's print button; its own slot would print into a chosen PDF file by name.
QAction* PreviewPrintAction(QPrintPreviewDialog& dialog) {
  const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
  for (QAction* action : dialog.findChildren<QAction*>()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

}  // namespace

PrintJob::PrintJob(QPrinter& printer, IPrintable& printable) : printer_(printer), printable_(printable) {}

bool PrintJob::Prepare() {
  prepared_ = PrintInfo();
  unwrittenFile_.clear();
  fileError_ = 0;
  if (!printable_.PreparePrinting(prepared_)) return false;
  printer_.setPageOrientation(prepared_.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait);
  printer_.setDocName(prepared_.documentName);
  StartFromDefaults();
  return true;
}

void PrintJob::StartFromDefaults() {
  // What the print dialog chose for one printout, hidden among its options, must not print the
  // next one reversed, grey or many times over.
  printer_.setPrintRange(QPrinter::AllPages);
  printer_.setFromTo(0, 0);
  printer_.setCopyCount(1);
  printer_.setCollateCopies(true);
  printer_.setPageOrder(QPrinter::FirstPageFirst);
  printer_.setColorMode(QPrinter::Color);
}

bool PrintJob::Print(QWidget* parent) {
  if (!Prepare()) return false;
  bool printed = false;
  if (prepared_.maxPage >= 1) PrintFromDialog(parent, printed);
  printable_.EndPrinting();
  return printed;
}

bool PrintJob::PrintFromDialog(QWidget* parent, bool& printed) {
  printed = false;
  const PrinterOutput before(printer_);
  QPrintDialog dialog(&printer_, parent);
  dialog.setMinMax(1, prepared_.maxPage);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                    QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
  CheckTheChosenFileUnopened(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  printed = PrintChosen();
  before.RestoreTo(printer_);
  return true;
}

bool PrintJob::PrintChosen() {
  const QString path = ChosenPdfFile(printer_);
  if (path.isEmpty()) return RenderPages(printer_);
  // The printer's PDF engine would write the file by name, follow any link there, leave an
  // empty file on a full disk and keep failing for the rest of the session; the pages go
  // through the save helper as those of PrintToPdf do.
  const PageRange pages = ChosenRange(printer_, prepared_);
  if (pages.IsEmpty()) return false;
  SaveFile file(path);
  if (file.Open() && WritePdf(file, PageOrder(pages, printer_.copyCount(), printer_.collateCopies(),
                                              printer_.pageOrder() == QPrinter::LastPageFirst)))
    return true;
  unwrittenFile_ = path;
  fileError_ = file.SystemError();
  if (tellUnwritten_) tellUnwritten_(unwrittenFile_, fileError_);
  return false;
}

bool PrintJob::PrintDirect() {
  if (!Prepare()) return false;
  const bool printed = RenderPages(printer_);
  printable_.EndPrinting();
  return printed;
}

bool PrintJob::PrintToPdf(const QString& path, long* systemError, const HeldFolder& folder) {
  // Written beside the target first, so a failed printout leaves an existing file alone.
  SaveFile file(path, folder);
  const auto fail = [&] {
    if (systemError) *systemError = file.SystemError();
    return false;
  };
  if (systemError) *systemError = 0;
  if (!file.Open()) return fail();
  printer_.setOutputFormat(QPrinter::PdfFormat);
  printer_.setPageSize(QPageSize(QPageSize::A4));
  printer_.setPageMargins(QMarginsF(kPdfMarginPt, kPdfMarginPt, kPdfMarginPt, kPdfMarginPt),
                          QPageLayout::Point);
  if (!Prepare()) return false;
  const PageRange pages = PlanPages(prepared_.maxPage, 0, 0);
  const bool printed = !pages.IsEmpty() && WritePdf(file, InOrder(pages));
  printable_.EndPrinting();
  return printed || fail();
}

bool PrintJob::WritePdf(SaveFile& file, const QList<int>& order) {
  SaveFileDevice device(file);
  QPdfWriter pdf(&device);
  pdf.setPageLayout(printer_.pageLayout());
  pdf.setResolution(printer_.resolution());
  pdf.setPdfVersion(printer_.pdfVersion());
  pdf.setTitle(printer_.docName());
  pdf.setCreator(printer_.creator());
  // The PDF writer has no grey scale of its own; the canvas gives it what the printer's engine
  // would.
  if (!DrawPages(pdf, pdf.resolution(), order, printer_.colorMode() == QPrinter::GrayScale)) return false;
  return device.Flush() && file.Commit();
}

void PrintJob::Preview(QWidget* parent) {
  if (!Prepare()) return;
  QPrintPreviewDialog dialog(&printer_, parent);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [this](QPrinter* printer) { RenderPages(*printer); });
  // The preview shows page 1 after its first rendering; turn it to the page the user was looking at.
  if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) {
    const int page = CurrentPage(prepared_);
    QObject::connect(
        view, &QPrintPreviewWidget::previewChanged, view, [view, page] { view->setCurrentPage(page); },
        Qt::SingleShotConnection);
  }
  if (QAction* print = PreviewPrintAction(dialog)) {
    QObject::disconnect(print, &QAction::triggered, &dialog, nullptr);
    QObject::connect(print, &QAction::triggered, &dialog, [this, &dialog] {
      // A printout that failed leaves the preview open, so that another file can be chosen; the
      // preview goes on showing every page, and the next try starts afresh.
      bool printed = false;
      if (prepared_.maxPage < 1 || !PrintFromDialog(&dialog, printed)) return;
      if (printed) {
        dialog.accept();
      } else {
        StartFromDefaults();
      }
    });
  }
  dialog.exec();
  printable_.EndPrinting();
}

bool PrintJob::RenderPages(QPrinter& printer) {
  const PageRange pages = ChosenRange(printer, prepared_);
  return !pages.IsEmpty() && DrawPages(printer, printer.resolution(), InOrder(pages));
}

bool PrintJob::DrawPages(QPagedPaintDevice& device, int resolution, const QList<int>& order, bool grayscale) {
  if (order.isEmpty()) return false;
  // The pages are laid out for the orientation the preparation chose; a sheet turned in the
  // print dialog or the preview would cut them off.
  device.setPageOrientation(prepared_.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);

  const double scale = resolution / 2540.0;
  PrintInfo info = prepared_;
  // The job's last page is the highest it prints, whatever the order.
  info.maxPage = *std::max_element(order.cbegin(), order.cend());
  info.drawRect = {0, 0, qRound(device.width() / scale), -qRound(device.height() / scale)};
  bool first = true;
  for (const int page : order) {
    if (!first) device.newPage();
    first = false;
    info.currentPage = page;
    QPainterCanvas canvas(painter, scale);
    canvas.SetGrayscale(grayscale);
    printable_.PrintPage(canvas, info);
  }
  return painter.end();
}
