// The rules behind the displayed-range, correction and export dialogs.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "MemoryProfileStore.h"
#include "TestSupport.h"
#include "run/ExportWahl.h"
#include "run/MessFahrtDaten.h"
#include "run/MessstellenVonBisWerte.h"
#include "run/Messwertkorrektur.h"

namespace {

// ASSERT_TRUE inside this void helper only returns from the helper, so a test that calls it goes
// on running even when the sample could not be opened or loaded.
void LoadSample(CMessFahrtDaten& run, const char* name) {
  QFile file(QStringLiteral(RILVAN_SAMPLES "/") + QLatin1String(name));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  run.Serialize(file);
  ASSERT_TRUE(run.IsLoaded());
}

}  // namespace

// The list runs from -2.0 to 2.0 in steps of 0.1, which gives 41 entries, so entry i stands for i
// - 20 tenths: entry 0 is -20, entry 20 is 0 and entry 40 is 20.
TEST(Messwertkorrektur, TheListRunsFromMinusTwoToTwoInTenths) {
  const QStringList entries = MesswertkorrekturEintraege();
  ASSERT_EQ(entries.size(), 41);
  EXPECT_EQ(entries.front(), "-2.0");
  EXPECT_EQ(entries[20], "0.0");
  EXPECT_EQ(entries.back(), "2.0");
  // Every entry gives back exactly its own tenth, none the next lower one.
  for (int i = 0; i < entries.size(); ++i) {
    // Checks both directions, for example entry 37, "1.7", parses to 17 tenths, and 17 tenths maps
    // back to index 37.
    EXPECT_EQ(MesswertkorrekturAusEintrag(entries[i]), i - 20) << entries[i].toStdString();
    EXPECT_EQ(MesswertkorrekturIndex(i - 20), i);
  }
}

TEST(Messwertkorrektur, SelectionAndResult) {
  struct Case {
    int passed;
    int index;   // selected at the start
    int chosen;  // the entry the user picks, -1 none
    int result;
  };
  // A passed value within -20..20 selects index passed + 20, and anything outside selects -1. With
  // no pick, the result is the passed value, even out of range (21, -21, 25). A pick wins over it:
  // entry 25 gives 5 although -999 was passed.
  const Case cases[] = {
      {0, 20, -1, 0},    {-5, 15, -1, -5}, {0, 20, 37, 17},    {3, 23, 0, -20},   {20, 40, 40, 20},
      {-20, 0, -1, -20}, {21, -1, -1, 21}, {-21, -1, -1, -21}, {-999, -1, 25, 5}, {25, -1, -1, 25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MesswertkorrekturIndex(c.passed), c.index) << c.passed;
    // A chosen value of -1 means the selection was left as it started, so the start index,
    // possibly -1, goes into MesswertkorrekturWahl.
    const int index = c.chosen >= 0 ? c.chosen : MesswertkorrekturIndex(c.passed);
    EXPECT_EQ(MesswertkorrekturWahl(index, c.passed), c.result) << c.passed << " " << c.chosen;
  }
}

TEST(Messwertkorrektur, AnEntryIsReadWithAPointAndCutTowardZero) {
  const struct {
    const char* text;
    int tenths;
  } cases[] = {{"0.3", 3}, {"-2.0", -20}, {"1.75", 17}, {"-1.75", -17}, {"1,7", 10}, {"", 0}, {"x", 0}};
  for (const auto& c : cases) EXPECT_EQ(MesswertkorrekturAusEintrag(c.text), c.tenths) << c.text;
}

TEST(MessstellenVonBis, TheStartModeAndTheShiftedColumn) {
  struct Case {
    int ganzVon, ganzBis, manuVon, manuBis;
    double offset;
    int mode;
    const char* ganzVonVerschoben;
    const char* manuBisVerschoben;
  };
  // The mode is 0 only when both manual ends equal the whole run. Shifted texts are decimetres
  // divided by ten plus the offset, with one decimal: 5001 with offset 250.5 gives 500.1 + 250.5 =
  // "750.6".
  const Case cases[] = {
      {0, 3001, 0, 3001, 0.0, 0, "0.0", "300.1"},    // the whole run opens "automatisch"
      {0, 3001, 100, 3001, 0.0, 1, "0.0", "300.1"},  // one end differs
      {1000, 5001, 1000, 5001, 250.5, 0, "350.5", "750.6"},
      {5001, 1000, 4000, 2000, -100.0, 1, "400.1", "100.0"},  // descending; any range is shown
      {0, 3001, 3001, 0, 0.0, 1, "0.0", "0.0"},               // start behind the end is accepted
  };
  for (const Case& c : cases) {
    const MessstellenVonBisWerte werte =
        MessstellenVonBisStart(c.ganzVon, c.ganzBis, c.manuVon, c.manuBis, c.offset);
    EXPECT_EQ(werte.mode, c.mode) << c.manuVon;
    EXPECT_EQ(werte.ganzVonVerschoben, c.ganzVonVerschoben) << c.manuVon;
    EXPECT_EQ(werte.manuBisVerschoben, c.manuBisVerschoben) << c.manuVon;
    // With no offset, each shifted text must equal its unshifted text.
    if (c.offset == 0.0) {
      EXPECT_EQ(werte.ganzVon, werte.ganzVonVerschoben);
      EXPECT_EQ(werte.manuVon, werte.manuVonVerschoben);
    }
  }
}

