#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <csignal>
#include <ostream>

#include "platform/Cp1252.h"

// Lets GoogleTest print texts in its failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

// A Windows-1252 text from a C string literal; "\xE4" is 'ä'.
inline QString W(const char* bytes) {
  return Cp1252::Decode(QByteArray(bytes));
}

inline QByteArray ReadFixture(const QString& name) {
  QFile file(QStringLiteral(RILVAN_FIXTURES "/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of a file; "<unreadable>" when it cannot be read, so that a missing file never
// passes for an empty one.
inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes the bytes to a new file, creating its folder.
inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

inline bool SetMode(const QString& path, mode_t mode) {
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// An environment variable with a value for the scope, or unset for it; as it was after it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const QByteArray& value)
      : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_before(qgetenv(name)) {
    qputenv(name, value);
  }
  explicit ScopedVariable(const char* name)
      : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_before(qgetenv(name)) {
    qunsetenv(name);
  }
  ~ScopedVariable() {
    if (m_wasSet)
      qputenv(m_name, m_before);
    else
      qunsetenv(m_name);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* m_name;
  bool m_wasSet;
  QByteArray m_before;
};

// While it lives, no file of this process grows beyond the given size: a write past it fails
// with EFBIG, as one on a full disk fails with ENOSPC, whatever rights the tests run with.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : m_oldSignal(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldSignal);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_old{};
  void (*m_oldSignal)(int);
};
