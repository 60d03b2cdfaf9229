/*
 * Tests the about dialog and the function that builds its content. AboutInhaltFuer turns a version
 * string into the shown version line, web address, mail address and contact text. CAboutDlg is
 * built over AppServices backed by an in-memory profile and recorded user messages, and the tests
 * check it by finding its controls by object name. The link labels are clicked with synthetic
 * mouse presses while a substituted link opener records each URL instead of opening it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "MemoryProfileStore.h"
#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/AboutInhalt.h"
#include "app/AppServices.h"
#include "app/ui/AboutDlg.h"

namespace {

// Sends only a press, at (1,1) in widget coordinates, through sendEvent so it is delivered at once
// without an event loop. The tests resize the labels first so that this point lies inside them.
void Click(QWidget& widget) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), widget.mapToGlobal(QPointF(1, 1)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
}

class AboutDlgTest : public ::testing::Test {
 protected:
  // Looks a label up by its object name and returns its text.
  QString Text(CAboutDlg& dialog, const char* name) { return dialog.findChild<QLabel*>(name)->text(); }

  MemoryProfileStore profile;
  RecordingUserMessages messages;
  // Declared after profile and messages because members are initialised in declaration order and
  // AppServices is built from both of them.
  AppServices services{profile, messages};
};

}  // namespace

TEST(AboutInhalt, VersionLineShowsThreeParts) {
  EXPECT_EQ(AboutInhaltFuer("4.5.49.0").versionZeile, "Rilvan 4.5.49");
  EXPECT_EQ(AboutInhaltFuer("4.5").versionZeile, "Rilvan 4.5");
  EXPECT_EQ(AboutInhaltFuer("").versionZeile, "Rilvan");
  // The addresses shown are ones a click may open.
  EXPECT_TRUE(LinkUrl(LinkKind::Web, QString(), AboutInhaltFuer("").webAdresse).isValid());
  EXPECT_TRUE(LinkUrl(LinkKind::Mail, QString(), AboutInhaltFuer("").mailAdresse).isValid());
}

TEST_F(AboutDlgTest, ShowsNameVersionAndContact) {
  services.versionText = "4.5.49.0";
  CAboutDlg dialog(services);
  EXPECT_EQ(dialog.windowTitle(), W("Info \xFC"
                                    "ber Rilvan"));
  EXPECT_EQ(Text(dialog, "IDC_VERSION"), "Rilvan 4.5.49");
  EXPECT_EQ(Text(dialog, "IDC_BESCHREIBUNG"),
            "Programm zur Darstellung und Auswertung der \nMessdaten von Planografen");
  EXPECT_EQ(Text(dialog, "IDC_SERVICE"), "Entwicklung, Vertrieb und Service:");
  EXPECT_EQ(Text(dialog, "IDC_WEBSITE"), "direkt zur Website:");
  EXPECT_EQ(Text(dialog, "IDC_EMAIL"), "E-Mail:");
  auto* contact = dialog.findChild<QPlainTextEdit*>("IDC_KONTAKT");
  ASSERT_NE(contact, nullptr);
  EXPECT_TRUE(contact->isReadOnly());
  EXPECT_EQ(contact->toPlainText(), AboutInhaltFuer("").kontakt);
}

TEST_F(AboutDlgTest, VersionBeforeStartUpComesFromTheProgram) {
  CAboutDlg dialog(services);
  // With no versionText set, the dialog falls back to the program's own version, so the expected
  // line comes from the same function rather than a fixed string.
  EXPECT_EQ(Text(dialog, "IDC_VERSION"), AboutInhaltFuer(AppServices::ProgramVersionText()).versionZeile);
  EXPECT_TRUE(Text(dialog, "IDC_VERSION").startsWith("Rilvan "));
}

TEST_F(AboutDlgTest, LinksOpenTheWebSiteAndANewMail) {
  CAboutDlg dialog(services);
  QStringList opened;
  // The opener takes the place of actually opening the URL; returning true reports success to the
  // dialog.
  dialog.SetLinkOpener([&opened](const QUrl& url) {
    opened.append(url.toString());
    return true;
  });
  EXPECT_EQ(dialog.WebLabel().GetLinkKind(), LinkKind::Web);
  EXPECT_EQ(dialog.MailLabel().GetLinkKind(), LinkKind::Mail);
  EXPECT_FALSE(dialog.WebLabel().NotifiesParent());
  // A dialog that is never shown is not laid out, so the labels are sized by hand to contain the
  // click point.
  dialog.WebLabel().resize(200, 20);
  dialog.MailLabel().resize(200, 20);
  Click(dialog.WebLabel());
  Click(dialog.MailLabel());
  const AboutInhalt inhalt = AboutInhaltFuer("");
  // The web link opens the address as it stands, while the mail link gets "mailto:" put in front
  // of the bare address.
  EXPECT_EQ(opened, (QStringList{inhalt.webAdresse, "mailto:" + inhalt.mailAdresse}));
}
