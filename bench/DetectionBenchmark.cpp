// The detection over all sections of a generated run, one benchmark per evaluation variant.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchRuns.h"
#include "evaluation/SectionDetection.h"
#include "run/MessFahrtDaten.h"
#include "run/UeberschreitungsListe.h"
#include "view/DiagramPages.h"

namespace {

// The pages are computed with this length scale, and the same scale is passed back when a station
// is mapped to its page.
constexpr int kLaengenmassstab = 400;

struct Run {
  CMessFahrtDaten daten;
  DiagramPages pages;
  std::vector<ABSCHNITT> sections;
  BereichOhneErkennungListe excluded;
};

// Every 100 m the stations step back 30 m, as where a measurement went back over a stretch.
std::vector<MESSUNG> SteppingBack(std::vector<MESSUNG> points) {
  // Point i loses 300 dm for every full 1000 points before it. Point 999 stays at 999, but point
  // 1000 drops from 1000 to 700, so the stations go back 299 dm there.
  for (size_t i = 0; i < points.size(); ++i) points[i].station -= static_cast<int>(i / 1000 * 300);
  return points;
}

// Each (count, steppingBack) run is built on first use and kept for the program's life. The
// returned reference stays valid as further runs are added.
const Run& RunOf(int count, bool steppingBack) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Run>> runs;
  auto& run = runs[{count, steppingBack}];
  if (!run) {
    run = std::make_unique<Run>();
    run->daten.SetAllPoints(steppingBack ? SteppingBack(bench::Points(count)) : bench::Points(count));
    run->daten.ResetRangeAndRebuild();
    run->pages.SetLengthScale(kLaengenmassstab);
    run->pages.CalcPages(run->daten);
    run->sections = bench::Sections(count);
    run->excluded = bench::ExcludedRanges(count);
  }
  return *run;
}

// The parameters are set up outside the timed loop. Each iteration detects into a fresh list, so
// found is the count of a single pass.
void Detect(benchmark::State& state, int variant, bool steppingBack) {
  const int count = static_cast<int>(state.range(0));
  const Run& run = RunOf(count, steppingBack);
  ErkennungsParameter parameter;
  parameter.variante = variant;
  // Excluded ranges and the station-to-page lookup come from the cached run, so every variant sees
  // the same input.
  parameter.ausgeschlossen = StationRanges(run.excluded);
  parameter.seiteVonStation = [&run](int station) {
    return run.pages.GetPageOfStation(station, kLaengenmassstab);
  };
  int found = 0;
  for (auto _ : state) {
    CUeberschreitungsListe list;
    DetectPeaksInSections(run.daten.GetDisplayed(), run.sections, parameter, list);
    found = list.GetCount();
    benchmark::DoNotOptimize(found);
  }
  state.counters["exceedances"] = found;
  // SetComplexityN gives the point count to Complexity(oN), which fits the times against it.
  state.SetComplexityN(count);
}

}  // namespace

int main(int argc, char** argv) {
  // Registers one benchmark per variant from 0 to 6, each run over every size in bench::kSizes.
  for (int variant = 0; variant <= 6; ++variant) {
    benchmark::RegisterBenchmark(("DetectPeaksInSections/variant" + std::to_string(variant)).c_str(), Detect,
                                 variant, false)
        ->ArgsProduct({bench::kSizes})
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMillisecond);
  }
  // The trough rule takes its peaks by station, which costs more where the stations step back.
  for (int variant : {5, 6}) {
    benchmark::RegisterBenchmark(
        ("DetectPeaksInSections/steppingBack/variant" + std::to_string(variant)).c_str(), Detect, variant,
        true)
        ->ArgsProduct({bench::kSizes})
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
