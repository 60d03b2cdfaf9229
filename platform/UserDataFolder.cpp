/*
 * Returns Qt's writable generic data location, which is empty when none can be determined.
 */
#include "platform/UserDataFolder.h"

#include <QStandardPaths>

QString ApplicationDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}
