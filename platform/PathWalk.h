#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <QByteArray>
#include <memory>
#include <utility>

// Why a walk refused a path where the system only says it is not allowed.
enum class SaveRefusal {
  None,               // the rights to the file itself, or no refusal at all
  OtherUsersLink,     // the file's place holds a link of another user's in a shared folder
  LinkOnTheWay,       // the way to the file's folder leads through such a link
  OtherUsersFile,     // the file is another user's, in a shared folder
  FolderNotWritable,  // the folder lets no file be made, and the file cannot be written in place
  NotAFile,           // the file's place holds a pipe, a device or a socket
};

// An open file descriptor, closed when it goes; closing keeps errno as it was.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : m_fd(fd) {}
  Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }

  int Get() const { return m_fd; }
  bool IsOpen() const { return m_fd >= 0; }
  int Release() { return std::exchange(m_fd, -1); }

 private:
  void Close();

  int m_fd = -1;
};

// A folder found by a walk and held open, so that what is read in it and what is written beside
// it are in the same folder, whatever is renamed or swapped on the way to it afterwards. Copies
// share it; it closes with the last of them.
class HeldFolder {
 public:
  HeldFolder() = default;
  explicit HeldFolder(Descriptor folder);
  bool IsOpen() const { return m_folder != nullptr; }
  // The descriptor for the calls relative to the folder; AT_FDCWD where none is held.
  int Get() const { return m_folder ? m_folder->Get() : AT_FDCWD; }

 private:
  std::shared_ptr<const Descriptor> m_folder;
};

// Whether the system's rules for folders that are sticky and writable by all let the user go on
// with an entry of this owner: anybody may put a link or a file in such a folder, so only one of
// the user's own or of the folder owner's is followed, read or written over, and nobody can lead
// another user's save elsewhere, have it write a file they keep a hold on, or hand the user a
// file as theirs. The system keeps the rules only where they are switched on; a walk keeps them
// always.
bool IsTrusted(const struct stat& entry, const struct stat& folder);

// The name in the folder, as a path.
QByteArray Joined(const QByteArray& folder, const QByteArray& name);

// Where a path leads: its folder, open for the calls relative to it, and its name there; the path
// to it as text, without links. Without a folder, error and refusal say why.
struct Place {
  Descriptor folder;
  QByteArray name;
  QByteArray path;
  int error = 0;
  SaveRefusal refusal = SaveRefusal::None;
};

// What a walk makes of the path's last name.
enum class LastName {
  kFollowed,       // a link there is followed; another user's file in a shared folder is refused
  kFollowedToAny,  // a link there is followed; a file there may be anybody's
  kKept,           // a link there is not followed: the place of the name itself
};

// Walks the path name by name, as the system does, but holding every link on the way to the rule
// above; the last name need not be there. Where a start folder is held, only the path's last
// name is walked, from there.
Place FindPlace(const QByteArray& path, LastName last = LastName::kFollowed, const HeldFolder& start = {});