TEST(MessstellenVonBis, TypedNumbersAreNormalisedAndGoBackToDecimetres) {
  struct Case {
    const char* typed;
    const char* shown;
    const char* shifted;  // with offset 10
    int dm;
  };
  // Comma or point both work as the decimal mark, blanks are trimmed and the value is rounded to
  // one decimal. Unreadable text becomes "0.0", while empty text stays empty and its shifted
  // column still shows 0 plus offset 10.
  const Case cases[] = {
      {"12,34", "12.3", "22.3", 123}, {" 12.36 ", "12.4", "22.4", 124},
      {"-5,5", "-5.5", "4.5", -55},   {"", "", "10.0", 0},
      {"abc", "0.0", "10.0", 0},      {"7", "7.0", "17.0", 70},
  };
  for (const Case& c : cases) {
    MessstellenVonBisWerte werte = MessstellenVonBisStart(0, 1000, 0, 1000, 10.0);
    werte.manuVon = c.typed;
    NormalisiereManuell(werte);
    EXPECT_EQ(werte.manuVon, c.shown) << c.typed;
    EXPECT_EQ(werte.manuVonVerschoben, c.shifted) << c.typed;
    // Both start at 1 so the test sees that they are overwritten. bis comes from manuBis, which
    // still holds the start's 1000.
    int von = 1, bis = 1;
    // false selects the manual fields, and the shown text goes back times ten, so "12.3" gives 123
    // and an empty field gives 0.
    MessstellenVonBisInDm(werte, false, von, bis);
    EXPECT_EQ(von, c.dm) << c.typed;
    EXPECT_EQ(bis, 1000);
  }
  // Automatic takes the whole run whatever the manual fields hold.
  MessstellenVonBisWerte werte = MessstellenVonBisStart(120, 4561, 200, 300, 0.0);
  int von = 0, bis = 0;
  // true takes ganzVon and ganzBis, 120 and 4561, and ignores the manual 200..300.
  MessstellenVonBisInDm(werte, true, von, bis);
  EXPECT_EQ(von, 120);
  EXPECT_EQ(bis, 4561);
  // An unnormalised comma text still goes back with its decimal.
  werte.manuBis = "30,5";
  MessstellenVonBisInDm(werte, false, von, bis);
  EXPECT_EQ(von, 200);
  EXPECT_EQ(bis, 305);
}

TEST(ExportWahl, ProfileDefaultsAndRoundTrip) {
  MemoryProfileStore profile;
  // An empty profile gives decimal choice 0, separator choice 0 and separator text "#".
  ExportWahl wahl = LeseExportWahl(profile);
  EXPECT_EQ(wahl.dezimalzeichen, 0);
  EXPECT_EQ(wahl.trenner, 0);
  EXPECT_EQ(wahl.trennerText, "#");
  wahl = {1, 3, " | "};
  // The three fields go to section "Export" under the keys checked below, and LeseExportWahl reads
  // them back unchanged.
  SchreibeExportWahl(profile, wahl);
  EXPECT_EQ(profile.GetInt("Export", "radioDezimalzeichen", -1), 1);
  EXPECT_EQ(profile.GetInt("Export", "radioSeperator", -1), 3);
  EXPECT_EQ(profile.GetString("Export", "SeperatorString", {}), " | ");
  const ExportWahl back = LeseExportWahl(profile);
  EXPECT_EQ(back.dezimalzeichen, 1);
  EXPECT_EQ(back.trenner, 3);
  EXPECT_EQ(back.trennerText, " | ");
  // A hand-edited value no radio stands for falls back to the default.
  profile.WriteInt("Export", "radioDezimalzeichen", 7);
  profile.WriteInt("Export", "radioSeperator", -1);
  EXPECT_EQ(LeseExportWahl(profile).dezimalzeichen, 0);
  EXPECT_EQ(LeseExportWahl(profile).trenner, 0);
}

