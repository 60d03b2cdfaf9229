// Reading generated run files of both marker formats.
#include <benchmark/benchmark.h>

#include <map>

#include "BenchRuns.h"
#include "run/MessFahrtDaten.h"

namespace {

// File keeps one generated file per point count in a function-local static map, separately for
// each Make, so each size is built once and later runs of that size reuse the same bytes; the
// returned reference stays valid because std::map never moves its elements on insert.
template <QByteArray (*Make)(const std::vector<MESSUNG>&)>
const QByteArray& File(int count) {
  static std::map<int, QByteArray> files;
  auto it = files.find(count);
  if (it == files.end()) it = files.emplace(count, Make(bench::Points(count))).first;
  return it->second;
}

template <QByteArray (*Make)(const std::vector<MESSUNG>&)>
void Read(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const QByteArray& bytes = File<Make>(count);
  for (auto _ : state) {
    CMessFahrtDaten run;
    run.LoadFromBytes(bytes);
    // A reader that drops or adds points skips the benchmark instead of timing a wrong result;
    // DoNotOptimize then keeps the loaded points from being discarded.
    if (run.GetAllPoints().size() != static_cast<size_t>(count)) state.SkipWithError("points lost");
    benchmark::DoNotOptimize(run.GetAllPoints().data());
  }
  state.SetComplexityN(count);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void ReadImexport001(benchmark::State& state) {
  Read<bench::ImexportText>(state);
}
void ReadPm01bs02(benchmark::State& state) {
  Read<bench::Pm01bs02File>(state);
}

}  // namespace

BENCHMARK(ReadImexport001)
    ->ArgsProduct({bench::kSizes})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPm01bs02)
    ->ArgsProduct({bench::kSizes})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
