/*
 * Builds the about dialog entirely in its constructor. It shows a header row with the
 * application's window icon, version line and description, a grid with the contact text and two
 * link labels, and an OK button that accepts. All texts come from AboutInhaltFuer for the version
 * chosen at construction. The two link labels are kept as members so they can be reached
 * afterwards and their link opener swapped.
 */
#include "app/ui/AboutDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AboutInhalt.h"
#include "app/AppServices.h"
#include "app/ui/DlgItems.h"

CAboutDlg::CAboutDlg(const AppServices& services, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("IDD_ABOUTBOX"));
  setWindowTitle(QStringLiteral("Info über Rilvan"));
  // The version is read at start-up; before that, from the program itself.
  const QString version =
      services.versionText.isEmpty() ? AppServices::ProgramVersionText() : services.versionText;
  // Every displayed text comes from this one record, so the version line matches the version
  // chosen just above.
  const AboutInhalt inhalt = AboutInhaltFuer(version);

  auto* icon = NewLabel(QString(), QStringLiteral("IDC_PROGRAMMSYMBOL"));
  const QIcon programIcon = QApplication::windowIcon();
  // With no window icon set on the application, the label stays empty instead of showing a null
  // pixmap.
  if (!programIcon.isNull()) icon->setPixmap(programIcon.pixmap(32, 32));

  auto* contact = new QPlainTextEdit(inhalt.kontakt);
  contact->setObjectName(QStringLiteral("IDC_KONTAKT"));
  contact->setReadOnly(true);
  // The height is fixed at seven line spacings of the field's own font; longer contact text
  // scrolls inside the read-only field.
  contact->setFixedHeight(contact->fontMetrics().lineSpacing() * 7);

  m_web = new CLabel(inhalt.webAdresse);
  m_web->setObjectName(QStringLiteral("IDC_WEBLINK"));
  m_web->SetWebLink(true, false);
  m_mail = new CLabel(inhalt.mailAdresse);
  m_mail->setObjectName(QStringLiteral("IDC_MAILLINK"));
  m_mail->SetMailLink(true, false);
  // Word wrap is off for both links, so an address is never broken across lines.
  for (CLabel* link : {m_web, m_mail}) link->setWordWrap(false);

  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setDefault(true);
  // OK is the only button and the default one; it just accepts, as the dialog holds nothing to
  // save.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout;
  grid->addWidget(
      NewLabel(QStringLiteral("Entwicklung, Vertrieb und Service:"), QStringLiteral("IDC_SERVICE")), 0, 0,
      Qt::AlignTop);
  grid->addWidget(contact, 0, 1);
  grid->addWidget(NewLabel(QStringLiteral("direkt zur Website:"), QStringLiteral("IDC_WEBSITE")), 1, 0);
  grid->addWidget(m_web, 1, 1);
  grid->addWidget(NewLabel(QStringLiteral("E-Mail:"), QStringLiteral("IDC_EMAIL")), 2, 0);
  grid->addWidget(m_mail, 2, 1);

  auto* heading = new QVBoxLayout;
  heading->addWidget(NewLabel(inhalt.versionZeile, QStringLiteral("IDC_VERSION")));
  heading->addWidget(NewLabel(inhalt.beschreibung, QStringLiteral("IDC_BESCHREIBUNG")));
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addLayout(heading, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(grid);
  layout->addLayout(buttons);
}

// Both link labels get the same opener, so web and mail clicks reach one function. The labels are
// created in the constructor and exist whenever this is called.
void CAboutDlg::SetLinkOpener(const CLabel::LinkOpener& opener) {
  m_web->SetLinkOpener(opener);
  m_mail->SetLinkOpener(opener);
}
