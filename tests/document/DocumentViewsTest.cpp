// The windows on a document: each one on the list while it lives, every one told of a change.
#include <gtest/gtest.h>

#include "MemoryProfileStore.h"
#include "QuietDocumentUi.h"
#include "RecordingUserMessages.h"
#include "app/AppServices.h"
#include "document/DocumentView.h"
#include "document/RilvanDoc.h"

namespace {

struct CountingView : DocumentView {
  void OnUpdate() override { ++updates; }
  int updates = 0;
};

}  // namespace

TEST(DocumentViews, EveryWindowOnTheDocumentIsToldOnceAndAClosedOneNoMore) {
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
  QuietDocumentUi ui{messages};
  CRilvanDoc doc{services, ui};
  CountingView first;
  CountingView second;
  doc.UpdateAllViews();  // no window yet

  doc.AddView(first);
  doc.AddView(second);
  doc.AddView(first);  // a window is on the list once
  doc.UpdateAllViews();
  EXPECT_EQ(first.updates, 1);
  EXPECT_EQ(second.updates, 1);

  doc.RemoveView(second);
  doc.UpdateAllViews();
  EXPECT_EQ(first.updates, 2);
  EXPECT_EQ(second.updates, 1);
  doc.RemoveView(second);  // gone already: nothing happens
  doc.RemoveView(first);
}
