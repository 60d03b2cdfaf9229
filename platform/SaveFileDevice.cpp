#include "platform/SaveFileDevice.h"

#include "platform/SaveFile.h"

namespace {

// Large enough that a printout costs few system calls, small beside the pages themselves.
constexpr qsizetype kBlockBytes = 256 * 1024;

}  // namespace

SaveFileDevice::SaveFileDevice(SaveFile& file) : m_file(file) {
  m_pending.reserve(kBlockBytes);
  QIODevice::open(QIODevice::WriteOnly);
}

qint64 SaveFileDevice::readData(char*, qint64) {
  return -1;
}

qint64 SaveFileDevice::writeData(const char* data, qint64 size) {
  if (m_failed) return -1;
  if (m_pending.size() + size > kBlockBytes) {
    if (!Flush()) return -1;
    // A block of its own goes on as it is, without a copy.
    if (size >= kBlockBytes) {
      m_failed = !m_file.Write(QByteArray::fromRawData(data, qsizetype(size)));
      return m_failed ? -1 : size;
    }
  }
  m_pending.append(data, qsizetype(size));
  return size;
}

bool SaveFileDevice::Flush() {
  if (!m_failed && !m_pending.isEmpty()) m_failed = !m_file.Write(m_pending);
  m_pending.resize(0);  // keeps the block for the next bytes
  return !m_failed;
}
