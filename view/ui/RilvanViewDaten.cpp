// The run window's commands on the run's data: the displayed range, the value correction,
// the data export and the comparison runs.
#include "app/AppServices.h"
#include "document/RilvanDoc.h"
#include "document/ui/ExportDlg.h"
#include "run/MessstellenVonBisWerte.h"
#include "run/ui/MessstellenVonBisDlg.h"
#include "run/ui/MesswertkorrekturDlg.h"
#include "view/VergleichsfahrtZeilen.h"
#include "view/ViewCommandRules.h"
#include "view/ui/RilvanView.h"
#include "view/ui/VergleichsKurvenDlg.h"

// Both the correction and the export rows use this rule, so the two commands are enabled or
// disabled together by whether the run has binary records.
bool CRilvanView::HasExportRowsRule(int) const {
  return HasBinaryRecords(Document());
}

void CRilvanView::OnDisplayedStations(int) {
  CRilvanDoc& doc = Document();
  const CBearbeitungsstand& stand = doc.m_bearbeitungsstand;
  int ganzVon = 0;
  int ganzBis = 0;
  // The run's full range and the editing state's manual from and to go into the dialog together,
  // so it can show the whole extent next to the range shown now.
  doc.m_run.GetFullRange(ganzVon, ganzBis);
  CMessstellenVonBisDlg dialog(MessstellenVonBisStart(ganzVon, ganzBis, stand.GetManuVon(),
                                                      stand.GetManuBis(), doc.GetStationsUmrechnung()),
                               this);
  if (dialog.exec() != QDialog::Accepted) return;
  int von = 0;
  int bis = 0;
  // The dialog's values and its automatic choice become a pair of stations in decimetres; both
  // start at zero and are only read after this call fills them.
  MessstellenVonBisInDm(dialog.Werte(), dialog.Automatic(), von, bis);
  doc.SetDisplayedRange(von, bis);
  // The old page number belonged to the old range and can lie past the last page of the new one,
  // so the view starts again at the first page.
  m_diagram.SetCurrentPage(1);
  Repaint();
}

void CRilvanView::OnCorrection(int) {
  CMesswertkorrekturDlg dialog(Document().m_bearbeitungsstand.GetKalibrierwert(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  Document().SetValueCorrection(dialog.Correction());
  Repaint();
}

void CRilvanView::OnExportData(int) {
  CExportDlg dialog(Document(), this);
  dialog.exec();
}

// The rows are saved at once, and the curves read anew from them.
void CRilvanView::OnComparisonRuns(int) {
  CRilvanDoc& doc = Document();
  CVergleichsKurven dialog(LeseVergleichsfahrtZeilen(doc.m_bearbeitungsstand), m_services.profile, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // On cancel the document keeps its comparison runs untouched.
  UebernimmVergleichsfahrten(doc, dialog.Rows());
  Repaint();
}
