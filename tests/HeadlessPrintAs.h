#pragma once

#include "HeadlessPrint.h"
#include "Unprivileged.h"

// "/p" on the program as the user, with the given groups besides the user's own, in the
// environment of the folder. The folder itself and the program's data, settings, runtime and
// state folders in it are given to the user first; whatever else the folder holds stays whose
// it is. A run that could not be started counts as not finished.
inline HeadlessPrint PrintHeadlessAs(const UnprivilegedUser& user, const QTemporaryDir& dir,
                                     const QString& path, int timeoutMs = kHeadlessPrintMs,
                                     const QList<gid_t>& groups = {}) {
  const QProcessEnvironment environment = HeadlessEnvironment(dir);
  const QStringList command = CommandAs(user, RILVAN_BINARY, {"/p", path}, groups);
  if (command.isEmpty()) return {};
  bool given = ::chown(QFile::encodeName(dir.path()).constData(), user.uid, user.gid) == 0;
  for (const char* folder : {"data", "config", "runtime", "state"}) {
    QDir().mkpath(dir.filePath(folder));
    given = GiveAway(dir.filePath(folder), user) && given;
  }
  if (!given) return {};
  QProcess rilvan;
  rilvan.setProcessEnvironment(environment);
  rilvan.setWorkingDirectory(dir.path());
  rilvan.start(command.first(), command.mid(1));
  return WaitForHeadless(rilvan, timeoutMs);
}

// "/p" as the user where one is given, else as the tests' own user.
inline HeadlessPrint PrintHeadlessAs(const std::optional<UnprivilegedUser>& user, const QTemporaryDir& dir,
                                     const QString& path, int timeoutMs = kHeadlessPrintMs) {
  return user ? PrintHeadlessAs(*user, dir, path, timeoutMs) : PrintHeadless(dir, path, timeoutMs);
}
