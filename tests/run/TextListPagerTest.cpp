/*
 * Checks how TextListPager places a window of rows over a list of records and moves it with the
 * first, last, page and line buttons. Press turns a string of letters into those button calls, in
 * order. Each case then checks the record shown in row 0, whether paging is offered, and that the
 * used rows come first and show consecutive records. Up to 18 records fit without paging; from 19
 * on, paging appears.
 */
#include <gtest/gtest.h>

#include <string>

#include "run/TextListPager.h"

namespace {

// Presses the paging buttons named by the letters: F first, U page up, u line up,
// d line down, D page down, L last.
void Press(TextListPager& pager, const std::string& buttons) {
  // Letters other than these six fall through the switch, so a mistyped case string presses
  // nothing.
  for (const char button : buttons) {
    switch (button) {
      case 'F':
        pager.OnFirst();
        break;
      case 'U':
        pager.OnPageUp();
        break;
      case 'u':
        pager.OnLineUp();
        break;
      case 'd':
        pager.OnLineDown();
        break;
      case 'D':
        pager.OnPageDown();
        break;
      case 'L':
        pager.OnLast();
        break;
    }
  }
}

}  // namespace

TEST(TextListPagerTest, RowsAndPagingFollowTheLengthOfTheList) {
  struct Case {
    int count;
    std::string buttons;
    int first;     // record shown in row 0
    int usedRows;  // rows that show a record
    bool paging;
  };
  // With 100 records, L starts at 82 (100 − 18) and U then gives 73, so a page moves 9 records and
  // no button goes past the last full window; with 19 records, both d and D stop at 1.
  const Case cases[] = {
      {5, "", 0, 5, false},           {5, "L", 0, 5, false},
      {5, "dDd", 0, 5, false},        {18, "", 0, 18, false},
      {18, "LdD", 0, 18, false},      {19, "", 0, 18, true},
      {19, "L", 1, 18, true},         {19, "d", 1, 18, true},
      {19, "ddddddddd", 1, 18, true}, {19, "D", 1, 18, true},
      {19, "Lu", 0, 18, true},        {19, "LF", 0, 18, true},
      {19, "uU", 0, 18, true},        {100, "D", 9, 18, true},
      {100, "DD", 18, 18, true},      {100, "DDu", 17, 18, true},
      {100, "L", 82, 18, true},       {100, "LU", 73, 18, true},
      {100, "Ld", 82, 18, true},      {100, "LUUUUUUUUUU", 0, 18, true},
      {5000, "L", 4982, 18, true},    {5000, "LUd", 4974, 18, true},
      {0, "L", 0, 0, false},
  };
  for (const Case& c : cases) {
    TextListPager pager(c.count);
    Press(pager, c.buttons);
    const std::string label = std::to_string(c.count) + " records, buttons '" + c.buttons + "'";
    EXPECT_EQ(pager.First(), c.first) << label;
    EXPECT_EQ(pager.HasPaging(), c.paging) << label;
    int used = 0;
    // Every used row must show First() + row, and no used row may follow an unused one.
    for (int row = 0; row < TextListPager::kZeilen; ++row) {
      if (!pager.IsRowUsed(row)) continue;
      EXPECT_EQ(pager.EntryOfRow(row), c.first + row) << label << ", row " << row;
      EXPECT_EQ(row, used) << label << ": used rows come first";
      ++used;
    }
    EXPECT_EQ(used, c.usedRows) << label;
    // kZeilen is one past the last row, so asking for it must give -1.
    EXPECT_EQ(pager.EntryOfRow(TextListPager::kZeilen), -1) << label;
  }
}
