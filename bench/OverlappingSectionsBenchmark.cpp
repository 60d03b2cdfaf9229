// Opening a 1,000,000-point run whose ".zi4" holds 40,000 sections, once with sections
// one after the other and once with starts alternating 0, N, 0, N, ... (overlapping, as a
// hand-edited or damaged file keeps them). The overlapping case must open within 1.5
// times the other; the program prints the ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "BenchRuns.h"
#include "MemoryProfileStore.h"
#include "QuietDocumentUi.h"
#include "app/AppServices.h"
#include "document/DocumentUi.h"
#include "document/RilvanDoc.h"
#include "evaluation/Abschnitt.h"

namespace {

constexpr int kPoints = 1'000'000;
constexpr int kSections = 40'000;

QString SectionsText(bool overlapping) {
  QString text;
  for (int j = 0; j < kSections; ++j) {
    Abschnitt section;
    section.von = overlapping ? (j % 2 == 0 ? 0 : kPoints / 2) : j * (kPoints / kSections);
    section.breite = 350;
    section.grenzwert = bench::kGrenzwert;
    text += u'[' + section.ToString() + u']';
  }
  return text;
}

// A run file with its ".zi4" beside it, written once per case.
class Files {
 public:
  explicit Files(bool overlapping) {
    m_runPath = m_dir.filePath(QStringLiteral("lauf.txt"));
    QFile run(m_runPath);
    if (!run.open(QIODevice::WriteOnly)) return;
    run.write(bench::ImexportText(bench::Points(kPoints)));
    run.close();
    QFile zi4(m_runPath + QStringLiteral(".zi4"));
    if (!zi4.open(QIODevice::WriteOnly)) return;
    const QString text = QStringLiteral("VERSION=40000\r\nMANUVONBIS=0;") + QString::number(kPoints) +
                         QStringLiteral("\r\nABSCHNITTE=") + SectionsText(overlapping) +
                         QStringLiteral("\r\n");
    zi4.write(text.toLatin1());
    m_ready = true;
  }
  bool Ready() const { return m_ready; }
  const QString& RunPath() const { return m_runPath; }

 private:
  QTemporaryDir m_dir;
  QString m_runPath;
  bool m_ready = false;
};

double g_best[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};

void OpenWithSections(benchmark::State& state, bool overlapping) {
  const Files files(overlapping);
  if (!files.Ready()) {
    state.SkipWithError("cannot write the files");
    return;
  }
  MemoryProfileStore profile;
  SilentMessages messages;
  AppServices services(profile, messages);
  QuietDocumentUi ui(messages);
  for (auto _ : state) {
    auto doc = std::make_unique<CRilvanDoc>(services, ui);
    const auto start = std::chrono::steady_clock::now();
    const bool opened = doc->OnOpenDocument(files.RunPath());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    g_best[overlapping] = std::min(g_best[overlapping], took.count());
    if (!opened || doc->m_run.GetCount() != kPoints) state.SkipWithError("the run did not open");
    // Closing saves the ".zi4" again, with the same sections; it is not timed.
    doc.reset();
  }
}

}  // namespace

BENCHMARK_CAPTURE(OpenWithSections, consecutive, false)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenWithSections, overlapping, true)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (std::isfinite(g_best[0]) && std::isfinite(g_best[1])) {
    std::printf(
        "Opening with overlapping sections takes %.2f times as long as with consecutive ones "
        "(best of three; target at most 1.5)\n",
        g_best[1] / g_best[0]);
  }
  return 0;
}
