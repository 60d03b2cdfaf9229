// Opening a generated run of 100,000 and 1,000,000 points (1 dm apart) from an IMEXPORT001
// text and from a PM01BS02 file, measured against a line count of the same file, and the
// whole opening road of a document whose ".zi4" holds long lists. Prints, best of the runs:
// - opening (reading the file and building the displayed points) as a multiple of counting
//   its lines in-process: the file read with the same I/O (QFile, 1-MiB pieces into one
//   buffer), each piece scanned for '\n' as `wc -l` does; target at most 10. A spawned
//   `wc -l` is timed too, for comparison;
// - the peak memory of a fresh process that opens the run (VmHWM, whole process) as a
//   multiple of the file size; target at most 4 (IMEXPORT001) and 3 (PM01BS02);
// - the document's opening road against the reading alone; target at most 2;
// - ten times the points against the time; target at most 11.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "BenchRuns.h"
#include "MemoryProfileStore.h"
#include "QuietDocumentUi.h"
#include "app/AppServices.h"
#include "app/Conversions.h"
#include "document/DocumentUi.h"
#include "document/RilvanDoc.h"
#include "evaluation/Abschnitt.h"
#include "run/UeberschreitungsListe.h"

namespace {

constexpr int kSmall = 100'000;
constexpr int kLarge = 1'000'000;
constexpr int kDocSections = 1'000;
constexpr int kDocExceedances = 20'000;
constexpr int kDocComments = 50'000;

enum Format { kImexport, kPm01bs02 };
const char* const kFormatNames[] = {"IMEXPORT001", "PM01BS02"};

// The generated files, written once into a temporary folder.
class Files {
 public:
  static Files& Get() {
    static Files files;
    return files;
  }
  QString RunPath(Format format, int count) const {
    return m_dir.filePath(QStringLiteral("lauf_%1.%2").arg(count).arg(format == kImexport ? "exp" : "pm1"));
  }
  bool Ready() const { return m_ready; }
  // The ".zi4" beside the large IMEXPORT001 run; the document rewrites it when it closes.
  bool WriteZi4() const {
    QFile zi4(RunPath(kImexport, kLarge) + QStringLiteral(".zi4"));
    if (!zi4.open(QIODevice::WriteOnly)) return false;
    return zi4.write(m_zi4) == m_zi4.size();
  }

 private:
  Files() {
    for (const int count : {kSmall, kLarge}) {
      const std::vector<MESSUNG> points = bench::Points(count);
      m_ready = Write(RunPath(kImexport, count), bench::ImexportText(points)) &&
                Write(RunPath(kPm01bs02, count), bench::Pm01bs02File(points)) && m_ready;
    }
    m_zi4 = Zi4Text();
  }
  // Written through to the disk, so that no write-back runs while the reading is timed.
  static bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           ::fsync(file.handle()) == 0;
  }
  static QByteArray Zi4Text() {
    QString sections;
    for (int j = 0; j < kDocSections; ++j) {
      Abschnitt section;
      section.von = j * (kLarge / kDocSections);
      section.breite = 350;
      section.grenzwert = bench::kGrenzwert;
      sections += u'[' + section.ToString() + u']';
    }
    CUeberschreitungsListe exceedances;
    for (int j = 0; j < kDocExceedances; ++j) {
      exceedances.Add(j * (kLarge / kDocExceedances) + 7, 55, 1, 40.0, UEBERSCHREITUNG::kKeineSeite, true);
    }
    QString comments;
    for (int j = 0; j < kDocComments; ++j) {
      comments += FormatInt(j * (kLarge / kDocComments) + 500) + QStringLiteral("_Riss Nr. ") + FormatInt(j) +
                  QStringLiteral("<1>_");
    }
    const QString text = QStringLiteral("VERSION=40000\r\nMANUVONBIS=0;") + FormatInt(kLarge) +
                         QStringLiteral("\r\nABSCHNITTE=") + sections +
                         QStringLiteral("\r\nUEBERSCHREITUNGSDATEN_1=") + exceedances.SaveRecords() +
                         QStringLiteral("\r\nSTERNTEXTE=") + comments + QStringLiteral("\r\n");
    return text.toLatin1();
  }

