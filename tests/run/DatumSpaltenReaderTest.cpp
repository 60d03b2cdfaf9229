// The dated file with labelled header lines and named columns.
#include <gtest/gtest.h>

#include "RawLines.h"
#include "RunFiles.h"

namespace {

// Filler lines keep a file above the least number of lines.
QByteArray WithRows(std::initializer_list<const char*> head, std::initializer_list<const char*> rows) {
  QByteArray file = CrLf(head);
  for (const char* row : rows) file += QByteArray(row) + "\r\n";
  return file;
}

}  // namespace

TEST(DatumSpaltenReader, ReadsHeaderFieldsColumnsAndCommentRows) {
  CMessFahrtDaten run;
  run.LoadFromBytes(ReadFixture("datum_spalten.csv"));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kDatumSpalten);
  EXPECT_TRUE(run.IsKopfdatenFormat());
  EXPECT_EQ(run.GetGrenzwert(), 0);
  EXPECT_EQ(run.GetKopfdaten(), W("Datum: 12.03.2024 09:41:07\xBFPr\xFC"
                                  "fer:M. K\xF6hler\xBFStrasse:B 27\xBF"
                                  "Baumassnahme:Deckenerneuerung\xBFGesamtl\xE4nge:0,003 km\xBF"));
  const std::vector<PointFields> expected = {
      {.station = 0, .wert = 12, .breite = 350, .geschwindigkeit = 12.5, .grenzwert = 40},
      {.station = 10,
       .wert = 46,
       .breite = 350,
       .bemerkung = true,
       .kommentar = "Riss quer",
       .geschwindigkeit = 12.5,
       .grenzwert = 40},
      {.station = 20, .wert = -3, .breite = 375, .geschwindigkeit = 13.0, .grenzwert = 40},
  };
  EXPECT_EQ(Points(run), expected);
  // The raw-file viewer shows the date line in its one normalised form.
  EXPECT_EQ(RawLines(run)[1], "Datum: 12.03.2024 09:41:07");
  EXPECT_EQ(RawLines(run)[2], W("Pr\xC3\xBC"
                                "fer:;M. K\xC3\xB6hler"));
}

TEST(DatumSpaltenReader, DateLine) {
  const char* const filler[] = {"a", "b", "c", "d", "e", "f"};
  const auto file = [&filler](std::initializer_list<const char*> head) {
    QByteArray bytes = CrLf(head);
    for (const char* line : filler) bytes += QByteArray(line) + "\r\n";
    return bytes + "1;2;3;4;5;6\r\n";
  };
  CMessFahrtDaten run;
  run.LoadFromBytes(file({"Messung", "Datum: 1.2.2020 Zeit: 8:05:00"}));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(RawLines(run)[1], "Datum: 01.02.2020 08:05:00");
  EXPECT_EQ(run.GetKopfdaten(), W("Datum: 01.02.2020 08:05:00\xBF"));

  const struct {
    const char* name;
    QByteArray bytes;
  } declined[] = {
      {"date in line 4", file({"x", "y", "z", "Datum: 01.02.2020 Zeit: 08:05:00"})},
      {"unreadable date in line 2", file({"x", "Datum: heute", "Datum: 01.02.2020 Zeit: 08:05:00"})},
      {"date without seconds", file({"Datum: 01.02.2020 Zeit: 08:05"})},
      {"seven lines", CrLf({"Datum: 01.02.2020 Zeit: 08:05:00", "a", "b", "c", "d", "e", "1;2;3;4;5;6"})},
      {"no data row",
       CrLf({"Datum: 01.02.2020 Zeit: 08:05:00", "a", "b", "c", "d", "e", "f", "-x;2;3;4;5;6"})},
  };
  for (const auto& f : declined) {
    run.LoadFromBytes(f.bytes);
    EXPECT_NE(run.GetFormatCode(), CMessFahrtDaten::kDatumSpalten) << f.name;
    // A declined file keeps its lines as read.
    EXPECT_FALSE(RawText(run).contains("Datum: 01.02.2020 08:05:00")) << f.name;
  }
}

TEST(DatumSpaltenReader, HeadingLineNamesTheColumns) {
  CMessFahrtDaten run;
  // A heading that also holds a header key names the columns and is a header field too.
  run.LoadFromBytes(WithRows({"Datum: 01.02.2020 Zeit: 08:05:00", "Strasse:;L 1", "x", "y", "z",
                              "Station;Kommentar;Breite;Grenze;H\xF6he;Geschw;;Geschw. km/h;Strasse:"},
                             {"100;Riss;3,5;4,5;2,5;10;20;30", "-5;;3,75;;1,5;;;12"}));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetKopfdaten(), W("Datum: 01.02.2020 08:05:00\xBFStrasse:L 1\xBF"
                                  "StationKommentarBreiteGrenzeH\xF6heGeschwGeschw. km/hStrasse:\xBF"));
  const std::vector<PointFields> expected = {
      {.station = 1000,
       .wert = 25,
       .breite = 350,
       .bemerkung = true,
       .kommentar = "Riss",
       .geschwindigkeit = 30.0,
       .grenzwert = 45},
      {.station = -50, .wert = 15, .breite = 375, .geschwindigkeit = 12.0, .grenzwert = 0},
  };
  EXPECT_EQ(Points(run), expected);

  // Without a heading: value in field 1, speed in field 2, width in field 4, no comment, limit 0.
  run.LoadFromBytes(WithRows({"Datum:;01.02.2020, 08:05:00", "a", "b", "c", "d", "e", "f"},
                             {"1,0;2,0;;9;3,5;Riss;4,0", "2,0;1,0;50;9;3,5"}));
  ASSERT_TRUE(run.IsLoaded());
  const std::vector<PointFields> defaults = {
      {.station = 10, .wert = 20, .breite = 350, .geschwindigkeit = 0.0, .grenzwert = 0},
  };
  EXPECT_EQ(Points(run), defaults);
}

TEST(DatumSpaltenReader, DataRows) {
  CMessFahrtDaten run;
  run.LoadFromBytes(WithRows(
      {"Datum: 01.02.2020 Zeit: 08:05:00", "a", "b", "c", "d", "-x;1;2;3;4;5", "f"},
      {
          "0;1;2;3;4;5",
          "0; Riss ",           // a second row at the station: the comment of the point before
          "0;x;x;x;x;x",        // and again: the last one wins
          "1",                  // one field
          "2;1;2;3",            // too few fields
          "Station;1;2;3;4;5",  // no station: no point at 0
          "3;1e999;2;3;4;5", "4;1;1e999;3;4;5", "5;1;2;3;1e300;5", "1e999;1;2;3;4;5", "6;1,5;2,5;3;4,5;5",
          "6;",  // an empty comment row still marks the point
      }));
  ASSERT_TRUE(run.IsLoaded());
  const std::vector<PointFields> expected = {
      {.station = 0,
       .wert = 10,
       .breite = 400,
       .bemerkung = true,
       .kommentar = "x",
       .geschwindigkeit = 2.0,
       .grenzwert = 0},
      {.station = 50, .wert = 10, .breite = 0, .geschwindigkeit = 2.0, .grenzwert = 0},  // width alone: 0
      {.station = 60,
       .wert = 15,
       .breite = 450,
       .bemerkung = true,
       .kommentar = "",
       .geschwindigkeit = 2.5,
       .grenzwert = 0},
  };
  EXPECT_EQ(Points(run), expected);
}
