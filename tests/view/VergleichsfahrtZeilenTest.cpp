// The rows of the comparison-run dialog: offsets in km, the station range of a file, and what
// OK does to the editing state and the document.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "ViewFixture.h"
#include "view/VergleichsfahrtZeilen.h"

namespace {

// RILVAN_SAMPLES is a compile-time path to the sample run files.
const QString kSample = QStringLiteral(RILVAN_SAMPLES "/L45_Beispielheim.exp");

}  // namespace

TEST(VergleichsfahrtZeilen, OffsetsGoFromMetresToKmAndBack) {
  struct Case {
    const char* stored;  // m
    const char* shown;   // km
    const char* typed;   // km
    const char* back;    // m
  };
  // Offsets are stored in metres and shown in km with four decimals and a comma: "-1,5" m shows as
  // "-0,0015". Typed km accepts a point or a comma ("0.25" gives 250,0 m). Unparsable text gives
  // zero, and an empty field stays empty.
  const Case cases[] = {
      {"2500", "2,5000", "2,5000", "2500,0"},
      {"0", "0,0000", "0.25", "250,0"},
      {"-1,5", "-0,0015", "-0,0015", "-1,5"},
      {"abc", "0,0000", "x", "0,0"},
      {"12.34", "0,0123", "", ""},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case, so earlier rows do not leak into later ones.
    ViewFixture f;
    CBearbeitungsstand& stand = f.doc.m_bearbeitungsstand;
    stand.SetVergleichsfahrt(1, "/runs/b.exp", c.stored, true);
    VergleichsfahrtZeilen zeilen = LeseVergleichsfahrtZeilen(stand);
    EXPECT_EQ(zeilen[1].offset, c.shown) << c.stored;
    EXPECT_EQ(zeilen[1].path, "/runs/b.exp");
    EXPECT_TRUE(zeilen[1].mirror);
    EXPECT_EQ(zeilen[0].path, "");
    EXPECT_EQ(zeilen[0].offset, "0,0000");
    zeilen[1].offset = c.typed;
    SchreibeVergleichsfahrtZeilen(stand, zeilen);
    QString path, offset;
    bool mirror = false;
    stand.GetVergleichsfahrt(1, path, offset, mirror);
    EXPECT_EQ(offset, c.back) << c.typed;
    EXPECT_TRUE(mirror);
  }
}

TEST(VergleichsfahrtZeilen, TheRangeOfAFileOrADash) {
  QTemporaryDir dir;
  WriteBytes(dir.filePath("fremd.txt"), "kein Messfahrtformat\r\n");
  WriteBytes(dir.filePath("leer.txt"), "");
  const QString unreadable = dir.filePath("gesperrt.exp");
  QFile::copy(kSample, unreadable);
  QFile::setPermissions(unreadable, QFileDevice::Permissions());
  struct Case {
    QString path;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {QString(), "", ""},    {kSample, "3.0000 km", "5.0000 km"},   {dir.filePath("fehlt.exp"), "-", "-"},
      {dir.path(), "-", "-"}, {dir.filePath("fremd.txt"), "-", "-"}, {dir.filePath("leer.txt"), "-", "-"},
      {unreadable, "-", "-"},
  };
  for (const Case& c : cases) {
    // Whoever may read every file (root) reads this one too.
    if (c.path == unreadable && QFile(unreadable).open(QIODevice::ReadOnly)) continue;
    // Prefilled with "alt" to show that ReadRunRange overwrites both strings on every path.
    QString first = "alt", last = "alt";
    ReadRunRange(c.path, first, last);
    EXPECT_EQ(first, c.first) << c.path.toStdString();
    EXPECT_EQ(last, c.last) << c.path.toStdString();
  }
}

TEST(VergleichsfahrtZeilen, ClearingKeepsTheRange) {
  VergleichsfahrtZeile zeile{"/a.exp", "1,0000", "0.1000 km", "0.2000 km", true};
  // ClearRow empties path, offset and mirror but leaves the range strings.
  ClearRow(zeile);
  EXPECT_EQ(zeile.path, "");
  EXPECT_EQ(zeile.offset, "");
  EXPECT_FALSE(zeile.mirror);
  EXPECT_EQ(zeile.first, "0.1000 km");
  EXPECT_EQ(zeile.last, "0.2000 km");
}

TEST(VergleichsfahrtZeilen, TakingTheRowsSavesAndLoadsTheComparisonRuns) {
  QTemporaryDir dir;
  ViewFixture f;
  const QString zi4 = dir.filePath("fahrt.exp.zi4");
  // The zi4 file does not exist yet, and taking the rows writes it.
  f.doc.m_bearbeitungsstand.Load(zi4);
  VergleichsfahrtZeilen zeilen;
  zeilen[0] = {kSample, "0,0005", {}, {}, false};
  zeilen[2] = {dir.filePath("fehlt.exp"), "1", {}, {}, true};
  zeilen[3] = {dir.path(), "", {}, {}, false};
  // Row 0's key is written as VGL_OFF_1, and 0,0005 km is stored as 0,5 m. The missing file and
  // the directory in rows 2 and 3 are not loaded, nor is the empty row 1.
  UebernimmVergleichsfahrten(f.doc, zeilen);
  EXPECT_TRUE(QFile::exists(zi4));
  const QByteArray saved = ReadBytes(zi4);
  EXPECT_TRUE(saved.contains("VGL_OFF_1=0,5")) << saved.toStdString();
  const CMessFahrtDaten& first = f.doc.m_vergleichsfahrten[0];
  ASSERT_TRUE(first.IsLoaded());
  EXPECT_DOUBLE_EQ(first.GetVergleichsOffset(), 0.5);
  EXPECT_GT(first.GetCount(), 0);
  for (int row = 1; row < 4; ++row) EXPECT_FALSE(f.doc.m_vergleichsfahrten[row].IsLoaded()) << row;
  // Clearing the row and taking the rows again leaves no curve there.
  ClearRow(zeilen[0]);
  UebernimmVergleichsfahrten(f.doc, zeilen);
  EXPECT_FALSE(f.doc.m_vergleichsfahrten[0].IsLoaded());
  EXPECT_EQ(f.doc.m_vergleichsfahrten[0].GetCount(), 0);
  EXPECT_TRUE(f.doc.m_vergleichsfahrten[0].GetAllPoints().empty());
  QString path, offset;
  bool mirror = true;
  f.doc.m_bearbeitungsstand.GetVergleichsfahrt(0, path, offset, mirror);
  EXPECT_EQ(path, "");
  EXPECT_EQ(offset, "");
  EXPECT_FALSE(mirror);
}
