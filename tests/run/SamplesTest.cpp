#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "run/MessFahrtDaten.h"

// The sample runs are what a newcomer opens first: every one of them must load.
TEST(Samples, EverySampleLoads) {
  const QFileInfoList files = QDir(QStringLiteral(RILVAN_SAMPLES)).entryInfoList(QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QFileInfo& info : files) {
    QFile file(info.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << info.fileName().toStdString();
    CMessFahrtDaten run;
    run.Serialize(file);
    EXPECT_TRUE(run.IsLoaded()) << info.fileName().toStdString();
    EXPECT_GT(run.GetAllPoints().size(), 100u) << info.fileName().toStdString();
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
  EXPECT_EQ(run.GetAllPoints().size(), 20001u);
  EXPECT_EQ(run.GetFirstStation(), 124000);
  EXPECT_EQ(run.GetLastStation(), 144000);
  int widthChanges = 0, remarks = 0, above4mm = 0;
  for (size_t i = 0; i < run.GetAllPoints().size(); ++i) {
    const MESSUNG& p = run.GetAllPoints()[i];
    if (i > 0 && p.breite != run.GetAllPoints()[i - 1].breite) ++widthChanges;
    remarks += p.bemerkung;
    above4mm += p.wert > 40;
  }
  EXPECT_EQ(widthChanges, 2);
  EXPECT_EQ(remarks, 5);
  EXPECT_GT(above4mm, 10);
  EXPECT_EQ(run.GetAllPoints()[1200].kommentar, W("Br\xFC" "cke Anfang"));
}
