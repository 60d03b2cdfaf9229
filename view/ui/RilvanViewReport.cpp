// The run window's recognition, header-data and head-and-foot commands, and its printing in
// either mode.
#include <QPrinter>

#include "app/AppServices.h"
#include "app/UserMessages.h"
#include "document/RilvanDoc.h"
#include "evaluation/ui/AutomErkennungDlg.h"
#include "evaluation/ui/KopfFussTexteDlg.h"
#include "evaluation/ui/KopfdatenDlg.h"
#include "view/Recognition.h"
#include "view/ui/RilvanView.h"

void CRilvanView::AutoRecognize() {
  CRilvanDoc& doc = Document();
  CBearbeitungsstand& stand = doc.m_bearbeitungsstand;
  // Without a marked section there is nothing to evaluate: the user is warned and the variant
  // dialog never opens.
  if (!stand.HasMarkierterAbschnitt()) {
    m_services.messages.Warning(
        QStringLiteral("Noch wurde kein Streckenabschnitt für die Auswertung vorgesehen!\nDeshalb kann noch "
                       "keine Auswertung erfolgen.\n\nÜber den Menüpunkt \"Überschreitungen\"->"
                       "\"Streckenabschnitte bearbeiten\"\nkönnen Sie Angaben zu den einzelnen Abschnitten "
                       "machen."),
        AppServices::Title());
    return;
  }
  CAutomErkennungDlg dialog(m_services.profile, stand.GetTpEbene2017(), stand.GetTpEbene2017Max(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Only this viewport is updated here; OnRecognition follows with Repaint, so every window on the
  // run paints anew.
  RecognizeExceedances(doc, m_diagram, dialog.Variante(), dialog.Grenze());
  viewport()->update();
}

void CRilvanView::DetectPeaks(const ABSCHNITT& section) {
  DetectPeaksOfSection(Document(), m_diagram, section);
}

void CRilvanView::EditKopfdaten() {
  CBearbeitungsstand& stand = Document().m_bearbeitungsstand;
  CKopfdatenDlg dialog(stand.GetKopfdaten(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The header data is only set in the editing state, not saved here; OnEditHeaderData repaints
  // afterwards.
  stand.SetKopfdaten(dialog.Text());
  viewport()->update();
}

void CRilvanView::EditKopfFussdaten() {
  CRilvanDoc& doc = Document();
  CKopfFussTexteDlg dialog(m_services, doc.m_bearbeitungsstand.GetKopfFussdaten(), doc.HasSpeedData(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  doc.m_bearbeitungsstand.SetKopfFussdaten(dialog.Text());
  // Unlike the header data, these texts are saved at once. The view is not repainted, since they
  // are the texts for the printout.
  doc.SaveBearbeitungsstand();
}
