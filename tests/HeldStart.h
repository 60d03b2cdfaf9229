#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>
#include <csignal>
#include <functional>
#include <vector>

// A start of the program that the test holds at one system call: it is traced from its first
// instruction, and runs on untraced once released.
class HeldStart {
 public:
  HeldStart(const QProcessEnvironment& environment, const QString& workDir,
            const QStringList& arguments = {}) {
    std::vector<QByteArray> entries;
    for (const QString& entry : environment.toStringList()) entries.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<QByteArray> words{RILVAN_BINARY};
    for (const QString& argument : arguments) words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray& program = words.front();
    const QByteArray folder = QFile::encodeName(workDir);
    int err[2];
    if (::pipe2(err, O_CLOEXEC) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(err[1], STDERR_FILENO);
      if (::chdir(folder.constData()) != 0) ::_exit(125);
      if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
      ::execve(program.constData(), argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(err[1]);
    m_err = err[0];
    int status = 0;
    m_traced = m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid && WIFSTOPPED(status) &&
               ::ptrace(PTRACE_SETOPTIONS, m_pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0;
  }
  ~HeldStart() {
    if (m_pid > 0 && !m_ended) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_err >= 0) ::close(m_err);
  }
  HeldStart(const HeldStart&) = delete;
  HeldStart& operator=(const HeldStart&) = delete;

  bool Traced() const { return m_traced; }

  // Runs the program until it is about to take the system's lock on the file or folder, which
  // it may make itself; false when it ends first.
  bool HoldBeforeLocking(const QString& path) {
    const QFileInfo place(path);
    const QByteArray target =
        QFile::encodeName(place.absoluteDir().canonicalPath() + u'/' + place.fileName());
    return HoldBeforeLockingWhere([&target](const QByteArray& locked) { return locked == target; });
  }
  // The same for the first file in the folder, such as the one a save writes.
  bool HoldBeforeLockingIn(const QString& folder) {
    const QByteArray inside = QFile::encodeName(QDir(folder).canonicalPath() + u'/');
    return HoldBeforeLockingWhere([&inside](const QByteArray& locked) {
      return locked.startsWith(inside) && !locked.mid(inside.size()).contains('/');
    });
  }

  void Release() { ::ptrace(PTRACE_DETACH, m_pid, nullptr, 0); }

  // Reads the program's error output until the text shows up, the program ends or the time is
  // over.
  bool WaitForOutput(const QByteArray& text, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!m_seen.contains(text) && !deadline.hasExpired() && ReadSome()) {
    }
    return m_seen.contains(text);
  }
  const QByteArray& Seen() const { return m_seen; }
  // All that an ended program wrote.
  const QByteArray& AllSaid() {
    const QDeadlineTimer deadline(1000);
    while (!deadline.hasExpired() && ReadSome()) {
    }
    return m_seen;
  }

  // True once the released program has ended, waiting for it at most the given time.
  bool Ended(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!m_ended && m_pid > 0) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid && (WIFEXITED(status) || WIFSIGNALED(status))) {
        m_ended = true;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (deadline.hasExpired()) break;
      QThread::msleep(10);
    }
    return m_ended;
  }
  // The exit status of an ended program; -1 when a signal ended it.
  int ExitCode() const { return m_exitCode; }

  // Runs the program until it is about to take the system's lock on a file or folder whose path
  // the test picks; false when it ends first.
  bool HoldBeforeLockingWhere(const std::function<bool(const QByteArray& path)>& isTarget) {
    // A signal that stopped it is passed on.
    int passed = 0;
    for (;;) {
      if (::ptrace(PTRACE_SYSCALL, m_pid, nullptr, passed) != 0) return false;
      int status = 0;
      if (::waitpid(m_pid, &status, 0) != m_pid || !WIFSTOPPED(status)) return false;
      passed = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
      if (passed != 0) continue;
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, m_pid, sizeof info, &info) <= 0) return false;
      if (info.op != PTRACE_SYSCALL_INFO_ENTRY || info.entry.nr != SYS_flock) continue;
      const QByteArray fd =
          "/proc/" + QByteArray::number(m_pid) + "/fd/" + QByteArray::number(info.entry.args[0]);
      char link[4096];
      const ssize_t size = ::readlink(fd.constData(), link, sizeof link);
      if (size > 0 && isTarget(QByteArray(link, size))) return true;
    }
  }

 private:
  // Reads what the program wrote within a moment; false once it can write no more.
  bool ReadSome() {
    pollfd ready{m_err, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) return true;
    char buffer[4096];
    const ssize_t got = ::read(m_err, buffer, sizeof buffer);
    if (got <= 0) return false;
    m_seen.append(buffer, got);
    return true;
  }

  pid_t m_pid = -1;
  int m_err = -1;
  bool m_traced = false;
  bool m_ended = false;
  int m_exitCode = -1;
  QByteArray m_seen;
};
