#include "RecordingUserMessages.h"
#include "app/RecentVerwaltung.h"
#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"

// The value history: read, offered, recorded into, written; what it writes reads back to what
// it writes again.
int FuzzRecent(const uint8_t* data, size_t size) {
  const QString text = Cp1252::Decode(FuzzBytes(data, size));
  RecordingUserMessages messages;
  CRecentVerwaltung recent(messages);
  recent.TakeText(text);
  int keys = 0;
  for (auto it = recent.GetLists().cbegin(); it != recent.GetLists().cend() && keys < 50; ++it, ++keys) {
    QStringList offered;
    recent.FillArray(it.key(), offered);
    recent.AddFromArray(it.key(), offered, text.left(64));
  }
  const QString written = recent.ComposeText();
  CRecentVerwaltung back(messages);
  back.TakeText(written);
  FuzzCheck(back.ComposeText() == written, "history text is a fixed point");
  return 0;
}
