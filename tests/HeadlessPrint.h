#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include "TestSupport.h"

// The program's "/p" as a process, for the tests that start the program itself.
struct HeadlessPrint {
  bool finished = false;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Far more than the program needs even under the sanitizers; a blocked open never ends.
constexpr int kHeadlessPrintMs = 60000;
// For the tests of what once made the program wait for ever: a printout of a sample ends
// well within this, so one that has not ended waits for something that never comes.
constexpr int kHangMs = 15000;

// A sample run copied to the path, readable by every user, so that "/p" as another user may
// read it too.
inline bool CopySampleTo(const char* sample, const QString& path) {
  return QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + sample, path) && SetMode(path, 0644);
}

// The program without a screen, where nobody could answer a question; its data, settings and
// working folder lie in dir.
inline QProcessEnvironment HeadlessEnvironment(const QTemporaryDir& dir) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_DATA_HOME", dir.filePath("data"));
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
  environment.insert("XDG_STATE_HOME", dir.filePath("state"));
  QDir().mkpath(dir.filePath("runtime"));
  QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return environment;
}

// What a started program did; one still running after timeoutMs is killed and the run counts as
// not finished.
inline HeadlessPrint WaitForHeadless(QProcess& rilvan, int timeoutMs) {
  HeadlessPrint run;
  run.finished = rilvan.waitForFinished(timeoutMs);
  if (!run.finished) {
    rilvan.kill();
    rilvan.waitForFinished();
  }
  run.exitCode = rilvan.exitCode();
  run.out = rilvan.readAllStandardOutput();
  run.err = rilvan.readAllStandardError();
  return run;
}

// "/p" on the program itself in that environment.
inline HeadlessPrint PrintHeadless(const QTemporaryDir& dir, const QString& path,
                                   int timeoutMs = kHeadlessPrintMs) {
  QProcess rilvan;
  rilvan.setProcessEnvironment(HeadlessEnvironment(dir));
  rilvan.setWorkingDirectory(dir.path());
  rilvan.start(RILVAN_BINARY, {"/p", path});
  return WaitForHeadless(rilvan, timeoutMs);
}
