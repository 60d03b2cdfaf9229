#include <climits>
#include <cstring>

#include "document/RilvanDoc.h"
#include "evaluation/AbschnittListe.h"
#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"
#include "run/MessFahrtDaten.h"

namespace {

// A run over the list's stations, a point every metre up to a few hundred, each with a speed.
void SetUpRun(CMessFahrtDaten& run, int laufAnfang, int laufEnde) {
  std::vector<MESSUNG> points;
  const long long step = laufAnfang <= laufEnde ? 10 : -10;
  for (long long station = laufAnfang;
       points.size() < 300 && (step > 0 ? station <= laufEnde : station >= laufEnde); station += step) {
    MESSUNG point;
    point.station = static_cast<int>(station);
    point.wert = static_cast<int>(station % 50);
    point.geschwindigkeit = static_cast<double>(station % 90);
    points.push_back(point);
  }
  run.SetAllPoints(std::move(points));
  run.ResetRangeAndRebuild();
}

}  // namespace

// The stored section list: parsing normalises, so what it writes parses back to itself; the
// prepared evaluation test answers like the list; the speed statistics take any sections.
int FuzzSectionTexts(const uint8_t* data, size_t size) {
  int32_t lauf[2] = {0, 10000};
  if (size >= sizeof lauf) {
    std::memcpy(lauf, data, sizeof lauf);
    data += sizeof lauf;
    size -= sizeof lauf;
  }
  const QString text = Cp1252::Decode(FuzzBytes(data, size));
  AbschnittListe list;
  list.FromString(text, lauf[0], lauf[1]);
  const QString written = list.ToString();
  AbschnittListe back;
  back.FromString(written, lauf[0], lauf[1]);
  FuzzCheck(back.ToString() == written, "section text is a fixed point");

  const BewertungsTest test(list);
  for (const Abschnitt& section : list.Sections()) {
    for (const long long station :
         {static_cast<long long>(section.von) - 1, static_cast<long long>(section.von),
          static_cast<long long>(section.bis) - 1, static_cast<long long>(section.bis)}) {
      if (station < INT_MIN || station > INT_MAX) continue;
      const int s = static_cast<int>(station);
      FuzzCheck(test.IsStationEvaluated(s) == list.IsStationEvaluated(s),
                "evaluation test answers like the list");
      (void)section.ContainsStation(s);
    }
    (void)section.GetVonText();
    (void)section.GetBisText();
    (void)section.GetGrenzwertMmText();
  }

  // Each section's speed statistics over its points, whatever the sections hold.
  CMessFahrtDaten run;
  SetUpRun(run, lauf[0], lauf[1]);
  list.ComputeSpeedStatsForStations(run);

  QString stored = text;
  (void)ParseTextGruppe(stored);
  return 0;
}
