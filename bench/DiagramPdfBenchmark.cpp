// Printing every diagram page of a 100-km run (1,000,000 points) into a PDF file; the figure
// is the time per printed page.
#include <benchmark/benchmark.h>

#include <QPrinter>
#include <QTemporaryDir>

#include "BenchRuns.h"
#include "DocumentTestAccess.h"
#include "GuiBenchMain.h"
#include "MemoryProfileStore.h"
#include "QuietDocumentUi.h"
#include "app/AppServices.h"
#include "document/DocumentUi.h"
#include "document/RilvanDoc.h"
#include "platform/IPrintable.h"
#include "platform/ui/PrintJob.h"
#include "view/DiagramView.h"

namespace {

// The print side of a run window without its widget.
class PrintedDiagram : public IPrintable {
 public:
  // Holds only a reference, so the view must outlive it, as it does in PrintDiagramPdf, where both
  // are locals.
  explicit PrintedDiagram(DiagramView& view) : m_view(view) {}
  bool PreparePrinting(PrintInfo& info) override { return m_view.PreparePrinting(info); }
  void PrintPage(Canvas& canvas, const PrintInfo& info) override { m_view.PrintPage(canvas, info); }
  void EndPrinting() override { m_view.EndPrinting(); }

 private:
  DiagramView& m_view;
};

// The document, the run of 1,000,000 points and the view are built before the loop, so only the
// printing is timed.
void PrintDiagramPdf(benchmark::State& state) {
  MemoryProfileStore profile;
  SilentMessages messages;
  AppServices services(profile, messages);
  QuietDocumentUi ui(messages);
  CRilvanDoc doc(services, ui);
  DocumentTestAccess::SetFileName(doc, QStringLiteral("fahrt.exp"));
  doc.m_run.LoadFromBytes(bench::ImexportText(bench::Points(1'000'000)));
  // The run is rebuilt after loading and before the view is made from the document.
  doc.m_run.ResetRangeAndRebuild();
  DiagramView view(doc, services.pageTexts);
  PrintedDiagram printable(view);
  QTemporaryDir dir;
  int pages = 0;
  for (auto _ : state) {
    // Each iteration uses a new high-resolution printer and writes the same PDF path.
    QPrinter printer(QPrinter::HighResolution);
    PrintJob job(printer, printable);
    if (!job.PrintToPdf(dir.filePath(QStringLiteral("fahrt.pdf")))) state.SkipWithError("no PDF written");
    pages = view.GetPageCount();
  }
  state.counters["pages"] = pages;
  // An iteration-invariant rate gives pages times iterations over the total time, and inverting it
  // gives seconds per page. For example, 500 pages printed in 10 s come to 0.02 s per page.
  state.counters["time_per_page"] =
      benchmark::Counter(static_cast<double>(pages),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// Two iterations, since each one prints every page of the whole run.
BENCHMARK(PrintDiagramPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

// RunGuiBenchmarks sets up the offscreen application that fonts and painters need.
int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv);
}
