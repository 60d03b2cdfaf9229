#pragma once

#include <QByteArray>
#include <QIODevice>

class SaveFile;

// A write-only device over an open SaveFile, for writers that take a QIODevice and never look
// at what their writes return (the PDF writer): every byte goes through the save's checked
// writes, gathered into large blocks as it comes, so nothing is held whole in memory. The first
// failed write fails the device for good; Flush() tells, and the save's SystemError() says why.
class SaveFileDevice : public QIODevice {
 public:
  explicit SaveFileDevice(SaveFile& file);

  bool isSequential() const override { return true; }
  // Writes what is gathered; false when this or any earlier write failed.
  bool Flush();

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  SaveFile& m_file;
  QByteArray m_pending;
  bool m_failed = false;
};
