/*
 * Turns the three annotation lists into the dialogs' row entries and back. Stations go from whole
 * dm to one-decimal metre texts on the way out. On the way back they pass the same normalisation
 * before they become dm. Texts are cleaned on the way back, and comments take back only their
 * texts and groups.
 */
#include "evaluation/TextListenWerte.h"

#include <algorithm>
#include <cmath>

#include "app/Conversions.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "evaluation/BereichOhneErkennungWerte.h"

namespace {

// Normalised first, so "12,5" confirmed without leaving its field is still 12.5 m.
int ListStationToDm(const QString& text) {
  return MeterTextToDm(NormalizeListStation(text));
}

}  // namespace

QString StationMeterText(double meter) {
  return FormatFixed(meter, 1);
}

TextListenEintraege FreieTexteAlsEintraege(const QList<TEXTDATEN>& list,
                                           const StationsUmrechnung& umrechnung) {
  TextListenEintraege eintraege;
  eintraege.reserve(list.size());
  for (const TEXTDATEN& record : list) {
    // Dividing dm by 10.0 gives metres, e.g. 125 gives "12.5". The "lt. Messfahrt" column converts
    // those metres through umrechnung. The "bis" text stays empty for free texts.
    eintraege.append({StationMeterText(record.station / 10.0), QString(),
                      StationMeterText(umrechnung.LtMessfahrt(record.station / 10.0)), record.text,
                      record.gruppe});
  }
  return eintraege;
}

TextListenEintraege BereichstexteAlsEintraege(const QList<BEREICHSTEXTDATEN>& list) {
  TextListenEintraege eintraege;
  eintraege.reserve(list.size());
  for (const BEREICHSTEXTDATEN& record : list) {
    eintraege.append({StationMeterText(record.von / 10.0), StationMeterText(record.bis / 10.0), QString(),
                      record.text, record.gruppe});
  }
  return eintraege;
}

TextListenEintraege SterntexteAlsEintraege(const QList<TEXTDATEN>& list) {
  TextListenEintraege eintraege;
  eintraege.reserve(list.size());
  for (const TEXTDATEN& record : list) {
    // Comments show their stored ausgangsstation in the "lt. Messfahrt" column as it is, with no
    // conversion.
    eintraege.append({StationMeterText(record.station / 10.0), QString(),
                      StationMeterText(record.ausgangsstation / 10.0), record.text, record.gruppe});
  }
  return eintraege;
}

QString NormalizeListStation(const QString& text) {
  QString station = TrimWhite(text);
  if (station.isEmpty()) return station;
  for (QChar& ch : station) {
    // Each separator becomes a point so the decimal part survives parsing, e.g. " 12,5 " is
    // trimmed to "12,5", becomes "12.5" and is printed again with one decimal.
    if (ch == u',' || ch == u';' || ch == u':') ch = u'.';
  }
  return StationMeterText(numval(station));
}

QString MessfahrtStation(const QString& station, const StationsUmrechnung& umrechnung) {
  // Trimming first means a field of blanks also counts as empty and gives no run station.
  if (TrimWhite(station).isEmpty()) return QString();
  return StationMeterText(umrechnung.LtMessfahrt(StrToDouble(station)));
}

void NormalizeFreieTextStationen(TextListenEintraege& eintraege, const StationsUmrechnung& umrechnung) {
  for (TextListenEintrag& eintrag : eintraege) {
    eintrag.station = NormalizeListStation(eintrag.station);
    // An emptied station leaves the "lt. Messfahrt" text as it was, since that entry is dropped
    // when the list is taken back.
    if (!eintrag.station.isEmpty()) eintrag.messfahrt = MessfahrtStation(eintrag.station, umrechnung);
  }
}

void NormalizeBereichstextStationen(TextListenEintraege& eintraege) {
  for (TextListenEintrag& eintrag : eintraege) {
    eintrag.station = NormalizeListStation(eintrag.station);
    eintrag.bis = NormalizeListStation(eintrag.bis);
  }
}

QString ListenText(const QString& typed) {
  return TrimWhite(CleanStoredText(typed, StoredTextTarget::kKeyMapValue));
}

QList<TEXTDATEN> FreieTexteAusEintraegen(const TextListenEintraege& eintraege) {
  QList<TEXTDATEN> list;
  list.reserve(eintraege.size());
  for (const TextListenEintrag& eintrag : eintraege) {
    // A blank station skips the entry. Any other station is normalised again inside
    // ListStationToDm, so a field never left still reads correctly.
    if (TrimWhite(eintrag.station).isEmpty()) continue;
    TEXTDATEN record;
    record.station = ListStationToDm(eintrag.station);
    record.text = ListenText(eintrag.text);
    record.gruppe = eintrag.gruppe;
    list.append(record);
  }
  return list;
}

QList<BEREICHSTEXTDATEN> BereichstexteAusEintraegen(const TextListenEintraege& eintraege) {
  QList<BEREICHSTEXTDATEN> list;
  list.reserve(eintraege.size());
  for (const TextListenEintrag& eintrag : eintraege) {
    // A range needs both ends to be kept. The ends are not reordered, so a "from" above "to" stays
    // that way.
    if (TrimWhite(eintrag.station).isEmpty() || TrimWhite(eintrag.bis).isEmpty()) continue;
    BEREICHSTEXTDATEN record;
    record.von = ListStationToDm(eintrag.station);
    record.bis = ListStationToDm(eintrag.bis);
    record.text = ListenText(eintrag.text);
    record.gruppe = eintrag.gruppe;
    list.append(record);
  }
  return list;
}

void SterntexteUebernehmen(QList<TEXTDATEN>& list, const TextListenEintraege& eintraege) {
  // Only the shorter count is walked, so extra entries or extra records are ignored. Stations and
  // order of the records stay untouched.
  const qsizetype n = std::min(list.size(), eintraege.size());
  for (qsizetype k = 0; k < n; ++k) {
    list[k].text = ListenText(eintraege[k].text);
    // A group of -1 is stored as it is; FarbgruppeOf draws it in group 0.
    list[k].gruppe = eintraege[k].gruppe;
  }
}
