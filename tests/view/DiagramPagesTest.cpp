/*
 * Tests DiagramPages, which splits a run's displayed station range into strips of equal length and
 * groups the strips into pages. The length scale and strips per page are set first; CalcPages then
 * reads the range from the run, and the getters report the result. The first station is rounded to
 * a multiple of 100 against the run's direction. At scale 400 a strip spans 1000 stations.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "run/MessFahrtDaten.h"
#include "view/DiagramPages.h"

TEST(DiagramPages, StripsAndPages) {
  struct Case {
    int first, last, scale, perPage;
    int firstStation, strips, pages, lastPageStrips;
  };
  // For instance 12345..15678 at 400: the start becomes 12300, and the span of 3378 gives 3378 /
  // 1000 + 1 = 4 strips. These fill 2 pages of 3, with 1 strip on the last page.
  const Case cases[] = {
      {12345, 15678, 400, 3, 12300, 4, 2, 1}, {12345, 15678, 400, 2, 12300, 4, 2, 2},
      {0, 2999, 400, 3, 0, 3, 1, 3},          {0, 3000, 400, 3, 0, 4, 2, 1},
      {0, 500, 400, 2, 0, 1, 1, 1},           {0, 1500, 400, 2, 0, 2, 1, 2},
      {0, 2500, 400, 2, 0, 3, 2, 1},          {0, 2500, 400, 3, 0, 3, 1, 3},
      {0, 4500, 400, 3, 0, 5, 2, 2},          {15678, 13000, 400, 3, 15700, 3, 1, 3},
      {-1234, 0, 400, 3, -1300, 2, 1, 2},     {-1234, -3000, 400, 3, -1200, 2, 1, 2},
      {0, 999, 100, 3, 0, 4, 2, 1},           {0, 999, 123, 3, 0, 1, 1, 1},  // unknown scale draws as 400
  };
  for (const Case& c : cases) {
    CMessFahrtDaten run;
    LoadStations(run, c.first, c.last);
    DiagramPages pages;
    pages.SetLengthScale(c.scale);
    pages.SetStripsPerPage(c.perPage);
    pages.CalcPages(run);
    EXPECT_EQ(pages.GetFirstStation(), c.firstStation) << c.first << ".." << c.last;
    EXPECT_EQ(pages.GetStripCount(), c.strips) << c.first << ".." << c.last;
    EXPECT_EQ(pages.GetPageCount(), c.pages) << c.first << ".." << c.last;
    EXPECT_EQ(pages.StripsOnPage(pages.GetPageCount()), c.lastPageStrips) << c.first << ".." << c.last;
    // Every page before the last is full.
    for (int p = 1; p < pages.GetPageCount(); ++p) EXPECT_EQ(pages.StripsOnPage(p), c.perPage);
  }
}

TEST(DiagramPages, FallingStripsRunDownward) {
  CMessFahrtDaten run;
  LoadStations(run, 15678, 12000);
  DiagramPages pages;
  // Default settings: strips start at 15700 and step down by 1000, and page 2 starts three strips
  // below, at 12700.
  pages.CalcPages(run);
  EXPECT_EQ(pages.GetDirection(), -1);
  EXPECT_EQ(pages.StripStart(0), 15700);
  EXPECT_EQ(pages.StripStart(1), 14700);
  EXPECT_EQ(pages.StripStart(2), 13700);
  EXPECT_EQ(pages.PageStartStation(2), 12700);
}

TEST(DiagramPages, PageOfStation) {
  CMessFahrtDaten run;
  LoadStations(run, 1000, 9000);
  DiagramPages pages;
  pages.SetStripsPerPage(2);
  pages.CalcPages(run);
  // Two strips of 1000 per page starting at 1000, so page 1 ends at 2999.
  EXPECT_EQ(pages.GetPageOfStation(1000 + 1999, 400), 1);
  EXPECT_EQ(pages.GetPageOfStation(1000 + 2000, 400), 2);
  EXPECT_EQ(pages.GetPageOfStation(1000 + 2000, 1000), 1) << "the scale asked for counts, not the drawn one";
  EXPECT_EQ(pages.GetPageOfStation(1000 + 2000, 0), 2) << "an unknown scale counts as 400";
}

TEST(DiagramPages, NoDisplayedPointsKeepsThePreviousStrips) {
  CMessFahrtDaten run;
  LoadStations(run, 0, 5000);
  DiagramPages pages;
  pages.CalcPages(run);
  // Stations outside the loaded data leave nothing displayed: the page count drops to 0 while the
  // six strips of 0..5000 remain.
  run.SetMessstellenVonBis(90000, 90001);
  pages.CalcPages(run);
  EXPECT_EQ(pages.GetPageCount(), 0);
  EXPECT_EQ(pages.GetStripCount(), 6);
  EXPECT_EQ(pages.GetFirstStation(), 0);
}

TEST(DiagramPages, StripsPerPageOutsideTwoOrThreeBecomesThree) {
  DiagramPages pages;
  for (int n : {0, 1, 4, -2}) {
    // Each value outside 2 and 3 is replaced by 3 rather than kept.
    pages.SetStripsPerPage(n);
    EXPECT_EQ(pages.GetStripsPerPage(), 3);
  }
  pages.SetStripsPerPage(2);
  EXPECT_EQ(pages.GetStripsPerPage(), 2);
}
