#include "shell/ui/InstanzSperre.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <vector>

#include "platform/RegularFile.h"

namespace {

Q_LOGGING_CATEGORY(lcInstance, "rilvan.instance", QtInfoMsg)

const QByteArray kActivate = QByteArrayLiteral("activate\n");
// A request is one short line; whoever sends more without a line end is hung up on.
constexpr qint64 kMaxRequest = 64;
constexpr int kWaitMs = 1000;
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
      if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
        qCDebug(lcInstance) << "no lock on the folder";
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

 private:
  int m_fd;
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

}  // namespace

CInstanzSperre::CInstanzSperre(QObject* parent) : QObject(parent) {}

CInstanzSperre::~CInstanzSperre() {
  // A later start may take the lock only once this copy no longer listens.
  if (m_server) m_server->close();
  Release();
}

QString CInstanzSperre::Folder() {
  // The runtime folder of the user's session; Qt's own lookup refuses a folder whose
  // rights it does not like and falls back to one shared by all sessions of the user.
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    if (QFileInfo(runtime).isDir()) return runtime;
    if (QDir().mkpath(runtime)) {
      QFile::setPermissions(runtime,
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      return runtime;
    }
  }
  const QString fallback = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return fallback.isEmpty() ? QDir::tempPath() : fallback;
}

QString CInstanzSperre::LockPath(const QString& name) {
  return Folder() + u'/' + name + QStringLiteral(".lock");
}

QString CInstanzSperre::SocketPath(const QString& name) {
  return Folder() + u'/' + name + QStringLiteral(".socket");
}

bool CInstanzSperre::Acquire(const QString& productText) {
  m_name = productText.section(u'\n', 0, 0) + QStringLiteral(" Class");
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
  if (TakeFreeLock()) {
    Own();
    return true;
  }
  if (m_lock->error() != QLockFile::LockFailedError) {
    // The lock cannot be made at all: better a second copy than none.
    qCDebug(lcInstance) << "no lock possible:" << m_lock->error();
    return true;
  }
  if (AskRunningCopy(SocketPath(m_name))) return false;
  // Nobody answers: a lock that QLockFile cannot read as stale (empty or broken, as a copy
  // killed while it wrote the lock leaves it) would keep every later start out for ever.
  // It goes only when no living copy holds it, which the system's own lock on it tells.
  if (TakeOverBrokenLock(*m_lock)) {
    qCDebug(lcInstance) << "took over a lock nobody held";
    Own();
    return true;
  }
  // Another start that found the same lock took it over first, and listens a moment later. A
  // copy that holds the lock and does not answer even now keeps it.
  if (!AskRunningCopy(SocketPath(m_name))) qCDebug(lcInstance) << "the lock's holder does not answer";
  return false;
}

bool CInstanzSperre::TakeFreeLock() {
  // Under the folder's lock, as a takeover runs, so that no takeover judges the new file in the
  // moment between its making and its locking.
  const FolderLock folder(*m_lock);
  return m_lock->tryLock(0);
}

void CInstanzSperre::Own() {
  // Nobody replaces a held lock file, so the name names the file just made.
  m_held = IdOf(m_lock->fileName());
  Listen();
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

void CInstanzSperre::Listen() {
  const QString path = SocketPath(m_name);
  // We hold the lock, so a socket file left there belongs to a copy that is gone.
  QLocalServer::removeServer(path);
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(path)) {
    qCDebug(lcInstance) << "cannot listen:" << m_server->errorString();
    return;
  }
  connect(m_server, &QLocalServer::newConnection, this, &CInstanzSperre::ReadRequest);
  qCDebug(lcInstance) << "listening";
}

void CInstanzSperre::ReadRequest() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->setReadBufferSize(kMaxRequest);
    auto read = [this, socket] {
      while (socket->canReadLine()) {
        if (socket->readLine(kMaxRequest + 1) == kActivate) {
          qCDebug(lcInstance) << "activation requested";
          emit activationRequested();
        }
      }
      if (socket->bytesAvailable() >= kMaxRequest) {
        qCDebug(lcInstance) << "request too long";
        socket->abort();
        socket->deleteLater();
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    read();
  }
}

std::optional<CInstanzSperre::FileId> CInstanzSperre::IdOf(const QString& path) {
  struct stat named {};
  if (::lstat(QFile::encodeName(path).constData(), &named) != 0) return std::nullopt;
  return FileId{quint64(named.st_dev), quint64(named.st_ino)};
}

bool CInstanzSperre::AskRunningCopy(const QString& socketPath) {
  QLocalSocket socket;
  for (int attempt = 0; attempt < kConnectTries; ++attempt) {
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(kWaitMs)) break;
    QThread::msleep(kConnectPauseMs);
  }
  if (socket.state() != QLocalSocket::ConnectedState) return false;
  socket.write(kActivate);
  const bool written = socket.waitForBytesWritten(kWaitMs);
  socket.disconnectFromServer();
  return written;
}
