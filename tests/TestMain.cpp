#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <clocale>

// Every test program draws on the offscreen platform and keeps its settings and data
// files in a temporary folder, never in the user's own.
int main(int argc, char** argv) {
  // Offscreen unless a test run asks for a real display (the Xvfb run of the window tests).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toLocal8Bit());
  qputenv("XDG_STATE_HOME", (home.path() + "/state").toLocal8Bit());
  QApplication app(argc, argv);
  setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
