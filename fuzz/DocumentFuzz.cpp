#include <QFile>

#include "MemoryProfileStore.h"
#include "QuietDocumentUi.h"
#include "RecordingCanvas.h"
#include "RecordingUserMessages.h"
#include "app/AppServices.h"
#include "document/DocumentUi.h"
#include "document/RilvanDoc.h"
#include "fuzz/FuzzHarness.h"
#include "platform/PrintInfo.h"
#include "view/DiagramView.h"

namespace {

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

// The first page and the last of a printout, on the recording canvas.
void PrintSome(DiagramView& view, PrintMode mode) {
  view.SetPrintMode(mode);
  view.SetPrintDate(QStringLiteral("01.02.2026"));
  PrintInfo info;
  if (!view.PreparePrinting(info)) return;
  info.drawRect =
      mode == PrintMode::Report ? LogicalRect{0, 0, 20000, -28700} : LogicalRect{0, 0, 28700, -20000};
  QList<int> pages{1};
  if (info.maxPage > 1) pages.append(info.maxPage);
  for (const int page : pages) {
    if (page > info.maxPage) continue;
    RecordingCanvas canvas;
    info.currentPage = page;
    view.PrintPage(canvas, info);
  }
  view.EndPrinting();
}

// Opens the run, draws its pages and its report when asked, closes it; whether it opened.
bool OpenDrawClose(const QString& runPath, bool draw) {
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
  QuietDocumentUi ui{messages};
  CRilvanDoc doc{services, ui};
  if (!doc.OnOpenDocument(runPath)) return false;
  if (!draw) return true;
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
  const QString runPath = FuzzFolder().filePath(QStringLiteral("fahrt.txt"));
  const QString zi4Path = runPath + QStringLiteral(".zi4");
  Put(runPath, parts, 0);
  Put(zi4Path, parts, 1);
  Put(FuzzFolder().filePath(QStringLiteral("fahrt.PGC")), parts, 2);

  if (!OpenDrawClose(runPath, true)) {
    FuzzCheck(parts.size() < 2 ? !QFile::exists(zi4Path) : Get(zi4Path) == parts[1],
              "a run that did not open leaves its .zi4 as it was");
    return 0;
  }
  // The first closing may add what a first opening and the drawing set; from then on a run
  // opened and closed again saves the same.
  FuzzCheck(OpenDrawClose(runPath, false), "a run that opened opens again");
  const QByteArray saved = Get(zi4Path);
  FuzzCheck(OpenDrawClose(runPath, false), "a run that opened opens a third time");
  FuzzCheck(Get(zi4Path) == saved, "closing again saves the same");
  return 0;
}
