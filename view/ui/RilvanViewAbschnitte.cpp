// The run window's commands that edit the sections and review the exceedances.
#include "app/AppServices.h"
#include "app/Conversions.h"
#include "document/RilvanDoc.h"
#include "evaluation/ui/AuswertungDlg.h"
#include "evaluation/ui/BreitenaendernDlg.h"
#include "view/ui/RilvanView.h"

void CRilvanView::OnEditSections(int) {
  CRilvanDoc& doc = Document();
  const CBearbeitungsstand& stand = doc.m_bearbeitungsstand;
  const AbschnittKontext kontext{doc.m_klicks.Get(0), doc.m_klicks.Get(1), stand.GetFahrbahnName()};
  CBreitenaendernDlg dialog(stand.GetAbschnitte(), DmToMeterText(stand.GetManuVon()),
                            DmToMeterText(stand.GetManuBis()), doc.m_run, kontext, m_services.profile,
                            m_services.messages, this);
  if (dialog.exec() == QDialog::Accepted) doc.SetAbschnitte(dialog.AbschnittText());
  Repaint();
}

// Remarks edited in the dialog are saved at once; the view repaints however it was closed.
void CRilvanView::OnShowEvaluation(int) {
  CRilvanDoc& doc = Document();
  const CBearbeitungsstand& stand = doc.m_bearbeitungsstand;
  CAuswertungDlg dialog(
      doc.m_ueberschreitungen, doc.m_bereicheOhneErkennung,
      [&stand](int station, int& nummer, int& breite) { stand.FindAbschnitt(station, nummer, breite); },
      m_services.profile, this);
  dialog.SetSpeichern([&doc] { doc.SaveBearbeitungsstand(); });
  dialog.SetBereichEditor(
      [this, &doc](int index) { return ::EditBereichOhneErkennung(doc, index, m_bereichDialog); });
  dialog.exec();
  Repaint();
}
