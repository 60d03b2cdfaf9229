// Truncated and damaged run files never crash a reader: they are declined or read as
// far as they are valid.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <random>

#include "RawLines.h"
#include "RunFiles.h"

namespace {

// Each fixture and each sample head is damaged this many times, and DamagedFilesNeverBreakAReader
// needs more than a fifth of the copies to stay readable.
constexpr int kMutationsPerFile = 300;

struct Fixture {
  const char* name;
  QByteArray bytes;
};

// Fixture files read from disk plus PM01BS02 and IMEXPORT001 texts built in code. Every test below
// loads each one whole, cut or damaged.
std::vector<Fixture> AllFormats() {
  return {
      {"druckprotokoll.txt", ReadFixture("druckprotokoll.txt")},
      {"datiert_vierspaltig.csv", ReadFixture("datiert_vierspaltig.csv")},
      {"planograph.csv", ReadFixture("planograph.csv")},
      {"grenzwert.txt", ReadFixture("grenzwert.txt")},
      {"strasse_startkm.txt", ReadFixture("strasse_startkm.txt")},
      {"position_abweichung_breite.csv", ReadFixture("position_abweichung_breite.csv")},
      {"pm01bs01.txt", ReadFixture("pm01bs01.txt")},
      {"datum_spalten.csv", ReadFixture("datum_spalten.csv")},
      {"kontrollpruefung.txt", ReadFixture("kontrollpruefung.txt")},
      {"PM01BS02",
       Pm01bs02File({"Pruefer|Team 2", "Str.-Nr.|27"},
                    {{1.5, 0.1234, 3.5, "Riss"}, {4.6, 0.1235, 3.5, ""}, {-0.3, 0.1236, 3.75, "Fuge"}})},
      {"small PM01BS02", SmallPm01bs02()},
      {"small IMEXPORT001", QByteArray(kSmallImexport)},
      {"IMEXPORT001", CrLf({"IMEXPORT001 FELDTRENNER=;", "Pruefer|Team 2", "***", "1,5;0,1234;3,5;Riss",
                            "4,6;0,1235;3,5;", "***"})},
  };
}

// The same damage on every machine: a fixed seed and raw generator output only.
class Damage {
 public:
  explicit Damage(unsigned seed) : m_random(seed) {}

  // Takes its own copy and applies one to four edits in turn: overwrite a byte with any value or
  // with one of kBytes, insert a token, remove one to eight bytes, or duplicate a line. On empty
  // input only insertion changes anything.
  QByteArray Apply(QByteArray bytes) {
    const int edits = 1 + Below(4);
    for (int e = 0; e < edits; ++e) {
      const int at = bytes.isEmpty() ? 0 : Below(static_cast<int>(bytes.size()));
      switch (Below(5)) {
        case 0:
          if (!bytes.isEmpty()) bytes[at] = static_cast<char>(Below(256));
          break;
        case 1:
          // sizeof kBytes - 1 leaves out the literal's terminating zero, but the explicit \0 at
          // its front can still be picked.
          if (!bytes.isEmpty()) bytes[at] = kBytes[Below(sizeof kBytes - 1)];
          break;
        case 2:
          bytes.insert(at, Token());
          break;
        case 3:
          // QByteArray::remove clamps at the end, so a removal near the last byte simply shortens
          // the tail.
          bytes.remove(at, 1 + Below(8));
          break;
        case 4: {
          // A copy of the line around the position, so rows and header lines repeat.
          const qsizetype begin = bytes.lastIndexOf('\n', at) + 1;
          const qsizetype end = bytes.indexOf('\n', at);
          // When no newline follows, end is -1 and the copy is skipped, so only lines ending in \n
          // are duplicated, with their newline.
          if (end >= begin) bytes.insert(begin, bytes.mid(begin, end - begin + 1));
          break;
        }
      }
    }
    return bytes;
  }

 private:
  static constexpr char kBytes[] = "\0\r\n\t;*-.,90 |\xBF\xFF";

