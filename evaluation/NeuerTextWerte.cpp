#include "evaluation/NeuerTextWerte.h"

#include "app/Conversions.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "evaluation/BereichOhneErkennungWerte.h"
#include "evaluation/TextListenWerte.h"

namespace {

QString KlickAlsMeterText(const QString& klick) {
  return StationMeterText(numval(klick) / 10.0);
}

}  // namespace

void MessfahrtAbleiten(StationsPaar& paar, double offset) {
  paar.messfahrt = StationMeterText(StrToDouble(paar.angepasst) + offset);
}

// The partner follows the station as the field shows it, so leaving the field again
// changes neither.
void AngepasstVerlassen(StationsPaar& paar, double offset) {
  paar.angepasst = StationMeterText(StrToDouble(paar.angepasst));
  MessfahrtAbleiten(paar, offset);
}

void MessfahrtVerlassen(StationsPaar& paar, double offset) {
  paar.messfahrt = StationMeterText(StrToDouble(paar.messfahrt));
  paar.angepasst = StationMeterText(StrToDouble(paar.messfahrt) - offset);
}

NeuerTextWerte NeuerTextAusKlicks(const QString& vonKlick, const QString& bisKlick, double offset) {
  NeuerTextWerte werte;
  werte.offset = offset;
  werte.von.angepasst = KlickAlsMeterText(vonKlick);
  MessfahrtAbleiten(werte.von, offset);
  if (!bisKlick.isEmpty()) {
    werte.bis.angepasst = KlickAlsMeterText(bisKlick);
    MessfahrtAbleiten(werte.bis, offset);
  }
  return werte;
}

int NeueTextStationDm(const QString& angepasst) {
  return MeterTextToDm(angepasst);
}

QString NeuerTextText(const QString& typed) {
  return CleanStoredText(typed, StoredTextTarget::kKeyMapValue);
}
