#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

// The superuser may read and write everything, so the cases of rights and of other users' links
// cannot fail for it: where the tests run as the superuser, these cases run as the user nobody
// instead, in a process of their own.
struct UnprivilegedUser {
  uid_t uid;
  gid_t gid;
};

inline bool IsSuperuser() {
  return ::geteuid() == 0;
}

// Nobody and its group, where the tests run as the superuser and the system has them.
inline std::optional<UnprivilegedUser> Nobody() {
  if (!IsSuperuser()) return std::nullopt;
  const passwd* user = ::getpwnam("nobody");
  if (!user) return std::nullopt;
  const group* nogroup = ::getgrnam("nogroup");
  return UnprivilegedUser{user->pw_uid, nogroup ? nogroup->gr_gid : user->pw_gid};
}

// A user number that no file of the test's belongs to: neither the tests' user nor nobody.
constexpr uid_t kStrangerUid = 54321;

// Runs the body in a child process as the user, without any other group; the body's result is
// the child's exit status, -1 when it did not end by itself. The body must not use the test
// framework's checks: it reports through its result. As a real user's, the process has a state
// folder of the user's own (XDG_STATE_HOME), for as long as it runs; a body that needs one that
// outlives it sets its own.
inline int RunAs(const UnprivilegedUser& user, const std::function<int()>& body) {
  const QTemporaryDir state;
  const QByteArray statePath = QFile::encodeName(state.path());
  if (!state.isValid() || ::chown(statePath.constData(), user.uid, user.gid) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
        ::setresuid(user.uid, user.uid, user.uid) != 0 ||
        ::setenv("XDG_STATE_HOME", statePath.constData(), 1) != 0)
      ::_exit(125);
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command that starts the program as the user, with the given groups besides the user's own
// and no others (setpriv, in the system's util-linux); empty when the system has no setpriv.
inline QStringList CommandAs(const UnprivilegedUser& user, const QString& program,
                             const QStringList& arguments, const QList<gid_t>& groups = {}) {
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (setpriv.isEmpty()) return {};
  QStringList numbers;
  for (const gid_t group : groups) numbers.append(QString::number(group));
  const QString others =
      groups.isEmpty() ? QStringLiteral("--clear-groups") : QStringLiteral("--groups=") + numbers.join(',');
  return QStringList{setpriv, QStringLiteral("--reuid=%1").arg(user.uid),
                     QStringLiteral("--regid=%1").arg(user.gid), others, program} +
         arguments;
}

// Gives the entry to the user, a link itself and not what it leads to. One that is the user's
// already is left alone, so that its change time stays as it was.
inline bool GiveEntryAway(const QString& path, const UnprivilegedUser& user) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) == 0 && info.st_uid == user.uid && info.st_gid == user.gid)
    return true;
  return ::lchown(name.constData(), user.uid, user.gid) == 0;
}

// Gives the folder and everything in it to the user, links included, not following them.
inline bool GiveAway(const QString& folder, const UnprivilegedUser& user) {
  bool given = GiveEntryAway(folder, user);
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) given = GiveEntryAway(it.next(), user) && given;
  return given;
}
