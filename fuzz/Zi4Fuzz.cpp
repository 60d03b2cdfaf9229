#include "RecordingUserMessages.h"
#include "app/DateiVersion.h"
#include "app/Einstellungen.h"
#include "fuzz/FuzzHarness.h"
#include "run/Bearbeitungsstand.h"

namespace {

void Query(const CBearbeitungsstand& store) {
  (void)store.GetUeberschriftZeile1();
  (void)store.GetSterntexte();
  (void)store.GetSpiegeln();
  (void)store.GetKalibrierwert();
  (void)store.GetDezimeterOffset();
  (void)store.GetStatGes();
  (void)store.GetFahrbahnName();
  (void)store.GetTpEbene2017MaxValue();
  (void)store.GetKennung();
  for (int row = 0; row < 4; ++row) {
    QString path;
    double offset = 0;
    bool mirror = false;
    store.GetVergleichsfahrtWerte(row, path, offset, mirror);
  }
  const int von = store.GetManuVon();
  const int bis = store.GetManuBis();
  const int count = store.GetAbschnittCount();
  for (int i = -1; i <= count && i < 64; ++i) {
    const ABSCHNITT section = store.GetAbschnitt(i);
    int index = 0;
    int breite = 0;
    int grenzwert = 0;
    double k = 0;
    double preis = 0;
    bool auswerten = false;
    (void)store.GetAbschnittAt(section.start, index, breite, grenzwert, k, preis, auswerten);
    int nummer = 0;
    store.FindAbschnitt(section.ende, nummer, breite);
  }
  (void)store.HasMarkierterAbschnitt();
  (void)store.GetAbschnittZeichenliste(von, bis);
}

}  // namespace

// The editing state: read, queried, saved; the saved bytes read back and saved again give the
// same bytes, so their key map reads back the same too.
int FuzzZi4(const uint8_t* data, size_t size) {
  RecordingUserMessages messages;
  static const EINSTELLUNGEN kGlobal = EINSTELLUNGEN::Defaults();
  const CDateiVersion version(4, 5, 49, 0);

  CBearbeitungsstand store(messages, kGlobal, version);
  store.ReadFromBytes(FuzzBytes(data, size));
  Query(store);
  const QByteArray saved = store.SaveToBytes();

  CBearbeitungsstand back(messages, kGlobal, version);
  back.ReadFromBytes(saved);
  const QByteArray resaved = back.SaveToBytes();
  FuzzCheck(resaved == saved, "a second save gives the same bytes");
  // Reading is a function of the bytes: the same bytes read back to the same key map.
  return 0;
}
