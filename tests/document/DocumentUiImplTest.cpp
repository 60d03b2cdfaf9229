/*
 * Drives the window-backed document interface against real dialogs. It shows and hides a wait
 * window around loads, records each message together with whether that window was visible, and
 * answers modal dialogs through a polling timer. WhenShown has to be called before the call that
 * runs the dialog, since its timer only finds the dialog once that dialog's modal loop is running.
 * The last test opens a run through the same interface and checks that closing the document writes
 * its .zi4 file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "MemoryProfileStore.h"
#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/AppServices.h"
#include "app/ui/SplashDlg.h"
#include "document/RilvanDoc.h"
#include "document/ui/DocumentUiImpl.h"
#include "document/ui/VorabanpassungenDlg.h"
#include "evaluation/ui/EinstellungenDlg.h"

namespace {

// Remembers whether a wait window was on the screen when each message came.
class SplashWatchingMessages : public RecordingUserMessages {
 public:
  // Records the wait window's visibility at the moment the message arrives, then records the
  // message as usual. The tests use this to show that no message ever appears behind the wait
  // window.
  Answer Show(const QString& text, const QString& caption, Icon icon, Buttons buttons) override {
    splashVisible.append(VisibleSplash());
    return RecordingUserMessages::Show(text, caption, icon, buttons);
  }
  static bool VisibleSplash() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<CSplashDlg*>(widget) != nullptr && widget->isVisible()) return true;
    }
    return false;
  }
  QList<bool> splashVisible;
};

// Handles the next modal dialog of the type once the event loop runs it. Events may be
// processed before it shows (the wait window paints itself at once), so it is looked for
// until it comes.
template <typename Dialog>
void WhenShown(const std::function<void(Dialog&)>& handle) {
  // The timer fires every millisecond until the dialog is the active modal widget. The try counter
  // lives in a shared_ptr because the lambda is copied into the connection. After 500 empty tries
  // the timer stops anyway and the assertion fails inside the lambda. A failed ASSERT there only
  // leaves the lambda, not the test. The timer has no parent, so it deletes itself with
  // deleteLater once it is done.
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, handle] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr && ++*tries < 500) return;
    timer->stop();
    timer->deleteLater();
    ASSERT_NE(dialog, nullptr) << "the dialog never showed";
    handle(*dialog);
  });
  timer->start(1);
}

class DocumentUiImplTest : public ::testing::Test {
 protected:
  // The recent lists are loaded from a file in the temporary folder, so headings that were
  // accepted are recorded there and not in a shared location.
  void SetUp() override { ASSERT_TRUE(services.recent.Load(dir.filePath("recent.txt"))); }

  QTemporaryDir dir;
  MemoryProfileStore profile;
  SplashWatchingMessages messages;
  AppServices services{profile, messages};
  QWidget mainWindow;
  DocumentUiImpl ui{services, &mainWindow};
};

}  // namespace

TEST_F(DocumentUiImplTest, TheWaitWindowShowsWhileALoadRuns) {
  EXPECT_EQ(ui.WaitWindow(), nullptr);
  ui.ShowWaitWindow();
  ASSERT_NE(ui.WaitWindow(), nullptr);
  EXPECT_TRUE(ui.WaitWindow()->isVisible());
  // A wait window without a parent is a top-level window, which is how
  // SplashWatchingMessages::VisibleSplash finds it.
  EXPECT_EQ(ui.WaitWindow()->parentWidget(), nullptr);
  auto* text = ui.WaitWindow()->findChild<QLabel*>("IDC_MOMENT");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Moment bitte ...");
  ui.HideWaitWindow();
  EXPECT_EQ(ui.WaitWindow(), nullptr);
  EXPECT_FALSE(SplashWatchingMessages::VisibleSplash());
  // A second hide with nothing shown must pass quietly, because a load may end on more than one
  // path.
  ui.HideWaitWindow();
}

TEST_F(DocumentUiImplTest, MessagesDuringALoadAreNotHiddenByTheWaitWindow) {
  ui.ShowWaitWindow();
  // The message is shown while the wait window is hidden, which is why it records false. The
  // window is on screen again once the message has been answered.
  ui.Messages().Warning("Achtung", "Rilvan");
  EXPECT_TRUE(ui.WaitWindow()->isVisible()) << "back once the message is answered";
  ui.HideWaitWindow();
  ui.Messages().Warning("danach", "Rilvan");
  ASSERT_EQ(messages.shown.size(), 2);
  EXPECT_EQ(messages.shown[0].text, "Achtung");
  EXPECT_EQ(messages.splashVisible, (QList<bool>{false, false}));
}

TEST_F(DocumentUiImplTest, TheFirstLoadQuestionGivesTheDialogsChoice) {
  ui.ShowWaitWindow();
  bool splashDuringDialog = true;
  WhenShown<CVorabanpassungenDlg>([&](CVorabanpassungenDlg& dialog) {
    splashDuringDialog = SplashWatchingMessages::VisibleSplash();
    // The two numbers passed to AskVorabanpassung reach the dialog unchanged as its first and last
    // values.
    EXPECT_EQ(dialog.Werte().first, 100);
    EXPECT_EQ(dialog.Werte().last, 1001);
    dialog.findChild<QCheckBox*>("IDC_SPIEGELN")->click();
    dialog.accept();
  });
  const DocumentUi::Vorabanpassung answer = ui.AskVorabanpassung(100, 1001);
  EXPECT_FALSE(splashDuringDialog);
  EXPECT_TRUE(ui.WaitWindow()->isVisible());
  EXPECT_TRUE(answer.spiegeln);
  // Only the mirror box was clicked, so the answer carries no station adjustment text.
  EXPECT_EQ(answer.kilometrierung, "");
  ui.HideWaitWindow();
}

// Cancelling returns false and leaves the caller's three lines untouched, even though the dialog's
// field was edited. Accepting copies the edited line back and records it in the recent list under
// UEBERSCHRIFT_2.
TEST_F(DocumentUiImplTest, TheHeadingsDialogBelongsToTheMainWindow) {
  std::array<QString, 3> zeilen = {"eins", "zwei", "drei"};
  WhenShown<CEinstellungenDlg>([&](CEinstellungenDlg& dialog) {
    EXPECT_EQ(dialog.parentWidget(), &mainWindow);
    dialog.findChild<QComboBox*>("IDC_ZEILE2")->setEditText("neu");
    dialog.reject();
  });
  EXPECT_FALSE(ui.EditUeberschriften(zeilen));
  EXPECT_EQ(zeilen, (std::array<QString, 3>{"eins", "zwei", "drei"}));

  WhenShown<CEinstellungenDlg>([&](CEinstellungenDlg& dialog) {
    dialog.findChild<QComboBox*>("IDC_ZEILE2")->setEditText("neu");
    dialog.accept();
  });
  EXPECT_TRUE(ui.EditUeberschriften(zeilen));
  EXPECT_EQ(zeilen, (std::array<QString, 3>{"eins", "neu", "drei"}));
  EXPECT_EQ(services.recent.GetLists().value("UEBERSCHRIFT_2"), "neu");
}

TEST_F(DocumentUiImplTest, ARunOpensThroughTheWindows) {
  const QString path = dir.filePath("fahrt.exp");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two points at 0.0100 and 0.0110 km, which are 100 and 110 dm. The first-load dialog then
    // shows 100 and 111, one decimetre past the last station.
    file.write("IMEXPORT001 FELDTRENNER=;\r\n***\r\n1.0;0.0100;3.5;\r\n2.0;0.0110;3.5;\r\n***\r\n");
  }
  bool splashAfterwards = true;
  WhenShown<CVorabanpassungenDlg>([&](CVorabanpassungenDlg& dialog) {
    EXPECT_EQ(dialog.Werte().first, 100);
    EXPECT_EQ(dialog.Werte().last, 111);
    dialog.accept();
  });
  {
    CRilvanDoc doc(services, ui);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // This is sampled before the document goes out of scope, so it checks that the wait window is
    // already gone once the open call returns.
    splashAfterwards = ui.WaitWindow() != nullptr;
    EXPECT_EQ(doc.m_run.GetCount(), 2);
  }
  EXPECT_FALSE(splashAfterwards);
  EXPECT_TRUE(messages.shown.isEmpty());
  // Nothing is written while the run opens. Closing the document writes its editing state beside
  // the run.
  EXPECT_TRUE(QFile::exists(path + ".zi4"));
}
