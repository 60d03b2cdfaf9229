#pragma once

#include <QString>

#include "platform/PathWalk.h"

// The folder of the user's own in which one copy of the program keeps its private copies of the
// profile, "rilvan-profile-" and six random letters or digits, with rights for the user alone. A
// copy holds the system's lock on its folder for as long as it runs, and marks the folder once
// it holds that lock; the mark stays until the folder goes. A marked folder whose lock is free
// was left by a copy that was killed: the next copy removes it before it makes its own. An
// unmarked one is being made, its lock not yet taken, and stays.
class ProfileCopyFolder {
 public:
  // Removes the folders that killed copies left in the parent, then makes this copy's folder there.
  explicit ProfileCopyFolder(const QString& parent);
  // Removes the folder with all that is in it.
  ~ProfileCopyFolder();
  ProfileCopyFolder(const ProfileCopyFolder&) = delete;
  ProfileCopyFolder& operator=(const ProfileCopyFolder&) = delete;

  bool IsValid() const { return m_folder.IsOpen(); }
  // Why the folder could not be made, where it was not.
  long SystemError() const { return m_systemError; }
  QString Path() const { return m_path; }
  QString FilePath(const QString& name) const { return m_path + u'/' + name; }

 private:
  QString m_path;
  Descriptor m_folder;  // locked while the copy runs
  long m_systemError = 0;
};
