#include <QApplication>
#include <QMainWindow>
#include <clocale>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt takes the locale from the environment; numbers in files are always written with '.'.
  setlocale(LC_NUMERIC, "C");
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Rilvan"));
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
