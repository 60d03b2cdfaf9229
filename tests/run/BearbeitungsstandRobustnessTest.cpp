/*
 * Feeds damaged, random and oversized ".zi4" contents to CBearbeitungsstand: truncated and mutated
 * copies of a full fixture, random bytes, and extreme single cases. ExpectSane writes each input
 * to the temporary file, then repeats load, query and save three times with a new store each time.
 * Every query's result must stay in its documented range. By the last round the saved text must
 * match the round before, and no message may have been shown to the user.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "run/Bearbeitungsstand.h"

// Damaged ".zi4" files are read as far as they make sense and never crash.
namespace {

class Zi4Robustness : public ::testing::Test {
 protected:
  // Every store shares the recording message sink and the global settings, so messages from all
  // rounds collect in one place.
  CBearbeitungsstand NewStore() { return CBearbeitungsstand(messages, global, CDateiVersion(4, 1, 2, 3)); }

  void WriteBytes(const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Asserts that every byte was written. A short write would test a different input.
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  QByteArray ReadBytes() {
    QFile file(path);
    // A failed read gives an empty array, which then fails the round comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Every query on whatever was read, then a save. What the store writes it reads back:
  // after one more round (which settles a settings key whose row and settings line
  // disagreed), saving what was read writes the same bytes again.
  void ExpectSane(const QByteArray& bytes) {
    WriteBytes(bytes);
    QByteArray previous;
    for (int round = 0; round < 3; ++round) {
      CBearbeitungsstand store = NewStore();
      store.Load(path);
      ASSERT_TRUE(store.IsLoaded());
      Exercise(store);
      ASSERT_TRUE(store.Save());
      const QByteArray written = ReadBytes();
      if (round == 2) {
        // Compares the decoded text of rounds one and two. Round zero's output may still differ
        // from both.
        ASSERT_EQ(Cp1252::Decode(written), Cp1252::Decode(previous));
      }
      previous = written;
    }
    // No round may have raised an error or warning dialog.
    ASSERT_TRUE(messages.shown.isEmpty());
  }

  // Calls every query that reads the parsed state, including indexes -1 and count past the valid
  // range, and the reversed extreme stretch.
  static void Exercise(const CBearbeitungsstand& store) {
    const int scale = store.GetMassstabDerLaenge();
    ASSERT_TRUE(IsKnownMassstab(scale));
    ASSERT_GE(store.GetTpEbene2017(), 0);
    ASSERT_LE(store.GetTpEbene2017(), 6);
    (void)store.GetTpEbene2017MaxValue();
    (void)store.GetFahrbahnName();
    (void)store.GetKennung();
    (void)store.GetStatGes();
    for (int row = 0; row < 4; ++row) {
      QString vglPath;
      double offset = 0;
      bool mirror = false;
      store.GetVergleichsfahrtWerte(row, vglPath, offset, mirror);
    }
    const int von = store.GetManuVon();
    const int bis = store.GetManuBis();
    const int count = store.GetAbschnittCount();
    for (int i = -1; i <= count; ++i) (void)store.GetAbschnitt(i);
    (void)store.HasMarkierterAbschnitt();
    (void)store.GetAbschnittZeichenliste(von, bis);
    (void)store.GetAbschnittZeichenliste(INT_MAX, INT_MIN);
    for (int station : {von, bis, 0, INT_MIN, INT_MAX}) {
      int index = 0, breite = 0, grenzwert = 0, nummer = 0;
      double k = 0, preis = 0;
      bool auswerten = false;
      (void)store.GetAbschnittAt(station, index, breite, grenzwert, k, preis, auswerten);
      store.FindAbschnitt(station, nummer, breite);
      // FindAbschnitt must report a section number from 1 to the count, and 1 even when there are
      // no sections.
      ASSERT_GE(nummer, 1);
      ASSERT_LE(nummer, qMax(1, count));
    }
  }

  QTemporaryDir dir;
  QString path = dir.filePath("fahrt.txt.zi4");
  RecordingUserMessages messages;
  EINSTELLUNGEN global = EINSTELLUNGEN::Defaults();
};

}  // namespace

TEST_F(Zi4Robustness, TruncatedCopies) {
  const QByteArray fixture = ReadFixture("bearbeitungsstand-voll.zi4");
  ASSERT_FALSE(fixture.isEmpty());
  // Lengths go up in steps of 7 from 0, so the empty file is covered. The full length is included
  // only when the size is a multiple of 7.
  for (int length = 0; length <= fixture.size(); length += 7) ExpectSane(fixture.left(length));
}

TEST_F(Zi4Robustness, ByteMutatedCopies) {
  const QByteArray fixture = ReadFixture("bearbeitungsstand-voll.zi4");
  // A fixed seed makes every run produce the same mutations.
  std::mt19937 random(20240417);
  const char specials[] = {'\r', '\n', '=', '[', ']', '|', ';', '\0', '\xBF', ' ', '-', '9'};
  for (int round = 0; round < 400; ++round) {
    QByteArray copy = fixture;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !copy.isEmpty(); ++e) {
      const int at = static_cast<int>(random() % copy.size());
      // The four kinds of edit are: overwrite one byte, delete up to 24 bytes, insert a run of one
      // syntax character, or paste a copy of up to 400 bytes taken from elsewhere in the file.
      switch (random() % 4) {
        case 0:
          copy[at] = static_cast<char>(random());
          break;
        case 1:
          copy.remove(at, 1 + random() % 24);
          break;
        case 2:
          copy.insert(at, QByteArray(1 + random() % 8, specials[random() % sizeof(specials)]));
          break;
        default:
          copy.insert(at, copy.mid(random() % copy.size(), 1 + random() % 400));
          break;
      }
    }
    ExpectSane(copy);
    // Stops at the first fatal failure so that one broken case does not repeat hundreds of times.
    if (HasFatalFailure()) return;
  }
}

TEST_F(Zi4Robustness, RandomBytes) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    QByteArray bytes(static_cast<qsizetype>(random() % 3000), '\0');
    for (char& byte : bytes) {
      const unsigned pick = random() % 16;
      // About one byte in sixteen each is '=', '\n' or '[', so random lines still often look like
      // keys and groups.
      byte = pick == 0 ? '=' : pick == 1 ? '\n' : pick == 2 ? '[' : static_cast<char>(random());
    }
    ExpectSane(bytes);
    if (HasFatalFailure()) return;
  }
}

TEST_F(Zi4Robustness, HugeLinesAndOddKeys) {
  const QByteArray many = QByteArray("[0|350|40|0|1|1|1]").repeated(20000);
  // The cases are: one 3 MiB line without '=', two million unclosed brackets, half a million empty
  // groups, a long section list with the int extremes and with out-of-range numbers as its range,
  // a 4 MiB header value, many lines without '=', bare separators, and numeric keys with extreme
  // or non-numeric values.
  const QByteArray cases[] = {
      QByteArray(3 * 1024 * 1024, 'x'),
      "ABSCHNITTE=" + QByteArray(2 * 1024 * 1024, '['),
      "ABSCHNITTE=" + QByteArray("[]").repeated(500000),
      "ABSCHNITTE=" + many + "\r\nMANUVONBIS=-2147483648;2147483647\r\n",
      "ABSCHNITTE=" + many + "\r\nMANUVONBIS=99999999999;-99999999999\r\n",
      "KOPFDATEN=" + QByteArray(4 * 1024 * 1024, '\xBF'),
      QByteArray("ohne gleich\r\n").repeated(20000),
      "==\r\n=\r\n\r\n\r\r\n\n=x=\r\n",
      "MASSSTAB_DER_LAENGE=-2147483648\r\nTPEBENE2017=2147483647\r\nFAHRBAHN_OB2=\xBF\r\n",
      "Farben_Farbe0=-99999999999\r\nDicken_Dicke0=99999999999\r\nNEGWERTENULL=x\r\n",
  };
  for (const QByteArray& bytes : cases) {
    ExpectSane(bytes);
    if (HasFatalFailure()) return;
  }
}
