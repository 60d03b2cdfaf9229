/*
 * Checks CFooApp with its shared AppServices, and MessageBoxMessages, which shows UserMessages as
 * Qt message boxes or, when unattended, writes them to standard error. The box tests answer each
 * modal box from a zero-delay timer. The timer is queued before the call that blocks in the box's
 * own event loop, so it fires inside that loop. The error-output test points file descriptor 2 at
 * a temporary file for the length of one call.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdio>

#include "MemoryProfileStore.h"
#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/DeclaredVersion.h"
#include "app/ui/MessageBoxMessages.h"
#include "shell/ui/FooApp.h"

TEST(FooApp, SharedServicesStartAtTheirDefaults) {
  CFooApp app;
  AppServices& services = app.Services();
  EXPECT_EQ(services.settings, EINSTELLUNGEN::Defaults());
  EXPECT_FALSE(services.logo.IsValid());
  EXPECT_TRUE(services.recent.GetPath().isEmpty());
  EXPECT_EQ(services.pageTexts.Get("PLOTPAGE_ENCLOSURE", false), "Anlage");
  EXPECT_TRUE(services.versionText.isEmpty());
  EXPECT_TRUE(services.profile.GetString("Sonstiges", "LastFileOpen", "").isEmpty());
}

TEST(FooApp, VersionTextIsTheDeclaredVersion) {
  const QString declared = DeclaredVersion();
  ASSERT_FALSE(declared.isEmpty());
  EXPECT_EQ(AppServices::ProgramVersionText(), declared);
}

TEST(FooApp, PrinterOrientationForEachKindOfPrintout) {
  CFooApp app;
  // The returned value says whether a printer exists. Orientation is checked either way, so it
  // must be set even without one, and landscape must report the same availability as portrait.
  const bool hasPrinter = app.SetPrinterPortrait();
  EXPECT_EQ(app.Printer().pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(app.SetPrinterLandscape(), hasPrinter);
  EXPECT_EQ(app.Printer().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(FooApp, ServicesWorkWithAnyProfileAndMessages) {
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services(profile, messages);
  // The value goes into the in-memory profile under "Farben"/"Farbe0", and LoadFromRegistry must
  // read 0x123 back into Farbe[0].
  profile.WriteInt("Farben", "Farbe0", 0x123);
  services.settings.LoadFromRegistry(services.profile);
  EXPECT_EQ(services.settings.Farbe[0], 0x123);
  // This save fails. Its single report must reach the given recording messages, not a box.
  EXPECT_FALSE(services.recent.Save());
  EXPECT_EQ(messages.shown.size(), 1);
}

namespace {

struct SeenBox {
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  // It starts true, so a box that was never reached fails the no-parent check.
  bool hasParent = true;
};

// Answers the next message box with the given button and notes what it showed.
void AnswerNextBox(QMessageBox::StandardButton button, SeenBox& seen) {
  // A zero-delay shot runs only once Show is inside its modal loop, where the active modal widget
  // is the box. An ASSERT here leaves only the lambda.
  QTimer::singleShot(0, [button, &seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons(),
            box->parentWidget() != nullptr};
    // The click ends the modal loop, so Show returns the answer for this button.
    box->button(button)->click();
  });
}

}  // namespace

TEST(MessageBoxMessages, ShowsTextCaptionIconAndButtons) {
  MessageBoxMessages messages;
  struct Case {
    UserMessages::Icon icon;
    UserMessages::Buttons buttons;
    QMessageBox::StandardButton click;
    QMessageBox::Icon boxIcon;
    QMessageBox::StandardButtons boxButtons;
    UserMessages::Answer answer;
  };
  using U = UserMessages;
  // Each row maps a UserMessages icon and button set to the QMessageBox icon and buttons expected,
  // and the clicked button to the answer. For example, YesNoCancel with No clicked must give
  // Answer::No.
  const Case cases[] = {
      {U::Icon::Error, U::Buttons::Ok, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok,
       U::Answer::Ok},
      {U::Icon::Exclamation, U::Buttons::Ok, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok,
       U::Answer::Ok},
      {U::Icon::None, U::Buttons::Ok, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, U::Answer::Ok},
      {U::Icon::Information, U::Buttons::OkCancel, QMessageBox::Cancel, QMessageBox::Information,
       QMessageBox::Ok | QMessageBox::Cancel, U::Answer::Cancel},
      {U::Icon::Question, U::Buttons::YesNoCancel, QMessageBox::No, QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, U::Answer::No},
      {U::Icon::Question, U::Buttons::YesNo, QMessageBox::Yes, QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No, U::Answer::Yes},
  };
  for (const Case& c : cases) {
    SeenBox seen;
    AnswerNextBox(c.click, seen);
    // The literal is split after \xF6 because a hex escape takes every following hex digit, and
    // "ffnet" would otherwise join it.
    EXPECT_EQ(messages.Show(W("Fehler 1211:\nge\xF6"
                              "ffnet"),
                            "Fehler 1211", c.icon, c.buttons),
              c.answer);
    EXPECT_EQ(seen.text, W("Fehler 1211:\nge\xF6"
                           "ffnet"));
    EXPECT_EQ(seen.caption, "Fehler 1211");
    EXPECT_EQ(seen.icon, c.boxIcon);
    EXPECT_EQ(seen.buttons, c.boxButtons);
    EXPECT_FALSE(seen.hasParent);
  }
}

namespace {

// What the call writes to standard error.
template <typename Call>
QByteArray StandardErrorOf(Call call) {
  QTemporaryFile capture;
  EXPECT_TRUE(capture.open());
  std::fflush(stderr);
  // fd 2 is saved with dup and redirected with dup2. Flushing before the swap keeps earlier
  // buffered output out of the capture, and flushing after keeps the call's output in it.
  const int saved = dup(STDERR_FILENO);
  dup2(capture.handle(), STDERR_FILENO);
  call();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  // The dup'ed descriptor shares the file offset, which the writes left at the end, so the file is
  // rewound before reading.
  capture.seek(0);
  return capture.readAll();
}

}  // namespace

// Unattended, Error writes one line: caption, colon, then the text with line breaks turned into
// spaces. When the text already begins with "Fehler 7722:", the caption is not written twice. The
// line is compared as raw bytes, so \xF6 in the text must come out as C3 B6.
TEST(MessageBoxMessages, UnattendedWritesTheCaptionOnce) {
  MessageBoxMessages messages;
  messages.SetUnattended(true);
  struct Case {
    QString text, caption;
    QByteArray line;
  };
  const Case cases[] = {
      // a text that already begins with its caption, as a file error does
      {W("Fehler 7722:\nDie folgende Datei konnte nicht ge\xF6"
         "ffnet werden:\n/x/a.zi4"),
       "Fehler 7722",
       "Fehler 7722: Die folgende Datei konnte nicht ge\xC3\xB6"
       "ffnet werden: /x/a.zi4\n"},
      {"Die Datei fehlt.", "Rilvan", "Rilvan: Die Datei fehlt.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StandardErrorOf([&] { messages.Error(c.text, c.caption); }), c.line) << c.caption.toStdString();
  }
}
