/*
 * Tests how CMessFahrtDaten reads the two marker formats: PM01BS02 with binary records and the
 * text format IMEXPORT001, both reported as format code 1002. It also tests how a run is written
 * back out as IMEXPORT001 text and read again. Each load replaces everything of the run before it.
 * A declined marker file leaves format code 0 with no points, header data, export rows or raw
 * lines, while plain text that no reader takes still gives raw lines under format code 1. A device
 * whose reads end between CR and LF checks that large files come through those splits intact.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>

#include "MarkerFiles.h"
#include "RawLines.h"
#include "TestSupport.h"
#include "run/MessFahrtDaten.h"

namespace {

// Only the fields these tests compare; the expected lists give value, station, width, remark and
// comment in that order.
struct Point {
  int wert, station, breite;
  bool bemerkung;
  QString kommentar;
};

void ExpectPoints(const CMessFahrtDaten& run, const std::vector<Point>& expected) {
  // ASSERT stops the helper on a size mismatch, before the loop could index past the end.
  ASSERT_EQ(run.GetAllPoints().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const MESSUNG& p = run.GetAllPoints()[i];
    EXPECT_EQ(p.wert, expected[i].wert) << i;
    EXPECT_EQ(p.station, expected[i].station) << i;
    EXPECT_EQ(p.breite, expected[i].breite) << i;
    EXPECT_EQ(p.bemerkung, expected[i].bemerkung) << i;
    EXPECT_EQ(p.kommentar, expected[i].kommentar) << i;
  }
}

}  // namespace

TEST(Pm01bs02, ReadsPointsHeaderAndRawLines) {
  CMessFahrtDaten run;
  run.LoadFromBytes(SmallPm01bs02());
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), 1002);
  EXPECT_TRUE(run.IsKopfdatenFormat());
  EXPECT_FALSE(run.IsUnvollstaendig());
  EXPECT_EQ(run.GetGrenzwert(), 0);
  // Rounding goes half away from zero: -0.25 mm gives -2.5 and then -3, and km 0.12345 gives
  // 1234.5 and station 1235. The UTF-8 comment is decoded and trimmed.
  ExpectPoints(run, {{15, 1234, 350, true, "Riss"},
                     {-3, 1235, 325, true,
                      W("R\xFC"
                        "ckbau")},
                     {46, 1236, 375, false, ""}});
  // Six slots, each closed by "¿", in the default-label order: time, Dienststelle, an empty slot,
  // the last "Pruefer" value, another empty slot, and Str.-Nr. Unknown and keyless header lines
  // leave no trace here.
  EXPECT_EQ(run.GetKopfdaten(), W("12.03.2024 08:15\xBF"
                                  "Bauamt Nord\xBF\xBFTeam 3\xBF\xBF"
                                  "B 17\xBF"));
  EXPECT_EQ(run.GetVon(), 1234);
  // Here Bis is one past the last station, so 1236 gives 1237.
  EXPECT_EQ(run.GetBis(), 1237);
  const QStringList raw = RawLines(run);
  // Thirteen lines: the first line, seven header lines, a marker, three records and a marker.
  // Header lines appear trimmed.
  ASSERT_EQ(raw.size(), 13);
  EXPECT_EQ(raw[2], "Dienststelle|Bauamt Nord");
  EXPECT_EQ(raw[8], "***");
  EXPECT_EQ(raw[9], "1.50 0.1234 3.50 Riss");
  // Raw lines show the rounded point rather than the record: -3 prints as "-0.30" and station 1235
  // as "0.1235". An empty comment leaves a trailing space.
  EXPECT_EQ(raw[10], W("-0.30 0.1235 3.25 R\xFC"
                       "ckbau"));
  EXPECT_EQ(raw[11], "4.60 0.1236 3.75 ");
}

TEST(Pm01bs02, ExportTextByteForByte) {
  CMessFahrtDaten run;
  run.LoadFromBytes(SmallPm01bs02());
  ASSERT_TRUE(run.IsLoaded());
  // The export writes the record's own doubles with six decimals (-0.250000, 0.123450), not the
  // rounded points. It puts the separator in place of each header "|" and names the separator in
  // the first line, as TABULATOR for a tab. The first argument picks the decimal comma.
  EXPECT_EQ(run.ExportImexport(true, ";"), W("IMEXPORT001 FELDTRENNER=;\r\n"
                                             "Zeitstempel;12.03.2024 08:15\r\n"
                                             "Dienststelle;Bauamt Nord\r\n"
                                             "Pruefer;Team 2\r\n"
                                             "Str.-Nr.;B 17\r\n"
                                             "Pruefer;Team 3\r\n"
                                             "Unbekannt;x\r\n"
                                             ";kein Schl\xFCssel\r\n"
                                             "***\r\n"
                                             "1,500000;0,123400;3,500000;Riss\r\n"
                                             "-0,250000;0,123450;3,251000;R\xFC"
                                             "ckbau\r\n"
                                             "4,600000;0,123600;3,750000;\r\n"
                                             "***\r\n"));
  EXPECT_EQ(run.ExportImexport(false, "\t"), W("IMEXPORT001 FELDTRENNER=TABULATOR\r\n"
                                               "Zeitstempel\t12.03.2024 08:15\r\n"
                                               "Dienststelle\tBauamt Nord\r\n"
                                               "Pruefer\tTeam 2\r\n"
                                               "Str.-Nr.\tB 17\r\n"
                                               "Pruefer\tTeam 3\r\n"
                                               "Unbekannt\tx\r\n"
                                               "\tkein Schl\xFCssel\r\n"
                                               "***\r\n"
                                               "1.500000\t0.123400\t3.500000\tRiss\r\n"
                                               "-0.250000\t0.123450\t3.251000\tR\xFC"
                                               "ckbau\r\n"
                                               "4.600000\t0.123600\t3.750000\t\r\n"
                                               "***\r\n"));
}

TEST(Pm01bs02, ExportReadsBackToTheSamePoints) {
  struct Case {
    bool comma;
    const char* separator;
  };
  for (const Case& c : {Case{true, ";"}, Case{false, "\t"}, Case{false, "|"}, Case{true, " "}}) {
    CMessFahrtDaten source;
    source.LoadFromBytes(SmallPm01bs02());
    CMessFahrtDaten back;
    // Reading back must work with decimal commas and with a space, a tab or "|" as the separator.
    back.LoadFromBytes(Cp1252::Encode(source.ExportImexport(c.comma, c.separator)));
    ASSERT_TRUE(back.IsLoaded()) << c.separator;
    ASSERT_EQ(back.GetAllPoints().size(), source.GetAllPoints().size());
    for (size_t i = 0; i < source.GetAllPoints().size(); ++i) {
      EXPECT_EQ(back.GetAllPoints()[i].wert, source.GetAllPoints()[i].wert);
      EXPECT_EQ(back.GetAllPoints()[i].station, source.GetAllPoints()[i].station);
      EXPECT_EQ(back.GetAllPoints()[i].breite, source.GetAllPoints()[i].breite);
      EXPECT_EQ(back.GetAllPoints()[i].kommentar, source.GetAllPoints()[i].kommentar);
    }
    // Without "|" in the header rows the header data stays empty, unless "|" was the separator.
    const bool barSeparator = QString(c.separator) == "|";
    EXPECT_EQ(back.GetKopfdaten() == W("\xBF\xBF\xBF\xBF\xBF\xBF"), !barSeparator) << c.separator;
  }
}

TEST(Pm01bs02, MissingClosingMarkerIsPossiblyIncomplete) {
  QByteArray bytes =
      Pm01bs02Builder().Header("Pruefer|A").Marker().Record(1, 0.001, 3).Record(2, 0.0011, 3).bytes;
  CMessFahrtDaten run;
  run.LoadFromBytes(bytes);
  ASSERT_TRUE(run.IsLoaded());
  // Without the closing marker the run still loads but is flagged incomplete.
  EXPECT_TRUE(run.IsUnvollstaendig());
  EXPECT_EQ(run.GetAllPoints().size(), 2u);
  const QString exported = run.ExportImexport(false, ";");
  // The export ends after the last record without a closing marker, so reading it back as
  // IMEXPORT001 is declined.
  EXPECT_TRUE(exported.endsWith("2.000000;0.001100;3.000000;\r\n"));
  CMessFahrtDaten back;
  back.LoadFromBytes(Cp1252::Encode(exported));
  EXPECT_FALSE(back.IsLoaded());
  EXPECT_TRUE(back.GetAllPoints().empty());
  EXPECT_EQ(back.GetFormatCode(), 0);
}

TEST(Pm01bs02, RecordsHoldingLineFeedsAndStarsStayWhole) {
  // 10 is 0x0A in the low byte; a value whose low bytes are '*' must not end the data.
  double withLf = 0;
  // The upper bits make a value near 1.0, and the lowest byte, written first, is a line feed.
  const quint64 lfBits = 0x3FF000000000000AULL;
  std::memcpy(&withLf, &lfBits, sizeof withLf);
  double withStars = 0;
  const quint64 starBits = 0x3FF00000000A2A2AULL | 0x2A;
  std::memcpy(&withStars, &starBits, sizeof withStars);
  QByteArray bytes = Pm01bs02Builder().Marker().bytes;
  bytes += Pm01bs02Builder::Double(withStars);  // begins with "***"
  bytes += Pm01bs02Builder::Double(0) + Pm01bs02Builder::Double(0.5) + Pm01bs02Builder::Double(3) +
           Pm01bs02Builder::Double(0) + "A\r\n";
  // mid(20) drops the second builder's first line, so its record and closing marker follow the
  // first record directly.
  bytes += Pm01bs02Builder().Record(withLf, 0.5001, 3, "B").Marker().bytes.mid(20);
  CMessFahrtDaten run;
  run.LoadFromBytes(bytes);
  ASSERT_TRUE(run.IsLoaded());
  ASSERT_EQ(run.GetAllPoints().size(), 2u);
  EXPECT_EQ(run.GetAllPoints()[0].kommentar, "A");
  EXPECT_EQ(run.GetAllPoints()[1].kommentar, "B");
  // 0.5001 km gives station 5001: the line feed inside the mm value did not split the record.
  EXPECT_EQ(run.GetAllPoints()[1].station, 5001);
  EXPECT_FALSE(run.IsUnvollstaendig());
}

namespace {

// Hands out its bytes in reads that each end just after a CR, so that every piece the
// reader takes from it ends between CR and LF, wherever its pieces end.
class CrCutDevice : public QBuffer {
 public:
  explicit CrCutDevice(const QByteArray& bytes) {
    setData(bytes);
    open(QIODevice::ReadOnly);
  }
  int cutsBeforeLf = 0;

 protected:
  // Each read is shortened to end just after the next CR, if one lies within it. cutsBeforeLf
  // counts the cuts that leave the matching LF for the next read.
  qint64 readData(char* data, qint64 maxSize) override {
    const qsizetype cr = buffer().indexOf('\r', pos());
    if (cr >= 0 && cr + 1 - pos() < maxSize) {
      maxSize = cr + 1 - pos();
      if (cr + 1 < buffer().size() && buffer()[cr + 1] == '\n') ++cutsBeforeLf;
    }
    return QBuffer::readData(data, maxSize);
  }
};

// Compares texts row by row, naming the first row that differs.
void ExpectSameRows(const QByteArray& actual, const QByteArray& expected, const char* what) {
  // Splitting at LF and asserting row by row names the first differing row instead of printing
  // megabytes of text.
  const QList<QByteArray> actualRows = actual.split('\n');
  const QList<QByteArray> expectedRows = expected.split('\n');
  for (qsizetype i = 0; i < std::min(actualRows.size(), expectedRows.size()); ++i)
    ASSERT_EQ(actualRows[i], expectedRows[i]) << what << " row " << i;
  ASSERT_EQ(actualRows.size(), expectedRows.size()) << what;
}

}  // namespace

TEST(MarkerFiles, LargeFilesReadAcrossThePiecesOfTheDevice) {
  // Well beyond one piece of reading, with binary records whose numbers hold line feeds at
  // every position, from a device whose every read ends between CR and LF: pieces end
  // inside records and between CR and LF.
  constexpr int kRecords = 60'000;
  Pm01bs02Builder binary;
  binary.Header("Pruefer|Team 2").Marker();
  QByteArray text = "IMEXPORT001 FELDTRENNER=;\r\nPruefer|Team 2\r\n***\r\n";
  // What the viewer shows per line and what the export writes, built by hand.
  QByteArray binaryRaw = "PM01BS02 Planograf\nPruefer|Team 2\n***\n";
  QByteArray textRaw = "IMEXPORT001 FELDTRENNER=;\nPruefer|Team 2\n***\n";
  QByteArray binaryExport = "IMEXPORT001 FELDTRENNER=;\r\nPruefer;Team 2\r\n***\r\n";
  QByteArray textExport = "IMEXPORT001 FELDTRENNER=;\r\nPruefer|Team 2\r\n***\r\n";
  for (int k = 0; k < kRecords; ++k) {
    // Moves the LF byte through the low six bytes of the mantissa, one position per record; the
    // value stays near 1.
    quint64 bits = 0x3FF0000000000000ULL | (0x0AULL << (8 * (k % 6)));
    double withLf = 0;
    std::memcpy(&withLf, &bits, sizeof withLf);
    const QByteArray comment = k % 7 == 0 ? "Riss " + QByteArray::number(k) : QByteArray();
    const double value = k % 50 / 10.0;
    // Four decimals of k/10000 give back station k exactly; the six-decimal form is what the
    // export writes.
    const QByteArray km = QByteArray::number(k / 10000.0, 'f', 4);
    const QByteArray km6 = QByteArray::number(k / 10000.0, 'f', 6);
    binary.Record(withLf, k / 10000.0, 3.5, comment);
    // The text value uses QByteArray::number's shortest form, from 0 up to 4.9, with the width
    // written as "3,5".
    text += QByteArray::number(value) + ';' + km + ";3,5;" + comment + "\r\n";
    // withLf is 1 and at most 0.0025, shown to the hundredth.
    binaryRaw += "1.00 " + km + " 3.50 " + comment + '\n';
    textRaw += QByteArray::number(value, 'f', 2) + ' ' + km + " 3.50 " + comment + '\n';
    // The binary export keeps the double read from the record, while the text export writes the
    // parsed text value.
    binaryExport += QByteArray::number(withLf, 'f', 6) + ';' + km6 + ";3.500000;" + comment + "\r\n";
    textExport += QByteArray::number(value, 'f', 6) + ';' + km6 + ";3.500000;" + comment + "\r\n";
  }
  binary.Marker();
  text += "***\r\n";
  binaryRaw += "***\n";
  textRaw += "***\n";
  binaryExport += "***\r\n";
  textExport += "***\r\n";
  struct Case {
    const char* what;
    QByteArray bytes;
    QByteArray raw;
    QByteArray exported;
  };
  for (const Case& c : {Case{"PM01BS02", binary.bytes, binaryRaw, binaryExport},
                        Case{"IMEXPORT001", text, textRaw, textExport}}) {
    // Over 1 MiB, well beyond one piece of reading, so pieces of the device end inside records.
    ASSERT_GT(c.bytes.size(), 1 << 20);
    CrCutDevice device(c.bytes);
    CMessFahrtDaten run;
    run.LoadFromFile(device);
    // More cuts than records shows every record line was split between CR and LF at least once.
    ASSERT_GT(device.cutsBeforeLf, kRecords) << c.what;
    ASSERT_TRUE(run.IsLoaded()) << c.what;
    EXPECT_FALSE(run.IsUnvollstaendig());
    const std::vector<MESSUNG>& points = run.GetAllPoints();
    ASSERT_EQ(points.size(), static_cast<size_t>(kRecords));
    for (int k = 0; k < kRecords; ++k) {
      ASSERT_EQ(points[k].station, k) << k;
      ASSERT_EQ(points[k].breite, 350) << k;
      ASSERT_EQ(points[k].bemerkung, k % 7 == 0) << k;
    }
    EXPECT_EQ(points[7].kommentar, "Riss 7");
    // Only "Pruefer" is present, so it fills the fourth of the six slots.
    EXPECT_EQ(run.GetKopfdaten(), W("\xBF\xBF\xBFTeam 2\xBF\xBF\xBF"));
    QByteArray raw;
    // Joins the raw lines with LF in the same encoding, so they compare against the hand-built
    // text row by row.
    for (const QString& line : RawLines(run)) raw += Cp1252::Encode(line) + '\n';
    ExpectSameRows(raw, c.raw, c.what);
    ExpectSameRows(Cp1252::Encode(run.ExportImexport(false, ";")), c.exported, c.what);
  }
}

TEST(Pm01bs02, DeclinedFilesAreNotTriedAsOtherFormats) {
  CMessFahrtDaten run;
  // A marker file with no records is declined outright: format code 0 rather than being taken as
  // plain text with code 1.
  run.LoadFromBytes(Pm01bs02Builder().Header("Pruefer|A").Marker().Marker().bytes);
  EXPECT_FALSE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), 0);
  EXPECT_TRUE(run.GetExportRows().isEmpty());
  EXPECT_TRUE(RawLines(run).isEmpty());
}

TEST(Pm01bs02, UnusableValueOrStationSkipsTheRecord) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  CMessFahrtDaten run;
  run.LoadFromBytes(Pm01bs02Builder()
                        .Marker()
                        .Record(nan, 0.1, 3)
                        .Record(1, inf, 3)
                        .Record(1e9, 0.1, 3)
                        .Record(2, 0.2, 3)
                        .Record(3, 0.3, nan)  // a width alone keeps its point, as 0
                        .Record(4, 0.4, 1e300)
                        .Marker()
                        .bytes);
  ASSERT_TRUE(run.IsLoaded());
  // NaN mm, infinite km and 1e9 mm (1e10 tenths, past int) drop their records. A NaN or 1e300
  // width only becomes 0.
  ExpectPoints(run, {{20, 2000, 300, false, ""}, {30, 3000, 0, false, ""}, {40, 4000, 0, false, ""}});
  // Only usable records reach the export, with the width the point holds.
  const QStringList rows = run.GetExportRows();
  ASSERT_EQ(rows.size(), 6);
  // Rows are the first line, a marker, the three points and a marker. "_D_" and "_S_" stand where
  // the decimal mark and the separator go, and the width prints as 0.
  EXPECT_EQ(rows[4], "4_D_000000_S_0_D_400000_S_0_D_000000_S_");
  // Index 7 lies after the first line, the marker and five earlier records, so skipped records
  // still have raw lines.
  EXPECT_EQ(RawLines(run)[7], "4.00 0.4000 0.00 ");
}

TEST(Imexport001, ReadsPointsAndKeepsCommentsAsTheyAre) {
  CMessFahrtDaten run;
  run.LoadFromBytes(kSmallImexport);
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), 1002);
  EXPECT_FALSE(run.IsUnvollstaendig());
  // IMEXPORT001 comments stay as read: UTF-8 bytes are not decoded, and everything after the third
  // field, separators included, belongs to the comment. A missing width gives 0.
  ExpectPoints(run, {{15, 1234, 350, true, "Riss"},
                     {-3, 1235, 325, true,
                      W("R\xC3\xBC"
                        "ckbau;mit;Trennern")},
                     {46, 1236, 0, false, ""}});
  EXPECT_EQ(run.GetKopfdaten(), W("12.03.2024 08:15\xBF\xBF\xBFTeam 2\xBF\xBF\xBF"));
  const QStringList raw = RawLines(run);
  // The blank line keeps a raw line, while the line after the closing marker has none: first line,
  // two headers, marker, three rows, blank, marker.
  ASSERT_EQ(raw.size(), 9);
  EXPECT_EQ(raw[0], "IMEXPORT001 FELDTRENNER=;");
  EXPECT_EQ(raw[3], "***");
  EXPECT_EQ(raw[4], "1.50 0.1234 3.50 Riss");
  EXPECT_EQ(raw[8], "***");
}

TEST(Imexport001, ExportKeepsHeaderBarsWhateverTheSeparator) {
  CMessFahrtDaten run;
  run.LoadFromBytes(kSmallImexport);
  // Header lines keep their "|" whatever separator is chosen. The missing width is written as
  // zero, and the comment keeps its ";".
  EXPECT_EQ(run.ExportImexport(true, "\t"), W("IMEXPORT001 FELDTRENNER=TABULATOR\r\n"
                                              "Zeitstempel|12.03.2024 08:15\r\n"
                                              "Pruefer|Team 2\r\n"
                                              "***\r\n"
                                              "1,500000\t0,123400\t3,500000\tRiss\r\n"
                                              "-0,250000\t0,123450\t3,251000\tR\xC3\xBC"
                                              "ckbau;mit;Trennern\r\n"
                                              "4,600000\t0,123600\t0,000000\t\r\n"
                                              "***\r\n"));
}

TEST(Imexport001, TabSeparatorReadsBack) {
  CMessFahrtDaten run;
  run.LoadFromBytes("IMEXPORT001 FELDTRENNER=TABULATOR\r\n***\r\n1.0\t0.0100\t3.00\tA\tB\r\n***\r\n");
  ASSERT_TRUE(run.IsLoaded());
  // With a tab separator the comment still takes everything after the third field, including the
  // later tab.
  ExpectPoints(run, {{10, 100, 300, true, "A\tB"}});
}

TEST(Imexport001, Declined) {
  const char* const cases[] = {
      "IMEXPORT001 FELDTRENNER=\r\n***\r\n1;0;0;\r\n***\r\n",           // no separator
      "IMEXPORT001 FELDTRENNER=;",                                      // no line end after it
      "IMEXPORT001 FELDTRENNER=;\r\n***\r\n***\r\n",                    // no data
      "IMEXPORT001 FELDTRENNER=;\r\n***\r\n1;0;0;\r\n",                 // no closing marker
      "IMEXPORT001 FELDTRENNER=;\r\n1;0;0;\r\n",                        // no marker at all
      "IMEXPORT001 FELDTRENNER=;\r\n***\r\n\r\n  \r\n***\r\n",          // only blank lines
      "IMEXPORT001 FELDTRENNER=;\r\nPruefer|X\r\n***\r\n1;0,5;0;\r\n",  // read up to the missing marker
  };
  for (const char* text : cases) {
    // Nothing of the run read before, nor of the declined attempt, is left.
    CMessFahrtDaten run;
    run.LoadFromBytes(kSmallImexport);
    ASSERT_TRUE(run.IsLoaded());
    run.LoadFromBytes(text);
    EXPECT_FALSE(run.IsLoaded()) << text;
    EXPECT_TRUE(run.GetAllPoints().empty()) << text;
    EXPECT_EQ(run.GetFormatCode(), 0) << text;
    EXPECT_TRUE(run.GetKopfdaten().isEmpty()) << text;
    EXPECT_TRUE(run.GetExportRows().isEmpty()) << text;
    EXPECT_TRUE(RawLines(run).isEmpty()) << text;
    // Von and Bis are reset to 0 as well.
    EXPECT_EQ(run.GetVon(), 0) << text;
    EXPECT_EQ(run.GetBis(), 0) << text;
  }
}

TEST(RunFile, ReadingAgainKeepsNothingOfTheOldRun) {
  CMessFahrtDaten run;
  run.LoadFromBytes(Pm01bs02Builder().Header("Pruefer|A").Marker().Record(1, 0.001, 3).bytes);
  ASSERT_TRUE(run.IsUnvollstaendig());
  run.SetAnpassung("0;1");
  run.SetSpiegeln(true);
  run.ApplyAnpassung();
  run.SetMesswertkorrektur(5);

  // The incomplete run, its Anpassung, mirroring, station shift and correction must all be gone
  // after this load.
  run.LoadFromBytes("IMEXPORT001 FELDTRENNER=;\r\n***\r\n2;0.5;3;\r\n***\r\n");
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_FALSE(run.IsUnvollstaendig());
  EXPECT_FALSE(run.GetSpiegeln());
  EXPECT_TRUE(run.GetAnpassung().isEmpty());
  EXPECT_EQ(run.GetStationShift(), 0);
  EXPECT_EQ(run.GetMesswertkorrektur(), 0);
  // With no "|" header lines the six slots are present but empty.
  EXPECT_EQ(run.GetKopfdaten(), W("\xBF\xBF\xBF\xBF\xBF\xBF"));
  ASSERT_EQ(run.GetAllPoints().size(), 1u);
  EXPECT_EQ(run.GetExportRows(), QStringList({"IMEXPORT001 FELDTRENNER=;", "***",
                                              "2_D_000000_S_0_D_500000_S_3_D_000000_S_", "***"}));

  run.LoadFromBytes("nothing we know");
  EXPECT_FALSE(run.IsLoaded());
  EXPECT_TRUE(run.GetAllPoints().empty());
  EXPECT_TRUE(run.GetExportRows().isEmpty());
  // After text that no reader takes the header data is empty, not six empty slots.
  EXPECT_TRUE(run.GetKopfdaten().isEmpty());
}

TEST(RunFile, TextLinesEndAtAnyLineEndAndDropControlBytes) {
  const QStringList expected{"eins", "zwei", "drei", "vier"};
  for (const char* text : {"eins\r\nzwei\r\ndrei\r\nvier", "eins\nzwei\ndrei\nvier\n",
                           "eins\rzwei\rdrei\rvier\r", "eins\r\n\r\n\nzwei\n\f\ndr\fei\r\nvier"}) {
    CMessFahrtDaten run;
    run.LoadFromBytes(text);
    // CR LF, LF and lone CR all end lines. Empty lines and form feeds are dropped, even a form
    // feed inside a word.
    EXPECT_EQ(RawLines(run), expected) << text;
    EXPECT_FALSE(run.IsLoaded());
    // Text that no reader takes still gets its raw lines under format code 1, while IsLoaded stays
    // false.
    EXPECT_EQ(run.GetFormatCode(), 1);
  }
}

TEST(RunFile, LongTextLines) {
  // A control byte ends a line only after 128 characters.
  QByteArray longLine(129, 'x');
  CMessFahrtDaten run;
  run.LoadFromBytes(QByteArray("a\tb") + '\0' + "c\n" + longLine + '\0' + "y\n");
  // Within the first 128 characters a NUL is dropped and the tab kept. After 129 characters the
  // NUL ends the line, and "y" starts the next one.
  EXPECT_EQ(RawLines(run), QStringList({"a\tbc", QString(129, 'x'), "y"}));

  QByteArray tenLines;
  for (int i = 1; i <= 9; ++i) tenLines += "line " + QByteArray::number(i) + "\r\n";
  tenLines += QByteArray(3000, 'z') + "\r\nlast\r\n";
  run.LoadFromBytes(tenLines);
  // The 3000-character line ends the raw lines, so neither it nor "last" appears.
  ASSERT_EQ(RawLines(run).size(), 9);
  EXPECT_EQ(RawLines(run).last(), "line 9");

  run.LoadFromBytes(QByteArray(2046, 'q') + "\r\nnext");
  EXPECT_EQ(RawLines(run).size(), 2) << "2046 characters still fit";
}
