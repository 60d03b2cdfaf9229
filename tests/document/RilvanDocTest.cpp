/*
 * Opens runs through CRilvanDoc with a scripted interface and checks the editing state kept beside
 * each run, in a file named after the run plus .zi4. It covers what a first opening asks, what
 * closing writes and how reopening restores it. Runs are built as IMEXPORT001 text in a temporary
 * folder, written .zi4 files are read back as key=value lines, and planted lines made with Zi4File
 * exercise the parsing. The interface object is replaced between openings, so its recorded
 * questions, wait-window counts and messages belong to one opening only.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "DocumentTestAccess.h"
#include "FolderEntries.h"
#include "MemoryProfileStore.h"
#include "RecordingUserMessages.h"
#include "ScriptedDocumentUi.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "app/AppServices.h"
#include "app/Conversions.h"
#include "document/RilvanDoc.h"
#include "evaluation/AbschnittListe.h"
#include "run/MarkerFiles.h"
#include "run/MessstellenVonBisWerte.h"

namespace {

using Icon = UserMessages::Icon;
using Buttons = UserMessages::Buttons;
using Answer = UserMessages::Answer;

// One row of a run file, written as four semicolon-separated columns in this order. The km column
// carries the station: 0.0100 km is 100 dm.
struct Punkt {
  double mm;
  double km;
  double m;
  const char* kommentar = "";
};

// An "IMEXPORT001" run file with a few header fields.
QByteArray ImexportFile(const std::vector<Punkt>& punkte) {
  QByteArray file =
      "IMEXPORT001 FELDTRENNER=;\r\n"
      "Zeitstempel|01.02.2025 10:00\r\n"
      "Pruefer|Team 1\r\n"
      "Str.-Nr.|B 17\r\n"
      "***\r\n";
  // Six decimals keep a km value such as 0.0100 exact to the decimetre that the document works in.
  for (const Punkt& p : punkte) {
    file += QByteArray::number(p.mm, 'f', 6) + ';' + QByteArray::number(p.km, 'f', 6) + ';' +
            QByteArray::number(p.m, 'f', 6) + ';' + p.kommentar + "\r\n";
  }
  return file + "***\r\n";
}

// 101 points 1 m apart from 0 to 1000 dm, the lane wider from 500 dm on, one high value
// at 300 dm and comments at 100, 200 and 900 dm.
QByteArray StandardRun(bool falling = false) {
  std::vector<Punkt> punkte;
  for (int i = 0; i <= 100; ++i) {
    // A falling run lists the same stations from 1000 dm down to 0, so i still counts points and
    // the comments stay on their stations.
    const int dm = falling ? 1000 - 10 * i : 10 * i;
    const char* kommentar = dm == 100 ? "Riss" : dm == 200 ? "Naht" : dm == 900 ? "Ende" : "";
    // The m column switches from 3.5 to 3.75 at 500 dm. This gives the two automatic sections the
    // first test expects.
    punkte.push_back({dm == 300 ? 6.0 : 1.0 + i / 100.0, dm / 10000.0, dm < 500 ? 3.5 : 3.75, kommentar});
  }
  return ImexportFile(punkte);
}

const QString kKopfdaten =
    W("01.02.2025 10:00\xBF\xBF\xBFTeam 1\xBF\xBF"
      "B 17\xBF");
// Each comment is stored as station_text<group>_, one entry after another, all with group 0 as the
// run file gives them.
const QString kStandardSterntexte = "100_Riss<0>_200_Naht<0>_900_Ende<0>_";

// The key=value lines of a written ".zi4" file.
QMap<QString, QString> Zi4Values(const QString& path) {
  QMap<QString, QString> values;
  const QString text = Cp1252::Decode(ReadBytes(path));
  // Only lines with an equals sign after at least one character count, so the leading comment line
  // is skipped. A repeated key keeps its last value, because QMap::insert replaces.
  for (const QString& line : text.split("\r\n")) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals > 0) values.insert(line.left(equals), line.mid(equals + 1));
  }
  return values;
}

QByteArray Zi4File(std::initializer_list<const char*> lines) {
  // Every planted file starts with the same comment line and version line as a written one, so the
  // reader takes the given lines as a normal editing state.
  QByteArray file = "// Diese Datei darf nicht ver\xE4ndert werden!!!\r\nVERSION=40000\r\n";
  for (const char* line : lines) file += QByteArray(line) + "\r\n";
  return file;
}

class RilvanDocTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir.filePath(name); }
  QString Write(const QString& name, const QByteArray& bytes) const {
    WriteBytes(PathOf(name), bytes);
    return PathOf(name);
  }
  // Checks on every opening that the result matches what is expected, that the run counts as
  // loaded only when it was accepted, and that the wait window is gone once the open call returns.
  std::unique_ptr<CRilvanDoc> Open(const QString& path, bool accepted = true) {
    auto doc = std::make_unique<CRilvanDoc>(services, ui);
    EXPECT_EQ(doc->OnOpenDocument(path), accepted);
    EXPECT_FALSE(ui.waitShown) << "the wait window outlived the opening";
    EXPECT_EQ(doc->IsRunLoaded(), accepted);
    return doc;
  }
  // A run opened and closed once, so that its ".zi4" file exists.
  QString OpenedOnce(const QString& name, const QByteArray& run) {
    const QString path = Write(name, run);
    // Opening and destroying the document once writes the .zi4 file. The interface is reset
    // afterwards, so the first-load question of that opening does not count towards the caller's
    // checks.
    Open(path).reset();
    ui = ScriptedDocumentUi();
    return path;
  }
  QList<QString> Texts(const QList<TEXTDATEN>& list) const {
    QList<QString> texts;
    // Builds station:text:group for each entry, so that whole lists compare in a single
    // expectation.
    for (const TEXTDATEN& entry : list)
      texts.append(FormatInt(entry.station) + ":" + entry.text + ":" + FormatInt(entry.gruppe));
    return texts;
  }

  QTemporaryDir dir;
  MemoryProfileStore profile;
  RecordingUserMessages appMessages;
  AppServices services{profile, appMessages};
  ScriptedDocumentUi ui;
};

}  // namespace

// The first opening asks the first-load question once, for 0 and 1001 (one decimetre past the last
// station, 1000 dm), while the wait window is up. Nothing is written until the document is
// destroyed.
TEST_F(RilvanDocTest, FirstOpeningAsksAndClosingWritesTheEditingState) {
  const QString path = Write("fahrt.exp", StandardRun());
  const QString zi4 = path + ".zi4";
  {
    auto doc = Open(path);
    EXPECT_EQ(ui.asked, (QList<QPair<int, int>>{{0, 1001}}));
    EXPECT_TRUE(ui.askedWhileWaiting);
    EXPECT_EQ(ui.waitCount, 1);
    EXPECT_TRUE(ui.messages.shown.isEmpty());
    EXPECT_FALSE(QFile::exists(zi4)) << "the opening road writes nothing";

    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetFileName(), "fahrt.exp");
    EXPECT_EQ(doc->m_run.GetCount(), 101);
    EXPECT_EQ(doc->m_bearbeitungsstand.GetAbschnittCount(), 2);
    EXPECT_EQ(doc->m_bearbeitungsstand.GetKopfdaten(), kKopfdaten);
    EXPECT_EQ(Texts(doc->m_sterntexte), (QList<QString>{"100:Riss:0", "200:Naht:0", "900:Ende:0"}));
    // With no adjustment, each comment's station as the file gives it equals its displayed one.
    for (const TEXTDATEN& entry : doc->m_sterntexte) EXPECT_EQ(entry.ausgangsstation, entry.station);
    EXPECT_EQ(doc->m_ueberschreitungen.GetAbzugsParameter(), "0.0;1.0;0.60;;;EUR;;;;;;;;;;;;");
  }
  EXPECT_TRUE(ui.messages.shown.isEmpty());
  const QMap<QString, QString> values = Zi4Values(zi4);
  EXPECT_EQ(values.value("MANUVONBIS"), "0;1001");
  EXPECT_EQ(values.value("BOOL_SPIEGELN"), "0");
  EXPECT_FALSE(values.contains("KILOMETRIERUNG_ANGEPASST"));
  EXPECT_EQ(values.value("KOPFDATEN"), kKopfdaten);
  EXPECT_EQ(values.value("STERNTEXTE"), kStandardSterntexte);
  EXPECT_EQ(values.value("UEBERSCHREITUNGSDATEN_2"), "0.0;1.0;0.60;;;EUR;;;;;;;;;;;;");
  EXPECT_TRUE(values.contains("STATGES"));
  // Empty lists and unset headings are left out of the file entirely, rather than written as empty
  // values.
  for (const char* key : {"FREIETEXTE", "BEREICHSTEXTE", "BEREICHOHNEERKENNUNGDATEN",
                          "UEBERSCHREITUNGSDATEN_1", "UEBERSCHREITUNGSDATEN_4", "UBERSCHRIFT_ZEILE_1"}) {
    EXPECT_FALSE(values.contains(key)) << key;
  }
  // The automatic sections: one per lane width, each with the run's limit.
  AbschnittListe sections;
  // The m column times 100 gives the section width: 3.5 gives 350 and 3.75 gives 375. The second
  // section starts where the width changes, at 500 dm, and ends at 1001.
  sections.FromString(values.value("ABSCHNITTE"), 0, 1001);
  ASSERT_EQ(sections.GetCount(), 2);
  EXPECT_EQ(sections[0].von, 0);
  EXPECT_EQ(sections[0].breite, 350);
  EXPECT_EQ(sections[1].von, 500);
  EXPECT_EQ(sections[1].breite, 375);
  EXPECT_EQ(sections[1].bis, 1001);
}

// Every kind of edit is made once and must come back unchanged at the next opening, which asks
// nothing.
TEST_F(RilvanDocTest, ReopeningAsksNothingAndRestoresEveryEdit) {
  const QString path = OpenedOnce("fahrt.exp", StandardRun());
  const QString vergleich = Write("vergleich.exp", StandardRun());
  {
    auto doc = Open(path);
    EXPECT_TRUE(ui.asked.isEmpty());
    doc->m_freieTexte.append({500, 0, "frei", 2});
    doc->m_bereichstexte.append({150, 350, "Bereich", 1});
    doc->m_bereicheOhneErkennung.append({600, 700, "ohne {{CRLF}}Erkennung"});
    doc->m_sterntexte[1].text = W("ge\xE4ndert");
    doc->m_sterntexte[1].gruppe = 3;
    doc->m_ueberschreitungen.Add(300, 60, 2, -1.0, 0, true);
    doc->m_ueberschreitungen.SetBemerkung(CUeberschreitungsListe::StationKey(300),
                                          CUeberschreitungsListe::BuildBemerkung("Bem", "1", false));
    doc->m_bearbeitungsstand.SetKopfdaten(
        W("a\xBF"
          "b\xBF"));
    doc->m_bearbeitungsstand.SetVergleichsfahrt(0, vergleich, "1.5", false);
    doc->LoadVergleichsfahrten();
    doc->m_bearbeitungsstand.SetManuVonBis(100, 901);
    // The range 100..901 keeps the stations 100, 110, …, 900, which is the 81 points checked after
    // reopening.
    doc->m_run.SetMessstellenVonBis(100, 901);
    doc->SetAbschnitte("[100|350|40|10|1.0|2.5|1||||][400|300|40|10|1.2|3.0|0||||]");
    ui.headingsAnswer = std::array<QString, 3>{"Eins", "", "Drei"};
    // The headings command saves at once when its answer is accepted; here that answer is set just
    // before the call.
    doc->OnUeberschriftenBearbeiten();
  }
  ui = ScriptedDocumentUi();
  auto doc = Open(path);
  EXPECT_TRUE(ui.asked.isEmpty());
  EXPECT_TRUE(ui.messages.shown.isEmpty());
  EXPECT_EQ(doc->m_run.GetVon(), 100);
  EXPECT_EQ(doc->m_run.GetBis(), 901);
  EXPECT_EQ(doc->m_run.GetCount(), 81);
  ASSERT_EQ(doc->m_bearbeitungsstand.GetAbschnittCount(), 2);
  EXPECT_EQ(doc->m_bearbeitungsstand.GetAbschnitt(1).breite, 300);
  EXPECT_EQ(Texts(doc->m_sterntexte), (QList<QString>{"100:Riss:0", W("200:ge\xE4ndert:3"), "900:Ende:0"}));
  EXPECT_EQ(Texts(doc->m_freieTexte), QList<QString>{"500:frei:2"});
  ASSERT_EQ(doc->m_bereichstexte.size(), 1);
  EXPECT_EQ(doc->m_bereichstexte[0].von, 150);
  EXPECT_EQ(doc->m_bereichstexte[0].bis, 350);
  EXPECT_EQ(doc->m_bereichstexte[0].text, "Bereich");
  EXPECT_EQ(doc->m_bereichstexte[0].gruppe, 1);
  ASSERT_EQ(doc->m_bereicheOhneErkennung.size(), 1);
  EXPECT_EQ(doc->m_bereicheOhneErkennung[0].von, 600);
  EXPECT_EQ(doc->m_bereicheOhneErkennung[0].bis, 700);
  EXPECT_EQ(doc->m_bereicheOhneErkennung[0].bemerkung, "ohne {{CRLF}}Erkennung");
  ASSERT_EQ(doc->m_ueberschreitungen.GetCount(), 1);
  UEBERSCHREITUNG record;
  ASSERT_TRUE(doc->m_ueberschreitungen.GetAt(0, record));
  EXPECT_EQ(record.station, 300);
  EXPECT_EQ(record.p, 2);
  EXPECT_TRUE(record.beruecksichtigt);
  EXPECT_EQ(doc->m_ueberschreitungen.GetBemerkung("300"), W("Bem\xBF"
                                                            "1"));
  EXPECT_EQ(doc->m_bearbeitungsstand.GetKopfdaten(), W("a\xBF"
                                                       "b\xBF"));
  EXPECT_EQ(doc->m_bearbeitungsstand.GetUeberschriftZeile1(), "Eins");
  EXPECT_EQ(doc->m_bearbeitungsstand.GetUeberschriftZeile2(), "");
  EXPECT_EQ(doc->m_bearbeitungsstand.GetUeberschriftZeile3(), "Drei");
  EXPECT_EQ(doc->m_vergleichsfahrten[0].GetCount(), 101);
  EXPECT_DOUBLE_EQ(doc->m_vergleichsfahrten[0].GetVergleichsOffset(), 1.5);
  // Only the first comparison row was set, so every other row comes back empty.
  for (int row = 1; row < CRilvanDoc::kVergleichsfahrten; ++row)
    EXPECT_EQ(doc->m_vergleichsfahrten[row].GetCount(), 0);
}

TEST_F(RilvanDocTest, FirstLoadAnswersAreStoredAndAppliedAtEveryOpening) {
  const QString path = Write("fahrt.exp", StandardRun());
  // Mirrored and moved by the first-load answer, so the run's stations no longer match the file's.
  ui.vorabanpassung = {true, "5000;1"};
  {
    auto doc = Open(path);
    // Moved to 5000 and mirrored: the run now falls from 6000 to 5000.
    EXPECT_EQ(doc->m_run.GetVon(), 6001);
    EXPECT_EQ(doc->m_run.GetBis(), 5000);
    EXPECT_EQ(doc->m_run.GetStation(0), 6000);
    // The conversion takes an adjusted 600.0 m back to 100.0 m as the run file gives it.
    EXPECT_DOUBLE_EQ(doc->GetStationsUmrechnung().LtMessfahrt(600.0), 100.0);
    EXPECT_FALSE(doc->m_ueberschreitungen.IsAufsteigend());
  }
  const QMap<QString, QString> values = Zi4Values(path + ".zi4");
  EXPECT_EQ(values.value("BOOL_SPIEGELN"), "1");
  // The answers are kept as given, so the next opening applies them again without asking. The
  // stored range is already the adjusted one, 6001 down to 5000.
  EXPECT_EQ(values.value("KILOMETRIERUNG_ANGEPASST"), "5000;1");
  EXPECT_EQ(values.value("MANUVONBIS"), "6001;5000");

  ui = ScriptedDocumentUi();
  auto doc = Open(path);
  EXPECT_TRUE(ui.asked.isEmpty());
  EXPECT_EQ(doc->m_run.GetStation(0), 6000);
  EXPECT_EQ(doc->m_run.GetCount(), 101);
}

// Every point carries its station as the run file gives it (dm) as its comment, so each
// comment shows which station "lt. Messfahrt" belongs to its adjusted one.
TEST_F(RilvanDocTest, StationsAsTheRunFileGivesThemFollowShiftMirroringAndOffset) {
  // Each case plants the three adjustment lines directly, so no first-load question is asked. The
  // expected first station is the shift plus any offset: "mirrored with an offset" gives 500 + 15
  // = 515, and "offset only" moves 1020 dm by -7 to 1013.
  struct Case {
    const char* name;
    bool falling;           // the file's stations: rising 1000..1020 dm or falling
    const char* spiegeln;   // "BOOL_SPIEGELN"
    const char* anpassung;  // "KILOMETRIERUNG_ANGEPASST"
    const char* dezimeter;  // "DEZIMETER_OFFSET"
    int firstAdjusted;      // the adjusted station of the file's first point
  };
  const Case cases[] = {
      {"as read", false, "0", "", "0", 1000},
      {"moved", false, "0", "500;1", "0", 500},
      {"moved and mirrored", false, "0", "500;0", "0", 500},
      {"falling, mirrored to rising", true, "0", "0;1", "0", 0},
      {"mirrored and reversed", false, "1", "500;0", "0", 500},
      {"mirrored with an offset", false, "0", "500;0", "15", 515},
      {"offset only", true, "0", "", "-7", 1013},
  };
  for (const Case& c : cases) {
    QList<QByteArray> kommentare;
    // The comment text is the file station itself. That lets every comment check both conversion
    // directions against the station it came from.
    for (int i = 0; i <= 20; ++i) kommentare.append(QByteArray::number(c.falling ? 1020 - i : 1000 + i));
    std::vector<Punkt> punkte;
    for (const QByteArray& dm : kommentare)
      punkte.push_back({1.0, dm.toInt() / 10000.0, 3.5, dm.constData()});
    const QString path = Write("gespiegelt.exp", ImexportFile(punkte));
    const QByteArray spiegeln = QByteArray("BOOL_SPIEGELN=") + c.spiegeln;
    const QByteArray anpassung = QByteArray("KILOMETRIERUNG_ANGEPASST=") + c.anpassung;
    const QByteArray dezimeter = QByteArray("DEZIMETER_OFFSET=") + c.dezimeter;
    Write("gespiegelt.exp.zi4",
          Zi4File({spiegeln.constData(), anpassung.constData(), dezimeter.constData()}));
    ui = ScriptedDocumentUi();
    auto doc = Open(path);
    ASSERT_EQ(doc->m_sterntexte.size(), 21) << c.name;
    const StationsUmrechnung umrechnung = doc->GetStationsUmrechnung();
    bool found = false;
    for (const TEXTDATEN& entry : doc->m_sterntexte) {
      const int fileStation = intval(entry.text);
      EXPECT_EQ(entry.ausgangsstation, fileStation) << c.name << " at " << entry.station;
      EXPECT_NEAR(umrechnung.LtMessfahrt(entry.station / 10.0), fileStation / 10.0, 1e-9) << c.name;
      EXPECT_NEAR(umrechnung.NachAnpassung(fileStation / 10.0), entry.station / 10.0, 1e-9) << c.name;
      if (fileStation == (c.falling ? 1020 : 1000)) {
        EXPECT_EQ(entry.station, c.firstAdjusted) << c.name;
        found = true;
      }
    }
    EXPECT_TRUE(found) << c.name;
    // The document is closed first, because closing writes the .zi4 that is then removed before
    // the next case plants its own.
    doc.reset();
    QFile::remove(path + ".zi4");
  }
}

// The run of the report: 100.0 to 102.0 m moved to start at 50.0 m and falling. Its whole
// range as the range dialog shows it beside the adjusted one.
TEST_F(RilvanDocTest, TheRangeDialogShowsAMirroredRunAsTheRunFileGivesIt) {
  // 21 points from 1000 to 1020 dm with one comment at 1010 dm. The answer "500;0" moves the run
  // so that this comment lands at 490 dm while keeping 1010 as its station in the file.
  std::vector<Punkt> punkte;
  for (int dm = 1000; dm <= 1020; ++dm) punkte.push_back({1.0, dm / 10000.0, 3.5, dm == 1010 ? "Riss" : ""});
  ui.vorabanpassung = {false, "500;0"};
  auto doc = Open(Write("b123.exp", ImexportFile(punkte)));
  ASSERT_EQ(doc->m_sterntexte.size(), 1);
  EXPECT_EQ(doc->m_sterntexte[0].station, 490);
  EXPECT_EQ(doc->m_sterntexte[0].ausgangsstation, 1010);
  int von = 0, bis = 0;
  doc->m_run.GetFullRange(von, bis);
  const MessstellenVonBisWerte werte =
      MessstellenVonBisStart(von, bis, von, bis, doc->GetStationsUmrechnung());
  // The whole range shows 50.1 to 48.0 m after the adjustment, and 99.9 to 102.0 m as the run file
  // gives it.
  EXPECT_EQ(werte.ganzVon, "50.1");
  EXPECT_EQ(werte.ganzBis, "48.0");
  EXPECT_EQ(werte.ganzVonVerschoben, "99.9");
  EXPECT_EQ(werte.ganzBisVerschoben, "102.0");
  EXPECT_EQ(werte.manuBisVerschoben, "102.0");
}

TEST_F(RilvanDocTest, APossiblyIncompleteRunWarnsAtItsFirstOpeningOnly) {
  // Three records at 10, 11 and 12 m in a .pm1 file, which this document treats as possibly cut
  // short.
  Pm01bs02Builder file;
  file.Header("Pruefer|Team 1")
      .Marker()
      .Record(1.0, 0.0100, 3.5)
      .Record(2.0, 0.0110, 3.5)
      .Record(3.0, 0.0120, 3.5);
  const QString path = Write("abgebrochen.pm1", file.bytes);
  // Moved to start at 0 first: the message gives the range after the adjustment.
  ui.vorabanpassung = {false, "0;1"};
  Open(path).reset();
  ASSERT_EQ(ui.messages.shown.size(), 1);
  const RecordingUserMessages::Message& message = ui.messages.shown.front();
  // Moved to start at 0, the stations 100..120 dm become 0..20. With the end one decimetre past
  // the last station, that gives 2.1 m from 0.0 to 2.1.
  EXPECT_EQ(message.text,
            W("Achtung!\n\nDie Messreihe ist eventuell unvollst\xE4ndig bzw. wurde abgebrochen.\n"
              "Es stehen  2.1 m  Messwerte zur Verf\xFCgung, von Station  0.0  bis  2.1."));
  EXPECT_EQ(message.icon, Icon::Exclamation);
  EXPECT_EQ(message.buttons, Buttons::Ok);
  ASSERT_EQ(ui.asked.size(), 1);

  ui = ScriptedDocumentUi();
  // The second opening has an editing state, so neither the question nor the warning comes back.
  Open(path).reset();
  EXPECT_TRUE(ui.messages.shown.isEmpty());
}

TEST_F(RilvanDocTest, ResetDeletesTheEditingStateAndTheNextOpeningIsAFirstOne) {
  const QString path = OpenedOnce("fahrt.exp", StandardRun());
  const QString zi4 = path + ".zi4";
  {
    auto doc = Open(path);
    // No and Cancel both keep the editing state, and the free text added afterwards is still saved
    // when the document closes.
    ui.messages.answers = {Answer::No};
    EXPECT_FALSE(doc->AskReset());
    ui.messages.answers = {Answer::Cancel};
    EXPECT_FALSE(doc->AskReset());
    EXPECT_FALSE(DocumentTestAccess::IsReset(*doc));
    doc->m_freieTexte.append({10, 0, "bleibt", 0});
  }
  EXPECT_EQ(Zi4Values(zi4).value("FREIETEXTE"), "10_bleibt<0>_");

  ui = ScriptedDocumentUi();
  {
    auto doc = Open(path);
    ui.messages.answers = {Answer::Yes};
    // Yes deletes the .zi4, so the next opening asks the first-load question again and starts
    // without the free text.
    EXPECT_TRUE(doc->AskReset());
    ASSERT_EQ(ui.messages.shown.size(), 1);
    const RecordingUserMessages::Message& question = ui.messages.shown.front();
    EXPECT_EQ(
        question.text,
        W("ACHTUNG!\n\nAlle Bearbeitungen seit dem erstmaligen Laden der Messfahrtdatei werden verworfen und "
          "die Datei wird geschlossen. Beim n\xE4"
          "chsten \xD6"
          "ffnen der Messfahrtdatei wird diese also so "
          "behandelt, als w\xFCrde sie erstmalig ge\xF6"
          "ffnet.\n\nWollen Sie wirklich alle Bearbeitungen "
          "verwerfen?"));
    EXPECT_EQ(question.icon, Icon::Exclamation);
    EXPECT_EQ(question.buttons, Buttons::YesNoCancel);
  }
  EXPECT_FALSE(QFile::exists(zi4));

  ui = ScriptedDocumentUi();
  auto doc = Open(path);
  EXPECT_EQ(ui.asked.size(), 1);
  EXPECT_TRUE(doc->m_freieTexte.isEmpty());
}

// The run's folder lets no file be made, but the editing state is the user's own and they may
// write it: closing the run writes the edits into it in place, and nothing is told.
TEST_F(RilvanDocTest, ClosingARunInAFolderWithoutWriteAccessKeepsItsEdits) {
  // Needs an unprivileged account, because the superuser could write into a folder even without
  // write permission. The folder is handed to that account and made read-only, while the .zi4
  // inside stays writable.
  const std::optional<UnprivilegedUser> nobody = Nobody();
  if (!nobody) GTEST_SKIP() << "the superuser may write in any folder, and there is no user nobody";
  const QString path = OpenedOnce("fahrt.exp", StandardRun());
  const QString zi4 = path + ".zi4";
  ASSERT_TRUE(GiveAway(dir.path(), *nobody));
  ASSERT_TRUE(SetMode(zi4, 0644));
  ASSERT_TRUE(SetMode(dir.path(), 0555));
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(zi4).constData(), &before), 0);

  // RunAs returns 2 when the opening fails and 1 when any message was shown. Only 0 counts as
  // success.
  const int closed = RunAs(*nobody, [&] {
    auto doc = std::make_unique<CRilvanDoc>(services, ui);
    if (!doc->OnOpenDocument(path)) return 2;
    doc->m_freieTexte.append({500, 0, "frei", 2});
    doc.reset();
    return ui.messages.shown.isEmpty() ? 0 : 1;
  });
  EXPECT_EQ(closed, 0) << "opened, edited and closed without a message";
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(zi4).constData(), &after), 0);
  // The same inode shows the file was rewritten in place. The folder listing shows that no
  // temporary or backup file was left behind.
  EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(Entries(dir.path()), QStringList({"fahrt.exp", "fahrt.exp.zi4"}));
  EXPECT_EQ(Texts(Open(path)->m_freieTexte), QList<QString>{"500:frei:2"});
}

TEST_F(RilvanDocTest, AnEditingStateThatCannotBeReadIsNeitherOverwrittenNorDeleted) {
  const QString path = Write("fahrt.exp", StandardRun());
  const QString zi4 = path + ".zi4";
  // A folder in place of the .zi4 can be neither read nor replaced. The opening warns first and
  // then treats the run as a first opening.
  ASSERT_TRUE(QDir(dir.path()).mkdir("fahrt.exp.zi4"));
  {
    auto doc = Open(path);
    ASSERT_EQ(ui.messages.shown.size(), 1);
    EXPECT_EQ(ui.messages.shown.front().text, CBearbeitungsstand::ReadOnlyWarningText(zi4));
    // Shown like a run opened for the first time, after the warning.
    EXPECT_EQ(ui.asked.size(), 1);
    EXPECT_EQ(ui.messagesBeforeAsked, QList<qsizetype>{1});
    ui.messages.answers = {Answer::Yes};
    // Even a confirmed reset leaves the folder in place.
    EXPECT_TRUE(doc->AskReset());
  }
  EXPECT_TRUE(QFileInfo(zi4).isDir());
  ui = ScriptedDocumentUi();
  Open(path).reset();
  // The reopening warns again, and closing adds no save failure on top, so exactly one message is
  // shown.
  EXPECT_EQ(ui.messages.shown.size(), 1) << "a warning, but no failed save at closing";
  EXPECT_TRUE(QFileInfo(zi4).isDir());
}

TEST_F(RilvanDocTest, ARunFileNoReaderAcceptsLeavesItsEditingStateAsItWas) {
  QByteArray spalten = ReadFixture("druckprotokoll.txt");
  // A column header line is inserted after the fixture's first line. The reader then recognises
  // this file's layout and refuses it with its own error before the general one.
  spalten.insert(spalten.indexOf("\r\n") + 2, " WERT  STAT  Sp1   Sp2    Sp3\r\n");
  struct Case {
    const char* name;
    QByteArray bytes;
    QString ablehnung;
  };
  const Case cases[] = {
      {"leer.txt", QByteArray(), QString()},
      {"text.txt", "Hallo\r\nWelt\r\n", QString()},
      {"binaer.dat", QByteArray("\x00\x01\x02\xFF\xFE", 5), QString()},
      {"kontrolle.txt", ReadFixture("kontrollpruefung.txt"), QString()},
      {"spalten.txt", spalten, W("FEHLER\r\nDieses Dateiformat wird nicht unterst\xFCtzt!")},
  };
  const QByteArray zi4Bytes =
      Zi4File({"UBERSCHRIFT_ZEILE_1=bleibt", "MANUVONBIS=5;7", "FREMD=x"}) + "ohne Zeilenende";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui = ScriptedDocumentUi();
    const QString path = Write(c.name, c.bytes);
    Write(QString(c.name) + ".zi4", zi4Bytes);
    auto doc = Open(path, false);
    QList<RecordingUserMessages::Message> expected;
    if (!c.ablehnung.isEmpty()) expected.append({c.ablehnung, "Rilvan", Icon::Error, Buttons::Ok});
    expected.append({"Unerwartetes Dateiformat.", "Rilvan", Icon::Exclamation, Buttons::Ok});
    ASSERT_EQ(ui.messages.shown.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(ui.messages.shown[i].text, expected[i].text);
      EXPECT_EQ(ui.messages.shown[i].caption, expected[i].caption);
      EXPECT_EQ(ui.messages.shown[i].icon, expected[i].icon);
    }
    EXPECT_TRUE(ui.asked.isEmpty());
    // With no run loaded, saving reports failure, and destroying the document must not try again.
    EXPECT_FALSE(doc->SaveBearbeitungsstand());
    doc.reset();
    EXPECT_EQ(ui.messages.shown.size(), expected.size()) << "no failed save at closing";
    EXPECT_EQ(ReadBytes(path + ".zi4"), zi4Bytes);

    // Without an editing state beside it, none is created.
    ASSERT_TRUE(QFile::remove(path + ".zi4"));
    // A refused run never creates an editing state of its own.
    Open(path, false).reset();
    EXPECT_FALSE(QFile::exists(path + ".zi4"));
  }
}

TEST_F(RilvanDocTest, AFileThatCannotBeOpenedIsReportedAndNothingIsWritten) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("ordner"));
  // A missing file and a folder both fail before any loading starts. So the wait window is never
  // shown and nothing is written beside the path.
  for (const QString& path : {PathOf("fehlt.exp"), PathOf("ordner")}) {
    SCOPED_TRACE(path.toStdString());
    ui = ScriptedDocumentUi();
    Open(path, false).reset();
    ASSERT_EQ(ui.messages.shown.size(), 1);
    EXPECT_EQ(ui.messages.shown.front().text, W("Die folgende Datei konnte nicht ge\xF6"
                                                "ffnet werden:\n") +
                                                  path);
    EXPECT_EQ(ui.waitCount, 0);
    EXPECT_FALSE(QFile::exists(path + ".zi4"));
  }
}

// Without a run, clearing, saving and the headings command all do nothing. The temporary folder
// stays empty and no message is shown.
TEST_F(RilvanDocTest, ADocumentThatNeverOpenedARunSavesNothing) {
  {
    CRilvanDoc doc(services, ui);
    doc.DeleteContents();
    EXPECT_FALSE(doc.SaveBearbeitungsstand());
    doc.OnUeberschriftenBearbeiten();
  }
  EXPECT_TRUE(ui.messages.shown.isEmpty());
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(RilvanDocTest, ClosingTwiceStoresTheListsOnce) {
  const QString path = Write("fahrt.exp", StandardRun());
  {
    auto doc = Open(path);
    doc->m_freieTexte.append({10, 0, "frei", 0});
    // The window's closing clears the contents, then the destructor saves.
    doc->DeleteContents();
    EXPECT_TRUE(doc->m_freieTexte.isEmpty());
    EXPECT_TRUE(doc->m_sterntexte.isEmpty());
  }
  const QMap<QString, QString> values = Zi4Values(path + ".zi4");
  EXPECT_EQ(values.value("FREIETEXTE"), "10_frei<0>_");
  EXPECT_EQ(values.value("STERNTEXTE"), kStandardSterntexte);
}

TEST_F(RilvanDocTest, TextsAreEscapedInTheirStoredForm) {
  const QString path = OpenedOnce("fahrt.exp", StandardRun());
  {
    auto doc = Open(path);
    // Underscore, < and > would break the station_text<group>_ form, so they are stored as
    // #underscore#, #lo# and #gt#. A # typed by the user is dropped, so x#y is stored and read
    // back as xy. A negative start such as -20 is kept.
    doc->m_freieTexte.append({1234, 0, "a_b<c>", 2});
    doc->m_freieTexte.append({5, 0, "x#y", 0});
    doc->m_bereichstexte.append({-20, 30, "<_>", 6});
  }
  const QMap<QString, QString> values = Zi4Values(path + ".zi4");
  EXPECT_EQ(values.value("FREIETEXTE"), "1234_a#underscore#b#lo#c#gt#<2>_5_xy<0>_");
  EXPECT_EQ(values.value("BEREICHSTEXTE"), "-20_30_#lo##underscore##gt#<6>_");

  ui = ScriptedDocumentUi();
  auto doc = Open(path);
  EXPECT_EQ(Texts(doc->m_freieTexte), (QList<QString>{"1234:a_b<c>:2", "5:xy:0"}));
  ASSERT_EQ(doc->m_bereichstexte.size(), 1);
  EXPECT_EQ(doc->m_bereichstexte[0].text, "<_>");
  EXPECT_EQ(doc->m_bereichstexte[0].gruppe, 6);
}

TEST_F(RilvanDocTest, ExcludedRangesAreJoinedWithNothingAfterTheLast) {
  const QString path = OpenedOnce("fahrt.exp", StandardRun());
  {
    auto doc = Open(path);
    doc->m_bereicheOhneErkennung.append({100, 200, "A"});
    doc->m_bereicheOhneErkennung.append({300, 400, ""});
  }
  // Each range is written as start_end_remark. Ranges are joined with _ and there is nothing after
  // the last one, so an empty last remark ends the text in an underscore.
  EXPECT_EQ(Zi4Values(path + ".zi4").value("BEREICHOHNEERKENNUNGDATEN"), "100_200_A_300_400_");
  ui = ScriptedDocumentUi();
  auto doc = Open(path);
  ASSERT_EQ(doc->m_bereicheOhneErkennung.size(), 2);
  EXPECT_EQ(doc->m_bereicheOhneErkennung[1].von, 300);
  EXPECT_EQ(doc->m_bereicheOhneErkennung[1].bis, 400);
  EXPECT_EQ(doc->m_bereicheOhneErkennung[1].bemerkung, "");
}

TEST_F(RilvanDocTest, AStoredCommentTextReachesEveryCommentAtItsStation) {
  // Two comment points share station 100 dm (0.0100 km). A single stored pair for that station is
  // given to both.
  const QString path =
      Write("doppelt.exp",
            ImexportFile(
                {{1.0, 0.0090, 3.5}, {1.0, 0.0100, 3.5, "A"}, {2.0, 0.0100, 3.5, "B"}, {1.0, 0.0110, 3.5}}));
  Write("doppelt.exp.zi4", Zi4File({"STERNTEXTE=100_neu<4>_"}));
  auto doc = Open(path);
  EXPECT_EQ(Texts(doc->m_sterntexte), (QList<QString>{"100:neu:4", "100:neu:4"}));
}

TEST_F(RilvanDocTest, CommentsAtOneStationKeepTheirOwnStoredTexts) {
  const QString path =
      Write("doppelt.exp",
            ImexportFile(
                {{1.0, 0.0090, 3.5}, {1.0, 0.0100, 3.5, "A"}, {2.0, 0.0100, 3.5, "B"}, {1.0, 0.0110, 3.5}}));
  {
    auto doc = Open(path);
    // Comments at one station are paired with the stored entries in order, so each keeps its own
    // text and group after reopening.
    ASSERT_EQ(Texts(doc->m_sterntexte), (QList<QString>{"100:A:0", "100:B:0"}));
    doc->m_sterntexte[0].text = "neu A";
    doc->m_sterntexte[1].text = "B bleibt";
    doc->m_sterntexte[1].gruppe = 2;
  }
  ui = ScriptedDocumentUi();
  {
    auto doc = Open(path);
    EXPECT_EQ(Texts(doc->m_sterntexte), (QList<QString>{"100:neu A:0", "100:B bleibt:2"}));
  }
  // More pairs than comments: the extra ones have no comment to go to.
  Write("doppelt.exp.zi4", Zi4File({"STERNTEXTE=100_eins<1>_100_zwei<2>_100_drei<3>_"}));
  ui = ScriptedDocumentUi();
  auto doc = Open(path);
  EXPECT_EQ(Texts(doc->m_sterntexte), (QList<QString>{"100:eins:1", "100:zwei:2"}));
}

TEST_F(RilvanDocTest, StoredCommentTextsOutsideTheDisplayedRangeAreKept) {
  const QString path = OpenedOnce("fahrt.exp", StandardRun());
  // The displayed range 0..501 hides 900. 4711 matches no point, and 300 has a point but no
  // comment, so only 100 and 200 are shown.
  Write("fahrt.exp.zi4",
        Zi4File({"MANUVONBIS=0;501",
                 "STERNTEXTE=100_eins<1>_900_neun<2>_4711_verwaist<3>_200_zwei<0>_300_ohneKommentar<0>_"}));
  {
    auto doc = Open(path);
    EXPECT_EQ(Texts(doc->m_sterntexte), (QList<QString>{"100:eins:1", "200:zwei:0"}));
    doc->m_sterntexte[0].text = "EINS";
  }
  // The live comments first, then the ones the displayed range left out, as they were;
  // texts for stations where the run has no comment point are gone.
  EXPECT_EQ(Zi4Values(path + ".zi4").value("STERNTEXTE"), "100_EINS<1>_200_zwei<0>_900_neun<2>_");

  ui = ScriptedDocumentUi();
  {
    auto doc = Open(path);
    // Widening the range back to the whole run shows the kept 900 entry again at the next opening.
    doc->m_bearbeitungsstand.SetManuVonBis(0, 1001);
  }
  ui = ScriptedDocumentUi();
  auto doc = Open(path);
  EXPECT_EQ(Texts(doc->m_sterntexte), (QList<QString>{"100:EINS:1", "200:zwei:0", "900:neun:2"}));
}

TEST_F(RilvanDocTest, StoredListsWithMalformedEntries) {
  const QString path = OpenedOnce("fahrt.exp", StandardRun());
  // A station that is not a number reads as 0, and an unreadable group tag gives group 0. The
  // entry after the empty field yields nothing. Range texts with only two fields get an empty
  // text, and a single number gives the end 0. A leading underscore in STERNTEXTE leaves every
  // comment with the text from the run file.
  Write("fahrt.exp.zi4", Zi4File({"FREIETEXTE=abc_t<1>_77_<x>__99_weg<0>_", "BEREICHSTEXTE=1_2",
                                  "BEREICHOHNEERKENNUNGDATEN=5", "STERNTEXTE=_100_nie<1>_"}));
  auto doc = Open(path);
  EXPECT_EQ(Texts(doc->m_freieTexte), (QList<QString>{"0:t:1", "77::0"}));
  ASSERT_EQ(doc->m_bereichstexte.size(), 1);
  EXPECT_EQ(doc->m_bereichstexte[0].von, 1);
  EXPECT_EQ(doc->m_bereichstexte[0].bis, 2);
  EXPECT_EQ(doc->m_bereichstexte[0].text, "");
  ASSERT_EQ(doc->m_bereicheOhneErkennung.size(), 1);
  EXPECT_EQ(doc->m_bereicheOhneErkennung[0].von, 5);
  EXPECT_EQ(doc->m_bereicheOhneErkennung[0].bis, 0);
  EXPECT_EQ(Texts(doc->m_sterntexte), (QList<QString>{"100:Riss:0", "200:Naht:0", "900:Ende:0"}));
}

TEST_F(RilvanDocTest, AStoredSectionListThatYieldsNoSectionIsReplacedByTheAutomaticOne) {
  const QString path = OpenedOnce("fahrt.exp", StandardRun());
  const QString automatic = Zi4Values(path + ".zi4").value("ABSCHNITTE");
  // An unclosed group, an empty first group, a single section at the run's end (zero long).
  for (const char* stored : {"ABSCHNITTE=[0|350|40|0|1.0|11.50|1|SMA 8 S|62", "ABSCHNITTE=[][0|350]",
                             "ABSCHNITTE=[1001|350|40|10|||1||||]"}) {
    SCOPED_TRACE(stored);
    Write("fahrt.exp.zi4", Zi4File({"MANUVONBIS=0;1001", stored}));
    Open(path).reset();
    EXPECT_EQ(Zi4Values(path + ".zi4").value("ABSCHNITTE"), automatic) << "the sections of the lane widths";
    // From the first saving on, reopening keeps the sections and their figures.
    Open(path).reset();
    const QString second = Zi4Values(path + ".zi4").value("ABSCHNITTE");
    Open(path).reset();
    EXPECT_EQ(Zi4Values(path + ".zi4").value("ABSCHNITTE"), second);
  }
}

TEST_F(RilvanDocTest, AStoredHighEndOneDecimetreShortIsMovedOntoTheRunsEnd) {
  struct Case {
    bool falling;
    const char* stored;
    const char* expected;
  };
  // An end one decimetre short of the run's end is moved onto it: rising 0;1000 becomes 0;1001,
  // and falling 1000;0 becomes 1001;0. -1;-1 stands for the whole run. A range inside the run,
  // such as 100;500, is kept as stored.
  const Case cases[] = {
      {false, "MANUVONBIS=0;1000", "0;1001"},  {false, "MANUVONBIS=100;500", "100;500"},
      {false, "MANUVONBIS=-1;-1", "0;1001"},   {true, "MANUVONBIS=1000;0", "1001;0"},
      {true, "MANUVONBIS=900;100", "900;100"}, {true, "MANUVONBIS=-1;-1", "1001;0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ui = ScriptedDocumentUi();
    const QString path = Write("fahrt.exp", StandardRun(c.falling));
    Write("fahrt.exp.zi4", Zi4File({c.stored}));
    {
      auto doc = Open(path);
      const QString range = FormatInt(doc->m_run.GetVon()) + ";" + FormatInt(doc->m_run.GetBis());
      EXPECT_EQ(range, c.expected);
    }
    EXPECT_EQ(Zi4Values(path + ".zi4").value("MANUVONBIS"), c.expected);
  }
}

// What the range and correction commands store is what the run shows, now and at the next
// opening; either keeps the other.
TEST_F(RilvanDocTest, TheDisplayedRangeAndTheValueCorrectionAreStoredAndShown) {
  const QString path = Write("fahrt.exp", StandardRun());
  // Returns -1 when no point sits at the station, as at 50 dm once the range starts at 900.
  const auto valueAt = [](const CRilvanDoc& doc, int station) {
    for (int i = 0; i < doc.m_run.GetCount(); ++i)
      if (doc.m_run.GetStation(i) == station) return doc.m_run.GetMessung(i).wert;
    return -1;
  };
  const auto expectShown = [&](const CRilvanDoc& doc) {
    EXPECT_EQ(doc.m_bearbeitungsstand.GetManuVon(), 900);
    EXPECT_EQ(doc.m_bearbeitungsstand.GetManuBis(), 100);
    EXPECT_EQ(doc.m_bearbeitungsstand.GetKalibrierwert(), -5);
    EXPECT_EQ(doc.m_run.GetVon(), 900);
    EXPECT_EQ(doc.m_run.GetBis(), 100);
    EXPECT_EQ(doc.m_run.GetCount(), 81);
    EXPECT_EQ(valueAt(doc, 300), 55);
    EXPECT_EQ(valueAt(doc, 50), -1);
  };
  {
    auto doc = Open(path);
    doc->SetValueCorrection(-5);
    // The high point at 300 dm reads 55 after the correction of -5. The range is still the whole
    // run, 101 points, until the range command runs.
    EXPECT_EQ(valueAt(*doc, 300), 55);
    EXPECT_EQ(doc->m_run.GetCount(), 101);
    doc->SetDisplayedRange(900, 100);
    expectShown(*doc);
  }
  const QMap<QString, QString> values = Zi4Values(path + ".zi4");
  EXPECT_EQ(values.value("MANUVONBIS"), "900;100");
  EXPECT_EQ(values.value("KALIBRIERWERT"), "-5");
  // The reopened document must show the same range, the same count of 81 and the same corrected
  // value.
  expectShown(*Open(path));
}

TEST_F(RilvanDocTest, TheHeadingsCommandSavesAtOnceOnOkAndWritesNothingOnCancel) {
  const QString path = Write("fahrt.exp", StandardRun());
  const QString zi4 = path + ".zi4";
  auto doc = Open(path);
  doc->m_bearbeitungsstand.SetUeberschriftZeile2("vorher");
  // No answer means the dialog was cancelled: the line stays as it was and no file is written.
  ui.headingsAnswer.reset();
  doc->OnUeberschriftenBearbeiten();
  EXPECT_FALSE(QFile::exists(zi4));
  EXPECT_EQ(doc->m_bearbeitungsstand.GetUeberschriftZeile2(), "vorher");

  ui.headingsAnswer = std::array<QString, 3>{" eins ", "", "drei"};
  doc->m_ueberschreitungen.Add(300, 60, 2, -1.0, 0, true);
  doc->OnUeberschriftenBearbeiten();
  ASSERT_EQ(ui.headingsShown.size(), 2);
  EXPECT_EQ(ui.headingsShown[1], (std::array<QString, 3>{"", "vorher", ""}));
  const QMap<QString, QString> values = Zi4Values(zi4);
  EXPECT_EQ(values.value("UBERSCHRIFT_ZEILE_1"), " eins ");
  EXPECT_FALSE(values.contains("UBERSCHRIFT_ZEILE_2"));
  EXPECT_EQ(values.value("UBERSCHRIFT_ZEILE_3"), "drei");
  // Saving from the headings command also writes the current exceedances, including the one added
  // just before it.
  EXPECT_EQ(values.value("UEBERSCHREITUNGSDATEN_1"), doc->m_ueberschreitungen.SaveRecords());
  // Saves while the window is open carry the text lists as they were read.
  EXPECT_FALSE(values.contains("STERNTEXTE"));
  EXPECT_TRUE(ui.messages.shown.isEmpty());
}

// Global currency 1 puts CHF into the default deduction parameters, where 0 gives EUR.
TEST_F(RilvanDocTest, TheDeductionDefaultFollowsTheGlobalCurrency) {
  services.settings.Waerung = 1;
  auto doc = Open(Write("fahrt.exp", StandardRun()));
  EXPECT_EQ(doc->m_ueberschreitungen.GetAbzugsParameter(), "0.0;1.0;0.60;;;CHF;;;;;;;;;;;;");
}

TEST_F(RilvanDocTest, AChangedRunCurrencyBecomesTheCurrencyOfItsDeductions) {
  const QString path = OpenedOnce("fahrt.exp", StandardRun());
  // The stored parameters carry CHF while the run's own setting is 0.
  Write("fahrt.exp.zi4", Zi4File({"UEBERSCHREITUNGSDATEN_2=1.5;2.0;0.70;;;CHF;30;;;;;;;;;;;"}));
  auto doc = Open(path);
  EINSTELLUNGEN einstellungen = doc->m_bearbeitungsstand.GetEinstellungen();
  ASSERT_EQ(einstellungen.Waerung, 0);
  // Settings confirmed without touching the currency leave the deductions' own as it is.
  einstellungen.Nummerierung = 1;
  // A currency that stays the same leaves the parameters alone, even though they name a different
  // currency.
  doc->SetFahrtEinstellungen(einstellungen);
  EXPECT_EQ(doc->m_ueberschreitungen.GetAbzugsParameter(), "1.5;2.0;0.70;;;CHF;30;;;;;;;;;;;");
  EXPECT_EQ(doc->m_bearbeitungsstand.GetEinstellungen().Nummerierung, 1);
  // A currency chosen for the run replaces only that field.
  einstellungen.Waerung = 1;
  // Switching from 1 back to 0 counts as a change and writes EUR into the sixth field. The 30 and
  // the other fields keep their values.
  doc->SetFahrtEinstellungen(einstellungen);
  einstellungen.Waerung = 0;
  doc->SetFahrtEinstellungen(einstellungen);
  EXPECT_EQ(doc->m_ueberschreitungen.GetAbzugsParameter(), "1.5;2.0;0.70;;;EUR;30;;;;;;;;;;;");

  // A parameter text too short for a currency gets the field.
  CUeberschreitungsListe list;
  // Two fields are padded with empty ones up to the sixth, which receives CHF.
  list.SetAbzugsParameter("1;2", 0);
  list.SetWaehrungseinheit(1);
  EXPECT_EQ(list.GetAbzugsParameter(), "1;2;;;;CHF");
  EXPECT_EQ(list.GetWaehrungseinheit(), "CHF");
}

TEST_F(RilvanDocTest, ComparisonRunsAreReadOnlyFromRegularFiles) {
  std::vector<Punkt> punkte;
  // 11 points with values from 1.0 to 11.0 at stations 0 to 100 dm.
  for (int i = 0; i <= 10; ++i) punkte.push_back({1.0 + i, i / 1000.0, 3.5});
  const QString vergleich = Write("vergleich.exp", ImexportFile(punkte));
  const QString muell = Write("muell.txt", "kein Lauf\r\n");
  ASSERT_TRUE(QDir(dir.path()).mkdir("ordner.exp"));
  const QString path = Write("fahrt.exp", StandardRun());
  // Only the first row names a readable run. "2,5" is read with a comma as the decimal mark,
  // giving 2.5. Rows 2 to 4 name a folder, a missing file and a file no reader accepts, and each
  // is left empty without a message.
  Write("fahrt.exp.zi4",
        Zi4File({QByteArray("VGL_PATH_1=" + vergleich.toUtf8()).constData(), "VGL_OFF_1=2,5",
                 "VGL_MIRROR_1=1", QByteArray("VGL_PATH_2=" + PathOf("ordner.exp").toUtf8()).constData(),
                 QByteArray("VGL_PATH_3=" + PathOf("fehlt.exp").toUtf8()).constData(),
                 QByteArray("VGL_PATH_4=" + muell.toUtf8()).constData()}));
  auto doc = Open(path);
  EXPECT_TRUE(ui.messages.shown.isEmpty());
  const CMessFahrtDaten& first = doc->m_vergleichsfahrten[0];
  ASSERT_EQ(first.GetCount(), 11);
  EXPECT_DOUBLE_EQ(first.GetVergleichsOffset(), 2.5);
  // Its mirror flag differs from the main run's: the values run the other way.
  EXPECT_EQ(first.GetMessung(0).wert, 110);
  EXPECT_EQ(first.GetStation(0), 0);
  EXPECT_EQ(first.GetStation(10), 100);
  for (int row = 1; row < CRilvanDoc::kVergleichsfahrten; ++row) {
    EXPECT_EQ(doc->m_vergleichsfahrten[row].GetCount(), 0) << row;
    EXPECT_TRUE(doc->m_vergleichsfahrten[row].GetAllPoints().empty()) << row;
  }
}

TEST(ParseTextGruppe, CutsTheGroupTagOff) {
  struct Case {
    const char* stored;
    const char* text;
    int gruppe;
  };
  // Everything from the first < is cut off the text. The digits after it are read as the group
  // even without a closing >, so "a<12x" gives 12. An empty tag gives 0, and only the first tag
  // counts.
  const Case cases[] = {
      {"abc", "abc", 0}, {"abc<2>", "abc", 2}, {"a<12x", "a", 12},  {"<3>", "", 3},
      {"a<>", "a", 0},   {"a<-1>", "a", -1},   {"a<1><2>", "a", 1}, {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    QString text = c.stored;
    EXPECT_EQ(ParseTextGruppe(text), c.gruppe);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(RilvanDocTest, TheSampleRunsOpenQuicklyWithLongStoredLists) {
  // Long lists as years of work could leave them: every list is read in one pass.
  constexpr int kEntries = 50000;
  QByteArray freie;
  QByteArray stern;
  QByteArray bereiche;
  QByteArray ohne;
  for (int i = 0; i < kEntries; ++i) {
    const QByteArray n = QByteArray::number(i);
    freie += n + "_frei " + n + "<1>_";
    stern += n + "_stern<2>_";
    bereiche += n + "_" + QByteArray::number(i + 5) + "_bereich<3>_";
    ohne += (i > 0 ? "_" : "") + n + "_" + n + "_ohne";
  }
  for (const char* sample : {"B123_Musterland.pm1", "L45_Beispielheim.exp"}) {
    SCOPED_TRACE(sample);
    ui = ScriptedDocumentUi();
    const QString path = PathOf(sample);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + sample, path));
    Write(QString(sample) + ".zi4",
          Zi4File({("FREIETEXTE=" + freie).constData(), ("STERNTEXTE=" + stern).constData(),
                   ("BEREICHSTEXTE=" + bereiche).constData(),
                   ("BEREICHOHNEERKENNUNGDATEN=" + ohne).constData()}));
    QElapsedTimer timer;
    timer.start();
    // A comment text is kept only where the run has a comment point at that station. So the stored
    // count must equal the comment points in 0..49999.
    qsizetype commentPoints = 0;  // a stored comment text lives on only with a comment point
    {
      auto doc = Open(path);
      EXPECT_GT(doc->m_run.GetCount(), 19000);
      for (const MESSUNG& point : doc->m_run.GetAllPoints()) {
        if (point.bemerkung && point.station >= 0 && point.station < kEntries) ++commentPoints;
      }
      EXPECT_EQ(doc->m_freieTexte.size(), kEntries);
      EXPECT_EQ(doc->m_freieTexte.back().text, "frei 49999");
      EXPECT_EQ(doc->m_bereichstexte.size(), kEntries);
      EXPECT_EQ(doc->m_bereicheOhneErkennung.size(), kEntries);
    }
    // A quadratic walk over these lists takes minutes; one pass takes well under a second.
    EXPECT_LT(timer.elapsed(), 20000);
    const QMap<QString, QString> values = Zi4Values(path + ".zi4");
    // The lists come back byte for byte after a round trip through opening and closing.
    EXPECT_EQ(values.value("FREIETEXTE"), Cp1252::Decode(freie));
    EXPECT_EQ(values.value("BEREICHSTEXTE"), Cp1252::Decode(bereiche));
    EXPECT_EQ(values.value("BEREICHOHNEERKENNUNGDATEN"), Cp1252::Decode(ohne));
    EXPECT_EQ(values.value("STERNTEXTE").count("_stern<2>_"), commentPoints);
  }
}
