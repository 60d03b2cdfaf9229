#include "shell/ui/InstanzSperre.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QThread>
#include <cerrno>
#include <functional>
#include <vector>

#include "platform/RegularFile.h"
#include "platform/RuntimeFolder.h"

namespace {

Q_LOGGING_CATEGORY(lcInstance, "rilvan.instance", QtInfoMsg)

const QByteArray kActivate = QByteArrayLiteral("activate\n");
// The answers: a copy with a window comes to the front; a printing copy has none to show.
const QByteArray kCameForward = QByteArrayLiteral("forward\n");
const QByteArray kPrinting = QByteArrayLiteral("printing\n");
// A request is one short line; whoever sends more without a line end is hung up on.
constexpr qint64 kMaxRequest = 64;
constexpr int kWaitMs = 1000;
// A copy with a window answers once its own work lets it; a printing copy answers at once.
constexpr int kAnswerWaitMs = 5000;
// The running copy may hold its lock a moment before it listens.
constexpr int kConnectTries = 20;
constexpr int kConnectPauseMs = 100;
// A lock holds a process number, a program name and a host name.
constexpr qint64 kMaxLockBytes = 64 * 1024;
// Another start holds the folder's lock only for a few calls; one that stops while holding it
// must not hold this start for ever.
constexpr int kFolderLockWaitMs = 5000;
constexpr int kFolderLockPauseMs = 1;

// The system's lock on the folder that holds the lock file, while a broken lock is taken over.
class FolderLock {
 public:
  explicit FolderLock(const QLockFile& lock)
      : m_fd(::open(QFile::encodeName(QFileInfo(lock.fileName()).absolutePath()).constData(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    const QDeadlineTimer deadline(kFolderLockWaitMs);
    while (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
      const bool held = errno == EWOULDBLOCK || errno == EINTR;
      if (!held || deadline.hasExpired()) {
        qCDebug(lcInstance) << "no lock on the folder";
        m_heldElsewhere = held;
        ::close(m_fd);
        m_fd = -1;
        break;
      }
      QThread::msleep(kFolderLockPauseMs);
    }
  }
  ~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return m_fd >= 0; }
  // True when another start held the folder's lock for all the time this one waited.
  bool HeldElsewhere() const { return m_heldElsewhere; }

 private:
  int m_fd;
  bool m_heldElsewhere = false;
};

// Removes the lock file when no living process holds the system's lock on it, and only the file
// that was judged so; a lock that is gone already, as its copy ended meanwhile, is no obstacle.
bool RemoveBrokenLock(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT;
  struct stat judged {};
  struct stat named {};
  const bool removed = ::fstat(fd, &judged) == 0 && S_ISREG(judged.st_mode) &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::stat(name.constData(), &named) == 0 &&
                       named.st_dev == judged.st_dev && named.st_ino == judged.st_ino &&
                       ::unlink(name.constData()) == 0;
  ::close(fd);
  return removed;
}

// QLockFile removes its file by name when it goes; where the name stands for another file now,
// the lock stays, with its descriptor, until the process ends. Reachable from here, it is no
// leak to the leak checker.
void KeepUntilExit(std::unique_ptr<QLockFile> lock) {
  static auto* const kept = new std::vector<std::unique_ptr<QLockFile>>;
  kept->push_back(std::move(lock));
}

bool StartListening(QLocalServer& server, const QString& path) {
  server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server.listen(path)) {
    qCDebug(lcInstance) << "cannot listen:" << server.errorString();
    return false;
  }
  qCDebug(lcInstance) << "listening";
  return true;
}

// Reads the request of every start that waits and gives each its answer.
void AnswerRequests(QLocalServer& server, const std::function<QByteArray()>& answer) {
  while (QLocalSocket* socket = server.nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->setReadBufferSize(kMaxRequest);
    auto read = [socket, answer] {
      while (socket->canReadLine()) {
        if (socket->readLine(kMaxRequest + 1) == kActivate) socket->write(answer());
      }
      if (socket->bytesAvailable() >= kMaxRequest) {
        qCDebug(lcInstance) << "request too long";
        socket->abort();
        socket->deleteLater();
      }
    };
    QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
    read();
  }
}

// Listens, in a thread of its own, for the whole of a printout.
class PrintoutAnswer final : public QThread {
 public:
  explicit PrintoutAnswer(QString path) : m_path(std::move(path)) {}
  ~PrintoutAnswer() override {
    quit();
    wait();
  }

