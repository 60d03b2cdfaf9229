// Building the rows of the evaluation dialog for a run with 20,000 exceedances in 40 sections and
// 500 excluded ranges: the dialog must open within a second. The rows are built in one pass with
// the sections found by binary search; the list then draws only the rows in sight.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <clocale>

#include "evaluation/AuswertungsZeilen.h"
#include "run/AbschnittsDaten.h"
#include "run/UeberschreitungsListe.h"

namespace {

constexpr int kExceedances = 20'000;
constexpr int kSections = 40;
constexpr int kRanges = 500;
constexpr int kStep = 50;  // dm between exceedances

struct Daten {
  CUeberschreitungsListe list;
  BereichOhneErkennungListe ranges;
  std::vector<ABSCHNITT> sections;
};

const Daten& MakeDaten() {
  static Daten daten = [] {
    Daten d;
    const int length = kExceedances * kStep;
    // Added from the far end, so the first read sorts them.
    for (int i = kExceedances - 1; i >= 0; --i) {
      d.list.Add(i * kStep + 7, 50, 1, 60.0, -999, i % 3 != 0);
      if (i % 4 == 0)
        d.list.SetBemerkung(CUeberschreitungsListe::StationKey(i * kStep + 7), QStringLiteral("Riss¿1"));
    }
    for (int s = 0; s < kSections; ++s) {
      ABSCHNITT section;
      section.start = s * (length / kSections);
      section.ende = (s + 1) * (length / kSections);
      section.breite = 350;
      d.sections.push_back(section);
    }
    for (int r = 0; r < kRanges; ++r)
      d.ranges.append({r * (length / kRanges) + 20, r * (length / kRanges) + 30, {}});
    return d;
  }();
  return daten;
}

void BM_AuswertungsZeilen(benchmark::State& state) {
  const Daten& daten = MakeDaten();
  const AbschnittNummern nummern(daten.sections);
  const AbschnittSuche find = [&nummern](int station, int& nummer, int& breite) {
    nummern.Find(station, nummer, breite);
  };
  size_t rows = 0;
  for (auto _ : state) {
    CUeberschreitungsListe list = daten.list;
    const std::vector<LISTENZEILE> built = BuildAuswertungsZeilen(list, daten.ranges, find);
    rows = built.size();
    benchmark::DoNotOptimize(built.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_AuswertungsZeilen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