  QTemporaryDir m_dir;
  QByteArray m_zi4;
  bool m_ready = true;
};

std::map<std::string, double> g_best;

void Keep(const std::string& key, double seconds) {
  const auto it = g_best.find(key);
  if (it == g_best.end() || seconds < it->second) g_best[key] = seconds;
}

std::string Key(const char* what, Format format, int count) {
  return std::string(what) + '/' + kFormatNames[format] + '/' + std::to_string(count);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// What `wc -l` does: every byte of the file read and scanned for line ends. The file is
// read as the opening reads it, through QFile in pieces of 1 MiB into one buffer.
qsizetype CountLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  static std::vector<char> buffer(1 << 20);
  qsizetype lines = 0;
  for (qint64 got; (got = file.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0;) {
    const char* at = buffer.data();
    const char* const end = at + got;
    while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr) {
      ++lines;
      ++at;
    }
  }
  return lines;
}

// The system's own `wc -l`, spawned, for comparison: best of five, process start included.
double SpawnedLineCount(const QString& path) {
  double best = std::numeric_limits<double>::infinity();
  const std::string command = "wc -l '" + path.toStdString() + "' >/dev/null 2>&1";
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return std::numeric_limits<double>::quiet_NaN();
    best = std::min(best, Seconds(start));
  }
  return best;
}

// Reading the file and building the displayed points, as the document does first.
bool OpenRun(CMessFahrtDaten& run, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  run.Serialize(file);
  if (!run.IsLoaded()) return false;
  run.SetMessstellenVonBis(run.GetVon(), run.GetBis());
  return true;
}

void LineCount(benchmark::State& state, Format format) {
  const int count = static_cast<int>(state.range(0));
  const QString path = Files::Get().RunPath(format, count);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const qsizetype lines = CountLines(path);
    const double took = Seconds(start);
    state.SetIterationTime(took);
    Keep(Key("wc", format, count), took);
    if (lines < count) state.SkipWithError("lines missing");
  }
}

void Open(benchmark::State& state, Format format) {
  const int count = static_cast<int>(state.range(0));
  const QString path = Files::Get().RunPath(format, count);
  for (auto _ : state) {
    auto run = std::make_unique<CMessFahrtDaten>();
    const auto start = std::chrono::steady_clock::now();
    const bool opened = OpenRun(*run, path);
    const double took = Seconds(start);
    state.SetIterationTime(took);
    Keep(Key("open", format, count), took);
    if (!opened || run->GetCount() != count) state.SkipWithError("the run did not open");
    run.reset();  // freeing is not part of the opening
  }
}

void OpenDocument(benchmark::State& state) {
  MemoryProfileStore profile;
  SilentMessages messages;
  AppServices services(profile, messages);
  QuietDocumentUi ui(messages);
  for (auto _ : state) {
    if (!Files::Get().WriteZi4()) state.SkipWithError("cannot write the .zi4 file");
    auto doc = std::make_unique<CRilvanDoc>(services, ui);
    const auto start = std::chrono::steady_clock::now();
    const bool opened = doc->OnOpenDocument(Files::Get().RunPath(kImexport, kLarge));
    const double took = Seconds(start);
    state.SetIterationTime(took);
    Keep("document", took);
    if (!opened || doc->m_run.GetCount() != kLarge ||
        doc->m_ueberschreitungen.GetCount() != kDocExceedances) {
      state.SkipWithError("the document did not open with its lists");
    }
    doc.reset();  // closing saves the ".zi4"; not timed
  }
}

