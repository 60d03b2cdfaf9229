#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "PrivateMount.h"

// An overlay file system on a folder, as containers run on: its files keep no inode generation,
// and a file made after one was removed may get its inode. It is mounted over folders beside it
// (its lower, upper and work folders) in a mount namespace of its own (PrivateMount).
class OverlayFileSystem : public PrivateMount {
 public:
  // The folder, and the folder for the overlay's own folders, on the same file system.
  OverlayFileSystem(const QString& folder, const QString& layers) : PrivateMount(folder) {
    for (const char* name : {"lower", "upper", "work"}) QDir().mkpath(layers + '/' + name);
    const QByteArray base = QFile::encodeName(layers);
    Mount("overlay", "lowerdir=" + base + "/lower,upperdir=" + base + "/upper,workdir=" + base + "/work");
  }
};
