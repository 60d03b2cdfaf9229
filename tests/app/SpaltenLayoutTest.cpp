// The stored column layout of lists: what is applied from a profile, and the list that
// applies and stores it.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStandardItemModel>

#include "MemoryProfileStore.h"
#include "TestSupport.h"
#include "app/SpaltenLayout.h"
#include "app/ui/PersListCtrl.h"

namespace {

// One stored width text and the widths expected from it for a list with three columns.
struct BreitenCase {
  const char* stored;
  std::vector<int> expected;
};

// A negative, non-numeric or oversized field yields -1 for its column, which leaves that column as
// it was, while later fields still apply; fields past the last column are dropped.
TEST(SpaltenLayout, WidthsApplyOnlyToExistingColumnsAndOnlyWhereTheyFit) {
  const BreitenCase cases[] = {
      {"", {}},
      {"40;0;100;", {40, 0, 100}},
      {"40;;100;", {40}},  // an empty field ends the list
      {"40;0;100;70;80;90;", {40, 0, 100}},
      {"-5;60;", {-1, 60}},
      {"abc;60;", {-1, 60}},
      {"99999999;12;", {-1, 12}},
      {"40", {40}},
      {" 50 ;", {50}},
  };
  for (const BreitenCase& c : cases) {
    EXPECT_EQ(SpaltenLayout::ParseBreiten(c.stored, 3), c.expected) << c.stored;
  }
}

// When read as widths, the 5000 entries are cut to the first 9; as an order they cannot be a
// permutation of 9 columns.
TEST(SpaltenLayout, ThousandsOfEntriesAreCutAtTheColumns) {
  QString stored;
  for (int i = 0; i < 5000; ++i) stored += "33;";
  EXPECT_EQ(SpaltenLayout::ParseBreiten(stored, 9), std::vector<int>(9, 33));
  EXPECT_FALSE(SpaltenLayout::ParseReihenfolge(stored, 9));
}

struct OrderCase {
  const char* stored;
  std::optional<std::vector<int>> expected;
};

// An order is accepted only when each index 0 to n-1 appears exactly once and nothing else does;
// the final semicolon is optional.
TEST(SpaltenLayout, AnOrderAppliesOnlyWhenItIsAPermutationOfTheColumns) {
  const OrderCase cases[] = {
      {"2;0;1;", std::vector<int>{2, 0, 1}},
      {"0;1;2;", std::vector<int>{0, 1, 2}},
      {"2;0;1", std::vector<int>{2, 0, 1}},
      {"0;0;1;", std::nullopt},  // twice the same column
      {"0;1;", std::nullopt},    // a column missing
      {"0;1;3;", std::nullopt},  // no such column
      {"0;-1;2;", std::nullopt},
      {"0;1;2;3;", std::nullopt},  // the layout of a wider list
      {"x;y;z;", std::nullopt},
      {"", std::nullopt},
  };
  for (const OrderCase& c : cases) {
    EXPECT_EQ(SpaltenLayout::ParseReihenfolge(c.stored, 3), c.expected) << c.stored;
  }
  // With no columns, even a single entry is too many.
  EXPECT_FALSE(SpaltenLayout::ParseReihenfolge("0;", 0));
}

TEST(SpaltenLayout, WidthsAndOrderAreWrittenWithASemicolonAfterEach) {
  // A semicolon follows each value, so an empty list produces the empty string.
  EXPECT_EQ(SpaltenLayout::Format({40, 0, 100}), "40;0;100;");
  EXPECT_EQ(SpaltenLayout::Format({}), "");
}

// All lists made by the fixture store into the same in-memory profile, so a layout stored by one
// list is read by the next.
class PersListCtrlTest : public ::testing::Test {
 protected:
  // A list with three columns of the default widths 50, 0 and 70.
  std::unique_ptr<CPersListCtrl> MakeList() {
    auto list = std::make_unique<CPersListCtrl>(profile);
    // The model has the list as its Qt parent and dies with it; it gives the header its three
    // sections.
    auto* model = new QStandardItemModel(2, 3, list.get());
    list->setModel(model);
    list->header()->resizeSection(0, 50);
    list->header()->resizeSection(1, 0);
    list->header()->resizeSection(2, 70);
    return list;
  }

  // Widths are read by logical index, so moving a section does not change which width appears at
  // which position.
  static std::vector<int> Widths(const CPersListCtrl& list) {
    std::vector<int> widths;
    for (int i = 0; i < list.header()->count(); ++i) widths.push_back(list.header()->sectionSize(i));
    return widths;
  }

  MemoryProfileStore profile;
};

TEST_F(PersListCtrlTest, WithoutAStoredLayoutTheDefaultsStay) {
  auto list = MakeList();
  // The section is "Spaltenbreiten" and the key is "Liste"; as the later checks show, the order
  // and the sort setting go under the same key with "iOrder" and "iSortInfo" appended.
  list->LoadColumnState("Spaltenbreiten", "Liste", "");
  EXPECT_EQ(Widths(*list), (std::vector<int>{50, 0, 70}));
  EXPECT_EQ(list->ColumnOrder(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list->SortInfo(), -1);
}

TEST_F(PersListCtrlTest, TheLayoutIsStoredWhenTheListGoesAndComesBackNextTime) {
  {
    // The list is destroyed at the end of this block, and that destruction stores its layout.
    auto list = MakeList();
    list->LoadColumnState("Spaltenbreiten", "Liste", "");
    list->header()->resizeSection(2, 120);
    // Moving logical section 2 to visual position 0 gives the visual order 2, 0, 1, which is
    // stored as "2;0;1;".
    list->header()->moveSection(2, 0);
  }
  EXPECT_EQ(profile.GetString("Spaltenbreiten", "Liste", ""), "50;0;120;");
  EXPECT_EQ(profile.GetString("Spaltenbreiten", "ListeiOrder", ""), "2;0;1;");
  // No sort setting is written when none was loaded, so the default -7 comes back.
  EXPECT_EQ(profile.GetInt("Spaltenbreiten", "ListeiSortInfo", -7), -7);

  auto list = MakeList();
  list->LoadColumnState("Spaltenbreiten", "Liste", "");
  EXPECT_EQ(Widths(*list), (std::vector<int>{50, 0, 120}));
  EXPECT_EQ(list->ColumnOrder(), (std::vector<int>{2, 0, 1}));
}

TEST_F(PersListCtrlTest, AHandEditedLayoutIsAppliedOnlyWhereItFits) {
  // The width text gives only an invalid first width before the empty field ends it, so no width
  // changes; "1;1;0;" repeats a column and is refused as an order; the sort value 4 is taken as it
  // stands.
  profile.WriteString("Spaltenbreiten", "Liste", "-3;;200;");
  profile.WriteString("Spaltenbreiten", "ListeiOrder", "1;1;0;");
  profile.WriteInt("Spaltenbreiten", "ListeiSortInfo", 4);
  {
    auto list = MakeList();
    list->LoadColumnState("Spaltenbreiten", "Liste", "");
    EXPECT_EQ(Widths(*list), (std::vector<int>{50, 0, 70}));
    EXPECT_EQ(list->ColumnOrder(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->SortInfo(), 4);
  }
  // The sort setting goes back as it was read.
  EXPECT_EQ(profile.GetInt("Spaltenbreiten", "ListeiSortInfo", -1), 4);
}

// This list never calls LoadColumnState, and on destruction the profile stays completely empty.
TEST_F(PersListCtrlTest, AListWhoseOwnerLoadedNoLayoutStoresNothing) {
  { auto list = MakeList(); }
  EXPECT_TRUE(profile.Values().isEmpty());
}

}  // namespace
