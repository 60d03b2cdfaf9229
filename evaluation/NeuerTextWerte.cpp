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

void MessfahrtAbleiten(StationsPaar& paar, const StationsUmrechnung& umrechnung) {
  paar.messfahrt = StationMeterText(umrechnung.LtMessfahrt(StrToDouble(paar.angepasst)));
}

void AngepasstVerlassen(StationsPaar& paar, const StationsUmrechnung& umrechnung) {
  const double value = StrToDouble(paar.angepasst);
  paar.angepasst = StationMeterText(value);
  paar.messfahrt = StationMeterText(umrechnung.LtMessfahrt(value));
}

void MessfahrtVerlassen(StationsPaar& paar, const StationsUmrechnung& umrechnung) {
  const double value = StrToDouble(paar.messfahrt);
  paar.messfahrt = StationMeterText(value);
  paar.angepasst = StationMeterText(umrechnung.NachAnpassung(value));
}

NeuerTextWerte NeuerTextAusKlicks(const QString& vonKlick, const QString& bisKlick,
                                  const StationsUmrechnung& umrechnung) {
  NeuerTextWerte werte;
  werte.umrechnung = umrechnung;
  werte.von.angepasst = KlickAlsMeterText(vonKlick);
  MessfahrtAbleiten(werte.von, umrechnung);
  if (!bisKlick.isEmpty()) {
    werte.bis.angepasst = KlickAlsMeterText(bisKlick);
    MessfahrtAbleiten(werte.bis, umrechnung);
  }
  return werte;
}

int NeueTextStationDm(const QString& angepasst) {
  return MeterTextToDm(angepasst);
}

QString NeuerTextText(const QString& typed) {
  return CleanStoredText(typed, StoredTextTarget::kKeyMapValue);
}
