// The made-up run files in samples/ are what a newcomer opens first.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <set>

#include "RunFiles.h"
#include "TestSupport.h"
#include "run/MessFahrtDaten.h"

// The sample runs are what a newcomer opens first: every one of them must load.
TEST(Samples, EverySampleLoads) {
  // QDir::Files takes only plain files, so subfolders are skipped; the assert fails the test when
  // the folder is missing or empty, where the loop would otherwise pass without checking anything.
  const QFileInfoList files = QDir(QStringLiteral(RILVAN_SAMPLES)).entryInfoList(QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QFileInfo& info : files) {
    // The suffix test ignores case, so ".pgc" and ".PGC" are both skipped.
    if (info.suffix().compare("PGC", Qt::CaseInsensitive) == 0) continue;  // a comment file, not a run
    QFile file(info.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << info.fileName().toStdString();
    CMessFahrtDaten run;
    run.Serialize(file);
    EXPECT_TRUE(run.IsLoaded()) << info.fileName().toStdString();
    // More than 100 points rules out a file of which the reader took only a few rows.
    EXPECT_GT(run.GetAllPoints().size(), 100u) << info.fileName().toStdString();
    // The loaded run must report the path of the file it was read from.
    EXPECT_EQ(run.GetFilePath(), info.filePath());
  }
}

TEST(Samples, Pm01bs02RunHasWidthChangesAndRemarks) {
  QFile file(QStringLiteral(RILVAN_SAMPLES "/B123_Musterland.pm1"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  CMessFahrtDaten run;
  run.Serialize(file);
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetFormatCode(), 1002);
  // 20001 points from station 124000 to 144000 span 20000 station units, counting both ends.
  EXPECT_EQ(run.GetAllPoints().size(), 20001u);
  EXPECT_EQ(run.GetFirstStation(), 124000);
  EXPECT_EQ(run.GetLastStation(), 144000);
  int widthChanges = 0, remarks = 0, above4mm = 0;
  for (size_t i = 0; i < run.GetAllPoints().size(); ++i) {
    const MESSUNG& p = run.GetAllPoints()[i];
    // Only neighbouring points are compared, so the first point never counts; two changes mean
    // three stretches of width.
    if (i > 0 && p.breite != run.GetAllPoints()[i - 1].breite) ++widthChanges;
    // The bool adds as 0 or 1.
    remarks += p.bemerkung;
    above4mm += p.wert > 40;
  }
  EXPECT_EQ(widthChanges, 2);
  EXPECT_EQ(remarks, 5);
  EXPECT_GT(above4mm, 10);
  // The expected comment holds the Windows-1252 byte 0xFC, so the reader must decode that code
  // page; the literal is split so that "cke" is not read as further hex digits of the escape.
  EXPECT_EQ(run.GetAllPoints()[1200].kommentar, W("Br\xFC"
                                                  "cke Anfang"));
}

// For each sample: the format the reader must detect, and whether that format carries widths and
// remarks.
TEST(Samples, EverySampleOpensAsItsFormat) {
  const struct {
    const char* file;
    int formatCode;
    bool widths;
    bool remarks;
  } samples[] = {
      {"B27_Protokoll.txt", CMessFahrtDaten::kDruckprotokoll, false, true},
      {"B27_Vierspaltig.csv", CMessFahrtDaten::kDatiertVierspaltig, false, true},
      {"B27_Planograph.csv", CMessFahrtDaten::kPlanograph, false, false},
      {"K4711_Grenzwert.TXT", CMessFahrtDaten::kGrenzwertDatei, false, true},
      {"B27_StartKm.txt", CMessFahrtDaten::kStrasseStartKm, false, false},
      {"B27_PositionBreite.csv", CMessFahrtDaten::kPositionAbweichungBreite, true, true},
      {"B27_PM01BS01.txt", CMessFahrtDaten::kPm01bs01, true, true},
      {"B27_Spalten.csv", CMessFahrtDaten::kDatumSpalten, true, true},
  };
  for (const auto& sample : samples) {
    QFile file(QStringLiteral(RILVAN_SAMPLES "/") + sample.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << sample.file;
    CMessFahrtDaten run;
    run.Serialize(file);
    ASSERT_TRUE(run.IsLoaded()) << sample.file;
    EXPECT_EQ(run.GetFormatCode(), sample.formatCode) << sample.file;
    // About two kilometres with values above 4 mm.
    EXPECT_EQ(run.GetLastStation() - run.GetFirstStation(), 20000) << sample.file;
    // The distinct widths of the run; the test below counts a file as having widths only when more
    // than two of them occur.
    std::set<int> widths;
    int remarks = 0;
    int high = 0;
    for (const MESSUNG& point : run.GetAllPoints()) {
      widths.insert(point.breite);
      if (point.bemerkung) ++remarks;
      if (point.wert > 40) ++high;
    }
    EXPECT_GE(high, 5) << sample.file;
    // Compared through "> 2", a format without widths may still yield up to two distinct widths,
    // and one without remarks up to two remark points.
    EXPECT_EQ(widths.size() > 2, sample.widths) << sample.file;
    EXPECT_EQ(remarks > 2, sample.remarks) << sample.file;
  }
}
