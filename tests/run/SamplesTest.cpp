// The made-up run files in samples/ open as the formats they stand for.
#include <gtest/gtest.h>

#include <QFile>
#include <set>

#include "RunFiles.h"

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
    std::set<int> widths;
    int remarks = 0;
    int high = 0;
    for (const MESSUNG& point : run.GetAllPoints()) {
      widths.insert(point.breite);
      if (point.bemerkung) ++remarks;
      if (point.wert > 40) ++high;
    }
    EXPECT_GE(high, 5) << sample.file;
    EXPECT_EQ(widths.size() > 2, sample.widths) << sample.file;
    EXPECT_EQ(remarks > 2, sample.remarks) << sample.file;
  }
}
