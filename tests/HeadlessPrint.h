#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// The program's "/p" as a process, for the tests that start the program itself.
struct HeadlessPrint {
  bool finished = false;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// "/p" on the program itself without a screen, where nobody could answer a question; its
// data, settings and working folder lie in dir.
inline HeadlessPrint PrintHeadless(const QTemporaryDir& dir, const QString& path) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_DATA_HOME", dir.filePath("data"));
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
  QDir().mkpath(dir.filePath("runtime"));
  QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcess rilvan;
  rilvan.setProcessEnvironment(environment);
  rilvan.setWorkingDirectory(dir.path());
  rilvan.start(RILVAN_BINARY, {"/p", path});
  HeadlessPrint run;
  // Far more than the program needs even under the sanitizers; a blocked open never ends.
  run.finished = rilvan.waitForFinished(60000);
  if (!run.finished) {
    rilvan.kill();
    rilvan.waitForFinished();
  }
  run.exitCode = rilvan.exitCode();
  run.out = rilvan.readAllStandardOutput();
  run.err = rilvan.readAllStandardError();
  return run;
}
