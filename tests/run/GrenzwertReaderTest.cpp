// The limit-value file and the comment table of its ".PGC" file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "RawLines.h"
#include "RunFiles.h"

namespace {

// Returns true only when the whole byte array was written, so a short write fails the test's
// assert.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QByteArray kRun = CrLf({"Grenzwert 4.0", "km mm", "0.0000 1.0", "0.0010 2.0", "0.0020 3.0"});

// Wraps rows between a "table" and a "/table" line; only rows between these two lines give
// comments.
QByteArray Table(std::initializer_list<const char*> rows) {
  QByteArray file = "table\r\n";
  for (const char* row : rows) file += QByteArray(row) + "\r\n";
  return file + "/table\r\n";
}

}  // namespace

TEST(GrenzwertReader, ReadsLimitPointsAndTheCommentTable) {
  CMessFahrtDaten run;
  QFile device(QStringLiteral(RILVAN_FIXTURES "/grenzwert.txt"));
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  // Serialize reads straight from the opened device, where the other tests hand over bytes.
  run.Serialize(device);
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), CMessFahrtDaten::kGrenzwertDatei);
  EXPECT_EQ(run.GetGrenzwert(), 40);
  EXPECT_EQ(run.GetKopfdaten(), "");
  // Line 2 is never a data row; the heading and the row outside the table give no comment.
  const std::vector<PointFields> expected = {
      {.station = 0, .wert = 12, .geschwindigkeit = 12.5, .grenzwert = 40},
      {.station = 10,
       .wert = 46,
       .bemerkung = true,
       .kommentar = "Riss quer",
       .geschwindigkeit = 12.5,
       .grenzwert = 60},
      {.station = 20, .wert = -3, .grenzwert = 40},
      {.station = 30, .wert = 21, .geschwindigkeit = 13.0, .grenzwert = 40},
  };
  EXPECT_EQ(Points(run), expected);
  EXPECT_EQ(RawLines(run).size(), 6);
  EXPECT_EQ(RawLines(run)[1], "0.0005 9.9 99.0 9.9");
}

TEST(GrenzwertReader, LimitLineAndRows) {
  CMessFahrtDaten run;
  run.LoadFromBytes(CrLf({"Grenzwert", "x", "0.1234 2.5", "0.1234 2.5 42.0 3.95", "0,2 2,5", "0.3 2,5", "0.4",
                          "nan 1", "0.5 1e999", "0.6 1 1e999", "0.7 1 10 1e999", "1e300 1"}));
  // Reading stops at a comma, so "0,2 2,5" holds a single number and is dropped, while "0.3 2,5"
  // gives mm 2 and value 20. Rows with one number, NaN or an infinite or overflowing field give no
  // point. A fourth column of 3.95 gives a point limit of 39, cut off rather than rounded.
  ASSERT_TRUE(run.IsLoaded());
  // A limit line without a number leaves the file limit at 0.
  EXPECT_EQ(run.GetGrenzwert(), 0);
  const std::vector<PointFields> expected = {
      {.station = 1234, .wert = 25, .grenzwert = 0},
      {.station = 1234, .wert = 25, .geschwindigkeit = 42.0, .grenzwert = 39},
      {.station = 3000, .wert = 20, .grenzwert = 0},  // only the numbers before a comma are read
  };
  EXPECT_EQ(Points(run), expected);

  const std::pair<const char*, int> limits[] = {
      {"Grenzwert 4.3", 43},  {"Grenzwert 0.57 mm", 5}, {"Grenzwert: 4.3", 0},
      {"Grenzwert 1e300", 0}, {"Grenzwerte", 0},
  };
  // Every variant still loads, and points without their own limit column take the file limit.
  // "0.57 mm" gives 5, the tenths cut off.
  for (const auto& [line, limit] : limits) {
    run.LoadFromBytes(CrLf({line, "km mm", "0.1 1"}));
    ASSERT_TRUE(run.IsLoaded()) << line;
    EXPECT_EQ(run.GetGrenzwert(), limit) << line;
    EXPECT_EQ(run.GetAllPoints().front().grenzwert, limit) << line;
  }

  run.LoadFromBytes(CrLf({"Grenzwert 4.0", "0.1 1.0"}));
  EXPECT_FALSE(run.IsLoaded());
  // A leading space in front of "Grenzwert" keeps the file from being taken as this format.
  run.LoadFromBytes(CrLf({" Grenzwert 4.0", "km mm", "0.1 1.0"}));
  EXPECT_NE(run.GetFormatCode(), CMessFahrtDaten::kGrenzwertDatei);
}

