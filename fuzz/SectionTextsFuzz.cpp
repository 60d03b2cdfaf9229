#include <cstring>

#include "evaluation/AbschnittListe.h"
#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"
#include "run/RilvanDoc.h"

// The stored section list: parsing normalises, so what it writes parses back to itself; the
// prepared evaluation test answers like the list.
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
  const long long low = std::min(lauf[0], lauf[1]);
  const long long high = std::max(lauf[0], lauf[1]);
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
  (void)low;
  (void)high;

  QString stored = text;
  (void)ParseTextGruppe(stored);
  return 0;
}
