#include <QFile>
#include <memory>

#include "MemoryProfileStore.h"
#include "QuietDocumentUi.h"
#include "RecordingCanvas.h"
#include "RecordingUserMessages.h"
#include "app/AppServices.h"
#include "app/Conversions.h"
#include "document/RilvanDoc.h"
#include "evaluation/AuswertungsZeilen.h"
#include "fuzz/FuzzHarness.h"
#include "platform/PrintInfo.h"
#include "view/DiagramView.h"
#include "view/Recognition.h"

namespace {

// The variants the recognition dialog offers, the outdated one first.
constexpr int kVarianten = 7;

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// The evaluation dialog's rows with every cell's text.
void EvaluationRows(CRilvanDoc& doc) {
  const CBearbeitungsstand& stand = doc.m_bearbeitungsstand;
  const std::vector<LISTENZEILE> zeilen = BuildAuswertungsZeilen(
      doc.m_ueberschreitungen, doc.m_bereicheOhneErkennung,
      [&stand](int station, int& nummer, int& breite) { stand.FindAbschnitt(station, nummer, breite); });
  for (const LISTENZEILE& zeile : zeilen) {
    for (int spalte = 0; spalte < kAuswertungsSpalten; ++spalte) (void)AnzeigeText(zeile, spalte);
  }
}

// The report's first page and its last, on the recording canvas.
void Report(DiagramView& view) {
  view.SetPrintMode(PrintMode::Report);
  view.SetPrintDate(QStringLiteral("01.02.2026"));
  PrintInfo info;
  if (!view.PreparePrinting(info)) return;
  info.drawRect = LogicalRect{0, 0, 20000, -28700};
  for (const int page : {1, info.maxPage}) {
    if (page < 1) continue;
    RecordingCanvas canvas;
    info.currentPage = page;
    view.PrintPage(canvas, info);
  }
  view.EndPrinting();
}

// What an exceedance keeps through closing and opening; its running number and page come
// from the drawing anew.
QStringList Kept(CUeberschreitungsListe& list) {
  QStringList kept;
  UEBERSCHREITUNG record;
  for (int i = 0; i < list.GetCount(); ++i) {
    if (!list.GetAt(i, record)) continue;
    kept.append(QStringLiteral("%1;%2;%3;%4;%5")
                    .arg(record.station)
                    .arg(record.wert)
                    .arg(record.p)
                    .arg(record.beruecksichtigt)
                    .arg(FormatFixed(record.geschwindigkeit, 1)));
  }
  return kept;
}

struct Opened {
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
  QuietDocumentUi ui{messages};
  CRilvanDoc doc{services, ui};
};

}  // namespace

// The automatic recognition: a run and its ".zi4", recognised with every variant and the typed
// trough limit, then the evaluation rows and the report. What the list holds after closing
// is what it holds after opening again.
int FuzzRecognition(const uint8_t* data, size_t size) {
  const QList<QByteArray> parts = SplitFuzzInput(FuzzBytes(data, size), 3);
  const QString runPath = FuzzFolder().filePath(QStringLiteral("fahrt.txt"));
  Put(runPath, parts.value(0));
  Put(runPath + QStringLiteral(".zi4"), parts.value(1));
  const QString limit = QString::fromLatin1(parts.value(2));

  QStringList records;
  QString remarks;
  bool kept = false;
  {
    auto opened = std::make_unique<Opened>();
    CRilvanDoc& doc = opened->doc;
    if (!doc.OnOpenDocument(runPath)) return 0;
    DiagramView view(doc, opened->services.pageTexts);
    view.CalcPages();
    for (int variant = 0; variant < kVarianten; ++variant) {
      RecognizeExceedances(doc, view, variant, limit);
      EvaluationRows(doc);
    }
    Report(view);
    records = Kept(doc.m_ueberschreitungen);
    remarks = doc.m_ueberschreitungen.SaveBemerkungen();
    kept = !doc.m_bearbeitungsstand.IsReadOnly();
  }
  if (!kept) return 0;
  auto opened = std::make_unique<Opened>();
  FuzzCheck(opened->doc.OnOpenDocument(runPath), "a recognised run opens again");
  FuzzCheck(Kept(opened->doc.m_ueberschreitungen) == records, "reopening keeps the exceedances");
  FuzzCheck(opened->doc.m_ueberschreitungen.SaveBemerkungen() == remarks, "reopening keeps their remarks");
  return 0;
}
