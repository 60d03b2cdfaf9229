// Every run format is recognised by its content and read by its own reader.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "RawLines.h"
#include "RunFiles.h"

namespace {

// A run with one header line between the format line and the first "***", and one record with a
// comment.
QByteArray ImexportText() {
  return CrLf({"IMEXPORT001 FELDTRENNER=;", "Pruefer|Team 2", "***", "1,5;0,1234;3,5;Riss", "***"});
}

QByteArray Pm01bs02Binary() {
  return Pm01bs02File({"Pruefer|Team 2"}, {{1.5, 0.1234, 3.5, "Riss"}});
}

// The bytes are taken by value so that the QBuffer wraps a local copy, which lives until
// LoadFromFile returns.
void LoadThroughDevice(CMessFahrtDaten& run, QByteArray bytes) {
  QBuffer device(&bytes);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  run.LoadFromFile(device);
}

}  // namespace

TEST(Recognition, EveryFormatComesOutWithItsOwnCode) {
  const struct {
    const char* fixture;
    int formatCode;
  } files[] = {
      {"druckprotokoll.txt", CMessFahrtDaten::kDruckprotokoll},
      {"datiert_vierspaltig.csv", CMessFahrtDaten::kDatiertVierspaltig},
      {"planograph.csv", CMessFahrtDaten::kPlanograph},
      {"grenzwert.txt", CMessFahrtDaten::kGrenzwertDatei},
      {"strasse_startkm.txt", CMessFahrtDaten::kStrasseStartKm},
      {"position_abweichung_breite.csv", CMessFahrtDaten::kPositionAbweichungBreite},
      {"pm01bs01.txt", CMessFahrtDaten::kPm01bs01},
      {"datum_spalten.csv", CMessFahrtDaten::kDatumSpalten},
  };
  // Every fixture is read through LoadFromFile and must be loaded with at least one point and its
  // own format code.
  for (const auto& file : files) {
    QFile device(QStringLiteral(RILVAN_FIXTURES "/") + file.fixture);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly)) << file.fixture;
    CMessFahrtDaten run;
    run.LoadFromFile(device);
    EXPECT_TRUE(run.IsLoaded()) << file.fixture;
    EXPECT_EQ(run.GetFormatCode(), file.formatCode) << file.fixture;
    EXPECT_FALSE(run.GetAllPoints().empty()) << file.fixture;
  }

  const struct {
    const char* name;
    QByteArray bytes;
  } built[] = {{"PM01BS02", Pm01bs02Binary()}, {"IMEXPORT001", ImexportText()}};
  for (const auto& file : built) {
    CMessFahrtDaten run;
    LoadThroughDevice(run, file.bytes);
    EXPECT_TRUE(run.IsLoaded()) << file.name;
    // Both marker formats report kPm01bs02, so this code does not tell IMEXPORT001 from PM01BS02.
    // Each built file holds one record.
    EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kPm01bs02) << file.name;
    EXPECT_EQ(run.GetAllPoints().size(), 1u) << file.name;
  }
}

TEST(Recognition, FilesOfNoFormatAreDeclined) {
  const struct {
    const char* name;
    QByteArray bytes;
    int formatCode;
  } files[] = {
      {"empty", QByteArray(), CMessFahrtDaten::kDruckprotokoll},
      {"plain text", CrLf({"Hallo Welt", "1 2", "3 4"}), CMessFahrtDaten::kDruckprotokoll},
      {"control test printout", ReadFixture("kontrollpruefung.txt"), CMessFahrtDaten::kDruckprotokoll},
      {"date without seconds", CrLf({"12.03.2024 09:41", "0.0;1.2;0;", "1.0;4.6;1;Riss"}),
       CMessFahrtDaten::kDruckprotokoll},
      {"street file without rows", CrLf({"Strasse: B 27", "Start-Km: 12,5", "Ende"}),
       CMessFahrtDaten::kDruckprotokoll},
      {"PM01BS02 without records", QByteArray("PM01BS02\r\nPruefer|Team 2\r\n***\r\n***\r\n"), 0},
      {"IMEXPORT001 without closing marker", CrLf({"IMEXPORT001 FELDTRENNER=;", "***", "1;0,1;3,5;"}), 0},
  };
  // Declined plain files still report kDruckprotokoll, while declined marker files report 0. None
  // of them leaves points or a rejection message.
  for (const auto& file : files) {
    CMessFahrtDaten run;
    LoadThroughDevice(run, file.bytes);
    EXPECT_FALSE(run.IsLoaded()) << file.name;
    EXPECT_EQ(run.GetFormatCode(), file.formatCode) << file.name;
    EXPECT_TRUE(run.GetAllPoints().empty()) << file.name;
    EXPECT_TRUE(run.GetAblehnungsMeldung().isEmpty()) << file.name;
  }
}

TEST(Recognition, AFileIsRecognisedByItsOwnContentAlone) {
  // A PM01BS02 file that its reader declines is tried as nothing else, even when its
  // lines would make a street file.
  CMessFahrtDaten run;
  // The leading PM01BS02 marker sends the file to that reader alone, so the street-style lines
  // after it are never tried, and the code stays 0.
  run.LoadFromBytes(QByteArray("PM01BS02 Strasse:\r\nStart-Km: 1\r\n0.1 2.5\r\n"));
  EXPECT_FALSE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), 0);

  // Reading a second file into the same run leaves nothing of the first behind.
  run.LoadFromBytes(ReadFixture("grenzwert.txt"));
  ASSERT_TRUE(run.IsLoaded());
  // The limit read from the limit file must not survive into the next file. The street file resets
  // it to 0 and keeps only its own three points.
  EXPECT_EQ(run.GetGrenzwert(), 40);
  run.LoadFromBytes(ReadFixture("strasse_startkm.txt"));
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kStrasseStartKm);
  EXPECT_EQ(run.GetGrenzwert(), 0);
  EXPECT_EQ(run.GetAllPoints().size(), 3u);
}

TEST(Recognition, LineEndsOfEveryKindGiveTheSameRun) {
  const QByteArray crlf = ReadFixture("position_abweichung_breite.csv");
  QByteArray lf = crlf;
  // LF-only and CR-only copies of a CRLF fixture must give the same code, points, header text and
  // raw lines.
  lf.replace("\r\n", "\n");
  QByteArray cr = crlf;
  cr.replace("\r\n", "\r");
  CMessFahrtDaten reference;
  reference.LoadFromBytes(crlf);
  for (const QByteArray& bytes : {lf, cr}) {
    CMessFahrtDaten run;
    run.LoadFromBytes(bytes);
    EXPECT_EQ(run.GetFormatCode(), reference.GetFormatCode());
    EXPECT_EQ(Points(run), Points(reference));
    EXPECT_EQ(run.GetKopfdaten(), reference.GetKopfdaten());
    EXPECT_EQ(RawLines(run), RawLines(reference));
  }
}
