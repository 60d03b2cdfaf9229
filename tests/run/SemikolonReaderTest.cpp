// The dated semicolon files with and without lane widths, and the PLANOGRAPH file.
#include <gtest/gtest.h>

#include "RawLines.h"
#include "RunFiles.h"

TEST(DatiertReader, FiveColumnsWithLaneWidth) {
  CMessFahrtDaten run;
  run.LoadFromBytes(ReadFixture("position_abweichung_breite.csv"));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kPositionAbweichungBreite);
  EXPECT_FALSE(run.IsKopfdatenFormat());
  // The column heading is no header line.
  EXPECT_EQ(run.GetKopfdaten(), "12.03.2024 09:41:07, Strasse B 27, Richtung Nord");
  EXPECT_EQ(run.GetGrenzwert(), 0);
  const std::vector<PointFields> expected = {
      {.station = 0, .wert = 12, .breite = 350},
      {.station = 10, .wert = 46, .breite = 350, .bemerkung = true, .kommentar = "Riss"},
      {.station = 20, .wert = -3, .breite = 375},
  };
  EXPECT_EQ(Points(run), expected);
  EXPECT_EQ(RawLines(run)[4], "0,0;1,2;3,50;0;");
}

TEST(DatiertReader, FourColumns) {
  CMessFahrtDaten run;
  run.LoadFromBytes(ReadFixture("datiert_vierspaltig.csv"));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kDatiertVierspaltig);
  EXPECT_EQ(run.GetKopfdaten(), "12.03.2024 09:41:07, Strasse B 27");
  const std::vector<PointFields> expected = {
      {.station = 0, .wert = 12},
      {.station = 10, .wert = 46, .bemerkung = true, .kommentar = "Riss"},
      {.station = 20, .wert = -3},
  };
  EXPECT_EQ(Points(run), expected);
}

TEST(DatiertReader, RowWidthDecidesTheFormat) {
  // Both kinds of rows: five columns win, the four-field rows are header lines near the top
  // and ignored further down.
  CMessFahrtDaten run;
  run.LoadFromBytes(CrLf({"01.02.2020 08:05:30", "1;2;0;vier", "Position;Abweichung;Breite;Bem;Komm",
                          "3;4;3,5;0;fuenf", "x", "y", "z", "5;6;0;spaet"}));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kPositionAbweichungBreite);
  EXPECT_EQ(run.GetKopfdaten(), "01.02.2020 08:05:30, 1;2;0;vier, x, y, z");
  const std::vector<PointFields> five = {{.station = 30, .wert = 40, .breite = 350, .kommentar = "fuenf"}};
  EXPECT_EQ(Points(run), five);

  // Four columns: lines 2 to 6 that are no data rows are header lines; a trailing comma goes.
  run.LoadFromBytes(CrLf({"01.02.2020 08:05:30", "Strasse,", "a", "b", "c", "d", "e", "3;4;0;"}));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kDatiertVierspaltig);
  EXPECT_EQ(run.GetKopfdaten(), "01.02.2020 08:05:30, Strasse., a, b, c, d");

  run.LoadFromBytes(CrLf({"01.02.2020 08:05", "3;4;0;"}));
  EXPECT_FALSE(run.IsLoaded());
}

TEST(DatiertReader, DataRows) {
  CMessFahrtDaten run;
  run.LoadFromBytes(CrLf({
      "01.02.2020 08:05:30",
      "Position;Abweichung;Bemerkung;Kommentar",  // a heading with no numbers is no point at station 0
      "Pos;Abw;Breite;Bem;Komm",
      "12,5;1,25;3,5; 1;Riss, quer",  // " 1" sets no remark; a comma in the comment becomes a point
      "20;2;;1;",                     // an empty width is 0
      ";2;3;0;", "x;2;3;0;",
      "21;x;3;0;",     // a row without station, or with a value that is no number, is no point
      "22;;3;1;Riss",  // an empty value reads as 0 and keeps the remark
      "1e999;1;3;0;", "1;1e999;3;0;",
      "30;1;1e300;0;",     // a width alone keeps its point, as 0
      "300000000;1;3;0;",  // beyond the int range in decimetres
  }));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kPositionAbweichungBreite);
  const std::vector<PointFields> expected = {
      {.station = 125, .wert = 13, .breite = 350, .kommentar = "Riss. quer"},
      {.station = 200, .wert = 20, .breite = 0, .bemerkung = true},
      {.station = 220, .wert = 0, .breite = 300, .bemerkung = true, .kommentar = "Riss"},
      {.station = 300, .wert = 10, .breite = 0},
  };
  EXPECT_EQ(Points(run), expected);
  EXPECT_EQ(run.GetVon(), 125);
  EXPECT_EQ(run.GetBis(), 301);

  // A file whose only five-field row holds no numbers is declined, not a run at station 0.
  run.LoadFromBytes(CrLf({"01.02.2020 08:05:30", "Position;Abweichung;Breite;Bemerkung;Kommentar"}));
  EXPECT_FALSE(run.IsLoaded());
  run.LoadFromBytes(CrLf({"01.02.2020 08:05:30", "Position;Abweichung;Bemerkung;Kommentar"}));
  EXPECT_FALSE(run.IsLoaded());
}

TEST(PlanographReader, ReadsRowsAndLimit) {
  CMessFahrtDaten run;
  run.LoadFromBytes(ReadFixture("planograph.csv"));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kPlanograph);
  EXPECT_EQ(run.GetGrenzwert(), 40);
  EXPECT_EQ(run.GetKopfdaten(), "");
  const std::vector<PointFields> expected = {
      {.station = 0, .wert = 12}, {.station = 10, .wert = 46}, {.station = 20, .wert = -3}};
  EXPECT_EQ(Points(run), expected);
  EXPECT_EQ(RawLines(run)[3], "0,0000;1,2;");

  run.LoadFromBytes(
      CrLf({"PLANOGRAPH: Me\xDF"
            "datens\xE4"
            "tze;",
            "Grenzwert [mm]:;4,3;", "0,1234;2,5;", "x;1;", "0,2;nan;", "1e300;1;", "Grenzwert [mm]:;5;",
            "Grenzwert [mm]:;1e300;", "0,3 ;1;"}));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetGrenzwert(), 50);  // the last readable limit line counts
  const std::vector<PointFields> first = {{.station = 1234, .wert = 25}};
  EXPECT_EQ(Points(run), first);

  // The first line must carry the Windows-1252 bytes of the name.
  run.LoadFromBytes(
      CrLf({"PLANOGRAPH: Me\xC3\x9F"
            "datens\xC3\xA4"
            "tze;",
            "0,1;2,5;"}));
  EXPECT_NE(run.GetFormatCode(), CMessFahrtDaten::kPlanograph);
  // A near miss of the device's marker is not this format.
  run.LoadFromBytes(
      CrLf({"PLANOGRAPH: Me\xDF"
            "dats\xE4"
            "tze;",
            "0,1;2,5;"}));
  EXPECT_NE(run.GetFormatCode(), CMessFahrtDaten::kPlanograph);
  run.LoadFromBytes(
      CrLf({"PLANOGRAPH: Me\xDF"
            "datens\xE4"
            "tze;",
            "Grenzwert [mm]:;4,0;"}));
  EXPECT_FALSE(run.IsLoaded());
}
