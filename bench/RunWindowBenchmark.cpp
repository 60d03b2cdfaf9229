// The run window of a 1,000,000-point run (100 km) in the whole program, on the offscreen
// platform: the main frame with its raw-file viewer and the real views. Prints, best of the
// runs, against the core opening of the same file in the same process (reading the run and
// building its displayed points):
// - opening the run in a window up to its first painted page; target at most 3 times;
// - switching between two open windows of such runs (activation and the new window's page
//   painted), with the raw-file viewer hidden and shown; target at most 50 ms;
// - scrolling the shown viewer to the run's last line and back, each step painted.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "BenchRuns.h"
#include "QuietDocumentUi.h"
#include "app/ui/NMDateiDlg.h"
#include "document/RilvanDoc.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/FooApp.h"
#include "shell/ui/MainFrame.h"
#include "view/ui/RilvanView.h"

namespace {

constexpr int kPoints = 1'000'000;

// Two generated runs of the same points under different names, so that both get a window.
class Files {
 public:
  static Files& Get() {
    static Files files;
    return files;
  }
  QString RunPath(int which) const { return m_dir.filePath(QStringLiteral("lauf_%1.exp").arg(which)); }
  // Every opening is a first one: no editing state from the opening before.
  void ForgetEditingState() const {
    for (int which : {0, 1}) QFile::remove(RunPath(which) + QStringLiteral(".zi4"));
  }
  QString Folder(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

 private:
  Files() {
    const QByteArray bytes = bench::ImexportText(bench::Points(kPoints));
    for (int which : {0, 1}) {
      QFile file(RunPath(which));
      if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
  }
  QTemporaryDir m_dir;
};

std::map<std::string, double> g_best;

void Keep(const std::string& key, double seconds) {
  const auto it = g_best.find(key);
  if (it == g_best.end() || seconds < it->second) g_best[key] = seconds;
}

double Best(const std::string& key) {
  const auto it = g_best.find(key);
  return it == g_best.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The main frame as the program builds it, with quiet questions and the real views.
class Program {
 public:
  Program() {
    DocumentManager::Factories factories;
    factories.makeUi = [this] { return std::make_unique<QuietDocumentUi>(m_messages); };
    factories.makeView = [this](CRilvanDoc& doc, QWidget* parent) {
      auto* view = new CRilvanView(doc, m_app.Services(), parent);
      view->SetPrinter(&m_app.Printer());
      return view;
    };
    m_frame = std::make_unique<CMainFrame>(m_app, std::move(factories));
    m_frame->resize(1200, 800);
    m_frame->show();
    QCoreApplication::processEvents();
  }
  ~Program() { CloseAll(); }

  CMainFrame& Frame() { return *m_frame; }
  bool Open(int which) { return m_frame->OpenDocumentFile(Files::Get().RunPath(which)) != nullptr; }
  void CloseAll() {
    m_frame->MdiArea().closeAllSubWindows();
    Files::Get().ForgetEditingState();
  }
  // What the activation left to the event loop (delayed layouts, updates), then the
  // active window's page, painted now.
  void PaintActive() {
    QCoreApplication::processEvents();
    CChildFrame* frame = m_frame->Documents().ActiveFrame();
    if (!frame) return;
    if (auto* view = qobject_cast<QAbstractScrollArea*>(frame->View())) (void)view->viewport()->grab();
  }
  void SetViewerShown(bool shown) {
    if (m_frame->IsFileViewerOn() != shown) m_frame->OnToggleFileViewer();
    QCoreApplication::processEvents();
  }
  void PaintViewer() {
    if (m_frame->FileViewer().isVisible()) (void)m_frame->FileViewer().Lines().viewport()->grab();
  }

 private:
  SilentMessages m_messages;
  CFooApp m_app;
  std::unique_ptr<CMainFrame> m_frame;
};

// Made at the first benchmark that needs it, gone before the application ends.
std::unique_ptr<Program> g_program;

Program& TheProgram() {
  if (!g_program) g_program = std::make_unique<Program>();
  return *g_program;
}

void CoreOpen(benchmark::State& state) {
  for (auto _ : state) {
    auto run = std::make_unique<CMessFahrtDaten>();
    const auto start = std::chrono::steady_clock::now();
    QFile file(Files::Get().RunPath(0));
    const bool opened = file.open(QIODevice::ReadOnly) && (run->Serialize(file), run->IsLoaded());
    if (opened) run->SetMessstellenVonBis(run->GetVon(), run->GetBis());
    const double took = Seconds(start);
    state.SetIterationTime(took);
    Keep("core", took);
    if (!opened || run->GetCount() != kPoints) state.SkipWithError("the run did not open");
  }
}

void OpenWindow(benchmark::State& state) {
  Program& program = TheProgram();
  program.CloseAll();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool opened = program.Open(0);
    program.PaintActive();
    const double took = Seconds(start);
    state.SetIterationTime(took);
    Keep("window", took);
    if (!opened) state.SkipWithError("the run did not open");
    program.CloseAll();  // closing and saving are not part of the opening
  }
}

void SwitchWindows(benchmark::State& state) {
  const bool viewerShown = state.range(0) != 0;
  Program& program = TheProgram();
  program.CloseAll();
  if (!program.Open(0) || !program.Open(1)) {
    state.SkipWithError("the runs did not open");
    return;
  }
  program.SetViewerShown(viewerShown);
  QMdiArea& area = program.Frame().MdiArea();
  const QList<QMdiSubWindow*> windows = area.subWindowList();
  int next = 0;
  for (auto _ : state) {
    next = 1 - next;
    const auto start = std::chrono::steady_clock::now();
    area.setActiveSubWindow(windows[next]);
    program.PaintActive();
    program.PaintViewer();
    const double took = Seconds(start);
    state.SetIterationTime(took);
    Keep(viewerShown ? "switch/shown" : "switch/hidden", took);
    if (area.activeSubWindow() != windows[next]) state.SkipWithError("the window did not become active");
  }
  program.SetViewerShown(false);
  program.CloseAll();
}

// The shown viewer of the run scrolled to its last line and back to its first, painted at both ends.
void ScrollViewer(benchmark::State& state) {
  Program& program = TheProgram();
  program.CloseAll();
  if (!program.Open(0)) {
    state.SkipWithError("the run did not open");
    return;
  }
  program.SetViewerShown(true);
  QListView& list = program.Frame().FileViewer().Lines();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    list.scrollToBottom();
    (void)list.viewport()->grab();
    const QModelIndex last = list.model()->index(kPoints - 1, 0);
    const bool atEnd = list.viewport()->rect().intersects(list.visualRect(last));
    list.scrollToTop();
    (void)list.viewport()->grab();
    const double took = Seconds(start);
    state.SetIterationTime(took);
    Keep("scroll", took);
    if (list.model()->rowCount() < kPoints || !atEnd)
      state.SkipWithError("the viewer did not reach the run's end");
  }
  program.SetViewerShown(false);
  program.CloseAll();
}

BENCHMARK(CoreOpen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchWindows)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollViewer)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void PrintFigures() {
  const double core = Best("core");
  std::printf("\nCore opening of the %d-point IMEXPORT001 run: %.1f ms\n", kPoints, core * 1e3);
  std::printf(
      "Run window opened up to its first painted page: %.1f ms, %.2f times the core opening (target <= 3)\n",
      Best("window") * 1e3, Best("window") / core);
  for (const char* key : {"switch/hidden", "switch/shown"}) {
    std::printf(
        "Switch between two such windows, viewer %s: %.2f ms, %.3f times the core opening (target <= 50 "
        "ms)\n",
        key + 7, Best(key) * 1e3, Best(key) / core);
  }
  std::printf(
      "Viewer scrolled to the last line and back, both painted: %.2f ms, %.3f times the core opening\n",
      Best("scroll") * 1e3, Best("scroll") / core);
}

}  // namespace

int main(int argc, char** argv) {
  // The program's profile and per-user files go into a folder of their own.
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
  qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_program.reset();
  PrintFigures();
  return 0;
}
