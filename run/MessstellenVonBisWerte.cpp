/*
 * Keeps a from/to station range twice, as ganzVon/ganzBis and manuVon/manuBis, all as metre texts.
 * Each text has a one-decimal twin passed through the held StationsUmrechnung's LtMessfahrt.
 * MessstellenVonBisStart fills everything from decimetre values. After manu texts are edited,
 * NormalisiereManuell must run so their twins follow. MessstellenVonBisInDm turns the chosen pair
 * back into decimetres.
 */
#include "run/MessstellenVonBisWerte.h"

#include "app/Conversions.h"
#include "app/TextHelpers.h"

namespace {

QString Verschoben(const QString& text, const StationsUmrechnung& umrechnung) {
  return FormatFixed(umrechnung.LtMessfahrt(StrToDouble(text)), 1);
}

int MeterTextToDm(const QString& text) {
  return intval(MeterTextToDmText(CommaToPoint(TrimWhite(text))));
}

}  // namespace

MessstellenVonBisWerte MessstellenVonBisStart(int ganzVon, int ganzBis, int manuVon, int manuBis,
                                              StationsUmrechnung umrechnung) {
  MessstellenVonBisWerte werte;
  werte.umrechnung = umrechnung;
  werte.ganzVon = DmToMeterText(ganzVon);
  werte.ganzBis = DmToMeterText(ganzBis);
  werte.manuVon = DmToMeterText(manuVon);
  werte.manuBis = DmToMeterText(manuBis);
  BerechneVerschobene(werte);
  // Mode 0 only when both manu texts equal the ganz texts as formatted.
  werte.mode = werte.manuVon == werte.ganzVon && werte.manuBis == werte.ganzBis ? 0 : 1;
  return werte;
}

void BerechneVerschobene(MessstellenVonBisWerte& werte) {
  werte.ganzVonVerschoben = Verschoben(werte.ganzVon, werte.umrechnung);
  werte.ganzBisVerschoben = Verschoben(werte.ganzBis, werte.umrechnung);
  werte.manuVonVerschoben = Verschoben(werte.manuVon, werte.umrechnung);
  werte.manuBisVerschoben = Verschoben(werte.manuBis, werte.umrechnung);
}

void NormalisiereManuell(MessstellenVonBisWerte& werte) {
  werte.manuVon = NormalizeNumberText(werte.manuVon, 1);
  werte.manuBis = NormalizeNumberText(werte.manuBis, 1);
  BerechneVerschobene(werte);
}

void MessstellenVonBisInDm(const MessstellenVonBisWerte& werte, bool automatic, int& von, int& bis) {
  von = MeterTextToDm(automatic ? werte.ganzVon : werte.manuVon);
  bis = MeterTextToDm(automatic ? werte.ganzBis : werte.manuBis);
}
