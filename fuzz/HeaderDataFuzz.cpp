#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"
#include "run/KopfdatenSplitter.h"

int FuzzHeaderData(const uint8_t* data, size_t size) {
  const QString text = Cp1252::Decode(FuzzBytes(data, size));
  CKopfdatenSplitter splitter(text);
  splitter.DetectLabels();
  // One field more than the text can hold, to walk past the last.
  const int fields = static_cast<int>(text.count(u'¿')) + 2;
  for (int i = 0; i < fields && i < 200; ++i) {
    QString label;
    QString value;
    splitter.GetNext(label, value);
  }
  for (int index : {-1, 0, 1, 5, 20, 1000}) (void)CKopfdatenSplitter::DefaultLabel(index);
  return 0;
}
