/*
 * Subclasses' StoreString only ever gets text with every CR and LF removed.
 */
#include "platform/ProfileStore.h"

void ProfileStore::WriteString(const QString& section, const QString& name, const QString& value) {
  QString oneLine = value;
  oneLine.remove(u'\r');
  oneLine.remove(u'\n');
  StoreString(section, name, oneLine);
}
