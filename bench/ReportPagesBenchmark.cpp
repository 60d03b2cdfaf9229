// Building and drawing every page of the evaluation report of a 100-km run (1,000,000 points)
// with up to 20,000 exceedances, on a canvas that only counts what it is given.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "BenchRuns.h"
#include "evaluation/AuswertungsSeiten.h"
#include "run/UeberschreitungsListe.h"
#include "view/PageItems.h"
#include "view/ReportPage.h"

namespace {

constexpr int kPoints = 1'000'000;

// Nothing is drawn, only each primitive call counted, so the time covers layout and page building
// without rasterising; TextExtent makes every character half the font height wide, e.g. 10
// characters at height 40 measure 200 by 40.
class CountingCanvas : public Canvas {
 public:
  long long primitives = 0;
  QSize TextExtent(const QString& text) const override {
    return QSize(static_cast<int>(text.size()) * (State().font.height / 2), State().font.height);
  }

 protected:
  void DrawLine(QPoint, QPoint) override { ++primitives; }
  void DrawRectangle(const LogicalRect&) override { ++primitives; }
  void DrawPolygon(const QList<QPoint>&) override { ++primitives; }
  void DrawPolyline(const QList<QPoint>&) override { ++primitives; }
  void DrawText(QPoint, const QString&) override { ++primitives; }
  void DrawTextInRect(const LogicalRect&, const QString&) override { ++primitives; }
  void DrawImage(const LogicalRect&, const QByteArray&) override { ++primitives; }
};

// Draws neither logo nor product line, so no image work enters the time.
class NoPainter : public PageItemPainter {
 public:
  void DrawLogo(Canvas&, const LogicalRect&) override {}
  void DrawProductLine(Canvas&, int, int, int) override {}
};

struct Report {
  std::vector<ABSCHNITT> sections;
  QStringList rows;
};

// Exceedances spread evenly over the run, every tenth with a remark of one to three lines,
// every twentieth not counted.
const Report& ReportOf(int exceedances) {
  static std::map<int, std::unique_ptr<Report>> reports;
  auto& report = reports[exceedances];
  if (!report) {
    report = std::make_unique<Report>();
    report->sections = bench::Sections(kPoints);
    for (ABSCHNITT& section : report->sections) {
      section.k = 0.6;
      section.preis = 10.0;
    }
    CUeberschreitungsListe list;
    // step spreads the exceedances evenly: with 20,000 exceedances step is 50, so the stations are
    // 25, 75, 125, and so on up to 999,975, all inside the 1,000,000 points.
    const int step = kPoints / exceedances;
    for (int i = 0; i < exceedances; ++i) {
      const int station = i * step + step / 2;
      list.Add(station, 45 + i % 30, 1 + i % 9, 40.0 + i % 50, 1, i % 20 != 0);
      if (i % 10 == 0) {
        const QString text =
            i % 30 == 0 ? QStringLiteral("Riss") : QStringLiteral("Flicken{{CRLF}}alt{{CRLF}}3 m");
        list.SetBemerkung(CUeberschreitungsListe::StationKey(station),
                          text + QChar(u'¿') + "1" + QChar(u'¿'));
      }
    }
    list.GetBerichtszeilen(report->rows);
  }
  return *report;
}

void BuildAndDrawReport(benchmark::State& state) {
  const Report& report = ReportOf(static_cast<int>(state.range(0)));
  // The bottom edge is given as -28700, so the sheet spans 20000 units across and extends to
  // negative y.
  const LogicalRect sheet{0, 0, 20000, -28700};
  ReportPageInput input;
  input.anlagennummer = QStringLiteral("1");
  NoPainter painter;
  int pages = 0;
  long long primitives = 0;
  // Each iteration builds a fresh AuswertungsSeiten, page index and canvas, so layout, indexing
  // and drawing of pages 1 to pages are all timed, and primitives holds the count of one iteration
  // only.
  for (auto _ : state) {
    AuswertungsSeiten seiten;
    AuswertungsEingabe eingabe;
    eingabe.berichtszeilen = report.rows;
    eingabe.abschnitte = report.sections;
    seiten.Build(eingabe);
    const ReportPageIndex index(seiten.GetLines());
    pages = index.GetPageCount();
    CountingCanvas canvas;
    for (int n = 1; n <= pages; ++n) {
      DrawPageItems(canvas, BuildReportPage(seiten.GetLines(), index, n, pages, sheet, input), painter);
    }
    primitives = canvas.primitives;
    benchmark::DoNotOptimize(primitives);
  }
  state.counters["pages"] = pages;
  state.counters["primitives"] = static_cast<double>(primitives);
  // The page count as an iteration-invariant rate, inverted, reports time per page instead of
  // pages per second.
  state.counters["time_per_page"] =
      benchmark::Counter(static_cast<double>(pages),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BuildAndDrawReport)
    ->Arg(5'000)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
