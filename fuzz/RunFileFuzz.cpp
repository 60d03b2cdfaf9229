#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"
#include "run/MessFahrtDaten.h"

namespace {

// What the windows ask of a run that was read.
void UseRun(CMessFahrtDaten& run) {
  run.ResetRangeAndRebuild();
  const int count = run.GetCount();
  for (int i : {0, 1, count / 2, count - 1}) {
    if (i < 0 || i >= count) continue;
    (void)run.GetMessung(i);
    (void)run.GetKommentar(i);
    int station = 0;
    int ausgangsstation = 0;
    QString kommentar;
    run.GetStationUndAusgangsstation(i, station, ausgangsstation, kommentar);
  }
  // The raw-file viewer asks for single lines, scrolled through them all and beyond both ends.
  const qsizetype lines = run.GetRawLineCount();
  for (qsizetype i = -1; i <= lines; ++i) (void)run.GetRawLine(i);
  for (int i = 0; i < CMessFahrtDaten::kProtokollTexte; ++i) (void)run.GetProtokollText(i);
  const QString exported = run.ExportImexport(true, QStringLiteral(";"));
  (void)run.ExportImexport(false, QStringLiteral("\t"));
  // What was exported is read like any other file.
  CMessFahrtDaten back;
  back.LoadFromBytes(Cp1252::Encode(exported));

  int von = 0;
  int bis = 0;
  run.GetFullRange(von, bis);
  run.SetMessstellenVonBis(bis, von);
  run.SetSpiegeln(true);
  run.SetAnpassung(QStringLiteral("100;1"));
  run.ApplyAnpassung();
  run.ShiftStations(-25);
  run.SetMesswertkorrektur(3);
  (void)run.GetCount();
}

}  // namespace

// Recognition of a run file by every reader, then what the program does with a run it read.
int FuzzRunFile(const uint8_t* data, size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  CMessFahrtDaten run;
  run.LoadFromBytes(bytes);
  if (run.IsLoaded()) {
    FuzzCheck(run.GetFormatCode() != 0, "a read run has its format");
    UseRun(run);
  }

  // Every text reader on the same lines, also those after the one that accepted them.
  using Reader = bool (CMessFahrtDaten::*)();
  static constexpr Reader kReaders[] = {
      &CMessFahrtDaten::ReadPm01bs01,           &CMessFahrtDaten::ReadStrasseStartKm,
      &CMessFahrtDaten::ReadGrenzwertDatei,     &CMessFahrtDaten::ReadPositionAbweichungBreite,
      &CMessFahrtDaten::ReadDatiertVierspaltig, &CMessFahrtDaten::ReadPlanograph,
      &CMessFahrtDaten::ReadDatumSpalten,       &CMessFahrtDaten::ReadDruckprotokoll,
  };
  if (bytes.startsWith("PM01BS02") || bytes.startsWith("IMEXPORT001")) return 0;
  CMessFahrtDaten other;
  other.LoadFromBytes(bytes);
  for (const Reader reader : kReaders) {
    if ((other.*reader)()) other.ResetRangeAndRebuild();
  }
  return 0;
}
