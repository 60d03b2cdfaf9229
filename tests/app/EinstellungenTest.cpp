/*
 * Checks the settings record EINSTELLUNGEN: its built-in defaults, saving to and loading from a
 * profile store under section and value names, and its key-map form, which is also written as CRLF
 * lines. AllChanged moves every value off its default, so a round trip that drops or mixes up a
 * value fails, and AllChangedLines gives the exact lines expected. The profile keeps every value,
 * defaults included, while the key map holds only values that differ from the defaults. The
 * range-checked getters and MapLineWidth are tested at their edges.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "MemoryProfileStore.h"
#include "TestSupport.h"
#include "app/Conversions.h"
#include "app/Einstellungen.h"
#include "app/Zi4Key.h"
#include "platform/SettingsProfileStore.h"

namespace {

// Every value away from its default.
EINSTELLUNGEN AllChanged() {
  // 9 colours, 9 widths and 6 text colours, plus 10 single values, make the 34 values of the
  // record.
  EINSTELLUNGEN s = EINSTELLUNGEN::Defaults();
  for (int i = 0; i < 9; ++i) {
    s.Farbe[i] = 0x100 + i;
    s.Dicke[i] = 20 + i;
  }
  for (int i = 0; i < 6; ++i) s.TextFarbe[i] = 0x200 + i;
  s.linkerRand = -150;
  s.VarKanzeigen = 0;
  s.Nummerierung = 1;
  s.MetadatenAufFolgeseiten = 1;
  s.DisplaySpeed = 0;
  s.SpiegelabfrageAbschalten = 1;
  s.CheckNegativ = 1;
  // The literal is split so the hex escape ends before "1", which would otherwise be read as one
  // more hex digit.
  s.NrAusWertung =
      W("A\xE4"
        "1");
  s.NrDiagramme = "B2";
  s.Waerung = 1;
  return s;
}

// The lines AllChanged writes, in storage order.
QString AllChangedLines() {
  QString lines;
  for (int i = 0; i < 9; ++i) {
    // Each index writes its colour line, then its width line, in the order SaveToMap is expected
    // to use.
    lines += QString("Farben_Farbe%1=%2\r\nDicken_Dicke%1=%3\r\n").arg(i).arg(0x100 + i).arg(20 + i);
  }
  for (int i = 0; i < 6; ++i) lines += QString("Farben_TextFarbe%1=%2\r\n").arg(i).arg(0x200 + i);
  return lines + W("Druck_linkerRand=-150\r\n"
                   "Druck_VarKanzeigen=0\r\n"
                   "Druck_Nummerierung=1\r\n"
                   "Druck_MetadatenAufFolgeseiten=1\r\n"
                   "Druck_DisplaySpeed=0\r\n"
                   "Sonstiges_SpiegelabfrageAbschalten=1\r\n"
                   "NEGWERTENULL=1\r\n"
                   "ANLAGENNUMMER_AUSWERTUNGSSEITEN=A\xE4"
                   "1\r\n"
                   "ANLAGENNUMMER_DIAGRAMMSEITEN=B2\r\n"
                   "Sonstiges_Waerung=1\r\n");
}

}  // namespace

TEST(Einstellungen, BuiltInDefaults) {
  const EINSTELLUNGEN s = EINSTELLUNGEN::Defaults();
  const std::array<int, 9> farben = {0x000000, 0xC000C0, 0x001EFF, 0xBE1E00, 0x0080FF,
                                     0x00FF00, 0x008000, 0xFF8000, 0xC0C0C0};
  EXPECT_EQ(s.Farbe, farben);
  EXPECT_EQ(s.TextFarbe, (std::array<int, 6>{0x000000, 0xC000C0, 0x001EFF, 0xBE1E00, 0x0080FF, 0x00FF00}));
  EXPECT_EQ(s.Dicke, (std::array<int, 9>{10, 10, 10, 10, 10, 10, 10, 10, 10}));
  EXPECT_EQ(s.linkerRand, 0);
  EXPECT_EQ(s.VarKanzeigen, 1);
  EXPECT_EQ(s.Nummerierung, 0);
  EXPECT_EQ(s.MetadatenAufFolgeseiten, 0);
  EXPECT_EQ(s.DisplaySpeed, 1);
  EXPECT_EQ(s.SpiegelabfrageAbschalten, 0);
  EXPECT_EQ(s.CheckNegativ, 0);
  EXPECT_EQ(s.NrAusWertung, "1");
  EXPECT_EQ(s.NrDiagramme, "2");
  EXPECT_EQ(s.Waerung, 0);

  EINSTELLUNGEN changed = AllChanged();
  // SetDefaults must reset every field that AllChanged touched.
  changed.SetDefaults();
  EXPECT_EQ(changed, s);
}

TEST(Einstellungen, ProfileRoundTripOfEveryValue) {
  MemoryProfileStore profile;
  AllChanged().SaveToRegistry(profile);

  // All 34 values under their sections and names, integers as integers.
  QStringList written;
  for (auto it = profile.Values().cbegin(); it != profile.Values().cend(); ++it) {
    // Only the two annex numbers, whose names start with "Nr", are stored as strings; every other
    // value must be an integer.
    const bool isText = it.key().second.startsWith("Nr");
    EXPECT_EQ(it.value().typeId(), isText ? QMetaType::QString : QMetaType::Int)
        << it.key().second.toStdString();
    written.append(it.key().first + "/" + it.key().second);
  }
  QStringList expected;
  for (int i = 0; i < 9; ++i)
    expected << QString("Farben/Farbe%1").arg(i) << QString("Dicken/Dicke%1").arg(i);
  for (int i = 0; i < 6; ++i) expected << QString("Farben/TextFarbe%1").arg(i);
  expected << "Druck/linkerRand"
           << "Druck/VarKanzeigen"
           << "Druck/Nummerierung"
           << "Druck/MetadatenAufFolgeseiten"
           << "Druck/DisplaySpeed"
           << "Sonstiges/SpiegelabfrageAbschalten"
           << "Sonstiges/CheckNegativ"
           << "Sonstiges/NrAusWertung"
           << "Sonstiges/NrDiagramme"
           << "Sonstiges/Waerung";
  written.sort();
  expected.sort();
  EXPECT_EQ(written, expected);

  EINSTELLUNGEN read;
  read.LoadFromRegistry(profile);
  EXPECT_EQ(read, AllChanged());

  // Defaults are written too, and overwrite what was there.
  EINSTELLUNGEN::Defaults().SaveToRegistry(profile);
  // Saving the defaults overwrites the same 34 entries rather than adding or removing any.
  EXPECT_EQ(profile.Values().size(), 34);
  read.LoadFromRegistry(profile);
  EXPECT_EQ(read, EINSTELLUNGEN::Defaults());
}

TEST(Einstellungen, ProfileFileRoundTrip) {
  const QString iniPath =
      QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + "/Sendrik/Rilvan.ini";
  // A file left from an earlier run would otherwise be read back in place of what this test
  // writes.
  QFile::remove(iniPath);
  {
    SettingsProfileStore profile(QStringLiteral("Rilvan"));
    EXPECT_EQ(profile.FileName(), iniPath);
    EXPECT_TRUE(AllChanged().SaveToRegistry(profile));
  }
  QFile ini(iniPath);
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray content = ini.readAll();
  for (const char* line : {"[Farben]", "Farbe3=259", "TextFarbe5=517", "[Dicken]", "Dicke8=28", "[Druck]",
                           "linkerRand=-150", "[Sonstiges]", "CheckNegativ=1", "Waerung=1"}) {
    // Each profile section becomes an INI section, with the value names as keys.
    EXPECT_TRUE(content.contains(line)) << line;
  }

  SettingsProfileStore again(QStringLiteral("Rilvan"));
  EINSTELLUNGEN read;
  read.LoadFromRegistry(again);
  EXPECT_EQ(read, AllChanged());
  QFile::remove(iniPath);

  // A profile that cannot be written says so.
  SettingsProfileStore folder = SettingsProfileStore::AtPath(QFileInfo(iniPath).path());
  // A folder's path cannot be written as a file, and SaveToRegistry reports that with false.
  EXPECT_FALSE(EINSTELLUNGEN::Defaults().SaveToRegistry(folder));
}

TEST(Einstellungen, ProfileGivesDefaultsForWhatItLacks) {
  MemoryProfileStore profile;
  EINSTELLUNGEN read = AllChanged();
  // Loading from an empty store replaces every changed value with its default rather than keeping
  // it.
  read.LoadFromRegistry(profile);
  EXPECT_EQ(read, EINSTELLUNGEN::Defaults());

  profile.WriteInt("Farben", "Farbe3", 0x123456);
  read.LoadFromRegistry(profile);
  EINSTELLUNGEN expected = EINSTELLUNGEN::Defaults();
  expected.Farbe[3] = 0x123456;
  EXPECT_EQ(read, expected);
}

TEST(Einstellungen, ProfileValuesAreTakenUnchecked) {
  MemoryProfileStore profile;
  profile.SetRaw("Dicken", "Dicke2", "7");
  profile.SetRaw("Dicken", "Dicke3", "-40");
  // Stored text is not range-checked: 4294967295 wraps to -1 in 32 bits, a negative width stays
  // negative, and 5 is taken for a value whose default is 0.
  profile.SetRaw("Farben", "Farbe8", "4294967295");
  profile.SetRaw("Druck", "linkerRand", "viel");  // no number: the default
  profile.SetRaw("Sonstiges", "Waerung", 5);
  EINSTELLUNGEN read;
  read.LoadFromRegistry(profile);
  EXPECT_EQ(read.Dicke[2], 7);
  EXPECT_EQ(read.Dicke[3], -40);
  EXPECT_EQ(read.Farbe[8], -1);
  EXPECT_EQ(read.linkerRand, 0);
  EXPECT_EQ(read.Waerung, 5);
}

TEST(Einstellungen, KeyMapHoldsExactlyTheChangedValuesInOrder) {
  CMapString2String map = {{"OTHER", "kept"}};
  QString file;
  // Map keys join section and name, except the three keys of their own. 34 changed values plus the
  // unrelated key make 35 entries.
  AllChanged().SaveToMap(map, &file);
  EXPECT_EQ(file, AllChangedLines());
  EXPECT_EQ(map.size(), 35);
  EXPECT_EQ(map.value("NEGWERTENULL"), "1");
  EXPECT_EQ(map.value("OTHER"), "kept");

  EINSTELLUNGEN read;
  read.LoadFromMap(map);
  EXPECT_EQ(read, AllChanged());

  // Back at the defaults every key of the record goes, and no line is written.
  QString second;
  // Saving the defaults removes every key the record owns, keeps the unrelated one and writes no
  // line.
  EINSTELLUNGEN::Defaults().SaveToMap(map, &second);
  EXPECT_EQ(second, "");
  EXPECT_EQ(map, (CMapString2String{{"OTHER", "kept"}}));
  read.LoadFromMap(map);
  EXPECT_EQ(read, EINSTELLUNGEN::Defaults());
}

TEST(Einstellungen, KeyMapReadingEdgeCases) {
  EINSTELLUNGEN read = AllChanged();
  // Loading from a map is not a merge: every key the map lacks falls back to its default.
  read.LoadFromMap({{"NEGWERTENULL", "1"}});
  EINSTELLUNGEN expected = EINSTELLUNGEN::Defaults();
  expected.CheckNegativ = 1;
  EXPECT_EQ(read, expected);

  // An empty stored value is not a missing key.
  read.LoadFromMap({{"Farben_Farbe0", ""}, {"Dicken_Dicke4", "dick"}, {"ANLAGENNUMMER_DIAGRAMMSEITEN", ""}});
  expected = EINSTELLUNGEN::Defaults();
  expected.Farbe[0] = 0;
  expected.Dicke[4] = 0;
  expected.NrDiagramme = "";
  EXPECT_EQ(read, expected);
}

// The values with a ".zi4" key of their own default to what a file without the key reads as: a
// run whose file lacks the keys shows the record's defaults, and a record at its defaults writes
// the same lines as the key table.
TEST(Einstellungen, ValuesWithAKeyOfTheirOwnDefaultAsTheAbsentKeyReads) {
  const EINSTELLUNGEN defaults = EINSTELLUNGEN::Defaults();
  const struct {
    Zi4Key key;
    QString recordDefault;
  } cases[] = {
      {Zi4Key::kNegWerteNull, FormatInt(defaults.CheckNegativ)},
      {Zi4Key::kAnlagennummerAuswertungsseiten, defaults.NrAusWertung},
      {Zi4Key::kAnlagennummerDiagrammseiten, defaults.NrDiagramme},
  };
  for (const auto& c : cases) {
    // Zi4KeyName gives the key's name in the map, and Zi4KeyDefault gives the text an absent key
    // reads as; it must equal the record's default.
    const QString name = Zi4KeyName(c.key);
    EXPECT_EQ(c.recordDefault, Zi4KeyDefault(c.key)) << name.toStdString();
    EINSTELLUNGEN read = AllChanged();
    // A map holding only this key at its default must load exactly as the defaults, since every
    // other key falls back too.
    read.LoadFromMap({{name, Zi4KeyDefault(c.key)}});
    EXPECT_EQ(read, defaults) << name.toStdString();
  }
}

TEST(Einstellungen, AnnexNumbersCompareByteForByte) {
  EINSTELLUNGEN s = EINSTELLUNGEN::Defaults();
  // "01" and the default "1" differ as text, so the value is written even though it reads as the
  // same number. The stored "9" is removed because the record holds the default there.
  s.NrAusWertung = "01";
  CMapString2String map = {{"ANLAGENNUMMER_DIAGRAMMSEITEN", "9"}};
  QString file;
  s.SaveToMap(map, &file);
  EXPECT_EQ(file, "ANLAGENNUMMER_AUSWERTUNGSSEITEN=01\r\n");
  EXPECT_EQ(map, (CMapString2String{{"ANLAGENNUMMER_AUSWERTUNGSSEITEN", "01"}}));
}

TEST(Einstellungen, AnnexNumbersAreStoredOnOneLine) {
  EINSTELLUNGEN s = EINSTELLUNGEN::Defaults();
  // Line breaks are taken out before writing, so a value cannot start a second line. "2\n" becomes
  // "2", which is the default, so it writes no line.
  s.NrAusWertung = "3\r\nNEGWERTENULL=1";
  s.NrDiagramme = "2\n";
  CMapString2String map;
  QString file;
  s.SaveToMap(map, &file);
  EXPECT_EQ(file, "ANLAGENNUMMER_AUSWERTUNGSSEITEN=3NEGWERTENULL=1\r\n");

  MemoryProfileStore profile;
  s.SaveToRegistry(profile);
  // The profile store gets the same line breaks removed.
  EXPECT_EQ(profile.GetString("Sonstiges", "NrAusWertung", ""), "3NEGWERTENULL=1");
  EXPECT_EQ(profile.GetString("Sonstiges", "NrDiagramme", ""), "2");
}

TEST(Einstellungen, IndexesAndWidthsStayInRange) {
  EINSTELLUNGEN s = AllChanged();
  EXPECT_EQ(s.GetTextgruppenFarbe(5), 0x205);
  // An index past the six text colours, including the unsigned form of -1, falls back to the first
  // entry.
  EXPECT_EQ(s.GetTextgruppenFarbe(6), 0x200);
  EXPECT_EQ(s.GetTextgruppenFarbe(static_cast<unsigned>(-1)), 0x200);
  EXPECT_EQ(s.GetFarbe(8), 0x108);
  EXPECT_EQ(s.GetFarbe(9), 0x100);

  s.Dicke[1] = 7;
  s.Dicke[2] = 100000;
  s.Dicke[3] = -5;
  EXPECT_EQ(s.GetZeichenDicke(1), 7);
  // Widths are clamped to 0..kMaxDicke when read, and an index outside the nine falls back to
  // Dicke[0].
  EXPECT_EQ(s.GetZeichenDicke(2), EINSTELLUNGEN::kMaxDicke);
  EXPECT_EQ(s.GetZeichenDicke(3), 0);
  EXPECT_EQ(s.GetZeichenDicke(42), s.Dicke[0]);
}

TEST(Einstellungen, MapLineWidth) {
  const std::pair<int, int> widths[] = {{0, 5}, {1, 10}, {2, 20}, {3, 30}, {4, 40}};
  for (const auto& [index, width] : widths) {
    // With false, an index 0..4 maps to a width; with true, the width maps back to its index. Any
    // other input gives 0 either way.
    EXPECT_EQ(MapLineWidth(index, false), width);
    EXPECT_EQ(MapLineWidth(width, true), index);
  }
  for (int odd : {-1, 7, 15, 100}) {
    EXPECT_EQ(MapLineWidth(odd, false), 0) << odd;
    EXPECT_EQ(MapLineWidth(odd, true), 0) << odd;
  }
}
