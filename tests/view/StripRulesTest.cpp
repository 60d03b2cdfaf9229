/*
 * Tests the pure layout rules of the strip view and the small stateful helpers that place labels,
 * separators, remarks and text boxes. Most tests are table-driven: a local Case struct holds the
 * inputs and expected outputs, and the loop streams the input that tells cases apart into each
 * failure message. The stateless rules are called once per case. Each stateful helper
 * (SeparatorStagger, MarkerRows, RemarkRoom, CurveThinner, CTextboxVerwaltung) is built fresh and
 * fed its inputs in order, because its answers depend on the calls made before. No state is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include "view/StripRules.h"
#include "view/TextboxVerwaltung.h"

using namespace StripRules;

// Labels are stations divided by 10000 with four decimals and a comma. The label step is the x
// distance times the scale over 10000: at scale 400, 2500 * 400 / 10000 = 100, so 1,2000 is
// followed by 1,2100. The count is 25000 / distance + 1, giving 11 ticks for 2500.
TEST(StripRules, StationTicksByScaleAndDirection) {
  struct Case {
    int scale, start, direction;
    int count, distance;
    QString first, second, last;
  };
  // A direction of -1 makes the labels fall by the same step: 1,5700, then 1,5600, down to 1,4700
  // after ten steps.
  const Case cases[] = {
      {100, 0, 1, 6, 5000, "0,0000", "0,0050", "0,0250"},
      {200, 0, 1, 6, 5000, "0,0000", "0,0100", "0,0500"},
      {400, 12000, 1, 11, 2500, "1,2000", "1,2100", "1,3000"},
      {400, 15700, -1, 11, 2500, "1,5700", "1,5600", "1,4700"},
      {1000, 0, 1, 6, 5000, "0,0000", "0,0500", "0,2500"},
      {2000, 0, 1, 11, 2500, "0,0000", "0,0500", "0,5000"},
      {5000, 0, 1, 11, 2500, "0,0000", "0,1250", "1,2500"},
      // A scale that is none of the known ones draws as 400, whatever its size.
      {3, 12000, 1, 11, 2500, "1,2000", "1,2100", "1,3000"},
      {0, 12000, -1, 11, 2500, "1,2000", "1,1900", "1,1000"},
      {-400, 0, 1, 11, 2500, "0,0000", "0,0100", "0,1000"},
  };
  for (const Case& c : cases) {
    // 25000 is the strip width that the ticks must fit into.
    const QList<Tick> ticks = StationTicks(25000, c.start, c.scale, c.direction);
    // ASSERT rather than EXPECT, because ticks[1] and back() below would be out of range if fewer
    // ticks came back.
    ASSERT_EQ(ticks.size(), c.count) << c.scale;
    EXPECT_EQ(ticks[1].x, c.distance) << c.scale;
    EXPECT_EQ(ticks[0].label, c.first) << c.scale;
    EXPECT_EQ(ticks[1].label, c.second) << c.scale;
    EXPECT_EQ(ticks.back().label, c.last) << c.scale;
  }
  // A strip too narrow for a second tick keeps the first and ends.
  EXPECT_EQ(StationTicks(3, 0, 400, 1).size(), 1);
}

TEST(StripRules, DrawingListItems) {
  const std::vector<Zeichenelement> items =
      ParseZeichenliste("[g;0;5000;40][r;0;5000;7;1]junk[w;5000][g;-3;x;]  [;1][r;1");
  // ASSERT so that the indexing below never runs past a shorter result.
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0], (Zeichenelement{'g', {0, 5000, 40}}));
  EXPECT_EQ(items[1], (Zeichenelement{'r', {0, 5000, 7, 1}}));
  EXPECT_EQ(items[2], (Zeichenelement{'w', {5000}}));
  // A field that is not a number ("x") or is empty becomes 0 instead of dropping the item, so
  // "[g;-3;x;]" keeps three values.
  EXPECT_EQ(items[3], (Zeichenelement{'g', {-3, 0, 0}}));
  EXPECT_TRUE(ParseZeichenliste("").empty());
}

TEST(StripRules, SeparatorTextsAndSides) {
  // The first value is shown divided by 10 with one decimal (40 gives 4.0mm). The second is shown
  // as it stands in cm. A false flag gives an empty text whatever the values.
  EXPECT_EQ(SeparatorText(true, 40, 350, "GW", "FSB"), "GW 4.0mm|FSB 350cm");
  EXPECT_EQ(SeparatorText(true, 0, 0, "GW", "FSB"), "GW 0.0mm|FSB 0cm");
  EXPECT_EQ(SeparatorText(false, 40, 350, "GW", "FSB"), "");
  // The section met first in the run's direction is on the left.
  EXPECT_EQ(LeftSectionStation(5000, 1), 4999);
  EXPECT_EQ(RightSectionStation(5000, 1), 5001);
  EXPECT_EQ(LeftSectionStation(5000, -1), 5001);
  EXPECT_EQ(RightSectionStation(5000, -1), 4999);
  // One below INT_MIN is not representable in int, so the result stays at INT_MIN.
  EXPECT_EQ(LeftSectionStation(INT_MIN, 1), INT_MIN);
}

TEST(StripRules, SeparatorStagger) {
  struct Case {
    bool twoStrips;
    QList<int> stations;
    QList<int> offsets;
  };
  // With one strip every offset is 500. With two strips, a station 50 after the previous one is
  // staggered, while 71 after is far enough to reset to 500. Offsets climb by 450 over six levels
  // (500 to 2750), and the seventh close station wraps to 500.
  const Case cases[] = {
      {false, {1000, 1050}, {500, 500}},
      {true, {1000, 1050}, {500, 950}},
      {true, {1000, 1071}, {500, 500}},
      {true, {50}, {500}},  // the first always starts the counter
      {true, {0, 10, 20, 30, 40, 50, 60}, {500, 950, 1400, 1850, 2300, 2750, 500}},
      // Falling stations never count as far apart.
      {true, {5000, 4000, 3000}, {500, 950, 1400}},
  };
  for (const Case& c : cases) {
    // A fresh stagger per case, since Next remembers the previous station and level.
    SeparatorStagger stagger(c.twoStrips);
    QList<int> offsets;
    for (int s : c.stations) offsets.append(stagger.Next(s));
    EXPECT_EQ(offsets, c.offsets) << c.stations.front();
  }
}

TEST(StripRules, FontsAndRowsByZoomLevel) {
  using ViewResources::FontRole;
  struct Case {
    int level;
    FontRole separator;
    int k, g;
    FontRole valueAxis, textbox;
  };
  // Level -2 yields the same row as level 0. The values are pinned per level and need not fall
  // steadily: k is 580 at level 4 but 600 at level 5.
  const Case cases[] = {
      {-2, FontRole::H, 1200, 450, FontRole::C, FontRole::H},
      {0, FontRole::H, 1200, 450, FontRole::C, FontRole::H},
      {1, FontRole::H, 1140, 420, FontRole::C, FontRole::H},
      {2, FontRole::F, 980, 330, FontRole::C, FontRole::G},
      {3, FontRole::F, 800, 300, FontRole::B, FontRole::F},
      {4, FontRole::E, 580, 200, FontRole::B, FontRole::E},
      {5, FontRole::E, 600, 200, FontRole::A, FontRole::E},
  };
  for (const Case& c : cases) {
    const SeparatorLayout layout = SeparatorLayoutFor(c.level);
    EXPECT_EQ(layout.font, c.separator) << c.level;
    EXPECT_EQ(layout.k, c.k) << c.level;
    EXPECT_EQ(layout.g, c.g) << c.level;
    EXPECT_EQ(ValueAxisFontFor(c.level), c.valueAxis) << c.level;
    EXPECT_EQ(TextboxFontFor(c.level), c.textbox) << c.level;
  }
}

TEST(StripRules, GridBands) {
  struct Case {
    int from, to, phase, half;
    bool ascending;
    QList<Band> bands;
  };
  // Bands are 20 wide and repeat every 40, listed from the low end when ascending and from the
  // high end otherwise, each clipped to the range. Half 1 gives the gaps between the half-0 bands,
  // so the last one shrinks to {100, 100} at the range end. A range with from above to gives no
  // bands.
  const Case cases[] = {
      {0, 100, 0, 0, true, {{0, 20}, {40, 60}, {80, 100}}},
      {0, 100, 0, 1, true, {{20, 40}, {60, 80}, {100, 100}}},
      {0, 50, 5, 0, true, {{0, 15}, {35, 50}}},
      {0, 100, 0, 0, false, {{100, 80}, {60, 40}, {20, 0}}},
      {0, 100, 5, 1, false, {{85, 65}, {45, 25}, {5, 0}}},
      {100, 0, 0, 0, true, {}},
      // A far-off phase from a hand-edited list starts near the range at once.
      {0, 60, 2000000000, 0, true, {{0, 20}, {40, 60}}},
      {0, 60, 2000000000, 0, false, {{60, 40}, {20, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GridBands(c.from, c.to, c.phase, c.half, c.ascending), c.bands) << c.from << " " << c.phase;
  }
}

TEST(StripRules, ClickHighlight) {
  struct Case {
    QString newest, second;
    std::optional<Band> band;
  };
  // The strip holds 1000 <= s < 2000.
  const Case cases[] = {
      {"", "", std::nullopt},
      {"1500", "", Band{1500, 1500}},
      {"1500", "1200", Band{1200, 1500}},
      {"1200", "2500", Band{1200, 2000}},
      {"500", "1200", Band{1000, 1200}},
      {"500", "2500", Band{1000, 2000}},
      {"500", "900", std::nullopt},
      {"2000", "", std::nullopt},
      {"1000", "", Band{1000, 1000}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClickHighlight(c.newest, c.second, 1000, 2000), c.band) << c.newest.toStdString();
}

TEST(StripRules, CurvePositions) {
  // Value range -5.0 to 25.0 over 3200: wert is in tenths, so 0 sits at 3200 * 5 / 30 = 533. A
  // wert of -15 (-1.5) is 160 lower, at 373.
  Skalierung value;
  value.Init(3200, -5.0, 25.0);
  Skalierung speed;
  // The speed axis runs from 12.0 at y 0 down to 0.0 at y 3200, so 6.0 lands at 1600. A negative
  // speed is drawn 50 past the zero line.
  speed.Init(3200, 12.0, 0.0);
  struct Case {
    int wert;
    double geschwindigkeit;
    bool negativeAsZero, speedCurve;
    int y;
  };
  // With negativeAsZero the -15 case is drawn at the zero line (533). The wild cases are clamped
  // to plus or minus 1 << 28.
  const Case cases[] = {
      {0, -1.0, false, false, 533},
      {-15, -1.0, false, false, 373},
      {-15, -1.0, true, false, 533},
      {250, -1.0, false, false, 3200},
      {0, 12.0, false, true, 0},
      {0, 0.0, false, true, 3200},
      {0, -1.0, false, true, 3200 + 50},
      {0, 6.0, false, true, 1600},
      // Wild values stay far off the page, where offsets cannot overflow.
      {INT_MAX, -1.0, false, false, 1 << 28},
      {INT_MIN, -1.0, false, false, -(1 << 28)},
      {0, 1e308, false, true, -(1 << 28)},
  };
  for (const Case& c : cases) {
    // Only wert and geschwindigkeit are set per case.
    MESSUNG point;
    point.wert = c.wert;
    point.geschwindigkeit = c.geschwindigkeit;
    EXPECT_EQ(GetCurveY(point, c.negativeAsZero, c.speedCurve, value, speed), c.y)
        << c.wert << " " << c.geschwindigkeit;
  }
}

TEST(StripRules, MarkerLabelsAndRows) {
  // The parts of a label with a remark, so that the remark alone can be cut.
  struct Case {
    int number;
    bool considered;
    QString remark, text;
    bool withRemark;
    QString head, tail, plain;
  };
  // A considered marker shows its bare number, any other one is put in parentheses. A remark
  // follows ": " inside them, so head is the text before the remark, tail the text after it, and
  // plain the label without the remark.
  const Case cases[] = {
      {3, true, "", "3", false, "", "", "3"},
      {7, false, "", "(7)", false, "", ")", "(7)"},
      {7, false, "Fuge", "(7: Fuge)", true, "(7: ", ")", "(7)"},
      {12, true, "Riss", "12: Riss", true, "12: ", "", "12"},
  };
  for (const Case& c : cases) {
    const MarkerLabel label = MarkerLabelFor(c.number, c.considered, c.remark);
    EXPECT_EQ(label.text, c.text);
    EXPECT_EQ(label.withRemark, c.withRemark);
    EXPECT_EQ(label.head, c.head) << c.text.toStdString();
    EXPECT_EQ(label.tail, c.tail) << c.text.toStdString();
    EXPECT_EQ(label.plain, c.plain) << c.text.toStdString();
    EXPECT_EQ(label.Remark(), c.remark) << c.text.toStdString();
  }
  // Drawn from the last marker back: labels closer than their width alternate, wrapping after two.
  MarkerRows rows;
  QList<int> got;
  // Labels 150 apart alternate between rows 0 and 1. The one at 1000 is far from 2550 and goes
  // back to row 0.
  for (int x : {3000, 2850, 2700, 2550, 1000}) got.append(rows.Next(x, 1));
  EXPECT_EQ(got, (QList<int>{0, 1, 0, 1, 0}));
  MarkerRows wide;
  // The second argument widens what counts as close: 1000 from the starting 50000 is close at 5.
  EXPECT_EQ(wide.Next(49000, 5), 1) << "the first label compares with 50000";
  MarkerRows room;
  EXPECT_EQ(room.Next(48000, 5), 0);
  // 48000 is 2000 from 50000 and gets row 0. 47500 is 500 from it and, at width 3, is pushed to
  // row 1.
  EXPECT_EQ(room.Next(47500, 3), 1);
}

// A remark 2700 wide whose line stands 250 before the strip's end at 25000, unless the case
// puts it elsewhere: beside its line it starts 80 left of it.
TEST(StripRules, TheRoomOfARemark) {
  // MarkerSpan is given as {x, row, left, right}. In these cases the remark keeps 100 clear of a
  // neighbour's label edge or line: a label ending at 24075 gives From 24175, and a right label
  // starting at 24900 gives To 24800, with From = 24800 - 2700 = 22100. When alone, From = 25000 -
  // 2700 = 22300.
  const struct Case {
    const char* name;
    int row;
    QList<MarkerSpan> right, left;
    int from, to;
    bool holds = true;
    int line = 24750;
  } cases[] = {
      {"alone: it ends at the strip's end", 0, {}, {}, 22300, 25000},
      {"a label left of it in its row: clear of it", 0, {}, {{24000, 0, 23925, 24075}}, 24175, 25000},
      {"the line of a marker left of it whose label stands in the lower row: clear of it",
       0,
       {},
       {{24100, 1, 24025, 24175}},
       24200,
       25000},
      {"in the lower row, a label left of it there: clear of it",
       1,
       {},
       {{24100, 1, 24025, 24175}},
       24275,
       25000},
      {"in the lower row, a label left of it in the upper row: no matter",
       1,
       {},
       {{24500, 0, 24425, 24575}},
       22300,
       25000},
      {"far enough left: no matter", 0, {}, {{20000, 0, 19925, 20075}}, 22300, 25000},
      {"reaching over where it starts beside its line: no room",
       0,
       {},
       {{24700, 0, 24625, 24775}},
       24670,
       25000,
       false},
      {"a line left of it over where it starts beside its line: no room",
       0,
       {},
       {{24600, 1, 24525, 24675}},
       24670,
       25000,
       false},
      {"a label right of it in its row", 0, {{24975, 0, 24900, 25050}}, {}, 22100, 24800},
      {"a line right of it running down through its row", 0, {{24925, 1, 24850, 25000}}, {}, 22125, 24825},
      {"in the lower row, a label right of it in the upper row: no matter",
       1,
       {{24875, 0, 24800, 24950}},
       {},
       22300,
       25000},
      {"a label right of it that leaves it nothing past its line: no room",
       0,
       {{24760, 0, 24685, 24835}},
       {},
       21885,
       24585,
       false},
      {"away from the strip's end: beside its line, up to the label right of it",
       0,
       {{13000, 0, 12925, 13075}},
       {},
       12420,
       12825,
       true,
       12500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arguments are the line's x, its row, the remark width 2700 and the strip end 25000.
    RemarkRoom room(c.line, c.row, 2700, 25000);
    for (const MarkerSpan& span : c.right) room.AddRight(span);
    for (const MarkerSpan& span : c.left) room.AddLeft(span);
    EXPECT_EQ(room.From(), c.from);
    EXPECT_EQ(room.To(), c.to);
    EXPECT_EQ(room.Holds(), c.holds);
    EXPECT_EQ(room.Width(), c.to - c.from);
  }
}

TEST(StripRules, CurveThinningKeepsTheExtremesOfEveryPixelColumn) {
  QList<QPoint> out;
  // At 10.0, the points at x 6 and 8 drop out: neither is the first, the highest or the lowest of
  // the points from x 0 to 8.
  CurveThinner thinner(out, 10.0);
  for (QPoint p : {QPoint(0, 5), QPoint(2, 9), QPoint(4, -3), QPoint(6, 1), QPoint(8, 2), QPoint(10, 0),
                   QPoint(15, 7), QPoint(25, 1)}) {
    thinner.Add(p);
  }
  // Finish is called once after the last Add, before out is read.
  thinner.Finish();
  EXPECT_EQ(out, (QList<QPoint>{{0, 5}, {2, 9}, {4, -3}, {10, 0}, {15, 7}, {25, 1}}));

  QList<QPoint> all;
  CurveThinner keep(all, 1.0);
  for (int x = 0; x < 5; ++x) keep.Add({x, x * x});
  keep.Finish();
  EXPECT_EQ(all.size(), 5) << "a device pixel per unit or finer keeps every point";
}

TEST(TextboxVerwaltung, LanesAndFallback) {
  CTextboxVerwaltung placer;
  // Lane 0 sits at y -1600 and each further lane 533 higher. A box of width 1500 asked for at 3000
  // is placed at x 1500.
  placer.Init(-50, 100000, 1.0);
  EXPECT_EQ(placer.FindPlace(1500, 3000), QPoint(1500, -1600));
  // 3050 would overlap the box in lane 0, so it goes to lane 1, and 3080 to lane 2.
  EXPECT_EQ(placer.FindPlace(1500, 3050), QPoint(1550, -2133));
  EXPECT_EQ(placer.FindPlace(1500, 3080), QPoint(1580, -2666));
  // 3100 is lane 0's box end 3000 plus 100. FreeX(0) then is 3100 + 1500 + 100 = 4700.
  EXPECT_EQ(placer.FindPlace(1500, 3090), QPoint(3100, -1600)) << "no lane fits: over lane 0";
  EXPECT_EQ(placer.FreeX(0), 4700);
  EXPECT_EQ(placer.FreeX(1), 3000);

  CTextboxVerwaltung two;
  two.Init(-50, 100000, 1.0);
  EXPECT_EQ(two.FindPlace(1500, 3000), QPoint(1500, -1600));
  EXPECT_EQ(two.FindPlace(1500, 3300), QPoint(3100, -1600)) << "100 units after the first one";

  // Near the strip end no lane has room: lane 0 takes it.
  CTextboxVerwaltung end;
  end.Init(-50, 25200, 1.0);
  for (int lane = 0; lane < 3; ++lane) EXPECT_EQ(end.FindPlace(1500, 24000).x(), 22500);
  // Three boxes at 22500 take all three lanes, so the next box goes to lane 0 at 22500 + 1500 +
  // 100 = 24100.
  EXPECT_EQ(end.FindPlace(1500, 24900), QPoint(24100, -1600));
  EXPECT_EQ(end.FreeX(0), 25700);
  EXPECT_EQ(end.FreeX(1), 24000);

  CTextboxVerwaltung zoomed;
  zoomed.Init(0, 1000, 1.2);
  // At factor 1.2 lane 0 is -1600 * 1.2 = -1920. Later lanes step by 639 or 640 as the rounding
  // falls.
  EXPECT_EQ(zoomed.LaneY(0), -1920);
  EXPECT_EQ(zoomed.LaneY(1), -2559);
  EXPECT_EQ(zoomed.LaneY(2), -3199);
}
