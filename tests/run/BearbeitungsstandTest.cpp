/*
 * Checks how CBearbeitungsstand reads and writes ".zi4" editing-state files. Reading splits lines
 * at the first '=' into a key map. Typed getters derive values from that map and fall back to
 * defaults. Saving writes a fixed header, the known keys in a fixed order that skips empty values,
 * and a trailing block of settings that differ from the defaults. Further tests cover the
 * evaluation variant, length scale, road surface table, comparison runs and integrity mark. The
 * rest cover the paths a store must neither read nor overwrite, with the dialogs they give.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "RecordingUserMessages.h"
#include "SharedFolder.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "app/UserMessages.h"
#include "evaluation/Abschnitt.h"
#include "run/Bearbeitungsstand.h"

namespace {

const QString kVersion = QStringLiteral("040102003");

class BearbeitungsstandTest : public ::testing::Test {
 protected:
  CBearbeitungsstand NewStore() { return CBearbeitungsstand(messages, global, CDateiVersion(4, 1, 2, 3)); }
  QString PathOf(const QString& name) const { return dir.filePath(name); }
  QString Zi4() const { return PathOf("fahrt.txt.zi4"); }

  // The lines of a written file, each checked to end in CR LF.
  static QStringList WrittenLines(const QString& path) {
    const QString text = Cp1252::Decode(ReadBytes(path));
    EXPECT_TRUE(text.endsWith("\r\n"));
    QStringList lines = text.split("\r\n");
    lines.removeLast();
    for (const QString& line : lines) {
      EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
    }
    return lines;
  }

  QTemporaryDir dir;
  RecordingUserMessages messages;
  EINSTELLUNGEN global = EINSTELLUNGEN::Defaults();
};

}  // namespace

TEST_F(BearbeitungsstandTest, AFreshStateWritesTheDefaultLines) {
  CBearbeitungsstand store = NewStore();
  // A file that does not exist is not an error: Load succeeds but leaves the store unloaded and
  // writable.
  EXPECT_TRUE(store.Load(Zi4()));
  EXPECT_FALSE(store.IsLoaded());
  EXPECT_FALSE(store.IsReadOnly());
  EXPECT_EQ(store.GetPath(), Zi4());
  ASSERT_TRUE(store.Save());

  // Fifteen lines with defaults only. No settings block follows, because nothing differs from the
  // defaults.
  const QStringList expected = {
      W("// Diese Datei darf nicht ver\xE4ndert werden!!!"),
      "VERSION=40000",
      "INITIIERT_MIT_PROGRAMMVERSION=" + kVersion,
      "ZULETZT_GESPEICHERT_MIT_PROGRAMMVERSION=" + kVersion,
      "BOOLMANUVONBIS=TRUE",
      "MASSSTAB_DER_LAENGE=400",
      "NEGWERTENULL=0",
      "DEZIMETER_OFFSET=0",
      "MANUVONBIS=-1;-1",
      "BOOL_SPIEGELN=0",
      "KENNUNG=" + store.GetKennung(),
      "GRENZWERT=-1",
      "KALIBRIERWERT=0",
      "ANLAGENNUMMER_AUSWERTUNGSSEITEN=1",
      "ANLAGENNUMMER_DIAGRAMMSEITEN=2",
  };
  EXPECT_EQ(WrittenLines(Zi4()), expected);
  EXPECT_TRUE(messages.shown.isEmpty());
  // Saving does not make the state a loaded one.
  EXPECT_FALSE(store.IsLoaded());
}

TEST_F(BearbeitungsstandTest, AFreshStateTakesTheGlobalSettings) {
  global.CheckNegativ = 1;
  global.NrDiagramme = "D";
  // 0x123456 appears as its decimal 1193046 in the saved line.
  global.Farbe[3] = 0x123456;
  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  EXPECT_EQ(store.GetEinstellungen(), global);
  EXPECT_TRUE(store.GetNegWerteNull());
  EXPECT_EQ(store.GetAnlagennummerDiagrammseiten(), "D");
  ASSERT_TRUE(store.Save());

  // The two settings that also have a row of their own appear twice; the settings block
  // comes last, in its own order.
  const QStringList lines = WrittenLines(Zi4());
  EXPECT_EQ(lines.mid(6, 1), QStringList{"NEGWERTENULL=1"});
  EXPECT_EQ(lines.mid(14, 1), QStringList{"ANLAGENNUMMER_DIAGRAMMSEITEN=D"});
  EXPECT_EQ(lines.mid(15),
            (QStringList{"Farben_Farbe3=1193046", "NEGWERTENULL=1", "ANLAGENNUMMER_DIAGRAMMSEITEN=D"}));
}

TEST_F(BearbeitungsstandTest, TheSettingsBlockDecidesItsOwnRows) {
  // The file has these keys only as block lines, and Load still takes them into the settings.
  WriteBytes(Zi4(), "NEGWERTENULL=1\r\nANLAGENNUMMER_DIAGRAMMSEITEN=D\r\n");
  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  ASSERT_TRUE(store.GetNegWerteNull());
  // Changed without StoreSettings: the save still writes what the block holds.
  store.GetEinstellungen().CheckNegativ = 0;
  store.GetEinstellungen().NrDiagramme = "E";
  ASSERT_TRUE(store.Save());
  const QStringList lines = WrittenLines(Zi4());
  // The rows follow the settings, not the map values that were read. CheckNegativ 0 is the
  // default, so only the DIAGRAMMSEITEN setting stays in the block.
  EXPECT_EQ(lines[6], "NEGWERTENULL=0");
  EXPECT_EQ(lines[14], "ANLAGENNUMMER_DIAGRAMMSEITEN=E");
  EXPECT_EQ(lines.mid(15), QStringList{"ANLAGENNUMMER_DIAGRAMMSEITEN=E"});
  CBearbeitungsstand reopened = NewStore();
  reopened.Load(Zi4());
  EXPECT_FALSE(reopened.GetNegWerteNull());
  EXPECT_EQ(reopened.GetAnlagennummerDiagrammseiten(), "E");
}

TEST_F(BearbeitungsstandTest, AProgramWithoutVersionWritesAnEmptyVersion) {
  // A default CDateiVersion writes both version keys with empty values.
  CBearbeitungsstand store(messages, global, CDateiVersion());
  store.Load(Zi4());
  ASSERT_TRUE(store.Save());
  const QStringList lines = WrittenLines(Zi4());
  EXPECT_EQ(lines[2], "INITIIERT_MIT_PROGRAMMVERSION=");
  EXPECT_EQ(lines[3], "ZULETZT_GESPEICHERT_MIT_PROGRAMMVERSION=");
}

TEST_F(BearbeitungsstandTest, ReadingLines) {
  struct Case {
    const char* file;
    const char* key;
    const char* value;  // nullptr: the key is absent
  };
  // In these cases, the key is everything before the first '=', spaces included, and the value is
  // everything after it. A later duplicate replaces an earlier one. Trailing white space
  // (including tab, VT and FF) is cut, but leading space is kept. Comment, empty and '='-less
  // lines are skipped, while unknown keys and empty keys or values are kept. LF and a lone CR also
  // end a line. Keys are case-sensitive.
  const Case cases[] = {
      {"MANUVONBIS = 100;200\r\n", "MANUVONBIS ", " 100;200"},
      {"MANUVONBIS = 100;200\r\n", "MANUVONBIS", nullptr},
      {"KOPFDATEN=a=b==c\r\n", "KOPFDATEN", "a=b==c"},
      {"KALIBRIERWERT=3\r\nKALIBRIERWERT=5\r\n", "KALIBRIERWERT", "5"},
      {"STERNTEXTE=  a b \t\x0B\x0C\r\n", "STERNTEXTE", "  a b"},
      {"// Diese Datei darf nicht ver\xE4ndert werden!!!\r\n\r\n\r\nGRENZWERT=7", "GRENZWERT", "7"},
      {"ohne Gleichheitszeichen\r\nA=1", "ohne Gleichheitszeichen", nullptr},
      {"FREMD_SCHLUESSEL=x\r\n", "FREMD_SCHLUESSEL", "x"},
      {"LEER=\r\n", "LEER", ""},
      {"=wert\r\n", "", "wert"},
      {"A=1\nB=2\rC=3", "B", "2"},
      {"A=1\nB=2\rC=3", "C", "3"},
      {"kalibrierwert=4\r\n", "KALIBRIERWERT", nullptr},
      {"KOPFDATEN=\xC4\xBF\x81\r\n", "KOPFDATEN", "\xC4\xBF\x81"},
  };
  for (const Case& c : cases) {
    WriteBytes(Zi4(), QByteArray(c.file));
    CBearbeitungsstand store = NewStore();
    store.Load(Zi4());
    EXPECT_TRUE(store.IsLoaded()) << c.file;
    const QString key = W(c.key);
    if (c.value) {
      ASSERT_TRUE(store.GetMap().contains(key)) << c.file;
      EXPECT_EQ(store.GetMap().value(key, "default"), W(c.value)) << c.file;
    } else {
      EXPECT_FALSE(store.GetMap().contains(key)) << c.file;
      EXPECT_EQ(store.GetMap().value(key, "default"), "default") << c.file;
    }
  }
}

TEST_F(BearbeitungsstandTest, NumberGettersAndTheirDefaults) {
  // "MANUVONBIS " with a space is not the range key. A leading space and trailing garbage still
  // give -15. " 1" does not count as a true mirror flag.
  WriteBytes(Zi4(),
             "MANUVONBIS = 100;200\r\nKALIBRIERWERT=abc\r\nDEZIMETER_OFFSET= -15x\r\nBOOL_SPIEGELN= 1\r\n"
             "KILOMETRIERUNG_ANGEPASST=5000;1\r\n");
  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  EXPECT_EQ(store.GetManuVon(), -1);
  EXPECT_EQ(store.GetManuBis(), -1);
  EXPECT_EQ(store.GetKalibrierwert(), 0);
  EXPECT_EQ(store.GetDezimeterOffset(), -15);
  EXPECT_FALSE(store.GetSpiegeln());
  EXPECT_EQ(store.GetKilometrierungAngepasst(), "5000;1");
  // Without STATGES, the statistics read as three dashes joined by '|'.
  EXPECT_EQ(store.GetStatGes(), "-||-");

  // The range is stored in the order given and not sorted.
  store.SetManuVonBis(600, 100);
  EXPECT_EQ(store.GetValue(Zi4Key::kManuVonBis), "600;100");
  EXPECT_EQ(store.GetManuVon(), 600);
  EXPECT_EQ(store.GetManuBis(), 100);
  store.SetSpiegeln(true);
  EXPECT_EQ(store.GetValue(Zi4Key::kBoolSpiegeln), "1");
  store.SetKalibrierwert(-12);
  EXPECT_EQ(store.GetKalibrierwert(), -12);

  // Numbers beyond the int range read as its ends.
  store.ReadFromBytes("KALIBRIERWERT=99999999999\r\nDEZIMETER_OFFSET=-99999999999\r\n");
  EXPECT_EQ(store.GetKalibrierwert(), 2147483647);
  EXPECT_EQ(store.GetDezimeterOffset(), -2147483647 - 1);
}

TEST_F(BearbeitungsstandTest, KeysThatAreReadButNeverWritten) {
  // Rewritten from the store: VERSION, the last-saved version and KENNUNG. Kept from the file: the
  // initial version, BOOLMANUVONBIS, GRENZWERT and the offset. The unknown key FREMD and the
  // spaced "MANUVONBIS " are read into the map but dropped on saving.
  WriteBytes(Zi4(),
             "VERSION=39999\r\nZULETZT_GESPEICHERT_MIT_PROGRAMMVERSION=alt\r\nKENNUNG=123\r\n"
             "FREMD=1\r\nINITIIERT_MIT_PROGRAMMVERSION=010000001\r\nBOOLMANUVONBIS=FALSE\r\nGRENZWERT=35\r\n"
             "DEZIMETER_OFFSET=15\r\nMANUVONBIS = 1;2\r\n");
  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  EXPECT_EQ(store.GetMap().value("FREMD"), "1");
  ASSERT_TRUE(store.Save());
  const QStringList lines = WrittenLines(Zi4());
  EXPECT_EQ(lines.mid(1, 6),
            (QStringList{"VERSION=40000", "INITIIERT_MIT_PROGRAMMVERSION=010000001",
                         "ZULETZT_GESPEICHERT_MIT_PROGRAMMVERSION=" + kVersion, "BOOLMANUVONBIS=FALSE",
                         "MASSSTAB_DER_LAENGE=400", "NEGWERTENULL=0"}));
  EXPECT_EQ(lines[7], "DEZIMETER_OFFSET=15");
  // The spaced key was never the range key, so the range is written with its default.
  EXPECT_EQ(lines[8], "MANUVONBIS=-1;-1");
  EXPECT_EQ(lines[10], "KENNUNG=" + store.GetKennung());
  EXPECT_EQ(lines[11], "GRENZWERT=35");
  EXPECT_EQ(lines.filter("FREMD").size(), 0);
  EXPECT_EQ(lines.filter("MANUVONBIS ").size(), 0);
  // The dropped keys add no lines, so the count matches the fresh file.
  EXPECT_EQ(lines.size(), 15);
}

// Every key the store writes, set through its accessors, comes back after reopening.
TEST_F(BearbeitungsstandTest, EveryKeySurvivesReopening) {
  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  store.SetUeberschriftZeile1(W("Zeile 1 \xE4"));
  store.SetUeberschriftZeile2("Zeile 2");
  store.SetUeberschriftZeile3("Zeile 3");
  store.SetSterntexte("100_text<1>_");
  store.SetFreietexte("200_frei<2>_");
  store.SetBereichstexte("1_2_b<3>_");
  store.SetBereichOhneErkennungDaten("10_20_A");
  store.SetAbschnitte("[0|350|40|0|1.5|2,5|1|Beton|55.1|3.2|5.8]");
  store.SetKopfdaten(
      W("Pr\xFC"
        "fer: X\xBF"
        "Strasse: Y"));
  store.SetKopfFussdaten(
      W("[1][a\xBF"
        "b\xBF]"));
  store.SetUeberschreitungsdaten1("[u1]");
  store.SetUeberschreitungsdaten2("0;1;2");
  store.SetUeberschreitungsdaten4(
      W("[150\xBFtext\xBF"
        "1]"));
  store.SetKilometrierungAngepasst("5000;0");
  store.SetSpiegeln(true);
  store.SetKalibrierwert(-7);
  store.SetManuVonBis(0, 5001);
  Abschnitt stats;
  stats.mittlereGeschwindigkeit = "55.1";
  stats.standardabweichung = "3.2";
  stats.varK = "5.8";
  store.SetStatGes(stats.mittlereGeschwindigkeit, stats.standardabweichung, stats.varK);
  for (int row = 0; row < 4; ++row) {
    // Rows get offsets 0.5, 1.5, 2.5 and 3.5 and alternate the mirror flag, so both flag values
    // are tested.
    store.SetVergleichsfahrt(row, QString("/runs/vgl%1.txt").arg(row), QString("%1.5").arg(row),
                             row % 2 == 0);
  }
  store.SetMassstabDerLaenge(1000);
  store.SetFahrbahn(39);
  store.SetTpEbene2017(5, "1,2");
  store.GetEinstellungen().Farbe[2] = 0xABCDEF;
  store.GetEinstellungen().CheckNegativ = 1;
  store.GetEinstellungen().NrAusWertung = "A7";
  // StoreSettings copies the changed settings into the map, so the loop below also compares them.
  store.StoreSettings();
  ASSERT_TRUE(store.Save());
  const QByteArray written = ReadBytes(Zi4());

  CBearbeitungsstand reopened = NewStore();
  reopened.Load(Zi4());
  EXPECT_TRUE(reopened.IsLoaded());
  // Every value that set the keys must come back unchanged after the reopen.
  for (auto it = store.GetMap().cbegin(); it != store.GetMap().cend(); ++it) {
    // A mirror flag of "0" is its default and is not written.
    const QString absent = it.key().startsWith("VGL_MIRROR_") ? "0" : "absent";
    EXPECT_EQ(reopened.GetMap().value(it.key(), absent), it.value()) << it.key().toStdString();
  }
  EXPECT_EQ(reopened.GetUeberschriftZeile1(), W("Zeile 1 \xE4"));
  // The three statistics come back joined by '|'.
  EXPECT_EQ(reopened.GetStatGes(), "55.1|3.2|5.8");
  EXPECT_EQ(reopened.GetManuBis(), 5001);
  EXPECT_TRUE(reopened.GetSpiegeln());
  EXPECT_EQ(reopened.GetKalibrierwert(), -7);
  for (int row = 0; row < 4; ++row) {
    QString path;
    double offset = 0;
    bool mirror = false;
    reopened.GetVergleichsfahrtWerte(row, path, offset, mirror);
    EXPECT_EQ(path, QString("/runs/vgl%1.txt").arg(row));
    EXPECT_DOUBLE_EQ(offset, row + 0.5);
    EXPECT_EQ(mirror, row % 2 == 0);
  }
  EXPECT_EQ(reopened.GetMassstabDerLaenge(), 1000);
  EXPECT_EQ(reopened.GetFahrbahnIndex(), 39);
  // Index 39 is stored as its name and found again through the table.
  EXPECT_EQ(reopened.GetFahrbahnName(), "Beton");
  EXPECT_EQ(reopened.GetTpEbene2017(), 5);
  EXPECT_EQ(reopened.GetTpEbene2017Max(), "1,2");
  EXPECT_DOUBLE_EQ(reopened.GetTpEbene2017MaxValue(), 1.2);
  EXPECT_EQ(reopened.GetEinstellungen(), store.GetEinstellungen());

  // Saving what was read writes the same bytes again.
  ASSERT_TRUE(reopened.Save());
  EXPECT_EQ(ReadBytes(Zi4()), written);
  EXPECT_TRUE(messages.shown.isEmpty());
}

// Every key the store writes, with a value of its own, goes into its place in the file.
TEST_F(BearbeitungsstandTest, EveryKeyIsWrittenInItsPlace) {
  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  store.SetUeberschriftZeile1("u1");
  store.SetUeberschriftZeile2("u2");
  store.SetUeberschriftZeile3("u3");
  store.SetMassstabDerLaenge(2000);
  store.SetManuVonBis(10, 20);
  store.SetSpiegeln(true);
  store.SetKilometrierungAngepasst("k");
  store.SetAbschnitte("[0|350|40|0|1.0|12.50|1|Beton|1|2|3]");
  store.SetSterntexte("s");
  store.SetFreietexte("f");
  store.SetBereichstexte("b");
  store.SetBereichOhneErkennungDaten("o");
  store.SetUeberschreitungsdaten1("e1");
  store.SetUeberschreitungsdaten2("e2");
  store.SetUeberschreitungsdaten4("e4");
  store.SetKalibrierwert(3);
  store.SetKopfdaten("kd");
  store.SetKopfFussdaten("kf");
  store.SetFahrbahn(39);
  store.SetTpEbene2017(4, "0.9");
  store.SetStatGes("1", "2", "3");
  for (int row = 0; row < 4; ++row) store.SetVergleichsfahrt(row, QString("p%1").arg(row), "1.5", true);
  store.GetEinstellungen().CheckNegativ = 1;
  store.GetEinstellungen().NrAusWertung = "A";
  store.GetEinstellungen().NrDiagramme = "D";
  store.StoreSettings();
  ASSERT_TRUE(store.Save());

  // The keys are written in this order. Two settings appear both as rows and again in the trailing
  // block.
  const QStringList expected = {
      W("// Diese Datei darf nicht ver\xE4ndert werden!!!"),
      "VERSION=40000",
      "INITIIERT_MIT_PROGRAMMVERSION=" + kVersion,
      "ZULETZT_GESPEICHERT_MIT_PROGRAMMVERSION=" + kVersion,
      "UBERSCHRIFT_ZEILE_1=u1",
      "UBERSCHRIFT_ZEILE_2=u2",
      "UBERSCHRIFT_ZEILE_3=u3",
      "BOOLMANUVONBIS=TRUE",
      "MASSSTAB_DER_LAENGE=2000",
      "NEGWERTENULL=1",
      "DEZIMETER_OFFSET=0",
      "MANUVONBIS=10;20",
      "BOOL_SPIEGELN=1",
      "KILOMETRIERUNG_ANGEPASST=k",
      "ABSCHNITTE=[0|350|40|0|1.0|12.50|1|Beton|1|2|3]",
      "STERNTEXTE=s",
      "FREIETEXTE=f",
      "BEREICHSTEXTE=b",
      "BEREICHOHNEERKENNUNGDATEN=o",
      "UEBERSCHREITUNGSDATEN_1=e1",
      "UEBERSCHREITUNGSDATEN_2=e2",
      "UEBERSCHREITUNGSDATEN_4=e4",
      "KENNUNG=" + store.GetKennung(),
      "GRENZWERT=-1",
      "KALIBRIERWERT=3",
      "KOPFDATEN=kd",
      "KOPFFUSSDATEN=kf",
      "ANLAGENNUMMER_AUSWERTUNGSSEITEN=A",
      "ANLAGENNUMMER_DIAGRAMMSEITEN=D",
      "FAHRBAHN_OB2=Beton",
      "TPEBENE2017=4",
      "TPEBENE2017MAX=0.9",
      "STATGES=1|2|3",
      "VGL_PATH_1=p0",
      "VGL_OFF_1=1.5",
      "VGL_MIRROR_1=1",
      "VGL_PATH_2=p1",
      "VGL_OFF_2=1.5",
      "VGL_MIRROR_2=1",
      "VGL_PATH_3=p2",
      "VGL_OFF_3=1.5",
      "VGL_MIRROR_3=1",
      "VGL_PATH_4=p3",
      "VGL_OFF_4=1.5",
      "VGL_MIRROR_4=1",
      // The settings block, in its own order.
      "NEGWERTENULL=1",
      "ANLAGENNUMMER_AUSWERTUNGSSEITEN=A",
      "ANLAGENNUMMER_DIAGRAMMSEITEN=D",
  };
  EXPECT_EQ(WrittenLines(Zi4()), expected);
}

TEST_F(BearbeitungsstandTest, AFullFileReadsAndWritesBackUnchanged) {
  const QByteArray fixture = ReadFixture("bearbeitungsstand-voll.zi4");
  ASSERT_FALSE(fixture.isEmpty());
  WriteBytes(Zi4(), fixture);
  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  EXPECT_TRUE(store.IsLoaded());
  EXPECT_EQ(store.GetManuVon(), 0);
  EXPECT_EQ(store.GetManuBis(), 5001);
  EXPECT_EQ(store.GetAbschnittCount(), 2);
  EXPECT_EQ(store.GetMassstabDerLaenge(), 200);
  EXPECT_EQ(store.GetFahrbahnName(), "SMA 8 S");
  EXPECT_TRUE(store.IsRvs());
  EXPECT_EQ(store.GetEinstellungen().Dicke[3], 20);
  ASSERT_TRUE(store.Save());
  // A full file that is read and saved unchanged gives back its exact bytes.
  EXPECT_EQ(ReadBytes(Zi4()), fixture);
}

TEST_F(BearbeitungsstandTest, TheEvaluationVariantSurvivesReopening) {
  struct Case {
    const char* file;
    int variant;
    const char* limit;
  };
  // A missing key gives variant 1 with limit "0.5". Values 0..6 are taken, and " 3" is accepted
  // despite its leading space. Out-of-range, empty and non-numeric values such as "4x" fall back
  // to 1. An empty TPEBENE2017MAX reads as empty, not as the default.
  const Case cases[] = {
      {"", 1, "0.5"},
      {"TPEBENE2017=0\r\n", 0, "0.5"},
      {"TPEBENE2017=2\r\nTPEBENE2017MAX=0.7\r\n", 2, "0.7"},
      {"TPEBENE2017=6\r\n", 6, "0.5"},
      {"TPEBENE2017=7\r\n", 1, "0.5"},
      {"TPEBENE2017=-1\r\n", 1, "0.5"},
      {"TPEBENE2017= 3\r\n", 3, "0.5"},
      {"TPEBENE2017=\r\n", 1, "0.5"},
      {"TPEBENE2017=4x\r\n", 1, "0.5"},
      {"TPEBENE2017=abc\r\nTPEBENE2017MAX=\r\n", 1, ""},
  };
  for (const Case& c : cases) {
    WriteBytes(Zi4(), c.file);
    CBearbeitungsstand store = NewStore();
    store.Load(Zi4());
    EXPECT_EQ(store.GetTpEbene2017(), c.variant) << c.file;
    EXPECT_EQ(store.GetTpEbene2017Max(), c.limit) << c.file;
  }

  // Each valid variant is written with the default limit, so the TPEBENE2017MAX line never
  // appears.
  for (int variant = 0; variant <= 6; ++variant) {
    CBearbeitungsstand store = NewStore();
    store.Load(Zi4());
    store.SetTpEbene2017(variant, "0.5");
    ASSERT_TRUE(store.Save());
    const QStringList lines = WrittenLines(Zi4());
    EXPECT_TRUE(lines.contains(QString("TPEBENE2017=%1").arg(variant)));
    // The default limit is never written.
    EXPECT_TRUE(lines.filter("TPEBENE2017MAX").isEmpty());
    CBearbeitungsstand reopened = NewStore();
    reopened.Load(Zi4());
    EXPECT_EQ(reopened.GetTpEbene2017(), variant);
  }
}

// A variant this program does not know is used as no variant, but the stored line is
// the file's and goes back as it was read.
TEST_F(BearbeitungsstandTest, AnUnknownStoredVariantIsWrittenBackAsRead) {
  for (const char* value : {"7", "-1", "4x", "abc", "2147483647"}) {
    WriteBytes(Zi4(), QByteArray("TPEBENE2017=") + value + "\r\n");
    CBearbeitungsstand store = NewStore();
    store.Load(Zi4());
    // The getter falls back to 1 while the map keeps the raw text, and it is this text that is
    // saved.
    EXPECT_EQ(store.GetTpEbene2017(), 1) << value;
    EXPECT_EQ(store.GetMap().value("TPEBENE2017", "absent"), QString(value));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(WrittenLines(Zi4()).filter("TPEBENE2017"), QStringList{QString("TPEBENE2017=") + value});
  }
}

// Below variant 0 nothing is stored, as for a run never evaluated; after reopening the
// limit is the default again.
TEST_F(BearbeitungsstandTest, ANegativeVariantRemovesBothKeys) {
  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  store.SetTpEbene2017(3, "0.7");
  // The limit "0.8" given here stays in memory, but it is not written and so is lost on reopening.
  store.SetTpEbene2017(-1, "0.8");
  EXPECT_FALSE(store.GetMap().contains("TPEBENE2017"));
  EXPECT_FALSE(store.GetMap().contains("TPEBENE2017MAX"));
  EXPECT_EQ(store.GetTpEbene2017(), 1);
  EXPECT_EQ(store.GetTpEbene2017Max(), "0.8");
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(WrittenLines(Zi4()).filter("TPEBENE2017").isEmpty());
  CBearbeitungsstand reopened = NewStore();
  reopened.Load(Zi4());
  EXPECT_EQ(reopened.GetTpEbene2017(), 1);
  EXPECT_EQ(reopened.GetTpEbene2017Max(), "0.5");
}

TEST_F(BearbeitungsstandTest, VariantTests) {
  // variant: 2007, 2017, mm/4m, 1-m merge, 2-m merge, troughs, RVS
  const bool expected[7][7] = {
      {true, false, true, false, false, false, false}, {false, true, false, false, false, false, false},
      {false, false, true, false, false, false, true}, {false, true, false, true, false, false, false},
      {false, true, false, false, true, false, false}, {false, true, false, false, false, true, false},
      {false, true, false, false, true, true, false},
  };
  CBearbeitungsstand store = NewStore();
  // Without Load the limit is empty. The default "0.5" comes only from loading.
  EXPECT_EQ(store.GetTpEbene2017(), 1);
  EXPECT_EQ(store.GetTpEbene2017Max(), "");
  for (int variant = 0; variant < 7; ++variant) {
    store.SetTpEbene2017(variant, "1.5");
    const bool actual[7] = {store.IsTpEben2007(),  store.IsTpEben2017(),  store.IsMm4mMode(),
                            store.IsMerge1mMode(), store.IsMerge2mMode(), store.IsMuldenMode(),
                            store.IsRvs()};
    for (int test = 0; test < 7; ++test) EXPECT_EQ(actual[test], expected[variant][test]) << variant << test;
    EXPECT_EQ(store.GetTpEbene2017(), variant);
    EXPECT_DOUBLE_EQ(store.GetTpEbene2017MaxValue(), 1.5);
  }
  // A variant of 9 reads as 1, and a limit that is not a number gives 0.0.
  store.SetTpEbene2017(9, "x");
  EXPECT_EQ(store.GetTpEbene2017(), 1);
  EXPECT_DOUBLE_EQ(store.GetTpEbene2017MaxValue(), 0.0);
}

TEST_F(BearbeitungsstandTest, OnlyKnownLengthScalesAreUsed) {
  // Only 100, 200, 400, 1000, 2000 and 5000 are accepted. Every other value, 0 and negatives
  // included, reads as 400, and 400 is then saved.
  const std::pair<const char*, int> cases[] = {
      {"", 400},
      {"MASSSTAB_DER_LAENGE=100\r\n", 100},
      {"MASSSTAB_DER_LAENGE=5000\r\n", 5000},
      {"MASSSTAB_DER_LAENGE=0\r\n", 400},
      {"MASSSTAB_DER_LAENGE=300\r\n", 400},
      {"MASSSTAB_DER_LAENGE=-200\r\n", 400},
      {"MASSSTAB_DER_LAENGE=abc\r\n", 400},
  };
  for (const auto& [file, scale] : cases) {
    WriteBytes(Zi4(), file);
    CBearbeitungsstand store = NewStore();
    store.Load(Zi4());
    EXPECT_EQ(store.GetMassstabDerLaenge(), scale) << file;
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(WrittenLines(Zi4()).contains(QString("MASSSTAB_DER_LAENGE=%1").arg(scale))) << file;
  }
  CBearbeitungsstand store = NewStore();
  for (int scale : {100, 200, 400, 1000, 2000, 5000}) {
    store.SetMassstabDerLaenge(scale);
    EXPECT_EQ(store.GetMassstabDerLaenge(), scale);
  }
  // Setting an unknown scale stores 400 in the map, not the given value.
  store.SetMassstabDerLaenge(0);
  EXPECT_EQ(store.GetMassstabDerLaenge(), 400);
  EXPECT_EQ(store.GetMap().value("MASSSTAB_DER_LAENGE"), "400");
}

TEST_F(BearbeitungsstandTest, RoadSurface) {
  EXPECT_EQ(CBearbeitungsstand::FahrbahnName(0), "-");
  EXPECT_EQ(CBearbeitungsstand::FahrbahnName(17), "SMA 8 LA");
  EXPECT_EQ(CBearbeitungsstand::FahrbahnName(31), "DSH - V 8");
  EXPECT_EQ(CBearbeitungsstand::FahrbahnName(40), "C 30/37");
  EXPECT_EQ(CBearbeitungsstand::FahrbahnName(41), "AC 5 D LW");
  EXPECT_EQ(CBearbeitungsstand::FahrbahnName(53), "SMA 16 LA");
  // Any index outside the table gives an empty name.
  EXPECT_EQ(CBearbeitungsstand::FahrbahnName(54), "");
  EXPECT_EQ(CBearbeitungsstand::FahrbahnName(-1), "");
  // Every name in the table maps back to its own index.
  for (int i = 0; i < CBearbeitungsstand::kFahrbahnNamen; ++i) {
    EXPECT_EQ(CBearbeitungsstand::FindFahrbahnIndex(CBearbeitungsstand::FahrbahnName(i)), i);
  }
  // The lookup is case-sensitive. Unknown and empty names give 0.
  EXPECT_EQ(CBearbeitungsstand::FindFahrbahnIndex("beton"), 0);
  EXPECT_EQ(CBearbeitungsstand::FindFahrbahnIndex(""), 0);

  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  // The later surfaces of the menu are stored and read back like the first ones.
  store.SetFahrbahn(47);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(WrittenLines(Zi4()).filter("FAHRBAHN_OB2"), QStringList{"FAHRBAHN_OB2=AC 16 TD SP LW"});
  CBearbeitungsstand reopened = NewStore();
  reopened.Load(Zi4());
  EXPECT_EQ(reopened.GetFahrbahnIndex(), 47);

  // Beyond the table the index is kept while the store lives, and not stored.
  store.SetFahrbahn(55);
  EXPECT_EQ(store.GetFahrbahnIndex(), 55);
  // Beyond the table the key stays in the map, but with an empty value, which the save then leaves
  // out.
  EXPECT_EQ(store.GetMap().value("FAHRBAHN_OB2", "absent"), "");
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(WrittenLines(Zi4()).filter("FAHRBAHN_OB2").isEmpty());
  // Loading again fills the store from the file, which now has no surface line, so the index is 0.
  reopened.Load(Zi4());
  EXPECT_EQ(reopened.GetFahrbahnIndex(), 0);

  store.SetFahrbahn(3);
  EXPECT_EQ(store.GetValue(Zi4Key::kFahrbahnOb2), "AC 11 D N");
  // Index 0 removes the key instead of storing "-".
  store.SetFahrbahn(0);
  EXPECT_FALSE(store.GetMap().contains("FAHRBAHN_OB2"));
}

TEST_F(BearbeitungsstandTest, ComparisonRuns) {
  CBearbeitungsstand store = NewStore();
  QString path = "x", offset;
  bool mirror = true;
  // Without stored values a row reads as an empty path, offset "0" and no mirroring, and the "x"
  // preset in path is overwritten.
  store.GetVergleichsfahrt(2, path, offset, mirror);
  EXPECT_EQ(path, "");
  EXPECT_EQ(offset, "0");
  EXPECT_FALSE(mirror);

  // Row 3 is stored under suffix 4. Rows 0..3 map to keys 1..4.
  store.SetVergleichsfahrt(3, "/a/b.txt", "-2,5", true);
  EXPECT_EQ(store.GetValue(Zi4Key::kVglPath4), "/a/b.txt");
  EXPECT_EQ(store.GetValue(Zi4Key::kVglOff4), "-2,5");
  EXPECT_EQ(store.GetValue(Zi4Key::kVglMirror4), "1");
  double value = 0;
  store.GetVergleichsfahrtWerte(3, path, value, mirror);
  // The comma in "-2,5" is read as the decimal point.
  EXPECT_DOUBLE_EQ(value, -2.5);
  EXPECT_TRUE(mirror);

  // Rows beyond the four are neither stored nor read.
  store.SetVergleichsfahrt(4, "/x", "1", true);
  store.SetVergleichsfahrt(-1, "/x", "1", true);
  EXPECT_FALSE(store.GetMap().contains("VGL_PATH_5"));
  EXPECT_FALSE(store.GetMap().contains("VGL_PATH_0"));
  store.GetVergleichsfahrt(4, path, offset, mirror);
  EXPECT_EQ(path, "");
}

TEST_F(BearbeitungsstandTest, SettersKeepEveryValueOnOneLine) {
  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  // Each setter removes CR and LF from the value instead of splitting it, so a value cannot start
  // a new key line.
  store.SetUeberschriftZeile1("eins\r\nzwei");
  store.SetKopfdaten("a\rb\nc");
  store.SetVergleichsfahrt(0, "/p\n/q", "1\r\n", false);
  store.SetTpEbene2017(3, "0.\n6");
  Abschnitt stats;
  stats.mittlereGeschwindigkeit = "5\r\n";
  store.SetStatGes(stats.mittlereGeschwindigkeit, stats.standardabweichung, stats.varK);
  store.GetEinstellungen().NrAusWertung = "A\r\nB";
  store.StoreSettings();
  EXPECT_EQ(store.GetUeberschriftZeile1(), "einszwei");
  EXPECT_EQ(store.GetKopfdaten(), "abc");
  EXPECT_EQ(store.GetTpEbene2017Max(), "0.6");
  ASSERT_TRUE(store.Save());
  const QStringList lines = WrittenLines(Zi4());
  EXPECT_TRUE(lines.contains("UBERSCHRIFT_ZEILE_1=einszwei"));
  EXPECT_TRUE(lines.contains("VGL_PATH_1=/p/q"));
  EXPECT_TRUE(lines.contains("STATGES=5||"));
  EXPECT_TRUE(lines.contains("ANLAGENNUMMER_AUSWERTUNGSSEITEN=AB"));
}

TEST_F(BearbeitungsstandTest, EmptyTextsAreStoredButNotWritten) {
  CBearbeitungsstand store = NewStore();
  store.Load(Zi4());
  // An empty text is stored as an empty value, and the save skips the line.
  store.SetSterntexte("");
  EXPECT_TRUE(store.GetMap().contains("STERNTEXTE"));
  EXPECT_EQ(store.GetMap().value("STERNTEXTE", "absent"), "");
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(WrittenLines(Zi4()).filter("STERNTEXTE").isEmpty());
}

TEST_F(BearbeitungsstandTest, IntegrityMark) {
  CBearbeitungsstand store = NewStore();
  // The mark is derived from the stored texts, so changing a heading changes it.
  const QString empty = store.GetKennung();
  store.SetUeberschriftZeile1("abc");
  const QString abc = store.GetKennung();
  EXPECT_NE(abc, empty);
  // Trailing white space of the accumulated text does not count; inner one does.
  store.SetUeberschriftZeile1("abc  ");
  EXPECT_EQ(store.GetKennung(), abc);
  store.SetUeberschriftZeile2(" ");
  EXPECT_EQ(store.GetKennung(), abc);
  // After the trailing space is moved from the end of one text to the front of the next, the mark
  // must differ, because inner white space counts.
  store.SetSterntexte("d");
  const QString withComments = store.GetKennung();
  store.SetUeberschriftZeile1("abc");
  store.SetUeberschriftZeile2("");
  store.SetSterntexte(" d");
  EXPECT_NE(store.GetKennung(), withComments);
  // Long texts with bytes above 0x7F give a mark without overflow.
  store.SetSterntexte(QString(200000, QChar(0xFF)));
  bool ok = false;
  // Even with 200000 high bytes the mark stays a valid int.
  store.GetKennung().toInt(&ok);
  EXPECT_TRUE(ok);
}

TEST_F(BearbeitungsstandTest, AFailedWriteShowsError7722AndKeepsTheOldFile) {
  const QString path = PathOf("fahrt.zi4");
  const QByteArray old = "KALIBRIERWERT=3\r\n";
  WriteBytes(path, old);
  CBearbeitungsstand store = NewStore();
  store.Load(path);
  ASSERT_TRUE(store.IsLoaded());
  store.SetKalibrierwert(9);
  store.GetEinstellungen().CheckNegativ = 1;
  {
    // The new file does not fit, as on a full disk.
    FileSizeLimit full(old.size());
    EXPECT_FALSE(store.Save());
  }
  // The old file must be left as it was, byte for byte.
  EXPECT_EQ(ReadBytes(path), old);
  ASSERT_EQ(messages.shown.size(), 1);
  const auto& shown = messages.shown.front();
  EXPECT_EQ(shown.caption, "Fehler 7722");
  EXPECT_EQ(shown.icon, UserMessages::Icon::Error);
  // The message names the path, a cause text and the errno value.
  EXPECT_EQ(shown.text, W("Fehler 7722:\nDie folgende Datei konnte nicht ge\xF6"
                          "ffnet werden:\n") +
                            path +
                            W("\n\nDie Datei ist zu gro\xDF f\xFCr das Dateisystem.\n\nGetLastError(): ") +
                            QString::number(EFBIG));
  // The map is as it was: the settings block reached it only with a written file.
  EXPECT_FALSE(store.GetMap().contains("NEGWERTENULL"));
  // The value set in memory survives the failed save.
  EXPECT_EQ(store.GetKalibrierwert(), 9);
  // Only the original file remains in the folder afterwards.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
}

TEST_F(BearbeitungsstandTest, NamesAtTheLimitAreSavedAgainAndThoseBeyondAreToldAsTooLong) {
  // 251 bytes and ".zi4" are the longest name a folder holds.
  const QString longest = PathOf(QString(251, u'f') + ".zi4");
  CBearbeitungsstand store = NewStore();
  store.Load(longest);
  for (int kalibrierwert : {3, 5}) {
    store.SetKalibrierwert(kalibrierwert);
    // A name of exactly 255 bytes must be saved both times.
    EXPECT_TRUE(store.Save()) << "the second save replaces the file of the first";
  }
  EXPECT_TRUE(messages.shown.isEmpty());
  store.Load(longest);
  EXPECT_EQ(store.GetKalibrierwert(), 5);

  const QString tooLong = PathOf(QString(252, u'f') + ".zi4");
  // A name one byte longer is not tried at all: the store is read-only and the save fails without
  // a message.
  store.Load(tooLong);
  EXPECT_FALSE(store.IsLoaded());
  EXPECT_TRUE(store.IsReadOnly());
  EXPECT_TRUE(store.IsNameTooLong());
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(messages.shown.isEmpty()) << "nothing is tried, so nothing fails";
  store.WarnIfReadOnly("Rilvan");
  ASSERT_EQ(messages.shown.size(), 1);
  // The warning comes only from WarnIfReadOnly and names the path and the length cause, not a read
  // failure.
  EXPECT_EQ(messages.shown.front().text, CBearbeitungsstand::NameTooLongWarningText(tooLong));
  EXPECT_TRUE(messages.shown.front().text.contains(tooLong));
  EXPECT_TRUE(messages.shown.front().text.contains("zu lang"));
  EXPECT_FALSE(messages.shown.front().text.contains("konnte nicht gelesen werden"));
  // Only the file with the longest accepted name exists.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(longest).fileName()});
}

TEST_F(BearbeitungsstandTest, AMissingFolderShowsError7722) {
  CBearbeitungsstand store = NewStore();
  store.Load(PathOf("fehlt/fahrt.zi4"));
  // A missing folder is not read-only, so the save is tried, fails, and reports ENOENT.
  EXPECT_FALSE(store.IsLoaded());
  EXPECT_FALSE(store.IsReadOnly());
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_TRUE(messages.shown.front().text.endsWith("GetLastError(): " + QString::number(ENOENT)));
}

// A ".zi4" that another user's link in a shared folder stands for is not the run's: it is not
// read, not written through, and the warning gives the cause.
TEST_F(BearbeitungsstandTest, AnEditingStateBehindAnotherUsersLinkIsNeitherReadNorWritten) {
  // Runs only when Nobody() yields a user, which needs the superuser.
  if (!Nobody()) GTEST_SKIP() << "only the superuser can give links to other users";
  const QString target = PathOf("eigen.zi4");
  WriteBytes(target, "KALIBRIERWERT=3\r\n");
  const QString path = PathOf("tmp/lauf.zi4");
  ASSERT_TRUE(PlantLinkInSharedFolder(target, path, UnprivilegedUser{kStrangerUid, kStrangerUid}));
  CBearbeitungsstand store = NewStore();
  store.Load(path);
  EXPECT_TRUE(store.IsReadOnly());
  // The target's value 3 must not be read through the link.
  EXPECT_NE(store.GetKalibrierwert(), 3);
  store.SetKalibrierwert(5);
  EXPECT_FALSE(store.Save());
  store.WarnIfReadOnly("Rilvan");
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown.front().text,
            CBearbeitungsstand::ReadOnlyWarningText(path, SaveRefusal::OtherUsersLink));
  EXPECT_TRUE(messages.shown.front().text.contains(ReadRefusalText(SaveRefusal::OtherUsersLink)));
  // The target keeps its bytes, and the link still points to it.
  EXPECT_EQ(ReadBytes(target), "KALIBRIERWERT=3\r\n");
  EXPECT_EQ(QFile::symLinkTarget(path), target);
}

// Only a missing file starts afresh with a save; one that is there but cannot be read is
// never overwritten.
TEST_F(BearbeitungsstandTest, AFileThatCannotBeReadIsNeverOverwritten) {
  const QString folderAsFile = PathOf("ordner.zi4");
  ASSERT_TRUE(QDir().mkdir(folderAsFile));
  const QString tooLarge = PathOf("riesig.zi4");
  {
    QFile file(tooLarge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over 64 MiB.
    ASSERT_TRUE(file.resize(64LL * 1024 * 1024 + 1));
  }
  const QString dangling = PathOf("verweis.zi4");
  ASSERT_TRUE(QFile::link(PathOf("nirgends"), dangling));
  // A pipe would block the reading for ever, a device would fill the memory.
  const QString pipe = PathOf("rohr.zi4");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString endless = PathOf("endlos.zi4");
  ASSERT_TRUE(QFile::link("/dev/zero", endless));
  QStringList paths = {folderAsFile, tooLarge, dangling, pipe, endless};
  const QString locked = PathOf("gesperrt.zi4");
  // The superuser can read a file without permissions, so that case is added only for other users.
  if (geteuid() != 0) {
    WriteBytes(locked, "KALIBRIERWERT=3\r\n");
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    paths << locked;
  }

  for (const QString& path : paths) {
    messages.shown.clear();
    const QFileInfo before(path);
    CBearbeitungsstand store = NewStore();
    // Load returns true for each of these files, but the store is neither loaded nor writable.
    EXPECT_TRUE(store.Load(path));
    EXPECT_FALSE(store.IsLoaded()) << path.toStdString();
    EXPECT_TRUE(store.IsReadOnly()) << path.toStdString();
    // A fresh state to work with while the window is open.
    EXPECT_EQ(store.GetValue(Zi4Key::kInitiiertMitProgrammversion), kVersion);
    EXPECT_EQ(store.GetTpEbene2017Max(), "0.5");
    store.SetKalibrierwert(5);
    EXPECT_FALSE(store.Save());
    // Neither Save nor WriteFile writes, and neither shows a message.
    EXPECT_FALSE(store.WriteFile());
    EXPECT_TRUE(messages.shown.isEmpty());

    store.WarnIfReadOnly("Rilvan");
    ASSERT_EQ(messages.shown.size(), 1);
    // The warning uses the caption passed to WarnIfReadOnly, with the exclamation icon.
    EXPECT_EQ(messages.shown.front().caption, "Rilvan");
    EXPECT_EQ(messages.shown.front().icon, UserMessages::Icon::Exclamation);
    EXPECT_EQ(messages.shown.front().text, CBearbeitungsstand::ReadOnlyWarningText(path));

    // The path's type, size and modification time must not change.
    const QFileInfo after(path);
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.lastModified(), before.lastModified());
  }
  // The dangling link's target must not be created.
  EXPECT_FALSE(QFileInfo::exists(PathOf("nirgends")));
  if (geteuid() != 0) {
    // Restores the permissions so the unchanged content can be checked.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadBytes(locked), "KALIBRIERWERT=3\r\n");
  }

  EXPECT_EQ(CBearbeitungsstand::ReadOnlyWarningText("/x/f.zi4"),
            W("Achtung!\n\nDer Bearbeitungsstand dieser Messfahrt konnte nicht gelesen werden:\n/x/f.zi4\n\n"
              "Die Messfahrt wird wie beim erstmaligen \xD6"
              "ffnen angezeigt. Bearbeitungen werden nicht gespeichert, die Datei bleibt unver\xE4ndert."));
}

// The superuser reads every file, so where the tests run as the superuser, nobody tries one it
// may not read; elsewhere the case above has it.
TEST_F(BearbeitungsstandTest, AFileTheUserMayNotReadIsNeverOverwritten) {
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "tried with the other files that cannot be read";
  // Opens the folder to every user so the other user can reach the file and could create files
  // beside it.
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
  const QString locked = PathOf("gesperrt.zi4");
  WriteBytes(locked, "KALIBRIERWERT=3\r\n");
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
  // RunAs returns 0 only when all the conditions hold for the other user: read-only, not loaded,
  // failed save and no message.
  const int refused = RunAs(*nobody, [&] {
    RecordingUserMessages quiet;
    CBearbeitungsstand store(quiet, global, CDateiVersion(4, 1, 2, 3));
    store.Load(locked);
    store.SetKalibrierwert(5);
    return store.IsReadOnly() && !store.IsLoaded() && !store.Save() && quiet.shown.isEmpty() ? 0 : 1;
  });
  EXPECT_EQ(refused, 0);
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(ReadBytes(locked), "KALIBRIERWERT=3\r\n");
  // The other user created no file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"gesperrt.zi4"});
}

TEST_F(BearbeitungsstandTest, ReadingAgainReplacesEverything) {
  CBearbeitungsstand store = NewStore();
  store.Load(PathOf("ordner.zi4"));
  ASSERT_TRUE(QDir().mkdir(PathOf("ordner.zi4")));
  // ReadFile reads the current path again, which is now a folder, so the store turns read-only.
  store.ReadFile();
  EXPECT_TRUE(store.IsReadOnly());

  // Loading a path that does not exist clears read-only again.
  store.Load(Zi4());
  EXPECT_FALSE(store.IsReadOnly());
  EXPECT_FALSE(store.IsLoaded());
  store.SetMassstabDerLaenge(2000);
  store.SetFahrbahn(5);
  store.SetTpEbene2017(4, "0.8");
  store.GetEinstellungen().CheckNegativ = 1;
  ASSERT_TRUE(store.Save());
  // ReadFile reads back the file the save just wrote, and the store is now loaded.
  EXPECT_TRUE(store.ReadFile());
  EXPECT_TRUE(store.IsLoaded());

  WriteBytes(Zi4(), "A=1\r\n");
  // Reading a file with only "A" resets every derived value to its default, including the
  // settings.
  EXPECT_TRUE(store.ReadFile());
  EXPECT_EQ(store.GetMap().keys(), QStringList{"A"});
  EXPECT_EQ(store.GetMassstabDerLaenge(), 400);
  EXPECT_EQ(store.GetFahrbahnIndex(), 0);
  EXPECT_EQ(store.GetTpEbene2017(), 1);
  EXPECT_EQ(store.GetTpEbene2017Max(), "0.5");
  EXPECT_EQ(store.GetEinstellungen(), EINSTELLUNGEN::Defaults());
}

// Bytes in and bytes out give what the file road gives, so the store needs no file to be read
// or written.
TEST_F(BearbeitungsstandTest, InMemoryReadAndSaveMatchTheFileRoad) {
  const QByteArray input = ReadBytes(QStringLiteral(RILVAN_FIXTURES "/bearbeitungsstand-voll.zi4"));
  ASSERT_FALSE(input.isEmpty());
  WriteBytes(Zi4(), input);

  CBearbeitungsstand fromFile = NewStore();
  fromFile.Load(Zi4());
  CBearbeitungsstand fromBytes = NewStore();
  fromBytes.ReadFromBytes(input);
  EXPECT_TRUE(fromBytes.IsLoaded());
  EXPECT_FALSE(fromBytes.IsReadOnly());
  // Reading from bytes gives the same map as reading the file, and the store is loaded and
  // writable.
  EXPECT_EQ(fromBytes.GetMap(), fromFile.GetMap());
  EXPECT_EQ(fromBytes.GetAbschnittCount(), fromFile.GetAbschnittCount());

  ASSERT_TRUE(fromFile.Save());
  // SaveToBytes must give the exact bytes that Save wrote, and saving must not change the map.
  const QByteArray saved = fromBytes.SaveToBytes();
  EXPECT_EQ(saved, ReadBytes(Zi4()));
  EXPECT_EQ(fromBytes.GetMap(), fromFile.GetMap());

  // Once saved, the store is a fixed point: read back and saved again, it holds the same map and
  // writes the same bytes.
  CBearbeitungsstand again = NewStore();
  again.ReadFromBytes(saved);
  const CMapString2String readBack = again.GetMap();
  const QByteArray resaved = again.SaveToBytes();
  EXPECT_EQ(resaved, saved);
  CBearbeitungsstand third = NewStore();
  third.ReadFromBytes(resaved);
  EXPECT_EQ(third.GetMap(), readBack);
}
