/*
 * Takes three parts: stored exceedance records, a head and foot text, and raw report lines. It
 * builds report lines from the records and up to eight sections made from them, and checks that
 * they end in kEndLine. It then builds sample pages from those lines and from the raw lines.
 */
#include <climits>

#include "evaluation/AuswertungsSeiten.h"
#include "evaluation/KopfFussTexte.h"
#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"
#include "platform/TextFile.h"
#include "run/AbschnittsDaten.h"
#include "run/UeberschreitungsListe.h"
#include "view/ReportPage.h"

namespace {

// Builds pages 1, 2, pages-1, pages and pages+1, covering both ends and one page past the last.
// Numbers below 1 are skipped; with one page this gives 1, 2, 1, 2.
void PrintPages(const QStringList& lines, const ReportPageInput& input) {
  const ReportPageIndex index(lines);
  const int pages = index.GetPageCount();
  const LogicalRect drawRect{0, 0, 20000, -28700};
  for (int n : {1, 2, pages - 1, pages, pages + 1}) {
    if (n < 1) continue;
    (void)BuildReportPage(lines, index, n, pages, drawRect, input);
  }
  // Only page lines among the first 64 are mapped and queried for SEITE.
  for (qsizetype i = 0; i < lines.size() && i < 64; ++i) {
    if (IsSeitenzeile(lines[i])) (void)MapSeite(lines[i]).GetValue(QStringLiteral("SEITE"), QString());
  }
}

}  // namespace

// The report's lines and their page data: the builder's lines from stored exceedances and
// sections, and lines straight from the input, printed as pages.
int FuzzReportPage(const uint8_t* data, size_t size) {
  const QList<QByteArray> parts = SplitFuzzInput(FuzzBytes(data, size), 3);
  CUeberschreitungsListe list;
  list.LoadRecords(Cp1252::Decode(parts.value(0)));
  ReportPageInput input;
  input.kopfFuss = KopfFussTexte::Parse(Cp1252::Decode(parts.value(1)));
  // The same part feeds both the head and foot parse and statGes, cut to 40 characters.
  input.statGes = Cp1252::Decode(parts.value(1)).left(40);

  AuswertungsEingabe eingabe;
  list.GetBerichtszeilen(eingabe.berichtszeilen);
  // Inputs with more than 2000 report lines are skipped to bound the time spent on each one.
  if (eingabe.berichtszeilen.size() > 2000) return 0;
  for (int i = 0; i < list.GetCount() && i < 8; ++i) {
    UEBERSCHREITUNG record;
    list.GetAt(i, record);
    ABSCHNITT section;
    section.start = record.station;
    // Each section spans 100 from its record's station, kept from overflowing: a station of
    // INT_MAX-50 ends at INT_MAX.
    section.ende = record.station < INT_MAX - 100 ? record.station + 100 : INT_MAX;
    section.grenzwert = record.wert;
    eingabe.abschnitte.push_back(section);
  }
  AuswertungsSeiten seiten;
  seiten.Build(eingabe);
  FuzzCheck(seiten.GetLineCount() > 0 && seiten.GetLines().last() == Berichtszeile::kEndLine,
            "the report ends in its end line");
  PrintPages(seiten.GetLines(), input);

  const QStringList raw = SplitTextLines(Cp1252::Decode(parts.value(2)));
  // The raw lines get the same 2000-line bound.
  if (raw.size() <= 2000) PrintPages(raw, input);
  return 0;
}