  // The remainder of raw mt19937 output is fixed by the standard, unlike the std distributions,
  // which libraries may implement differently.
  int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

  QByteArray Token() {
    // Non-finite and out-of-range numbers, separator runs, a line end, marker and header words,
    // and a 2100-byte run longer than the 2048-character bound checked on stored lines.
    static const QByteArray kTokens[] = {"nan",        "inf",      "1e999",  "-1e999", "99999999999",
                                         "2147483648", "-",        ";;;;;;", "\r\n",   "*",
                                         "Grenzwert",  "Station;", "0;",     "table",  QByteArray(2100, 'x')};
    return kTokens[Below(sizeof kTokens / sizeof kTokens[0])];
  }

  std::mt19937 m_random;
};

// Only the geschwindigkeit field is tested for being finite.
bool Finite(const MESSUNG& point) {
  return std::isfinite(point.geschwindigkeit);
}

// What holds for every run after any read.
void ExpectSoundRun(CMessFahrtDaten& run, const std::string& what) {
  for (const QString& line : RawLines(run)) ASSERT_LT(line.size(), 2048) << what;
  (void)run.ExportImexport(true, ";");
  // A declined file must leave no points behind.
  if (!run.IsLoaded()) {
    EXPECT_TRUE(run.GetAllPoints().empty()) << what;
    return;
  }
  // A loaded run's format code must be one of these values.
  const int codes[] = {1, 3, 4, 5, 6, 7, 1001, 1002, 1003};
  EXPECT_NE(std::find(std::begin(codes), std::end(codes), run.GetFormatCode()), std::end(codes)) << what;
  ASSERT_FALSE(run.GetAllPoints().empty()) << what;
  for (const MESSUNG& point : run.GetAllPoints()) EXPECT_TRUE(Finite(point)) << what;
  // After loading, the current von/bis must equal the full range.
  int von = 0, bis = 0;
  run.GetFullRange(von, bis);
  EXPECT_EQ(run.GetVon(), von) << what;
  EXPECT_EQ(run.GetBis(), bis) << what;
  // Resetting the range and rebuilding must leave a count of at least one and a non-empty raw
  // text.
  run.ResetRangeAndRebuild();
  EXPECT_GE(run.GetCount(), 1) << what;
  EXPECT_FALSE(RawText(run).isEmpty()) << what;
}

void ExpectSound(const QByteArray& bytes, const std::string& what) {
  CMessFahrtDaten run;
  run.LoadFromBytes(bytes);
  ExpectSoundRun(run, what);
}

// The head of every sample run, as a newcomer's first files.
std::vector<Fixture> SampleHeads() {
  std::vector<Fixture> heads;
  // Files that cannot be opened are skipped, and only the first 16 KiB of each is kept.
  for (const QFileInfo& info : QDir(QStringLiteral(RILVAN_SAMPLES)).entryInfoList(QDir::Files)) {
    QFile file(info.filePath());
    if (file.open(QIODevice::ReadOnly)) heads.push_back({"sample", file.read(16 * 1024)});
  }
  return heads;
}

}  // namespace

TEST(BadInput, TruncatedFilesAreReadAsFarAsTheyAreValid) {
  for (const Fixture& fixture : AllFormats()) {
    CMessFahrtDaten whole;
    whole.LoadFromBytes(fixture.bytes);
    const std::vector<PointFields> wholePoints = Points(whole);
    // Every prefix, from empty up to one byte short of the whole file.
    for (qsizetype length = 0; length < fixture.bytes.size(); ++length) {
      const std::string what = std::string(fixture.name) + " cut at " + std::to_string(length);
      CMessFahrtDaten run;
      run.LoadFromBytes(fixture.bytes.left(length));
      ExpectSoundRun(run, what);
      // Prefixes that are declined or read as another format are only checked for soundness.
      if (!run.IsLoaded() || run.GetFormatCode() != whole.GetFormatCode()) continue;
      // Only the last point read may differ: its row may be cut in the middle.
      const std::vector<PointFields> points = Points(run);
      ASSERT_LE(points.size(), wholePoints.size()) << what;
      // All points before the last must equal the whole file's first points, in order.
      EXPECT_TRUE(std::equal(points.begin(), points.end() - 1, wholePoints.begin())) << what;
    }
  }
}