 private:
  void run() override {
    QLocalServer server;
    if (!StartListening(server, m_path)) return;
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server] {
      AnswerRequests(server, [] {
        qCDebug(lcInstance) << "asked to come to the front while printing";
        return kPrinting;
      });
    });
    exec();
  }

  const QString m_path;
};

}  // namespace

CInstanzSperre::CInstanzSperre(QObject* parent) : QObject(parent) {}

CInstanzSperre::~CInstanzSperre() {
  // A later start may take the lock only once this copy no longer listens.
  if (m_server) m_server->close();
  m_printoutAnswer.reset();
  Release();
}

QString CInstanzSperre::Folder() {
  // Another user's folder could hold a lock of theirs, which would keep every start out.
  return PrivateRuntimeFolder();
}

QString CInstanzSperre::LockPath(const QString& name) {
  return Folder() + u'/' + name + QStringLiteral(".lock");
}

QString CInstanzSperre::SocketPath(const QString& name) {
  return Folder() + u'/' + name + QStringLiteral(".socket");
}

QString CInstanzSperre::SocketAddress(const QString& path, Descriptor& folder) {
  folder = Descriptor();
  if (QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path))) return path;
  const QFileInfo place(path);
  folder = Descriptor(::open(QFile::encodeName(place.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.IsOpen()) return path;
  return QStringLiteral("/proc/self/fd/%1/").arg(folder.Get()) + place.fileName();
}

bool CInstanzSperre::Acquire(const QString& productText, Task task) {
  m_name = productText.section(u'\n', 0, 0) + QStringLiteral(" Class");
  m_otherPrints = false;
  m_otherUnreachable = false;
  if (Folder().isEmpty()) {
    qCDebug(lcInstance) << "no lock possible: no folder of the user's own";
    return true;  // better a second copy than none
  }
  const QString lockPath = LockPath(m_name);
  // QLockFile reads a lock it cannot take in the blocking way; a pipe there would hold the
  // start for ever, and no lock could be made in the place of a folder either.
  const RegularFileResult found = LookAtFile(lockPath, kMaxLockBytes);
  if (found != RegularFileResult::Missing && found != RegularFileResult::Opened) {
    qCDebug(lcInstance) << "no lock possible: no file in its place";
    return true;  // better a second copy than none
  }
  m_lock = std::make_unique<QLockFile>(lockPath);
  // A lock is stale only when its process is gone, never by its age.
  m_lock->setStaleLockTime(0);
  switch (TakeFreeLock()) {
    case Attempt::Taken:
      Own(task);
      return true;
    case Attempt::Impossible:
      // The lock cannot be made at all: better a second copy than none.
      qCDebug(lcInstance) << "no lock possible:" << m_lock->error();
      return true;
    case Attempt::HeldElsewhere:
      break;
  }
  Answer answer = AskRunningCopy(SocketPath(m_name));
  if (answer == Answer::None) {
    // Nobody answers: a lock that QLockFile cannot read as stale (empty or broken, as a copy
    // killed while it wrote the lock leaves it) would keep every later start out for ever.
    // It goes only when no living copy holds it, which the system's own lock on it tells.
    if (TakeOverBrokenLock(*m_lock)) {
      qCDebug(lcInstance) << "took over a lock nobody held";
      Own(task);
      return true;
    }
    // Another start that found the same lock took it over first, and listens a moment later. A
    // copy that holds the lock and does not answer even now keeps it.
    answer = AskRunningCopy(SocketPath(m_name));
    if (answer == Answer::None) qCDebug(lcInstance) << "the lock's holder does not answer";
  }
  m_otherUnreachable = answer == Answer::None;
  m_otherPrints = answer == Answer::Printing;
  return false;
}

CInstanzSperre::Attempt CInstanzSperre::TakeFreeLock() {
  // Only under the folder's lock, as a takeover runs, so that no takeover judges the new file in
  // the moment between its making and its locking.
  const FolderLock folder(*m_lock);
  if (!folder.Held()) return folder.HeldElsewhere() ? Attempt::HeldElsewhere : Attempt::Impossible;
  if (m_lock->tryLock(0)) return Attempt::Taken;
  return m_lock->error() == QLockFile::LockFailedError ? Attempt::HeldElsewhere : Attempt::Impossible;
}

void CInstanzSperre::Own(Task task) {
  // Nobody replaces a held lock file, so the name names the file just made.
  m_held = IdOf(m_lock->fileName());
  Listen(task);
}

void CInstanzSperre::Release() {
  if (!m_lock || !m_lock->isLocked()) return;
  // QLockFile lets go of the system's lock before it removes its file by name; a takeover in
  // between would lose its new lock. None runs under the folder's lock, and the name goes only
  // while it names the file this copy made. A lock left behind names a process that is gone,
  // which the next start's QLockFile removes.
  const FolderLock folder(*m_lock);
  if (folder.Held() && m_held && IdOf(m_lock->fileName()) == m_held) {
    m_lock->unlock();
    return;
  }
  qCDebug(lcInstance) << "the lock is left in its place";
  KeepUntilExit(std::move(m_lock));
}

bool CInstanzSperre::TakeOverBrokenLock(QLockFile& lock) {
  // Two starts that found the same broken lock take turns: the second finds the first's lock,
  // held, in its place.
  const FolderLock folder(lock);
  return folder.Held() && RemoveBrokenLock(lock.fileName()) && lock.tryLock(0);
}

void CInstanzSperre::Listen(Task task) {
  const QString path = SocketAddress(SocketPath(m_name), m_socketFolder);
  // We hold the lock, so a socket file left there belongs to a copy that is gone.
  QLocalServer::removeServer(path);
  if (task == Task::Printout) {
    m_printoutAnswer = std::make_unique<PrintoutAnswer>(path);
    m_printoutAnswer->start();
    return;
  }
  m_server = new QLocalServer(this);
  if (!StartListening(*m_server, path)) return;
  connect(m_server, &QLocalServer::newConnection, this, [this] {
    AnswerRequests(*m_server, [this] {
      qCDebug(lcInstance) << "activation requested";
      emit activationRequested();
      return kCameForward;
    });
  });
}

std::optional<CInstanzSperre::FileId> CInstanzSperre::IdOf(const QString& path) {
  struct stat named {};
  if (::lstat(QFile::encodeName(path).constData(), &named) != 0) return std::nullopt;
  return FileId{quint64(named.st_dev), quint64(named.st_ino)};
}

CInstanzSperre::Answer CInstanzSperre::AskRunningCopy(const QString& socketPath) {
  Descriptor folder;
  const QString address = SocketAddress(socketPath, folder);
  QLocalSocket socket;
  for (int attempt = 0; attempt < kConnectTries; ++attempt) {
    socket.connectToServer(address);
    if (socket.waitForConnected(kWaitMs)) break;
    QThread::msleep(kConnectPauseMs);
  }
  if (socket.state() != QLocalSocket::ConnectedState) return Answer::None;
  socket.write(kActivate);
  if (!socket.waitForBytesWritten(kWaitMs)) return Answer::None;
  const QDeadlineTimer deadline(kAnswerWaitMs);
  while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
    socket.waitForReadyRead(int(deadline.remainingTime()));
  if (socket.canReadLine())
    return socket.readLine(kMaxRequest + 1) == kPrinting ? Answer::Printing : Answer::CameForward;
  // A copy that hangs up without a word is ending; one busy with its own work has the request
  // and comes to the front once it is free.
  const Answer answer = socket.state() == QLocalSocket::ConnectedState ? Answer::CameForward : Answer::None;
  socket.disconnectFromServer();
  return answer;
}
