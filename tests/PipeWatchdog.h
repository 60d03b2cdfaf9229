#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Opening a pipe for writing waits until somebody opens it for reading, and a program that does
// so on its main thread stops answering. This gives the pipes a reader once a generous grace is
// over, so that such a test fails instead of hanging; Released() says whether it had to.
class PipeWatchdog {
 public:
  explicit PipeWatchdog(QStringList pipes, std::chrono::seconds grace = std::chrono::seconds(30))
      : m_thread([this, pipes = std::move(pipes), grace] { Watch(pipes, grace); }) {}
  ~PipeWatchdog() {
    Released();
    for (const int reader : m_readers) ::close(reader);
  }
  PipeWatchdog(const PipeWatchdog&) = delete;
  PipeWatchdog& operator=(const PipeWatchdog&) = delete;

  // Ends the watch; true when the grace ran out and the pipes were given a reader.
  bool Released() {
    {
      std::lock_guard lock(m_mutex);
      m_stopped = true;
    }
    m_stop.notify_all();
    if (m_thread.joinable()) m_thread.join();
    return m_released;
  }

 private:
  void Watch(const QStringList& pipes, std::chrono::seconds grace) {
    std::unique_lock lock(m_mutex);
    if (m_stop.wait_for(lock, grace, [this] { return m_stopped; })) return;
    for (const QString& pipe : pipes) {
      // A reader that does not wait for a writer; a writer waiting in its opening goes on.
      const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (reader >= 0) m_readers.push_back(reader);
    }
    m_released = true;
  }

  std::mutex m_mutex;
  std::condition_variable m_stop;
  bool m_stopped = false;
  bool m_released = false;
  std::vector<int> m_readers;
  std::thread m_thread;  // last, so that it starts once the rest is there
};
