#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>
#include <clocale>
#include <memory>

#include "document/RilvanDoc.h"
#include "document/ui/DocumentUiImpl.h"
#include "shell/ui/FooApp.h"
#include "shell/ui/MainFrame.h"
#include "view/ui/RilvanView.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Qt takes the locale from the environment; numbers in files are always written with '.'.
  setlocale(LC_NUMERIC, "C");
  // The program speaks German, so Qt's own buttons and file dialogs do too.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    application.installTranslator(&qtTexts);
  }

  CFooApp app;
  DocumentManager::Factories factories;
  factories.makeUi = [&app] { return std::make_unique<DocumentUiImpl>(app.Services(), app.MainFrame()); };
  factories.makeView = [&app](CRilvanDoc& doc, QWidget* parent) {
    auto* view = new CRilvanView(doc, app.Services(), parent);
    view->SetPrinter(&app.Printer());
    return view;
  };
  app.SetRunWindowFactories(std::move(factories));

  if (!app.InitInstance(application.arguments())) return app.ExitCode();
  return app.ExitInstance(application.exec());
}
