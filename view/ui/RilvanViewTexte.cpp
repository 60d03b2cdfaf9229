// The run window's commands on annotation texts: free and range texts inserted at the
// clicked stations, and the list dialogs of free texts, range texts and comments.
#include "app/AppServices.h"
#include "app/UserMessages.h"
#include "document/RilvanDoc.h"
#include "evaluation/ui/BereichsTexteDlg.h"
#include "evaluation/ui/FreieTextDlg.h"
#include "evaluation/ui/NeuerTextDlg.h"
#include "evaluation/ui/SternTextDlg.h"
#include "view/TextBefehle.h"
#include "view/ui/RilvanView.h"

namespace {

// The empty-list notices below carry this fixed title, where other commands use
// AppServices::Title().
const QString kTitel = QStringLiteral("Rilvan");

// An empty list has nothing to edit; the user is told so, without icon.
bool RefuseEmpty(AppServices& services, bool empty, const QString& text) {
  // Returning the flag lets a caller show the notice and leave in one step.
  if (empty) services.messages.Show(text, kTitel, UserMessages::Icon::None, UserMessages::Buttons::Ok);
  return empty;
}

}  // namespace

void CRilvanView::InsertFreeText() {
  // The insert logic lives in InsertFreierText, which gets the dialog as a callback; the view
  // repaints only when it reports that a text was inserted.
  const NeuerTextDialog dialog = [this](NeuerTextWerte& werte) { return RunNeuerFreierTextDlg(werte, this); };
  if (InsertFreierText(Document(), m_services.messages, dialog)) Repaint();
}

void CRilvanView::InsertRangeText() {
  const NeuerTextDialog dialog = [this](NeuerTextWerte& werte) { return RunNeuerVonBisTextDlg(werte, this); };
  if (InsertBereichstext(Document(), m_services.messages, dialog)) Repaint();
}

// The handlers only forward, so InsertFreeText and InsertRangeText stay callable apart from the
// command table.
void CRilvanView::OnInsertFreeText(int) {
  InsertFreeText();
}

void CRilvanView::OnInsertRangeText(int) {
  InsertRangeText();
}

void CRilvanView::OnEditFreeTexts(int) {
  CRilvanDoc& doc = Document();
  // OnCommand calls a handler without asking its enable rule, so the empty check is repeated here
  // and the user gets a notice instead of an empty dialog.
  if (RefuseEmpty(m_services, doc.m_freieTexte.isEmpty(),
                  QStringLiteral("Es wurden noch keine freien Textboxen erzeugt"))) {
    return;
  }
  CFreieTextDlg dialog(doc.m_freieTexte, doc.GetStationsUmrechnung(),
                       doc.m_bearbeitungsstand.GetEinstellungen(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  // On accept the dialog's list replaces the whole list; on cancel the old list stays.
  doc.m_freieTexte = dialog.Liste();
  Repaint();
}

void CRilvanView::OnEditRangeTexts(int) {
  CRilvanDoc& doc = Document();
  if (RefuseEmpty(m_services, doc.m_bereichstexte.isEmpty(),
                  QStringLiteral("Es wurden noch keine Bereichstextboxen erzeugt"))) {
    return;
  }
  CBereichsTexteDlg dialog(doc.m_bereichstexte, doc.GetStationsUmrechnung(),
                           doc.m_bearbeitungsstand.GetEinstellungen(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  doc.m_bereichstexte = dialog.Liste();
  Repaint();
}

void CRilvanView::OnEditComments(int) {
  CRilvanDoc& doc = Document();
  if (RefuseEmpty(m_services, doc.m_sterntexte.isEmpty(),
                  QStringLiteral("Es wurden keine Messungskommentare gefunden"))) {
    return;
  }
  CSternTextDlg dialog(doc.m_sterntexte, doc.m_bearbeitungsstand.GetEinstellungen(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  doc.m_sterntexte = dialog.Liste();
  Repaint();
}

// These three rules mirror the empty checks of the handlers above: each list command is disabled
// while its list is empty.
bool CRilvanView::HasFreeTextsRule(int) const {
  return !Document().m_freieTexte.isEmpty();
}

bool CRilvanView::HasRangeTextsRule(int) const {
  return !Document().m_bereichstexte.isEmpty();
}

bool CRilvanView::HasCommentsRule(int) const {
  return !Document().m_sterntexte.isEmpty();
}
