// A copy of the program for the tests of copies that share one profile: it starts as the program
// does, says "bereit", and then changes settings through their dialogs as standard input tells
// it, one command a line:
//   linkerRand <n>   "Vorgaben für neue Fahrten" with the left margin n, confirmed
//   erkennung <n>    "Automatische Erkennung" with the variant n chosen, confirmed
//   ende             closes the main window, as the user quits
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <memory>

#include "document/RilvanDoc.h"
#include "document/ui/DocumentUiImpl.h"
#include "evaluation/ui/AutomErkennungDlg.h"
#include "shell/ui/FooApp.h"
#include "shell/ui/MainFrame.h"
#include "view/ui/RilvanView.h"

namespace {

void SetLeftMargin(CMainFrame& frame, const QString& margin) {
  // The dialog is modal: it is filled in and confirmed once it shows.
  QTimer::singleShot(0, [margin] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("IDC_LINKERRAND"))) field->setText(margin);
    dialog->accept();
  });
  frame.OnNewRunDefaults();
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
  if (command == "erkennung") ChooseRecognition(app, frame, words.value(1).toInt());
  if (command == "ende") frame.close();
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
