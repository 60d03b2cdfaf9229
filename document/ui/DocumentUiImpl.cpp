/*
 * Carries out the document's talks with the user through Qt windows: a wait window made on demand,
 * the first-load adjustment dialog, the headings dialog and the application's messages. While a
 * dialog or message asks the user something, a scoped WaitWindowAside hides a visible wait window
 * and shows it again when it goes out of scope. Messages pass through MessagesAside so that each
 * box gets this treatment.
 */
#include "document/ui/DocumentUiImpl.h"

#include "app/AppServices.h"
#include "app/ui/SplashDlg.h"
// Upward: this is the windows' side of the document, which stands on top of every folder.
#include "document/ui/VorabanpassungenDlg.h"
#include "evaluation/ui/EinstellungenDlg.h"

DocumentUiImpl::WaitWindowAside::WaitWindowAside(CSplashDlg* splash) : m_splash(splash) {
  // Only a window that was visible is hidden, so the destructor brings back only what this object
  // put aside.
  m_wasVisible = m_splash != nullptr && m_splash->isVisible();
  if (m_wasVisible) m_splash->hide();
}

DocumentUiImpl::WaitWindowAside::~WaitWindowAside() {
  // QPointer turns null if the wait window was deleted meanwhile, for instance by HideWaitWindow,
  // so nothing is shown again then.
  if (m_wasVisible && m_splash != nullptr) m_splash->Create();
}

UserMessages::Answer DocumentUiImpl::MessagesAside::Show(const QString& text, const QString& caption,
                                                         Icon icon, Buttons buttons) {
  const WaitWindowAside aside(m_owner.m_splash.get());
  return m_owner.m_services.messages.Show(text, caption, icon, buttons);
}

DocumentUiImpl::DocumentUiImpl(AppServices& services, QWidget* mainWindow)
    : m_services(services), m_mainWindow(mainWindow) {}

DocumentUiImpl::~DocumentUiImpl() {
  // The wait window is owned here and must not outlive the object whose messages it steps aside
  // for.
  HideWaitWindow();
}

void DocumentUiImpl::ShowWaitWindow() {
  if (!m_splash) m_splash = std::make_unique<CSplashDlg>(nullptr);
  m_splash->Create();
}

void DocumentUiImpl::HideWaitWindow() {
  if (!m_splash) return;
  m_splash->DestroyWindow();
  // Resetting makes a second call a no-op, which the destructor relies on.
  m_splash.reset();
}

DocumentUi::Vorabanpassung DocumentUiImpl::AskVorabanpassung(int von, int bis) {
  // The dialog's defaults: the run as read, not mirrored.
  if (m_services.unattended) return {};
  // In unattended mode no dialog is shown and the default Vorabanpassung is returned.
  const WaitWindowAside aside(m_splash.get());
  CVorabanpassungenDlg dialog(von, bis, nullptr);
  dialog.exec();
  return {dialog.Mirror(), dialog.Result()};
}

bool DocumentUiImpl::EditUeberschriften(std::array<QString, 3>& zeilen) {
  CEinstellungenDlg dialog(m_services, zeilen, m_mainWindow);
  // On cancel the caller's lines stay as they were and false is returned.
  if (dialog.exec() != QDialog::Accepted) return false;
  zeilen = dialog.Zeilen();
  return true;
}
