#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "platform/PathWalk.h"

class QLocalServer;
class QLockFile;
class QThread;

// Keeps a second copy of the same version from running: a lock file named after the
// program's name and version, and a local socket of the same name over which a second
// start asks the running copy to come to the front before it ends. A copy that prints from
// the command line has no window to show and answers so.
class CInstanzSperre : public QObject {
  Q_OBJECT

 public:
  // What the copy that takes the lock does: it shows its window, or it prints and ends.
  enum class Task { Window, Printout };

  explicit CInstanzSperre(QObject* parent = nullptr);
  ~CInstanzSperre() override;

  // productText: the program's name and version, "Rilvan 4.5.49"; only its first line
  // counts. True when this is the only running copy; false when another one runs and has
  // been asked to come to the front, or holds the lock without answering, or another start
  // holds the lock's folder for longer than a start takes. A lock that no living copy holds
  // is taken over.
  bool Acquire(const QString& productText, Task task = Task::Window);
  // After a refusal: the running copy prints from the command line and comes to no front.
  bool OtherCopyPrints() const { return m_otherPrints; }
  // After a refusal: a copy holds the lock, but nothing answers at its socket.
  bool OtherCopyUnreachable() const { return m_otherUnreachable; }
  // The name of lock and socket: the product text + " Class".
  const QString& GetClassName() const { return m_name; }

  // Where lock and socket live: the user's private runtime folder; empty when there is none.
  static QString Folder();
  static QString LockPath(const QString& name);
  static QString SocketPath(const QString& name);
  // The socket's path as an address of a local socket holds it: the path itself where it fits;
  // a longer one as the same folder and name, reached through a descriptor of the folder that the
  // caller holds while the path is in use. Every copy meets at the one place, however long the
  // runtime folder's path.
  static QString SocketAddress(const QString& path, Descriptor& folder);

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

  // What came of trying the lock.
  enum class Attempt { Taken, HeldElsewhere, Impossible };
  // What the running copy said to the request to come to the front.
  enum class Answer {
    None,         // nobody took it: no copy listens, or it hung up, as an ending copy does
    CameForward,  // it comes to the front, or will once it is free
    Printing,     // it prints and has no window to show
  };

  Attempt TakeFreeLock();
  void Own(Task task);
  void Release();
  void Listen(Task task);
  static Answer AskRunningCopy(const QString& socketPath);
  static std::optional<FileId> IdOf(const QString& path);

  QString m_name;
  std::unique_ptr<QLockFile> m_lock;
  // The lock file this copy made; on exit, the name is removed only while it still names it.
  std::optional<FileId> m_held;
  QLocalServer* m_server = nullptr;
  // A printing copy answers from a thread of its own, as the printout keeps the main thread busy.
  std::unique_ptr<QThread> m_printoutAnswer;
  // The socket's folder, where its address leads through it; held while the socket listens.
  Descriptor m_socketFolder;
  bool m_otherPrints = false;
  bool m_otherUnreachable = false;
};
