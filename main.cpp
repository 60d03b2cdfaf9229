#include <QApplication>
#include <QWidget>
#include <clocale>
#include <memory>

#include "app/UserMessages.h"
#include "app/ui/FooApp.h"
#include "run/DocumentUi.h"
#include "run/RilvanDoc.h"

namespace {

// Until the run's own dialogs are in: messages as message boxes, no wait window, no
// adjustment on first opening, headings unchanged.
class PlainDocumentUi : public DocumentUi {
 public:
  explicit PlainDocumentUi(UserMessages& messages) : m_messages(messages) {}
  UserMessages& Messages() override { return m_messages; }
  void ShowWaitWindow() override {}
  void HideWaitWindow() override {}
  Vorabanpassung AskVorabanpassung(int, int) override { return {}; }
  bool EditUeberschriften(std::array<QString, 3>&) override { return false; }

 private:
  UserMessages& m_messages;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Qt takes the locale from the environment; numbers in files are always written with '.'.
  setlocale(LC_NUMERIC, "C");

  CFooApp app;
  DocumentManager::Factories factories;
  factories.makeUi = [&app] { return std::make_unique<PlainDocumentUi>(app.Services().messages); };
  // Until the diagram view is in, a run window shows an empty page.
  factories.makeView = [](CRilvanDoc&, QWidget* parent) { return new QWidget(parent); };
  app.SetRunWindowFactories(std::move(factories));

  if (!app.InitInstance(application.arguments())) return app.ExitCode();
  return application.exec();
}
