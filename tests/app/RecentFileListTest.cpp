/*
 * Tests the list of recently opened runs. Add puts a path first, drops an earlier copy and keeps
 * at most kSize entries; Remove drops one by index. WriteList and ReadList keep the entries in the
 * profile section "Recent File List" under File1, File2 and so on.
 */
#include <gtest/gtest.h>

#include "MemoryProfileStore.h"
#include "TestSupport.h"
#include "app/RecentFileList.h"

TEST(RecentFileList, NewestFirstWithoutDuplicatesAndAtMostTen) {
  CRecentFileList list;
  // Adding 1 to 12 keeps 12 down to 3, ten entries, so 1 and 2 fall off.
  for (int i = 1; i <= 12; ++i) list.Add(QStringLiteral("/runs/%1.txt").arg(i));
  ASSERT_EQ(list.Entries().size(), CRecentFileList::kSize);
  EXPECT_EQ(list.Entries().first(), "/runs/12.txt");
  EXPECT_EQ(list.Entries().last(), "/runs/3.txt");

  // Adding 7 again moves it to the front; the size stays ten.
  list.Add("/runs/7.txt");
  EXPECT_EQ(list.Entries().first(), "/runs/7.txt");
  EXPECT_EQ(list.Entries().count("/runs/7.txt"), 1);
  EXPECT_EQ(list.Entries().size(), CRecentFileList::kSize);

  // An empty path is ignored.
  list.Add("");
  EXPECT_EQ(list.Entries().first(), "/runs/7.txt");
  list.Remove(0);
  // An index past the end is ignored.
  list.Remove(42);
  EXPECT_EQ(list.Entries().first(), "/runs/12.txt");
  EXPECT_EQ(list.Entries().size(), CRecentFileList::kSize - 1);
}

TEST(RecentFileList, ProfileRoundTripLeavesNoOldEntries) {
  MemoryProfileStore profile;
  CRecentFileList list;
  list.Add("/runs/a.txt");
  list.Add("/runs/b.txt");
  list.Add("/runs/c.txt");
  list.WriteList(profile);
  // The newest entry is written as File1.
  EXPECT_EQ(profile.GetString("Recent File List", "File1", ""), "/runs/c.txt");

  list.Remove(0);
  list.WriteList(profile);
  CRecentFileList read;
  read.ReadList(profile);
  EXPECT_EQ(read.Entries(), QStringList({"/runs/b.txt", "/runs/a.txt"}));
  // File3 from the first write is left empty, so no old entry survives.
  EXPECT_TRUE(profile.GetString("Recent File List", "File3", "x").isEmpty());
}

TEST(RecentFileList, HandEditedProfileWithGapsAndRepeats) {
  MemoryProfileStore profile;
  profile.SetRaw("Recent File List", "File1", "/runs/a.txt");
  profile.SetRaw("Recent File List", "File3", "/runs/b.txt");
  profile.SetRaw("Recent File List", "File4", "/runs/a.txt");
  profile.SetRaw("Recent File List", "File11", "/runs/beyond.txt");
  CRecentFileList list;
  list.ReadList(profile);
  // The gap at File2 is skipped, the repeated a.txt kept once, and File11, beyond ten, ignored.
  EXPECT_EQ(list.Entries(), QStringList({"/runs/a.txt", "/runs/b.txt"}));
}
