#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QList>

// What the save helper, its rollback copies and the profile's copy folders share: whole reads and
// writes at an offset, the syncs, the names in a folder, and the files that a killed copy leaves
// behind.
namespace FileCalls {

inline const QByteArray kTemporaryEnd = QByteArrayLiteral(".tmp");
constexpr int kRandomLetters = 6;
constexpr int kCreateTries = 100;

// kRandomLetters lower-case letters or digits, for a name that nobody else has made yet.
QByteArray RandomLetters();

bool SameFile(const struct stat& a, const struct stat& b);
// Whether the name in the folder still stands for the open file (or folder) itself.
bool NameIsFile(int folder, const QByteArray& name, int fd);
// Whether the name is the start, then count letters each of the alphabet, then the end.
bool IsMadeName(const QByteArray& name, const QByteArray& start, qsizetype count, QByteArrayView alphabet,
                const QByteArray& end = {});
// Whether the name is the prefix, kRandomLetters random letters and kTemporaryEnd.
bool IsLeftOverName(const QByteArray& name, const QByteArray& prefix);
// The names in the folder, without "." and "..".
QList<QByteArray> NamesIn(int folder);
// Removes a file that a killed save left in the folder. The lock decides: a save that is alive
// holds it, so one that can be taken belongs to nobody any more.
void RemoveUnheld(int folder, const QByteArray& name);
// Takes the system's lock on the open file or folder, trying again while another holds it, until
// the deadline; false with errno set, EWOULDBLOCK where another held it all that time.
bool LockWithin(int fd, const QDeadlineTimer& deadline);

// A file system that cannot sync says so with EINVAL; every other failure may have lost data. A
// sync that a signal interrupted is made again.
bool Sync(int fd);
// The same for the bytes alone, where the file's size stays.
bool DataSync(int fd);
// Brings a folder's entries to the disk; false with errno set when that failed. A folder that
// may be written but not read cannot be opened to be synced, and is left to the system.
bool SyncFolder(int folder);
// The whole of the bytes at the offset, which moves on as they are written; false with errno set,
// EIO where the system writes nothing and says no reason.
bool WriteAt(int fd, const char* data, qsizetype size, qint64& offset);
// Up to size bytes from the offset on, fewer only at the file's end; false with errno set.
bool ReadAt(int fd, qint64 offset, qsizetype size, QByteArray& bytes);
// The path of an open folder, as the system has it.
bool PathOf(int folder, QByteArray& path);

}  // namespace FileCalls
