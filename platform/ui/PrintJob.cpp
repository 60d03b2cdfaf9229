#include "platform/ui/PrintJob.h"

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

}  // namespace

PrintJob::PrintJob(QPrinter& printer, IPrintable& printable) : printer_(printer), printable_(printable) {}

bool PrintJob::Prepare() {
  prepared_ = PrintInfo();
  if (!printable_.PreparePrinting(prepared_)) return false;
  printer_.setPageOrientation(prepared_.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait);
  printer_.setDocName(prepared_.documentName);
  printer_.setPrintRange(QPrinter::AllPages);
  printer_.setFromTo(0, 0);
  return true;
}

bool PrintJob::Print(QWidget* parent) {
  if (!Prepare()) return false;
  bool printed = false;
  if (prepared_.maxPage >= 1) {
    QPrintDialog dialog(&printer_, parent);
    dialog.setMinMax(1, prepared_.maxPage);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() == QDialog::Accepted) printed = RenderPages(printer_);
  }
  printable_.EndPrinting();
  return printed;
}

bool PrintJob::PrintDirect() {
  if (!Prepare()) return false;
  const bool printed = RenderPages(printer_);
  printable_.EndPrinting();
  return printed;
}

bool PrintJob::PrintToPdf(const QString& path, long* systemError) {
  // Written beside the target first, so a failed printout leaves an existing file alone.
  SaveFile file(path);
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
  // The printer's PDF engine would write a file of its own and say nothing of a failed write;
  // the same pages go through the save's checked writes instead.
  SaveFileDevice device(file);
  QPdfWriter pdf(&device);
  pdf.setPageLayout(printer_.pageLayout());
  pdf.setResolution(printer_.resolution());
  pdf.setTitle(printer_.docName());
  pdf.setCreator(printer_.creator());
  const bool printed = DrawPages(pdf, pdf.resolution(), PlanPages(prepared_.maxPage, 0, 0));
  printable_.EndPrinting();
  if (!printed) return false;
  return (device.Flush() && file.Commit()) || fail();
}

void PrintJob::Preview(QWidget* parent) {
  if (!Prepare()) return;
  QPrintPreviewDialog dialog(&printer_, parent);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [this](QPrinter* printer) { RenderPages(*printer); });
  // The preview shows page 1 after its first rendering; turn it to the page the user was looking at.
  if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) {
    const int page = std::clamp(prepared_.currentPage, 1, std::max(prepared_.maxPage, 1));
    QObject::connect(
        view, &QPrintPreviewWidget::previewChanged, view, [view, page] { view->setCurrentPage(page); },
        Qt::SingleShotConnection);
  }
  dialog.exec();
  printable_.EndPrinting();
}

bool PrintJob::RenderPages(QPrinter& printer) {
  const bool ranged = printer.printRange() == QPrinter::PageRange;
  return DrawPages(
      printer, printer.resolution(),
      PlanPages(prepared_.maxPage, ranged ? printer.fromPage() : 0, ranged ? printer.toPage() : 0));
}

bool PrintJob::DrawPages(QPagedPaintDevice& device, int resolution, const PageRange& pages) {
  if (pages.IsEmpty()) return false;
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
  info.maxPage = pages.last;
  info.drawRect = {0, 0, qRound(device.width() / scale), -qRound(device.height() / scale)};
  for (int page = pages.first; page <= pages.last; ++page) {
    if (page > pages.first) device.newPage();
    info.currentPage = page;
    QPainterCanvas canvas(painter, scale);
    printable_.PrintPage(canvas, info);
  }
  return painter.end();
}
