// The PM01BS01 file and the street/start-km file.
#include <gtest/gtest.h>

#include "RawLines.h"
#include "RunFiles.h"

namespace {

// A PM01BS01 file with its seven header lines and the given data rows.
QByteArray Pm01bs01(std::initializer_list<const char*> rows, const char* pruefer = "Pruefer M. Meier") {
  QByteArray file = CrLf({"PM01BS01", "12.03.2024 09:41", "Dienststelle Nord", "Abteilung Bau", pruefer,
                          "Str.-Typ B", "Str.-Nr. 27"});
  for (const char* row : rows) file += QByteArray(row) + "\r\n";
  return file;
}

}  // namespace

TEST(Pm01bs01Reader, ReadsHeaderPointsAndReadableRawLines) {
  CMessFahrtDaten run;
  run.LoadFromBytes(ReadFixture("pm01bs01.txt"));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kPm01bs01);
  EXPECT_TRUE(run.IsKopfdatenFormat());
  // The colon after a label belongs to the value; the tab of the date line becomes a blank.
  EXPECT_EQ(run.GetKopfdaten(), W("12.03.2024 09:41\xBF: Bauamt Nord\xBF"
                                  "Strassenbau\xBFM. K\xF6hler\xBF"
                                  "B\xBF"
                                  "27\xBF"));
  EXPECT_EQ(run.GetGrenzwert(), 0);
  const std::vector<PointFields> expected = {
      {.station = 0, .wert = 15, .breite = 350},
      {.station = 10, .wert = 25, .breite = 350, .bemerkung = true, .kommentar = "Riss"},
      {.station = 20,
       .wert = 47,
       .breite = 375,
       .bemerkung = true,
       .kommentar = W("Fl\xE4"
                      "che geflickt")},
  };
  EXPECT_EQ(Points(run), expected);
  // Data rows are shown as value, station, width and comment as read; a short row stays as it was.
  EXPECT_EQ(RawLines(run).mid(7),
            Lines({"1.5\t0.0000\t3.50\t", "2,5\t0,0010\t3,50\tRiss", "0.8\t0\t0\t0\t0.0015",
                   "4.7\t0.0020\t3.75\tFl\xC3\xA4"
                   "che geflickt"}));
  EXPECT_EQ(run.GetVon(), 0);
  EXPECT_EQ(run.GetBis(), 21);
}

TEST(Pm01bs01Reader, HeaderRulesDecline) {
  const struct {
    const char* name;
    QByteArray bytes;
  } declined[] = {
      {"label with an umlaut", Pm01bs01({"1\t0\t0\t0\t0.1\t3.5"},
                                        "Pr\xFC"
                                        "fer M. Meier")},
      {"label not at the beginning", Pm01bs01({"1\t0\t0\t0\t0.1\t3.5"}, " Pruefer M. Meier")},
      {"no date", CrLf({"PM01BS01", "heute", "Dienststelle", "Abteilung", "Pruefer", "Str.-Typ", "Str.-Nr.",
                        "1\t0\t0\t0\t0.1\t3.5"})},
      {"header cut short", CrLf({"PM01BS01", "12.03.2024 09:41", "Dienststelle", "Abteilung"})},
      {"no data row", Pm01bs01({"1\t0\t0\t0\t0.1"})},
  };
  for (const auto& file : declined) {
    CMessFahrtDaten run;
    run.LoadFromBytes(file.bytes);
    EXPECT_NE(run.GetFormatCode(), CMessFahrtDaten::kPm01bs01) << file.name;
    EXPECT_FALSE(run.IsLoaded()) << file.name;
  }
}

TEST(Pm01bs01Reader, DataRows) {
  CMessFahrtDaten run;
  run.LoadFromBytes(Pm01bs01({
      "1,5\tx\tx\tx\t0,1234\t3,5",            // decimal commas, no comment
      "2.0\t0\t0\t0\t0.2000\t3.5\t\t\t",      // trailing tabs do not count as fields
      "abc\t0\t0\t0\t0.3000\tbreit\t Riss ",  // unreadable numbers other than the station give 0
      "9.9\t0\t0\t0\t\t3.5\tohne Station",    // no station: no point at 0
      "9.9\t0\t0\t0\tkm\t3.5",
      "1e400\t0\t0\t0\t0.4\t3.5",  // values the program cannot hold make no point
      "1\t0\t0\t0\t1e6\t3.5",
      "1\t0\t0\t0\t0.5\t1e308",  // a width alone keeps its point, as 0
  }));
  ASSERT_TRUE(run.IsLoaded());
  const std::vector<PointFields> expected = {
      {.station = 1234, .wert = 15, .breite = 350},
      {.station = 2000, .wert = 20, .breite = 350},
      {.station = 3000, .wert = 0, .breite = 0, .bemerkung = true, .kommentar = "Riss"},
      {.station = 5000, .wert = 10, .breite = 0},
  };
  EXPECT_EQ(Points(run), expected);
}

TEST(StrasseStartKmReader, ReadsStationAndValuePairs) {
  CMessFahrtDaten run;
  run.LoadFromBytes(ReadFixture("strasse_startkm.txt"));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kStrasseStartKm);
  EXPECT_EQ(run.GetKopfdaten(), "");
  EXPECT_EQ(run.GetGrenzwert(), 0);
  const std::vector<PointFields> expected = {
      {.station = 0, .wert = 12}, {.station = 10, .wert = -4}, {.station = 20, .wert = 46}};
  EXPECT_EQ(Points(run), expected);
  EXPECT_EQ(RawLines(run), Lines({"Strasse: B 27 Ortsdurchfahrt", "Start-Km: 12,500", "0,000 1,2",
                                  "0,001\t-0,4", "0,002 4,6", "Ende der Messung"}));
}

TEST(StrasseStartKmReader, Rows) {
  CMessFahrtDaten run;
  run.LoadFromBytes(CrLf({"Strasse: L 1", "Start-Km: 0", "0,125 -2,5", "0.5", "x 1", "0.2 1e999", "1e999 0.2",
                          "  0,3   0,25 Bemerkung"}));
  ASSERT_TRUE(run.IsLoaded());
  const std::vector<PointFields> expected = {{.station = 1250, .wert = -25}, {.station = 3000, .wert = 3}};
  EXPECT_EQ(Points(run), expected);

  // Only the two label lines: declined, and the following readers find nothing either.
  run.LoadFromBytes(CrLf({"Strasse: L 1", "Start-Km: 0"}));
  EXPECT_FALSE(run.IsLoaded());
  run.LoadFromBytes(CrLf({"Strasse: L 1", "Start Km: 0", "0.1 2"}));
  EXPECT_FALSE(run.IsLoaded());
}
