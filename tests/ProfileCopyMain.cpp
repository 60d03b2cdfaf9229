// A copy of the program for the tests of copies that share one profile: it starts as the program
// does, says "bereit", and then changes settings through their dialogs as standard input tells
// it, one command a line:
//   linkerRand <n>   "Vorgaben für neue Fahrten" with the left margin n, confirmed
//   metadaten        "Vorgaben für neue Fahrten" with "Meta-Daten …" ticked, confirmed
//   erkennung <n>    "Automatische Erkennung" with the variant n chosen, confirmed
//   ende             closes the main window, as the user quits
// Each command says "fertig <command>" once it is done and its changes are saved. Its messages go to standard
// error, as nobody answers a box here.
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/ui/MessageBoxMessages.h"
#include "document/RilvanDoc.h"
#include "document/ui/DocumentUiImpl.h"
#include "evaluation/ui/AutomErkennungDlg.h"
#include "shell/ui/FooApp.h"
#include "shell/ui/MainFrame.h"
#include "view/ui/RilvanView.h"

namespace {

// "Vorgaben für neue Fahrten", filled in and confirmed once it shows, as it is modal.
void ConfirmNewRunDefaults(CMainFrame& frame, const std::function<void(QDialog&)>& fill) {
  QTimer::singleShot(0, [fill] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    fill(*dialog);
    dialog->accept();
  });
  frame.OnNewRunDefaults();
}

void SetLeftMargin(CMainFrame& frame, const QString& margin) {
  ConfirmNewRunDefaults(frame, [margin](QDialog& dialog) {
    if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_LINKERRAND"))) field->setText(margin);
  });
}

void TickMetadata(CMainFrame& frame) {
  ConfirmNewRunDefaults(frame, [](QDialog& dialog) {
    if (auto* tick = dialog.findChild<QCheckBox*>(QStringLiteral("IDC_METADATEN"))) tick->setChecked(true);
  });
}

void ChooseRecognition(CFooApp& app, CMainFrame& frame, int variant) {
  CAutomErkennungDlg dialog(app.Services().profile, 0, QStringLiteral("4"), &frame);
  if (auto* option = dialog.findChild<QRadioButton*>(QStringLiteral("IDC_VARIANTE%1").arg(variant)))
    option->click();
  dialog.accept();
}

void Run(CFooApp& app, CMainFrame& frame, const QList<QByteArray>& words) {
  const QByteArray command = words.value(0);
  if (command == "linkerRand") SetLeftMargin(frame, QString::fromLatin1(words.value(1)));
  if (command == "metadaten") TickMetadata(frame);
  if (command == "erkennung") ChooseRecognition(app, frame, words.value(1).toInt());
  if (command == "ende") {
    frame.close();
    return;
  }
  // Once the program is back in its loop and has run what waited there, such as a save.
  auto* done = new QTimer(&frame);
  done->setSingleShot(true);
  QObject::connect(done, &QTimer::timeout, done, [done, command] {
    std::printf("fertig %s\n", command.constData());
    std::fflush(stdout);
    done->deleteLater();
  });
  done->start(0);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  setlocale(LC_NUMERIC, "C");
  CFooApp app;
  DocumentManager::Factories factories;
  factories.makeUi = [&app] { return std::make_unique<DocumentUiImpl>(app.Services(), app.MainFrame()); };
  factories.makeView = [&app](CRilvanDoc& doc, QWidget* parent) {
    return new CRilvanView(doc, app.Services(), parent);
  };
  app.SetRunWindowFactories(std::move(factories));
  if (auto* boxes = dynamic_cast<MessageBoxMessages*>(&app.Services().messages)) boxes->SetUnattended(true);
  if (!app.InitInstance({application.applicationFilePath()})) return app.ExitCode();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      input.setEnabled(false);
      return;
    }
    pending.append(buffer, got);
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
      const QList<QByteArray> words = pending.left(end).split(' ');
      pending.remove(0, end + 1);
      Run(app, *app.MainFrame(), words);
    }
  });
  std::puts("bereit");
  std::fflush(stdout);
  return app.ExitInstance(application.exec());
}
