// The text capture of the protocol the device prints.
#include <gtest/gtest.h>

#include "RawLines.h"
#include "RunFiles.h"

namespace {

// Scale line printed above the rows; when it is present the data rows begin on the line after it.
const char* const kSkala = " WERT  STAT    -10   0  +10  +20  +30";

// Wraps the given rows in a minimal protocol, each line ending in CR LF: a measurement-number
// line, a limit line read as 40 (4,0 mm in tenths) and the scale. Each test then only has to state
// its rows.
QByteArray Protocol(std::initializer_list<const char*> rows) {
  QByteArray file = CrLf({"MESSUNG NR. 3", "Grenzwert 4,0 mm", kSkala});
  for (const char* row : rows) file += QByteArray(row) + "\r\n";
  return file;
}

}  // namespace

TEST(DruckprotokollReader, ReadsHeaderTextsLimitAndRows) {
  CMessFahrtDaten run;
  run.LoadFromBytes(ReadFixture("druckprotokoll.txt"));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kDruckprotokoll);
  // The limit is kept in tenths of a millimetre, so "4,0 mm" becomes 40.
  EXPECT_EQ(run.GetGrenzwert(), 40);
  // This format fills no header data string; its header texts go into the separate protocol-text
  // slots checked below.
  EXPECT_EQ(run.GetKopfdaten(), "");
  const QStringList texts = {"17", "12.03.24", "Bauamt Nord", "Strassenbau", "M. Koehler", "B", "27"};
  // The loop reads one expected entry per slot, so the list must hold at least kProtokollTexte
  // entries.
  for (int i = 0; i < CMessFahrtDaten::kProtokollTexte; ++i)
    EXPECT_EQ(run.GetProtokollText(i), texts[i]) << i;
  // Two rows at station 10 are one point with the higher value; the closing row at 0 goes.
  const std::vector<PointFields> expected = {
      {.station = 0, .wert = 12, .kommentar = "|  o"},
      {.station = 10, .wert = 46, .bemerkung = true, .kommentar = "|      o"},
      {.station = 20, .wert = -3, .kommentar = "o|"},
  };
  EXPECT_EQ(Points(run), expected);
  // The raw lines keep every text line of the file, including the closing row at station 0 that
  // the point list drops.
  EXPECT_EQ(RawLines(run).size(), 15);
  EXPECT_EQ(RawLines(run).last(), "    0     0");
}

TEST(DruckprotokollReader, RowsAtOneStationMerge) {
  CMessFahrtDaten run;
  // A remarked row without text keeps the comment the point has.
  run.LoadFromBytes(Protocol({"  120  1000   |  o", "  135  1000   |    o  *  Riss", "  100  1000   |",
                              "   90  1000 * ", "   -3  1500 o |", "    5  1000   |"}));
  // The four neighbouring rows at 1000 become one point. The highest value, 135, wins and brings
  // its comment with the star blanked to a space. The lower "|" row does not replace that comment,
  // and neither does the remarked 90 row without text.
  ASSERT_TRUE(run.IsLoaded());
  const std::vector<PointFields> expected = {
      {.station = 1000, .wert = 135, .bemerkung = true, .kommentar = "|    o     Riss"},
      {.station = 1500, .wert = -3, .kommentar = "o |"},
      {.station = 1000, .wert = 5, .kommentar = "|"},  // only neighbouring rows merge
  };
  EXPECT_EQ(Points(run), expected);
}

TEST(DruckprotokollReader, DataStartAndLastRow) {
  CMessFahrtDaten run;
  // Without a scale line the rows start after the limit line.
  run.LoadFromBytes(CrLf({"MESSUNG NR. 3", "12 99", "Grenzwert 4,0 mm", "12 10", "14 20 |"}));
  // The "12 99" line above the limit line gives no point, so rows are only taken after the limit
  // line.
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(Points(run), (std::vector<PointFields>{{.station = 10, .wert = 12},
                                                   {.station = 20, .wert = 14, .kommentar = "|"}}));

  // Only the very last point goes when it is at station 0.
  run.LoadFromBytes(Protocol({"12 0", "14 10", "0 0", "0 0"}));
  // The leading row at station 0 stays. The two trailing "0 0" rows are neighbours at one station
  // and merge into a single last point, and that point is then dropped.
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(Points(run), (std::vector<PointFields>{{.station = 0, .wert = 12}, {.station = 10, .wert = 14}}));

  // Text lines among the rows are no points at station 0.
  run.LoadFromBytes(Protocol({"12 10", "Ende der Messung", "-- --", "14 20", "Unterschrift"}));
  // "Ende der Messung", "-- --" and "Unterschrift" fail as rows, as "- 5 10" and "Ende 10" do in
  // the DataRow cases.
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(Points(run),
            (std::vector<PointFields>{{.station = 10, .wert = 12}, {.station = 20, .wert = 14}}));
}

