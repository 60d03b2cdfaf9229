/*
 * Checks three view helpers. Skalierung maps values to pixels and back linearly on an axis given
 * by its length in pixels and two end values. CGetMouseDm turns a point in one of its registered
 * strip rectangles into a station, and ViewResources supplies fonts and a brush by role. The
 * mapper cases use two strips of a level 4 page, so 30 units of width stand for one station.
 */
#include <gtest/gtest.h>

#include "view/GetMouseDm.h"
#include "view/Skalierung.h"
#include "view/ViewResources.h"

namespace {

// Two strips of a page at zoom level 4 (width 30000 for 1000 dm at scale 400), stacked with a gap.
CGetMouseDm TwoStrips(int firstStart, int direction) {
  CGetMouseDm mapper;
  mapper.Reset();
  // The second strip starts at the first one's end station, so stations continue across strips in
  // either direction.
  mapper.AddStreifen({1320, -720, 31320, -4560}, firstStart, firstStart + 1000 * direction);
  mapper.AddStreifen({1320, -6240, 31320, -10080}, firstStart + 1000 * direction,
                     firstStart + 2000 * direction);
  return mapper;
}

}  // namespace

TEST(Skalierung, MapsBothWaysAndTruncates) {
  Skalierung scale;
  scale.Init(3200, -5.0, 25.0);
  EXPECT_EQ(scale.ValueToPixel(-5.0), 0);
  EXPECT_EQ(scale.ValueToPixel(25.0), 3200);
  // Values map linearly and truncate toward zero: 5 / 30 * 3200 = 533.33 gives 533, and -6 gives
  // -106.67, truncated to -106.
  EXPECT_EQ(scale.ValueToPixel(0.0), 533);  // 533.33 truncated
  EXPECT_EQ(scale.ValueToPixel(-6.0), -106);
  scale.Init(3200, 12.0, 0.0);  // falling axis
  EXPECT_EQ(scale.ValueToPixel(12.0), 0);
  EXPECT_EQ(scale.ValueToPixel(0.0), 3200);
  EXPECT_DOUBLE_EQ(scale.PixelToValue(1600), 6.0);
}

TEST(Skalierung, AxisWithoutExtentStaysFinite) {
  Skalierung scale;
  // With both ends equal every value maps to pixel 0 and every pixel back to the start value; a
  // length of 0 gives the start value for any pixel.
  scale.Init(3000, 500.0, 500.0);
  EXPECT_EQ(scale.ValueToPixel(700.0), 0);
  EXPECT_DOUBLE_EQ(scale.PixelToValue(100), 500.0);
  scale.Init(0, 0.0, 1000.0);
  EXPECT_DOUBLE_EQ(scale.PixelToValue(100), 0.0);
}

TEST(GetMouseDm, StationUnderThePoint) {
  struct Case {
    const char* what;
    int firstStart;
    int direction;
    int x;
    int y;
    std::optional<int> station;
  };
  // A strip 30000 wide covers 1000 stations, so 3000 right of the left edge is 100 stations on,
  // added or subtracted by direction. The left edge and the smaller-y top edge count as inside,
  // the right edge and the larger-y bottom edge as outside.
  const Case cases[] = {
      {"ascending, 3000 right of the left edge", 12000, +1, 1320 + 3000, -1000, 12100},
      {"descending, 3000 right of the left edge", 15700, -1, 1320 + 3000, -1000, 15600},
      {"left edge is the start station", 12000, +1, 1320, -1000, 12000},
      {"right edge is outside", 12000, +1, 31320, -1000, std::nullopt},
      {"margin left of the value axis", 12000, +1, 500, -1000, std::nullopt},
      {"between two strips", 12000, +1, 5000, -5000, std::nullopt},
      {"second strip", 12000, +1, 1320 + 3000, -7000, 13100},
      {"top edge (smaller y) inside", 12000, +1, 1320, -4560, 12000},
      {"bottom edge (larger y) outside", 12000, +1, 1320, -720, std::nullopt},
  };
  for (const Case& c : cases) {
    CGetMouseDm mapper = TwoStrips(c.firstStart, c.direction);
    EXPECT_EQ(mapper.GetStation(c.x, c.y), c.station) << c.what;
  }
}

TEST(GetMouseDm, KeepsThreeStripsAndForgetsThemAtReset) {
  CGetMouseDm mapper;
  // Four strips are added and all four are counted, but only the first three answer GetStation.
  for (int k = 0; k < 4; ++k)
    mapper.AddStreifen({0, -k * 1000, 1000, -k * 1000 - 500}, k * 100, k * 100 + 100);
  EXPECT_EQ(mapper.GetCount(), 4);
  EXPECT_EQ(mapper.GetStation(0, -2500), 200);
  EXPECT_EQ(mapper.GetStation(0, -3500), std::nullopt);  // the fourth was not kept
  mapper.Reset();
  EXPECT_EQ(mapper.GetCount(), 0);
  EXPECT_EQ(mapper.GetStation(0, -500), std::nullopt);
}

TEST(ViewResources, FontsOfTheTable) {
  using ViewResources::FontRole;
  const CanvasFont d = ViewResources::Font(FontRole::D);
  EXPECT_EQ(d.height, 300);
  EXPECT_EQ(d.escapement, 900);
  EXPECT_EQ(d.weight, 700);
  EXPECT_EQ(ViewResources::Font(FontRole::H).height, 500);
  EXPECT_EQ(ViewResources::Font(FontRole::A).face, QStringLiteral("Arial"));
  EXPECT_EQ(ViewResources::HighlightBrush().color, RgbColor(255, 255, 127));
}