TEST(GrenzwertReader, CommentFileNextToTheRunFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString run1 = dir.filePath("R1.TXT");
  ASSERT_TRUE(WriteFile(run1, kRun));
  // Both run files R1.TXT and R1.PGM lead to R1.PGC; CR-only line ends are read too.
  QByteArray table = Table({"0.0010\ta\tb\tc\tRiss", "0.0020\ta\tb\tc\td\t Fuge ",
                            "0.0020\ta\tb\tc\tFuge quer", "0.0000\ta\tb\tRiss"});
  table.replace("\r\n", "\r");
  // The "Kopf" line before the table and the row after "/table" give no comment, so station 0 has
  // none.
  ASSERT_TRUE(WriteFile(dir.filePath("R1.PGC"), "Kopf\r\n" + table + "0.0000\ta\tb\tc\tausserhalb\r\n"));

  const std::map<int, QString> expected = {{10, "Riss"}, {20, "Fuge quer"}};
  EXPECT_EQ(CMessFahrtDaten::LoadPgcKommentare(run1), expected);
  EXPECT_EQ(CMessFahrtDaten::LoadPgcKommentare(dir.filePath("R1.PGM")), expected);

  CMessFahrtDaten run;
  run.SetFilePath(run1);
  run.LoadFromBytes(kRun);
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetKommentar(0), "");
  // A point without a comment stays unremarked, while a found comment also sets the remark flag.
  EXPECT_FALSE(run.GetAllPoints()[0].bemerkung);
  EXPECT_EQ(run.GetAllPoints()[1].kommentar, "Riss");
  EXPECT_TRUE(run.GetAllPoints()[1].bemerkung);
  EXPECT_EQ(run.GetAllPoints()[2].kommentar, "Fuge quer");
}

TEST(GrenzwertReader, CommentFileIsLookedForOnlyBesideANameWithAThreeCharacterExtension) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath("sub.dir"));
  const QByteArray table =
      Table({"0.0010\ta\tb\tc\tRiss \xC3\xBC"
             "ber Fuge"});
  ASSERT_TRUE(WriteFile(dir.filePath("klein.pgc"), table));
  ASSERT_TRUE(WriteFile(dir.filePath("R2.PGC"), table));
  // sub.PGC lies beside the directory "sub.dir". Looking up "sub.dir/x" must not find it, since
  // the extension is only taken from the file name.
  ASSERT_TRUE(WriteFile(dir.filePath("sub.PGC"), table));
  // Neither a pipe (which would block) nor an endless device is read as a comment file.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("rohr.PGC")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("null.PGC")));

  // The lower-case companion is found on a file system that tells case apart.
  EXPECT_EQ(CMessFahrtDaten::LoadPgcKommentare(dir.filePath("klein.txt")).size(), 1u);
  EXPECT_EQ(CMessFahrtDaten::LoadPgcKommentare(dir.filePath("klein.TXT")).size(), 1u);
  // No companion is looked for with an empty path, no extension, an extension of other than three
  // characters, or a name inside "sub.dir". It is also not used when the file is absent, a pipe or
  // a link to an endless device.
  const QString noCompanion[] = {
      "",
      "R2",
      ".TXT",
      dir.filePath("R2"),
      dir.filePath("R2.TX"),
      dir.filePath("R2.TEXT"),
      dir.filePath("sub.dir/x"),
      dir.filePath("fehlt.txt"),
      dir.filePath("rohr.txt"),
      dir.filePath("null.txt"),
  };
  for (const QString& path : noCompanion)
    EXPECT_TRUE(CMessFahrtDaten::LoadPgcKommentare(path).empty()) << path.toStdString();

  // The comment gets its UTF-8 umlaut repaired.
  CMessFahrtDaten run;
  run.SetFilePath(dir.filePath("R2.TXT"));
  run.LoadFromBytes(kRun);
  ASSERT_TRUE(run.IsLoaded());
  // The table holds the umlaut as two UTF-8 bytes, and the point's comment holds it as the single
  // character.
  EXPECT_EQ(run.GetAllPoints()[1].kommentar, W("Riss \xFC"
                                               "ber Fuge"));
}
