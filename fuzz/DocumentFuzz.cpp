#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "RecordingCanvas.h"
#include "RecordingUserMessages.h"
#include "app/AppServices.h"
#include "fuzz/FuzzHarness.h"
#include "platform/MemoryProfileStore.h"
#include "platform/PrintInfo.h"
#include "run/DocumentUi.h"
#include "run/RilvanDoc.h"
#include "view/DiagramView.h"

namespace {

class FuzzDocumentUi : public DocumentUi {
 public:
  explicit FuzzDocumentUi(UserMessages& messages) : m_messages(messages) {}
  UserMessages& Messages() override { return m_messages; }
  void ShowWaitWindow() override {}
  void HideWaitWindow() override {}
  Vorabanpassung AskVorabanpassung(int, int) override { return {}; }
  bool EditUeberschriften(std::array<QString, 3>&) override { return false; }

 private:
  UserMessages& m_messages;
};

// One folder for the whole run, in memory where the system offers it.
const QTemporaryDir& Folder() {
  static const std::unique_ptr<QTemporaryDir> folder = [] {
    if (QDir(QStringLiteral("/dev/shm")).exists()) {
      auto shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/rilvan-fuzz-XXXXXX"));
      if (shm->isValid()) return shm;
    }
    return std::make_unique<QTemporaryDir>();
  }();
  return *folder;
}

void Put(const QString& path, const QList<QByteArray>& parts, int i) {
  if (i >= parts.size()) {
    QFile::remove(path);
    return;
  }
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(parts[i]);
}

QByteArray Get(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first pages and the last of a printout, on the recording canvas.
void PrintSome(DiagramView& view, PrintMode mode) {
  view.SetPrintMode(mode);
  view.SetPrintDate(QStringLiteral("01.02.2026"));
  PrintInfo info;
  if (!view.PreparePrinting(info)) return;
  info.drawRect =
      mode == PrintMode::Report ? LogicalRect{0, 0, 20000, -28700} : LogicalRect{0, 0, 28700, -20000};
  for (int page : {1, 2, info.maxPage}) {
    if (page < 1 || page > info.maxPage) continue;
    RecordingCanvas canvas;
    info.currentPage = page;
    view.PrintPage(canvas, info);
  }
  view.EndPrinting();
}

// Opens the run, draws its pages and its report, closes it; whether it opened.
bool OpenDrawClose(const QString& runPath) {
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
  FuzzDocumentUi ui{messages};
  CRilvanDoc doc{services, ui};
  if (!doc.OnOpenDocument(runPath)) return false;
  DiagramView view(doc, services.pageTexts);
  view.CalcPages();
  RecordingCanvas screen;
  view.OnDraw(screen);
  PrintSome(view, PrintMode::Diagram);
  PrintSome(view, PrintMode::Report);
  return true;
}

}  // namespace

// The document's opening road: a run file, the ".zi4" beside it and a ".PGC" companion, as
// parts of the input. A run that opened opens again from what its closing saved, and a second
// closing saves the same.
int FuzzDocument(const uint8_t* data, size_t size) {
  const QList<QByteArray> parts = SplitFuzzInput(FuzzBytes(data, size), 3);
  const QString runPath = Folder().filePath(QStringLiteral("fahrt.txt"));
  const QString zi4Path = runPath + QStringLiteral(".zi4");
  Put(runPath, parts, 0);
  Put(zi4Path, parts, 1);
  Put(Folder().filePath(QStringLiteral("fahrt.PGC")), parts, 2);

  if (!OpenDrawClose(runPath)) {
    FuzzCheck(parts.size() < 2 ? !QFile::exists(zi4Path) : Get(zi4Path) == parts[1],
              "a run that did not open leaves its .zi4 as it was");
    return 0;
  }
  const QByteArray saved = Get(zi4Path);
  FuzzCheck(OpenDrawClose(runPath), "a run that opened opens again");
  const QByteArray savedAgain = Get(zi4Path);
  FuzzCheck(OpenDrawClose(runPath), "a run that opened opens a third time");
  FuzzCheck(Get(zi4Path) == savedAgain, "closing again saves the same");
  (void)saved;
  return 0;
}