TEST(DruckprotokollReader, Declined) {
  // A lone row at station 0 is dropped as the last point and leaves nothing. A control-test line
  // rules the format out even after the limit line, as does a first line starting with "file:" or
  // "Datum:". Numbers past int make every row fail.
  const struct {
    const char* name;
    QByteArray bytes;
  } declined[] = {
      {"only a row at station 0", Protocol({"   12     0   |"})},
      {"no rows", Protocol({"Ende der Messung"})},
      {"no limit line", CrLf({"MESSUNG NR. 3", kSkala, "12 10"})},
      {"limit line without digits", CrLf({"MESSUNG NR. 3", "Grenzwert: fehlt", kSkala, "12 10"})},
      {"control test", ReadFixture("kontrollpruefung.txt")},
      {"control test below",
       CrLf({"MESSUNG NR. 3", "Grenzwert 4,0", "Planograf - Kontrollpruefung", kSkala, "1 1"})},
      {"file in line 1", CrLf({"file: messung.txt", "Grenzwert 4,0", kSkala, "1 1"})},
      {"Datum: in line 1", CrLf({"Datum: 12.03.24", "Grenzwert 4,0", kSkala, "1 1"})},
      {"numbers beyond int", Protocol({"1 99999999999", "99999999999 1"})},
  };
  for (const auto& file : declined) {
    CMessFahrtDaten run;
    run.LoadFromBytes(file.bytes);
    // These files are declined quietly: no points remain and no reason for the user is set, unlike
    // the Sp-column case below.
    EXPECT_FALSE(run.IsLoaded()) << file.name;
    EXPECT_TRUE(run.GetAllPoints().empty()) << file.name;
    EXPECT_TRUE(run.GetAblehnungsMeldung().isEmpty()) << file.name;
  }
}

TEST(DruckprotokollReader, SpColumnsAreDeclinedWithAReasonForTheUser) {
  CMessFahrtDaten run;
  run.LoadFromBytes(CrLf({"MESSUNG NR. 3", "Grenzwert 4,0 mm", "  Sp1   Sp2    Sp3", "12 10"}));
  // The Sp column heading makes the reader give up and store a message for the user instead.
  EXPECT_FALSE(run.IsLoaded());
  EXPECT_EQ(run.GetAblehnungsMeldung(), W("FEHLER\r\nDieses Dateiformat wird nicht unterst\xFCtzt!"));
  // The reason belongs to that one read.
  run.LoadFromBytes(ReadFixture("druckprotokoll.txt"));
  // A later successful load clears the message, so it never describes an earlier file.
  EXPECT_TRUE(run.IsLoaded());
  EXPECT_TRUE(run.GetAblehnungsMeldung().isEmpty());

  // Beyond line 40 the columns are not looked for.
  QByteArray late = CrLf({"MESSUNG NR. 3", "Grenzwert 4,0 mm"});
  for (int i = 0; i < 38; ++i) late += "-\r\n";
  late += "  Sp1   Sp2    Sp3\r\n12 10\r\n";
  run.LoadFromBytes(late);
  EXPECT_TRUE(run.IsLoaded());
}

