// The whole "/p" of a generated IMEXPORT001 run to a PDF, as a process on the offscreen
// platform (start-up, opening, printing every diagram page, closing and saving), for
// 100,000 and 1,000,000 points. Prints, best of the runs, against the core opening of the
// same file in this process (reading the run and building its displayed points):
// - "/p" of the 1,000,000-point run; target at most 15 times the core opening;
// - its peak memory (the child's maximum resident set) against the file; target at most 4;
// - ten times the points against the time; target at most 11.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "BenchRuns.h"
#include "run/MessFahrtDaten.h"

namespace {

constexpr int kSmall = 100'000;
constexpr int kLarge = 1'000'000;

// Built once, on the first Get. It writes both generated run files and the config, data and
// runtime folders into one temporary directory, which lasts until the program ends.
class Files {
 public:
  static Files& Get() {
    static Files files;
    return files;
  }
  QString RunPath(int count) const { return m_dir.filePath(QStringLiteral("lauf_%1.exp").arg(count)); }
  QString Folder(const QString& name) const { return m_dir.filePath(name); }
  bool Ready() const { return m_ready; }

 private:
  Files() {
    for (const int count : {kSmall, kLarge}) {
      QFile file(RunPath(count));
      const QByteArray bytes = bench::ImexportText(bench::Points(count));
      // m_ready stays true only if every file opened and was written in full; a failed first file
      // keeps it false even if the second file succeeds.
      m_ready = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && m_ready;
    }
    for (const char* folder : {"config", "data", "runtime"}) QDir().mkpath(Folder(QLatin1String(folder)));
    // The runtime folder is restricted to its owner, as an XDG runtime directory must be.
    QFile::setPermissions(Folder(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QTemporaryDir m_dir;
  bool m_ready = true;
};

// Holds the smallest value per key over every iteration of every benchmark, for PrintFigures to
// read after the runs. Keys join a kind and a point count, such as "print/100000".
std::map<std::string, double> g_best;

void Keep(const std::string& key, double value) {
  const auto it = g_best.find(key);
  if (it == g_best.end() || value < it->second) g_best[key] = value;
}

// Returns NaN when a key was never kept, for example after a benchmark was skipped with an error.
// The printed figures then show nan instead of the program failing.
double Best(const std::string& key) {
  const auto it = g_best.find(key);
  return it == g_best.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs "rilvan /p path" and waits for it; false when it failed. peakKb: the child's maximum
// resident set.
bool PrintAsProcess(const QString& path, long& peakKb) {
  // The strings are built before fork, so the child only has to call setenv, freopen and exec.
  const std::string file = path.toStdString();
  const std::string config = Files::Get().Folder(QStringLiteral("config")).toStdString();
  const std::string data = Files::Get().Folder(QStringLiteral("data")).toStdString();
  const std::string runtime = Files::Get().Folder(QStringLiteral("runtime")).toStdString();
  const std::string state = Files::Get().Folder(QStringLiteral("state")).toStdString();
  const pid_t child = fork();
  if (child < 0) return false;
  // The child points the XDG folders into the temporary directory, so every run starts from the
  // same empty settings and data. It also silences its stdout.
  if (child == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    // The child exits with 126 when stdout cannot be redirected and with 127 when exec fails.
    // Either one reaches the parent as a nonzero exit status, and so as false.
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    execl(RILVAN_BINARY, RILVAN_BINARY, "/p", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 also returns the child's resource use, whose ru_maxrss is the child's peak resident set
  // in kilobytes on Linux.
  if (wait4(child, &status, 0, &usage) != child) return false;
  peakKb = usage.ru_maxrss;
  // A child that was killed by a signal or exited nonzero prints its raw wait status and counts as
  // failed.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::fprintf(stderr, "rilvan /p ended with status %d\n", status);
  return false;
}

// Times, in this process, the reading of the run file and the building of its displayed points;
// this is the baseline PrintFigures divides by. The clock starts after the empty run is allocated.
void CoreOpen(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto run = std::make_unique<CMessFahrtDaten>();
    const auto start = std::chrono::steady_clock::now();
    QFile file(Files::Get().RunPath(count));
    // The comma operator runs Serialize and then yields IsLoaded. SetMessstellenVonBis runs only
    // when the file opened and the run loaded.
    const bool opened = file.open(QIODevice::ReadOnly) && (run->Serialize(file), run->IsLoaded());
    if (opened) run->SetMessstellenVonBis(run->GetVon(), run->GetBis());
    const double took = Seconds(start);
    state.SetIterationTime(took);
    Keep("core/" + std::to_string(count), took);
    // A point count other than the one written also counts as a failed opening.
    if (!opened || run->GetCount() != count) state.SkipWithError("the run did not open");
  }
}

// Times the whole child process from start-up to exit. Time and peak memory are kept only for
// iterations that produced the PDF.
void PrintProcess(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const QString path = Files::Get().RunPath(count);
  for (auto _ : state) {
    // Every run a first opening, as a new user's is.
    QFile::remove(path + QStringLiteral(".zi4"));
    // The old PDF is removed as well, so the existence check below sees only this iteration's
    // output.
    QFile::remove(path + QStringLiteral(".pdf"));
    long peakKb = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool printed = PrintAsProcess(path, peakKb);
    const double took = Seconds(start);
    state.SetIterationTime(took);
    if (!printed || !QFile::exists(path + QStringLiteral(".pdf"))) {
      state.SkipWithError("no PDF printed");
      // The first failure stops the loop, so no further iterations of this size run.
      break;
    }
    Keep("print/" + std::to_string(count), took);
    Keep("peak/" + std::to_string(count), static_cast<double>(peakKb));
  }
}

// Manual time takes the values given to SetIterationTime, and the fixed iteration counts bound how
// often the slow process runs.
BENCHMARK(CoreOpen)->Arg(kSmall)->Arg(kLarge)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintProcess)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Every ratio uses best values. A core opening of 200 ms against a print of 2400 ms gives 12
// times, within the target of 15. The peak is kept in KiB and divided by 1024 for MiB, and the
// file size in bytes is divided by 1048576.
void PrintFigures() {
  const double core = Best("core/" + std::to_string(kLarge));
  const double print = Best("print/" + std::to_string(kLarge));
  const double printSmall = Best("print/" + std::to_string(kSmall));
  const double fileMiB = QFile(Files::Get().RunPath(kLarge)).size() / 1048576.0;
  const double peakMiB = Best("peak/" + std::to_string(kLarge)) / 1024.0;
  std::printf("\nCore opening of the %d-point IMEXPORT001 run (%.1f MiB): %.1f ms\n", kLarge, fileMiB,
              core * 1e3);
  std::printf("\"/p\" of it to a PDF, as a process: %.0f ms, %.1f times the core opening (target <= 15)\n",
              print * 1e3, print / core);
  std::printf("Its peak memory: %.1f MiB, %.2f times the file (target <= 4)\n", peakMiB, peakMiB / fileMiB);
  std::printf("\"/p\" of %d points takes %.2f times the time of %d (target <= 11); %d points: %.0f ms\n",
              kLarge, print / printSmall, kSmall, kSmall, printSmall * 1e3);
}

}  // namespace

// The C numeric locale is set before the first Files::Get, so the run files are written under it
// and before any timing starts. A write failure ends the program with 1.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (!Files::Get().Ready()) {
    std::fprintf(stderr, "cannot write the run files\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the program with 1 instead of running the benchmarks.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintFigures();
  return 0;
}
