#pragma once

#include <QDialog>

#include "app/ui/Label.h"

struct AppServices;

// "Info über Rilvan": program name and version, the maker's contact details and two
// link labels, one opening the web site, one a new mail.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(const AppServices& services, QWidget* parent = nullptr);

  CLabel& WebLabel() { return *m_web; }
  CLabel& MailLabel() { return *m_mail; }
  // Tests replace the system's opener of both links.
  void SetLinkOpener(const CLabel::LinkOpener& opener);

 private:
  CLabel* m_web = nullptr;
  CLabel* m_mail = nullptr;
};
