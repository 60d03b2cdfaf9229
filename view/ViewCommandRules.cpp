/*
 * Turns the run window's menu commands into changes of the view's page state and the document's
 * editing state. It also answers the commands' enable checks from the click list and the run's
 * format. Command ids are mapped to values by fixed switches and ranges, so an id that matches
 * nothing gives 0 or -1.
 */
#include "view/ViewCommandRules.h"

#include <algorithm>

#include "app/Commands.h"
#include "document/RilvanDoc.h"
#include "view/DiagramView.h"

bool StepPage(DiagramView& view, int delta) {
  const int page = view.GetCurrentPage();
  const int target = page + delta;
  // Back needs at least page 2 and forward needs a page below the count: with 5 pages, page 5 plus
  // 1 and page 1 minus 1 both return false.
  if (delta < 0 ? page < 2 : page >= view.GetPageCount()) return false;
  view.SetCurrentPage(target);
  return true;
}

void ToggleStripsPerPage(DiagramView& view) {
  view.SetStripsPerPage(view.GetStripsPerPage() == 3 ? 2 : 3);
  // Pages are recalculated first, so the clamp uses the new count; max(1, pages) keeps page 1 when
  // the count is 0.
  view.CalcPages();
  const int pages = view.GetPageCount();
  if (view.GetCurrentPage() > pages) view.SetCurrentPage(std::max(1, pages));
}

void SetLengthScale(DiagramView& view, int scale) {
  CRilvanDoc& doc = view.Document();
  doc.m_bearbeitungsstand.SetMassstabDerLaenge(scale);
  view.SetCurrentPage(1);
  CUeberschreitungsListe& list = doc.m_ueberschreitungen;
  UEBERSCHREITUNG record;
  for (int i = 0; i < list.GetCount(); ++i) {
    // Each exceedance's page is recomputed from its station after the scale change; a record that
    // GetAt cannot read keeps its old page.
    if (list.GetAt(i, record)) list.SetSeite(i, view.GetPageOfStation(record.station));
  }
}

int LengthScaleOfCommand(int id) {
  switch (id) {
    case Cmd::kScale100:
      return 100;
    case Cmd::kScale200:
      return 200;
    case Cmd::kScale400:
      return 400;
    case Cmd::kScale1000:
      return 1000;
    case Cmd::kScale2000:
      return 2000;
    case Cmd::kScale5000:
      return 5000;
    default:
      return 0;
  }
}

int SurfaceIndexOfCommand(int id) {
  // The range includes kSurfaceCommandLast, so an id three past kSurfaceFirst gives index 3.
  return id >= Cmd::kSurfaceFirst && id <= kSurfaceCommandLast ? id - Cmd::kSurfaceFirst : -1;
}

bool HasNewestClick(const CRilvanDoc& doc) {
  return !doc.m_klicks.Get(0).isEmpty();
}

bool HasSecondClick(const CRilvanDoc& doc) {
  return !doc.m_klicks.Get(1).isEmpty();
}

bool HasEditableHeaderData(const CRilvanDoc& doc) {
  return doc.m_run.IsKopfdatenFormat();
}

bool HasBinaryRecords(const CRilvanDoc& doc) {
  return doc.m_run.GetFormatCode() == CMessFahrtDaten::kPm01bs02;
}
