// The run window's commands that edit the sections and review the exceedances.
#include "app/AppServices.h"
#include "app/Conversions.h"
#include "evaluation/ui/BreitenaendernDlg.h"
#include "run/RilvanDoc.h"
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