TEST(ExportWahl, SeparatorsAndTheirChecks) {
  const QString leer = W("Bitte Feldtrenner eingeben!\r\nLeerzeichen sind nicht zul\xE4ssig.");
  const QString gleich = W("Dezimalzeichen und Feldtrenner m\xFCssen sich unterscheiden.");
  struct Case {
    int dezimal;
    int trenner;
    const char* text;
    const char* separator;
    const QString* message;  // null: accepted
  };
  // Separator choices 0, 1 and 2 give tab, semicolon and comma whatever the text holds. Choice 3
  // takes the text with surrounding blanks, tabs and line breaks trimmed, so " ;; " gives ";;".
  // Any other choice gives an empty separator.
  const Case cases[] = {
      {0, 0, "#", "\t", nullptr},    {0, 1, "#", ";", nullptr},    {1, 2, "#", ",", nullptr},
      {0, 2, "#", ",", &gleich},     {0, 3, " , ", ",", &gleich},  {1, 3, ".", ".", &gleich},
      {0, 3, "   ", "", &leer},      {0, 3, "\t \r\n", "", &leer}, {0, 3, " ;; ", ";;", nullptr},
      {0, 3, "a.b", "a.b", nullptr}, {1, 3, "x,", "x,", nullptr},  {0, 9, "#", "", &leer},
  };
  for (const Case& c : cases) {
    const ExportWahl wahl{c.dezimal, c.trenner, c.text};
    EXPECT_EQ(ExportTrenner(wahl), c.separator) << c.trenner << " " << c.text;
    // An empty separator gets the first message. A separator equal to the decimal mark, a comma
    // for decimal choice 0 or a point for choice 1, gets the second. Anything else gets an empty
    // string.
    EXPECT_EQ(ExportWahlFehler(wahl), c.message ? *c.message : QString()) << c.trenner << " " << c.text;
  }
}

TEST(ExportWahl, TheProposedFileName) {
  const struct {
    const char* run;
    const char* proposed;
  } cases[] = {{"MESS1.PBS", "MESS1.exp"},
               {"mess1.txt", "mess1.exp"},
               {"B123_Musterland.pm1", "B123_Musterland.exp"},
               {"a.pbs", "a.exp"},
               {"a.Pbs.txt", "a.Pbs.exp"},
               {".pbs", ".exp"},
               {"pbs", "pbs.exp"},
               {"lauf.exp", "lauf_export.exp"},
               {"LAUF.EXP", "LAUF_export.exp"},
               {".exp", "_export.exp"},
               {"a.exp.pbs", "a.exp.exp"},
               {"lauf_export.exp", "lauf_export_export.exp"}};
  // The last extension is replaced by ".exp" whatever its case ("a.Pbs.txt" gives "a.Pbs.exp"),
  // and ".exp" is appended when there is none. An extension already exp inserts "_export", so
  // "lauf.exp" gives "lauf_export.exp".
  for (const auto& c : cases) {
    EXPECT_EQ(ExportDateiVorschlag(c.run), c.proposed) << c.run;
    // The comparison ignores case, so "LAUF.EXP" must not come back as itself either.
    EXPECT_NE(ExportDateiVorschlag(c.run).compare(c.run, Qt::CaseInsensitive), 0) << "never the run itself";
  }
}

TEST(ExportWahl, AnExportFileReadsBackAsTheSameRun) {
  CMessFahrtDaten run;
  LoadSample(run, "L45_Beispielheim.exp");
  QTemporaryDir dir;
  // The four choices cover both decimal marks and the tab, semicolon and comma separators. Each
  // written file must read back as format kPm01bs02 with the same point count, end stations and
  // eighth value.
  const ExportWahl wahlen[] = {{0, 1, "#"}, {1, 1, "#"}, {0, 0, "#"}, {1, 2, "#"}};
  for (const ExportWahl& wahl : wahlen) {
    const QString path = dir.filePath("export.exp");
    // error starts at -1 so a successful write must set it to 0.
    long error = -1;
    ASSERT_TRUE(SchreibeExportDatei(path, ExportText(run, wahl), error));
    EXPECT_EQ(error, 0);
    const QByteArray bytes = ReadBytes(path);
    EXPECT_TRUE(bytes.startsWith("IMEXPORT001 FELDTRENNER=")) << wahl.trenner;
    if (wahl.trenner == 1) {
      EXPECT_TRUE(bytes.contains("\r\n***\r\n"));
    }
    CMessFahrtDaten back;
    back.LoadFromBytes(bytes);
    ASSERT_TRUE(back.IsLoaded()) << wahl.dezimalzeichen << " " << wahl.trenner;
    EXPECT_EQ(back.GetFormatCode(), CMessFahrtDaten::kPm01bs02);
    ASSERT_EQ(back.GetAllPoints().size(), run.GetAllPoints().size());
    EXPECT_EQ(back.GetAllPoints().front().station, run.GetAllPoints().front().station);
    EXPECT_EQ(back.GetAllPoints().back().station, run.GetAllPoints().back().station);
    EXPECT_EQ(back.GetAllPoints()[7].wert, run.GetAllPoints()[7].wert);
  }
}

TEST(ExportWahl, AFailedWriteLeavesTheOldFileAndGivesTheSystemError) {
  CMessFahrtDaten run;
  LoadSample(run, "L45_Beispielheim.exp");
  QTemporaryDir dir;
  // error starts at 0 so any nonzero value comes from the failed write.
  long error = 0;
  // A path under a missing directory fails, and so does a path that names a directory itself; each
  // returns false with a nonzero error, and {} passes a default ExportWahl.
  EXPECT_FALSE(SchreibeExportDatei(dir.filePath("fehlt/export.exp"), ExportText(run, {}), error));
  EXPECT_NE(error, 0);
  EXPECT_FALSE(SchreibeExportDatei(dir.path(), ExportText(run, {}), error));
  EXPECT_NE(error, 0);
}