TEST(DruckprotokollReader, HeaderTexts) {
  CMessFahrtDaten run;
  QByteArray file = CrLf({"Messfahrt", "12.03.24   Uhrzeit 09:41:07", "Str.-Nr. 1", "Str.-Nr. 27",
                          "  Dienststelle   : Nord  ", "Grenzwert 4,0"});
  for (int i = 0; i < 53; ++i) file += "-\r\n";
  file += "MESSUNG NR. 60\r\n";
  file += QByteArray(kSkala) + "\r\nAbteilung nach der Skala\r\n12 10\r\n";
  // With that layout slot 0 stays empty. The later "Str.-Nr." line wins over the earlier one,
  // giving 27. The Dienststelle value keeps its colon but loses the surrounding spaces. The date
  // line becomes "12.03.24 09:41", with "Uhrzeit" and the seconds gone.
  run.LoadFromBytes(file);
  ASSERT_TRUE(run.IsLoaded());
  // Without "vom" the date and time come from the line below "Messfahrt".
  const QStringList texts = {"", "12.03.24 09:41", ": Nord", "", "", "", "27"};
  for (int i = 0; i < CMessFahrtDaten::kProtokollTexte; ++i)
    EXPECT_EQ(run.GetProtokollText(i), texts[i]) << i;

  run.LoadFromBytes(CrLf({"vom 01.02.20", "Messfahrt", "kurz", "Grenzwert 4,0", "12 10"}));
  ASSERT_TRUE(run.IsLoaded());
  // A "vom" line supplies the date directly and wins over the line below "Messfahrt".
  EXPECT_EQ(run.GetProtokollText(1), "01.02.20");
  run.LoadFromBytes(CrLf({"Messfahrt", "kurz", "Grenzwert 4,0", "12 10"}));
  ASSERT_TRUE(run.IsLoaded());
  // A short line below "Messfahrt" gives "kurz " with a trailing space: the same date, space, time
  // shape, with no time found.
  EXPECT_EQ(run.GetProtokollText(1), "kurz ");
}

TEST(DruckprotokollReader, LimitLine) {
  // The first two digit runs become whole and tenths, so "4 5 6" gives 4*10+5 = 45 and "12.3"
  // gives 123. A single number after a colon gives 0. 300000000,5 would be 3000000005, beyond int,
  // and gives 0 like the longer number. All of these still count as parsed because they hold
  // digits.
  const std::pair<const char*, int> cases[] = {
      {"Grenzwert 4,5 mm", 45},
      {"Grenzwert 4,0 mm", 40},
      {"Grenzwert: 4 mm", 0},
      {"Grenzwert 12.3", 123},
      {"4 5 6", 45},
      {"Grenzwert 99999999999,5", 0},
      {"Grenzwert 300000000,5", 0},
  };
  for (const auto& [line, expected] : cases) {
    // Starting at -1 shows that the call wrote the output even where the result is 0.
    int limit = -1;
    EXPECT_TRUE(CMessFahrtDaten::ParseProtokollGrenzwert(W(line), limit)) << line;
    EXPECT_EQ(limit, expected) << line;
  }
  int limit = -1;
  // Without any digit the line is no limit line and the call returns false.
  EXPECT_FALSE(CMessFahrtDaten::ParseProtokollGrenzwert(W("Grenzwert mm"), limit));
}

TEST(DruckprotokollReader, DataRow) {
  // A row is value, then station, each with an optional sign directly before the digits, so "12-5"
  // splits into 12 and -5. A star right before the station, or in the text after it, marks a
  // remark. In the comment the star becomes a space and leading blanks go, so "* x" gives "x".
  // 2147483648 is one past INT_MAX and rejects the row.
  const struct {
    const char* line;
    bool accepted;
    int value;
    int station;
    bool remark;
    const char* comment;
  } cases[] = {
      {"  120  1000   |  o", true, 120, 1000, false, "|  o"},
      {"-3\t1500\t* x", true, -3, 1500, true, "x"},
      {"+7 -20", true, 7, -20, false, ""},
      {"12-5 x", true, 12, -5, false, "x"},
      {"*12 10", false, 0, 0, false, ""},  // a star first is no remark, and no number follows
      {"12 *10", true, 12, 10, true, ""},
      {"12", false, 0, 0, false, ""},
      {"  ", false, 0, 0, false, ""},
      {"- 5 10", false, 0, 0, false, ""},
      {"Ende 10", false, 0, 0, false, ""},
      {"12 x", false, 0, 0, false, ""},
      {"12 2147483648", false, 0, 0, false, ""},
  };
  for (const auto& c : cases) {
    int value = 0, station = 0;
    bool remark = false;
    QString comment;
    const bool accepted = CMessFahrtDaten::ParseProtokollZeile(W(c.line), value, station, remark, comment);
    EXPECT_EQ(accepted, c.accepted) << c.line;
    // Fields are only compared when both sides accept; a mismatch in acceptance is already
    // reported above.
    if (!accepted || !c.accepted) continue;
    EXPECT_EQ(value, c.value) << c.line;
    EXPECT_EQ(station, c.station) << c.line;
    EXPECT_EQ(remark, c.remark) << c.line;
    EXPECT_EQ(comment, W(c.comment)) << c.line;
  }
}
