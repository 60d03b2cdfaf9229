#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/UserMessages.h"
#include "document/DocumentUi.h"

struct AppServices;
class CSplashDlg;

// The windows a document talks to the user through: the wait window, the first-load
// adjustment dialog, the headings dialog (owned by the main window) and the message
// boxes of the application.
class DocumentUiImpl : public DocumentUi {
 public:
  DocumentUiImpl(AppServices& services, QWidget* mainWindow);
  ~DocumentUiImpl() override;
  DocumentUiImpl(const DocumentUiImpl&) = delete;
  DocumentUiImpl& operator=(const DocumentUiImpl&) = delete;

  UserMessages& Messages() override { return m_messages; }
  void ShowWaitWindow() override;
  void HideWaitWindow() override;
  Vorabanpassung AskVorabanpassung(int von, int bis) override;
  bool EditUeberschriften(std::array<QString, 3>& zeilen) override;

  // The wait window while it is shown; null otherwise.
  CSplashDlg* WaitWindow() const { return m_splash.get(); }

 private:
  // The wait window stays on top of every window; while a message or a dialog asks the
  // user something during a load it steps aside, so that it hides no part of them.
  class WaitWindowAside {
   public:
    explicit WaitWindowAside(CSplashDlg* splash);
    ~WaitWindowAside();
    WaitWindowAside(const WaitWindowAside&) = delete;
    WaitWindowAside& operator=(const WaitWindowAside&) = delete;

   private:
    QPointer<CSplashDlg> m_splash;
    bool m_wasVisible = false;
  };

  class MessagesAside : public UserMessages {
   public:
    explicit MessagesAside(DocumentUiImpl& owner) : m_owner(owner) {}
    Answer Show(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;

   private:
    DocumentUiImpl& m_owner;
  };

  AppServices& m_services;
  QPointer<QWidget> m_mainWindow;
  std::unique_ptr<CSplashDlg> m_splash;
  MessagesAside m_messages{*this};
};
