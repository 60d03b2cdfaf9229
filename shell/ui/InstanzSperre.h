#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QLocalServer;
class QLockFile;

// Keeps a second copy of the same version from running: a lock file named after the
// program's name and version, and a local socket of the same name over which a second
// start asks the running copy to come to the front before it ends.
class CInstanzSperre : public QObject {
  Q_OBJECT

 public:
  explicit CInstanzSperre(QObject* parent = nullptr);
  ~CInstanzSperre() override;

  // productText: the program's name and version, "Rilvan 4.5.49"; only its first line
  // counts. True when this is the only running copy; false when another one runs and has
  // been asked to come to the front, or holds the lock without answering. A lock that no
  // living copy holds is taken over.
  bool Acquire(const QString& productText);
  // The name of lock and socket: the product text + " Class".
  const QString& GetClassName() const { return m_name; }

  // Where lock and socket live: the user's runtime folder.
  static QString Folder();
  static QString LockPath(const QString& name);
  static QString SocketPath(const QString& name);

  // Replaces a lock that no living process holds (QLockFile cannot tell an empty or broken one
  // from a held one) by the given one, under a second lock on the lock's folder, removing only
  // the very file it judged; a lock that is gone meanwhile is made anew. True when the lock is
  // ours.
  static bool TakeOverBrokenLock(QLockFile& lock);

 signals:
  // A second start asked this copy to come to the front.
  void activationRequested();

 private:
  // A file by device and inode, which a name no longer reaches once another file takes its place.
  struct FileId {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileId&) const = default;
  };

  bool TakeFreeLock();
  void Own();
  void Release();
  void Listen();
  void ReadRequest();
  static bool AskRunningCopy(const QString& socketPath);
  static std::optional<FileId> IdOf(const QString& path);

  QString m_name;
  std::unique_ptr<QLockFile> m_lock;
  // The lock file this copy made; on exit, the name is removed only while it still names it.
  std::optional<FileId> m_held;
  QLocalServer* m_server = nullptr;
};
