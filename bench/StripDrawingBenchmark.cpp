// Drawing one diagram page of a 100-km run (1,000,000 points with sections, exceedances, texts
// and excluded ranges) on the screen's canvas: page 1, a middle page and the last page at
// every length scale and zoom level, and a page crowded with thousands of markers and texts.
// The figure is the time of one page.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "BenchRuns.h"
#include "DocumentTestAccess.h"
#include "GuiBenchMain.h"
#include "MemoryProfileStore.h"
#include "QuietDocumentUi.h"
#include "app/AppServices.h"
#include "document/DocumentUi.h"
#include "document/RilvanDoc.h"
#include "platform/ui/QPainterCanvas.h"
#include "view/DiagramView.h"

namespace {

constexpr int kPoints = 1'000'000;
constexpr int kScales[] = {100, 200, 400, 1000, 2000, 5000};
// Where the crowded part of the run lies: 4000 exceedances, with remarks at 100 of their
// stations, and 4000 texts within 100 m.
constexpr int kCrowdStart = 700'000;

QString SectionsText() {
  QString text;
  for (const ABSCHNITT& section : bench::Sections(kPoints)) {
    text += QStringLiteral("[%1|%2|%3|0|0.6|10.0|1|AC 11 DS|45.0|2.0|3.3]")
                .arg(section.start)
                .arg(section.breite)
                .arg(section.grenzwert);
  }
  return text;
}

struct Run {
  MemoryProfileStore profile;
  SilentMessages messages;
  AppServices services{profile, messages};
  QuietDocumentUi ui{messages};
  CRilvanDoc doc{services, ui};

  Run() {
    DocumentTestAccess::SetFileName(doc, QStringLiteral("fahrt.exp"));
    std::vector<MESSUNG> points = bench::Points(kPoints);
    for (MESSUNG& point : points) {
      // Walking speeds, on the diagram's 0 to 12 km/h axis (the generator's are for the report).
      point.geschwindigkeit = 3.0 + (point.station * 7 % 30) / 10.0;
      if (point.wert > bench::kGrenzwert)
        doc.m_ueberschreitungen.Add(point.station, point.wert, 1, 40.0, 0, true);
      if (point.bemerkung) doc.m_sterntexte.append({point.station, point.station, point.kommentar, 0});
    }
    doc.m_run.SetAllPoints(std::move(points));
    doc.m_run.ResetRangeAndRebuild();
    doc.m_bearbeitungsstand.SetManuVonBis(0, kPoints);
    doc.m_bearbeitungsstand.SetAbschnitte(SectionsText());
    doc.m_bereicheOhneErkennung = bench::ExcludedRanges(kPoints);
    for (int s = 5000; s < kPoints; s += 20000) {
      doc.m_bereichstexte.append({s, s + 3000, QStringLiteral("Baustelle"), 1});
      doc.m_freieTexte.append({s + 700, 0, QStringLiteral("Schacht"), 2});
    }
    for (int i = 0; i < 4000; ++i) {
      const int station = kCrowdStart + i / 4;
      doc.m_ueberschreitungen.Add(station, 60, 2, 40.0, 0, i % 2 == 0);
      doc.m_freieTexte.append({station, 0, QStringLiteral("Text %1").arg(i), i % 6});
      // Every tenth station of the crowd has a remark beside its markers.
      if (i % 40 == 0)
        doc.m_ueberschreitungen.SetBemerkung(
            CUeberschreitungsListe::StationKey(station),
            CUeberschreitungsListe::BuildBemerkung(QStringLiteral("Querriss"), QStringLiteral("1"), false));
    }
    doc.m_klicks.Push(QStringLiteral("100"));
    doc.m_klicks.Push(QStringLiteral("900000"));
    UEBERSCHREITUNG record;
    doc.m_ueberschreitungen.GetAt(0, record);  // sorted once, as after opening
  }
};

Run& SharedRun() {
  static Run run;
  return run;
}

enum Which { kFirst, kMiddle, kLast, kCrowded };

// Args: length scale, zoom level, which page.
void DrawPage(benchmark::State& state) {
  Run& run = SharedRun();
  run.doc.m_bearbeitungsstand.SetMassstabDerLaenge(static_cast<int>(state.range(0)));
  DiagramView view(run.doc, run.services.pageTexts);
  view.SetZoomLevel(static_cast<int>(state.range(1)));
  view.SetGridShown(true);
  view.CalcPages();
  const int pages = view.GetPageCount();
  int page = 1;
  switch (static_cast<Which>(state.range(2))) {
    case kFirst:
      page = 1;
      break;
    case kMiddle:
      page = (pages + 1) / 2;
      break;
    case kLast:
      page = pages;
      break;
    case kCrowded:
      page = view.GetPageOfStation(kCrowdStart);
      break;
  }
  view.SetCurrentPage(page);
  // A full-HD window, painted at the screen's 96 dpi like the view's paint event.
  QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  auto paint = [&]() {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::TextAntialiasing);
    QPainterCanvas canvas(painter, 96.0 / 2540.0);
    view.OnDraw(canvas);
    painter.end();
  };
  // The first paint of page 1 also gives every exceedance its page, once per view.
  paint();
  for (auto _ : state) paint();
  state.counters["page"] = page;
  state.counters["pages"] = pages;
}

void AllCases(benchmark::internal::Benchmark* bench) {
  for (int scale : kScales) {
    for (int level = DiagramView::kMinZoomLevel; level <= DiagramView::kMaxZoomLevel; ++level) {
      for (int which : {kFirst, kMiddle, kLast}) bench->Args({scale, level, which});
    }
  }
  for (int scale : kScales) bench->Args({scale, DiagramView::kMaxZoomLevel, kCrowded});
  for (int scale : kScales) bench->Args({scale, DiagramView::kStartZoomLevel, kCrowded});
}

}  // namespace

BENCHMARK(DrawPage)
    ->Apply(AllCases)
    ->ArgNames({"scale", "zoom", "page"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

int main(int argc, char** argv) {
  return RunGuiBenchmarks(argc, argv);
}
