#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

// Answers of the system that are rare or cannot be brought about, made up for a test: calls of a
// kind get the answer the test gives them (a count, an error, or the end of the process), and
// every other one is made as usual. The system hands each such call to a thread of the process
// that answers it (a seccomp listener), so nothing else of the process changes.
struct MadeUpAnswer {
  long call;          // the system call's number, __NR_...
  int times;          // how many calls get the answer; -1: every one
  long value;         // what the call returns, where error is 0
  int error = 0;      // the errno it fails with
  QByteArray path;    // only calls on a descriptor of this file, their first argument; empty: any
  int skip = 0;       // how many such calls are made as usual before the first answered one
  bool dies = false;  // the process is killed at the call, before it is made
};

// The first calls of a kind, or every one (times -1), fail with the error; where a file is
// given, only calls on a descriptor of it.
inline MadeUpAnswer Failing(long call, int times, int error, const QByteArray& path = {}) {
  return MadeUpAnswer{call, times, 0, error, path, 0, false};
}

// The first calls of a kind, or every one, return the value without being made.
inline MadeUpAnswer Returning(long call, int times, long value) {
  return MadeUpAnswer{call, times, value, 0, {}, 0, false};
}

// The process is killed at the call of a kind after the first skipped ones, before it is made.
inline MadeUpAnswer DyingAt(long call, int skip = 0) {
  return MadeUpAnswer{call, 1, 0, 0, {}, skip, true};
}

#if defined(__x86_64__)
constexpr __u32 kAnswersArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr __u32 kAnswersArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr __u32 kAnswersArchitecture = 0;  // no filter known: RunWithAnswers reports it
#endif

// The status of a child that could not take the answers: no listener on this system.
constexpr int kNoMadeUpAnswers = 126;
// What RunWithAnswers returns for a child that did not end in time and was killed.
constexpr int kDidNotEnd = -2;

namespace made_up_answers {

// The listener for the calls, installed on the calling thread; -1 where the system has none.
inline int Listen(const QList<MadeUpAnswer>& answers) {
  if (kAnswersArchitecture == 0) return -1;
  std::vector<sock_filter> filter{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAnswersArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (const MadeUpAnswer& answer : answers) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(answer.call), 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  return int(::syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
}

// Whether the descriptor is one of the file; any where no file is given.
inline bool IsOn(const QByteArray& path, __u64 descriptor) {
  if (path.isEmpty()) return true;
  char target[4096];
  const QByteArray link = "/proc/self/fd/" + QByteArray::number(qulonglong(descriptor));
  const ssize_t length = ::readlink(link.constData(), target, sizeof target);
  return length > 0 && QByteArray(target, int(length)) == path;
}

inline void Answer(int listener, QList<MadeUpAnswer> answers) {
  seccomp_notif_sizes sizes{};
  if (::syscall(__NR_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) return;
  std::vector<char> callBytes(std::max<size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
  std::vector<char> answerBytes(std::max<size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
  auto* call = reinterpret_cast<seccomp_notif*>(callBytes.data());
  auto* reply = reinterpret_cast<seccomp_notif_resp*>(answerBytes.data());
  for (;;) {
    std::fill(callBytes.begin(), callBytes.end(), 0);
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, call) != 0) {
      if (errno == EINTR || errno == ENOENT) continue;
      return;
    }
    std::fill(answerBytes.begin(), answerBytes.end(), 0);
    reply->id = call->id;
    reply->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    for (MadeUpAnswer& answer : answers) {
      if (answer.call != call->data.nr || answer.times == 0 || !IsOn(answer.path, call->data.args[0]))
        continue;
      if (answer.skip > 0) {
        --answer.skip;
        break;
      }
      if (answer.dies) ::kill(::getpid(), SIGKILL);
      if (answer.times > 0) --answer.times;
      reply->flags = 0;
      reply->val = answer.value;
      reply->error = -answer.error;
      break;
    }
    ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, reply);
  }
}

}  // namespace made_up_answers

// Makes the calls of this process, from here on, get the answers; false where the system cannot
// make them up. For a process of its own: nothing takes them back.
inline bool TakeMadeUpAnswers(const QList<MadeUpAnswer>& answers) {
  const int listener = made_up_answers::Listen(answers);
  if (listener < 0) return false;
  std::thread(made_up_answers::Answer, listener, answers).detach();
  return true;
}

// Runs the body in a child process whose calls get the answers; the body's result is the child's
// exit status (kNoMadeUpAnswers where the system cannot make up answers), -1 when it did not end
// by itself, kDidNotEnd when it had not ended by the deadline. The body must not use the test
// framework's checks: it reports through its result.
inline int RunWithAnswers(const QList<MadeUpAnswer>& answers, const std::function<int()>& body,
                          int deadlineMs = 60000) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!TakeMadeUpAnswers(answers)) ::_exit(kNoMadeUpAnswers);
    ::_exit(body());
  }
  if (child < 0) return -1;
  int status = 0;
  for (int waited = 0;; waited += 10) {
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    if (ended < 0) return -1;
    if (waited >= deadlineMs) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return kDidNotEnd;
    }
    const timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