#define RILVAN_OPEN_BENCHMARK(function, name, format) \
  BENCHMARK_CAPTURE(function, name, format)           \
      ->Arg(kSmall)                                   \
      ->Arg(kLarge)                                   \
      ->UseManualTime()                               \
      ->Iterations(5)                                 \
      ->Unit(benchmark::kMillisecond)

RILVAN_OPEN_BENCHMARK(LineCount, IMEXPORT001, kImexport);
RILVAN_OPEN_BENCHMARK(Open, IMEXPORT001, kImexport);
RILVAN_OPEN_BENCHMARK(LineCount, PM01BS02, kPm01bs02);
RILVAN_OPEN_BENCHMARK(Open, PM01BS02, kPm01bs02);
BENCHMARK(OpenDocument)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

long VmHwmKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

// In a fresh process: the peak memory before and after opening the run.
int PeakChild(const QString& path) {
  const long before = VmHwmKb();
  CMessFahrtDaten run;
  if (!OpenRun(run, path)) return 1;
  std::printf("%ld %ld\n", before, VmHwmKb());
  return 0;
}

bool MeasurePeak(const QString& path, long& beforeKb, long& peakKb) {
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return false;
  const std::string command = "'" + std::string(self, length) + "' --peak '" + path.toStdString() + "'";
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return false;
  const int read = std::fscanf(child, "%ld %ld", &beforeKb, &peakKb);
  return pclose(child) == 0 && read == 2;
}

void PrintFigures() {
  const auto best = [](const std::string& key) {
    const auto it = g_best.find(key);
    return it == g_best.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
  };
  std::printf(
      "\nLine count: in-process, the file read through QFile in 1-MiB pieces into one buffer, as the "
      "opening reads it, each piece scanned with memchr for '\\n'.\n");
  for (const Format format : {kImexport, kPm01bs02}) {
    const double wc = best(Key("wc", format, kLarge));
    const double open = best(Key("open", format, kLarge));
    const double openSmall = best(Key("open", format, kSmall));
    const QString path = Files::Get().RunPath(format, kLarge);
    const double fileMiB = QFile(path).size() / 1048576.0;
    std::printf("%s, %d points, %.1f MiB: opening %.1f ms, line count %.2f ms, ratio %.1f (target <= 10)\n",
                kFormatNames[format], kLarge, fileMiB, open * 1e3, wc * 1e3, open / wc);
    const double spawned = SpawnedLineCount(path);
    std::printf("%s: a spawned `wc -l` takes %.2f ms (process start included): ratio %.1f\n",
                kFormatNames[format], spawned * 1e3, open / spawned);
    // The small file stays in the processor's cache between runs, the large one does not:
    // the line count shows how much of the step that alone makes.
    std::printf(
        "%s: %d points open in %.2f times the time of %d (target <= 11); the line count takes %.2f times\n",
        kFormatNames[format], kLarge, open / openSmall, kSmall, wc / best(Key("wc", format, kSmall)));
    long beforeKb = 0, peakKb = 0;
    if (MeasurePeak(path, beforeKb, peakKb)) {
      std::printf(
          "%s: peak memory %.1f MiB, %.2f times the file (target <= %d); %.1f MiB of it before opening\n",
          kFormatNames[format], peakKb / 1024.0, peakKb / 1024.0 / fileMiB, format == kImexport ? 4 : 3,
          beforeKb / 1024.0);
    } else {
      std::printf("%s: the peak memory could not be measured\n", kFormatNames[format]);
    }
  }
  const double document = best("document");
  const double reading = best(Key("open", kImexport, kLarge));
  std::printf(
      "Document road (%d sections, %d exceedances, %d comment texts): %.1f ms, %.2f times the reading "
      "alone (target <= 2)\n",
      kDocSections, kDocExceedances, kDocComments, document * 1e3, document / reading);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) return PeakChild(QString::fromLocal8Bit(argv[2]));
  if (!Files::Get().Ready()) {
    std::fprintf(stderr, "cannot write the run files\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintFigures();
  return 0;
}