TEST(BadInput, DamagedFilesNeverBreakAReader) {
  // Each fixture gets its own generator, seeded 1, 2, 3 and so on in fixture order.
  unsigned seed = 1;
  for (const Fixture& fixture : AllFormats()) {
    Damage damage(seed++);
    int stillRead = 0;
    for (int i = 0; i < kMutationsPerFile; ++i) {
      // Every copy starts from the undamaged fixture, so edits never accumulate.
      const QByteArray bytes = damage.Apply(fixture.bytes);
      CMessFahrtDaten run;
      run.LoadFromBytes(bytes);
      ExpectSoundRun(run, std::string(fixture.name) + " damage " + std::to_string(i));
      if (run.IsLoaded()) ++stillRead;
    }
    // The damage leaves many copies readable, so the readers themselves meet it.
    EXPECT_GT(stillRead, kMutationsPerFile / 5) << fixture.name;
  }
}

TEST(BadInput, TruncatedAndDamagedSamples) {
  Damage damage(20240312);
  for (const Fixture& sample : SampleHeads()) {
    // Every cut through the header and the first records, then cuts spread over the rest.
    const int spread = qMax(1, static_cast<int>(sample.bytes.size() / 300));
    // Steps one byte at a time below 600, then by a three-hundredth of the head. Example: a
    // 16384-byte head gives spread 54, so 293 more cuts from 600 to 16346.
    for (int length = 0; length <= sample.bytes.size(); length += length < 600 ? 1 : spread) {
      ExpectSound(sample.bytes.left(length), "sample cut at " + std::to_string(length));
    }
    // One generator serves all samples, so a sample's damage depends on the samples handled before
    // it.
    for (int i = 0; i < kMutationsPerFile; ++i) ExpectSound(damage.Apply(sample.bytes), "sample damage");
  }
}

TEST(BadInput, EmptyRandomAndHugeFiles) {
  ExpectSound(QByteArray(), "empty");
  ExpectSound("PM01BS02", "PM01BS02 alone");
  ExpectSound("IMEXPORT001", "IMEXPORT001 alone");
  std::mt19937 random(7);
  QByteArray noise(4 * 1024 * 1024, Qt::Uninitialized);
  for (char& byte : noise) byte = static_cast<char>(random());
  ExpectSound(noise, "noise");
  // 4 MiB of generator bytes, read alone and as the data after a header and a *** line for both
  // headed formats.
  ExpectSound("PM01BS02\r\n***\r\n" + noise, "PM01BS02 noise");
  ExpectSound("IMEXPORT001 FELDTRENNER=;\r\n***\r\n" + noise, "IMEXPORT001 noise");
  // Lines and records longer than the line buffer end the reading.
  ExpectSound("PM01BS02" + QByteArray(5000, 'h') + "\r\n***\r\n", "long header line");
  ExpectSound(Pm01bs02Builder().Marker().Record(1, 0.1, 3, QByteArray(4000, 'c')).Marker().bytes,
              "long record");
}

// The 3000-byte second record ends the reading. Only the first point is kept, the third record is
// never reached, and the run stays loaded but IsUnvollstaendig reports true.
TEST(BadInput, OverlongRecordStopsTheReading) {
  CMessFahrtDaten run;
  run.LoadFromBytes(Pm01bs02Builder()
                        .Marker()
                        .Record(1, 0.1, 3, "ok")
                        .Record(2, 0.2, 3, QByteArray(3000, 'c'))
                        .Record(3, 0.3, 3)
                        .Marker()
                        .bytes);
  ASSERT_TRUE(run.IsLoaded());
  EXPECT_EQ(run.GetAllPoints().size(), 1u);
  EXPECT_TRUE(run.IsUnvollstaendig());
}
