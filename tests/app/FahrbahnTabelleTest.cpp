#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Commands.h"
#include "app/FahrbahnTabelle.h"

TEST(FahrbahnTabelle, EachIndexFindsItsSurface) {
  struct Case {
    int index;
    const char* name;
    const char* menuText;
  };
  // The stored names of the file format differ from some menu texts.
  const Case cases[] = {
      {0, "-", "---"},
      {1, "AC 16 D S", "AC 16 D S"},
      {10, "SMA 22 B S", "SMA 22 BS"},
      {11, "SMA 16 B S", "SMA 16 BS"},
      {30, "AC 16 T D", "AC 16 TD"},
      {31, "DSH - V 8", "DSH-V8"},
      {32, "DSH - V 5", "DSH-V5"},
      {40, "C 30/37", "C 30/37"},
      {41, "AC 5 D LW", "AC 5 D LW"},
      {53, "SMA 16 LA", "SMA 16 LA"},
  };
  for (const Case& c : cases) {
    const Fahrbahn* fahrbahn = FahrbahnMitIndex(c.index);
    ASSERT_NE(fahrbahn, nullptr) << c.index;
    EXPECT_EQ(fahrbahn->index, c.index);
    EXPECT_STREQ(fahrbahn->name, c.name);
    EXPECT_STREQ(fahrbahn->menuText, c.menuText);
    EXPECT_EQ(SurfaceNames().value(c.index), c.menuText);
  }
  EXPECT_EQ(FahrbahnMitIndex(-1), nullptr);
  EXPECT_EQ(FahrbahnMitIndex(kFahrbahnen), nullptr);
  EXPECT_EQ(Cmd::kSurfaceLast, 1553);
}

// A stored name is read back as the first surface that has it, and a menu item is told by
// its text: neither may stand twice.
TEST(FahrbahnTabelle, NamesAndMenuTextsStandOnce) {
  std::set<std::string> names, menuTexts;
  for (const Fahrbahn& fahrbahn : FahrbahnTabelle()) {
    EXPECT_TRUE(names.insert(fahrbahn.name).second) << fahrbahn.name;
    EXPECT_TRUE(menuTexts.insert(fahrbahn.menuText).second) << fahrbahn.menuText;
    EXPECT_FALSE(std::string(fahrbahn.name).empty());
  }
}

// The surfaces from 41 on came after the file format's names and are stored under the
// texts of their menu items.
TEST(FahrbahnTabelle, LaterSurfacesAreStoredUnderTheirMenuTexts) {
  for (int index = 41; index < kFahrbahnen; ++index) {
    EXPECT_STREQ(FahrbahnMitIndex(index)->name, FahrbahnMitIndex(index)->menuText) << index;
  }
}

TEST(FahrbahnTabelle, TheMenuGroupsFollowTheTable) {
  const QList<QList<int>>& groups = SurfaceMenuGroups();
  QList<qsizetype> sizes;
  QList<int> order;
  for (const QList<int>& group : groups) {
    sizes.append(group.size());
    order += group;
  }
  // No surface, asphalt concrete, its binder-wearing and binder courses, stone mastic,
  // mastic, porous asphalt, thin layers, concrete.
  EXPECT_EQ(sizes, (QList<qsizetype>{1, 13, 4, 6, 12, 6, 5, 5, 2}));
  EXPECT_EQ(groups.first(), QList<int>{0});
  EXPECT_EQ(groups[2], (QList<int>{30, 46, 47, 45}));
  EXPECT_EQ(groups.last(), (QList<int>{39, 40}));
  QList<int> tableOrder;
  for (const Fahrbahn& fahrbahn : FahrbahnTabelle()) tableOrder.append(fahrbahn.index);
  EXPECT_EQ(order, tableOrder);
}
