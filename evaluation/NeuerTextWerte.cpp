/*
 * Keeps the stations of the insert dialogs in step: each pair holds an adjusted and a
 * measuring-run metre text, and the field just left is reformatted while its partner is recomputed
 * through the StationsUmrechnung. NeuerTextAusKlicks starts the values from clicked dm texts.
 */
#include "evaluation/NeuerTextWerte.h"

#include "app/Conversions.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "evaluation/BereichOhneErkennungWerte.h"
#include "evaluation/TextListenWerte.h"

namespace {

QString KlickAlsMeterText(const QString& klick) {
  // Clicks arrive in dm; "1234" is passed on as 123.4 m.
  return StationMeterText(numval(klick) / 10.0);
}

}  // namespace

void MessfahrtAbleiten(StationsPaar& paar, const StationsUmrechnung& umrechnung) {
  // Reads the adjusted text as it stands, without reformatting it.
  paar.messfahrt = StationMeterText(umrechnung.LtMessfahrt(StrToDouble(paar.angepasst)));
}

// The partner follows the station as the field shows it, so leaving the field again
// changes neither.
void AngepasstVerlassen(StationsPaar& paar, const StationsUmrechnung& umrechnung) {
  paar.angepasst = StationMeterText(StrToDouble(paar.angepasst));
  MessfahrtAbleiten(paar, umrechnung);
}

void MessfahrtVerlassen(StationsPaar& paar, const StationsUmrechnung& umrechnung) {
  paar.messfahrt = StationMeterText(StrToDouble(paar.messfahrt));
  // The partner is computed from the reformatted text, not from what was typed.
  paar.angepasst = StationMeterText(umrechnung.NachAnpassung(StrToDouble(paar.messfahrt)));
}

NeuerTextWerte NeuerTextAusKlicks(const QString& vonKlick, const QString& bisKlick,
                                  const StationsUmrechnung& umrechnung) {
  NeuerTextWerte werte;
  werte.umrechnung = umrechnung;
  werte.von.angepasst = KlickAlsMeterText(vonKlick);
  MessfahrtAbleiten(werte.von, umrechnung);
  // Without a second click bis stays empty, as a free text needs only von.
  if (!bisKlick.isEmpty()) {
    werte.bis.angepasst = KlickAlsMeterText(bisKlick);
    MessfahrtAbleiten(werte.bis, umrechnung);
  }
  return werte;
}

int NeueTextStationDm(const QString& angepasst) {
  // Example: "12,37" gives 123 dm.
  return MeterTextToDm(angepasst);
}

QString NeuerTextText(const QString& typed) {
  return CleanStoredText(typed, StoredTextTarget::kKeyMapValue);
}
