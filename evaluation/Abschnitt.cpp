/*
 * Holds one section's evaluation parameters and turns them into and back from the stored line of
 * 11 "|"-separated tokens. ToString writes the tokens in the order FromString reads them, and free
 * text passes through CleanStoredText, so a typed "|" cannot shift the fields.
 */
#include "evaluation/Abschnitt.h"

#include "app/Conversions.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"

namespace {

constexpr QChar kTokenSeparator = u'|';

// A typed text must not end its token, its group or the stored line.
QString StoredToken(const QString& text) {
  return CleanStoredText(text, StoredTextTarget::kSectionToken);
}

}  // namespace

void Abschnitt::SetDefaults() {
  ersterPunkt = 0;
  endPunkt = 0;
  von = 0;
  bis = 0;
  breite = 0;
  grenzwert = 0;
  // A fresh section carries 10 as its reserve.
  reserve = 10;
  faktorK.clear();
  einheitspreis.clear();
  bewerten = true;
  fahrbahnoberflaeche.clear();
  // The three statistics texts are cleared along with everything else.
  ClearStatistik();
}

void Abschnitt::ClearStatistik() {
  mittlereGeschwindigkeit.clear();
  standardabweichung.clear();
  varK.clear();
}

void Abschnitt::FromString(const QString& text) {
  const auto token = [&text](int n) { return GetFieldByChar(text, kTokenSeparator, n); };
  von = intval(token(0));
  breite = intval(token(1));
  grenzwert = intval(token(2));
  reserve = intval(token(3));
  faktorK = token(4);
  einheitspreis = token(5);
  // Any non-zero number counts as evaluated.
  bewerten = intval(token(6)) != 0;
  fahrbahnoberflaeche = token(7);
  mittlereGeschwindigkeit = token(8);
  standardabweichung = token(9);
  varK = token(10);
}

QString Abschnitt::ToString() const {
  const QChar bar = kTokenSeparator;
  // A limit of 0 is written as an empty token; ersterPunkt, endPunkt and bis are never written.
  return FormatInt(von) + bar + FormatInt(breite) + bar + GetGrenzwertText() + bar + FormatInt(reserve) +
         bar + StoredToken(faktorK) + bar + StoredToken(einheitspreis) + bar + (bewerten ? u'1' : u'0') +
         bar + StoredToken(fahrbahnoberflaeche) + bar + StoredToken(mittlereGeschwindigkeit) + bar +
         StoredToken(standardabweichung) + bar + StoredToken(varK);
}

QString Abschnitt::GetVonText() const {
  return DmToMeterText(von);
}

QString Abschnitt::GetBisText() const {
  return DmToMeterText(bis);
}

QString Abschnitt::GetBreiteText() const {
  return FormatInt(breite);
}

QString Abschnitt::GetGrenzwertMmText() const {
  // Tenths of a millimetre to millimetres: 25 gives 2.5.
  return FormatFixed(grenzwert / 10.0, 1);
}

QString Abschnitt::GetGrenzwertText() const {
  return grenzwert > 0 ? FormatInt(grenzwert) : QString();
}

bool Abschnitt::ContainsStation(int station) const {
  // Works both ways: with von 100 and bis 50, station 50 is inside and 100 is not.
  return (von <= station && station < bis) || (bis <= station && station < von);
}
