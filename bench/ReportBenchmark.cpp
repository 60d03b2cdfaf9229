// Building the evaluation report of a generated run: the exceedance list's rows, then the
// report lines with their pages.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "BenchRuns.h"
#include "evaluation/AuswertungsSeiten.h"
#include "evaluation/SectionDetection.h"
#include "run/UeberschreitungsListe.h"

namespace {

struct Run {
  CUeberschreitungsListe list;
  std::vector<ABSCHNITT> sections;
  BereichOhneErkennungListe excluded;
};

const QChar kMark(u'¿');

// RunOf builds each count's list, sections and excluded ranges once and keeps them in a static
// map, so peak detection and the remark setup are never timed; only the report building in
// BuildReport is.
Run& RunOf(int count) {
  static std::map<int, std::unique_ptr<Run>> runs;
  auto& run = runs[count];
  if (!run) {
    run = std::make_unique<Run>();
    run->sections = bench::Sections(count);
    run->excluded = bench::ExcludedRanges(count);
    ErkennungsParameter parameter;
    parameter.ausgeschlossen = StationRanges(run->excluded);
    DetectPeaksInSections(bench::Points(count), run->sections, parameter, run->list);
    // Remarks of one to three lines on every tenth exceedance, some not counted.
    UEBERSCHREITUNG record;
    // GetAt returns false past the last record, which ends the loop; stepping by 10 visits
    // exceedances 0, 10, 20, and so on; i % 30 == 0 (0, 30, 60) picks the first text and the
    // others take the second, while i % 20 == 0 (0, 20, 40) clears the counted flag.
    for (int i = 0; run->list.GetAt(i, record); i += 10) {
      const QString text =
          i % 30 == 0 ? QStringLiteral("Riss|quer") : QStringLiteral("Flicken{{CRLF}}alt{{CRLF}}3 m");
      run->list.SetBemerkung(CUeberschreitungsListe::StationKey(record.station), text + kMark + "1" + kMark);
      if (i % 20 == 0) run->list.SetBeruecksichtigt(record.station, false);
    }
  }
  return *run;
}

void BuildReport(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Run& run = RunOf(count);
  AuswertungsSeiten report;
  for (auto _ : state) {
    // The input is filled anew in each iteration, so copying the rows, sections and excluded
    // ranges is part of the timed work; report itself is reused across iterations.
    AuswertungsEingabe eingabe;
    run.list.GetBerichtszeilen(eingabe.berichtszeilen);
    eingabe.abschnitte = run.sections;
    eingabe.ausgeschlossen = run.excluded;
    report.Build(eingabe);
    benchmark::DoNotOptimize(report.GetPageCount());
  }
  state.counters["rows"] = run.list.GetCount();
  state.counters["pages"] = report.GetPageCount();
  state.SetComplexityN(count);
}

}  // namespace

BENCHMARK(BuildReport)
    ->ArgsProduct({bench::kSizes})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
