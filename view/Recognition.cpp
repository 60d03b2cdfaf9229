#include "view/Recognition.h"

#include <vector>

#include "document/RilvanDoc.h"
#include "evaluation/SectionDetection.h"
#include "view/DiagramView.h"

namespace {

ErkennungsParameter ParameterOf(const CRilvanDoc& doc, DiagramView& view) {
  // The pages number the exceedances; they follow the run as it is shown.
  view.CalcPages();
  ErkennungsParameter parameter;
  parameter.variante = doc.m_bearbeitungsstand.GetTpEbene2017();
  parameter.varianteMaxMm = doc.m_bearbeitungsstand.GetTpEbene2017MaxValue();
  parameter.ausgeschlossen = StationRanges(doc.m_bereicheOhneErkennung);
  parameter.seiteVonStation = [&view](int station) { return view.GetPageOfStation(station); };
  return parameter;
}

void Detect(CRilvanDoc& doc, DiagramView& view, const std::vector<ABSCHNITT>& sections) {
  DetectPeaksInSections(doc.m_run.GetDisplayed(), sections, ParameterOf(doc, view), doc.m_ueberschreitungen);
}

}  // namespace

void RecognizeExceedances(CRilvanDoc& doc, DiagramView& view, int variant, const QString& limitText) {
  CBearbeitungsstand& stand = doc.m_bearbeitungsstand;
  stand.SetTpEbene2017(variant, limitText);
  doc.m_ueberschreitungen.RemoveOutsideRanges(doc.m_bereicheOhneErkennung);
  // One pass over all sections finds the same as one per section, with one index of the points.
  std::vector<ABSCHNITT> sections;
  for (int i = 0; i < stand.GetAbschnittCount(); ++i) sections.push_back(stand.GetAbschnitt(i));
  Detect(doc, view, sections);
}

void DetectPeaksOfSection(CRilvanDoc& doc, DiagramView& view, const ABSCHNITT& section) {
  Detect(doc, view, {section});
}
