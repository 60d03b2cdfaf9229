#pragma once

#include <QList>
#include <QString>

#include "evaluation/Textdaten.h"
#include "run/StationsUmrechnung.h"

// What the list dialogs of free texts, range texts and measurement comments edit: one
// entry per record of the list, as the rows show it. Stations are metre texts with one
// decimal; the "lt. Messfahrt" column is only shown, never written back.
struct TextListenEintrag {
  QString station;    // free texts and comments: the station; range texts: from
  QString bis;        // range texts: to
  QString messfahrt;  // free texts and comments: the station as the run file gives it
  QString text;
  int gruppe = 0;  // -1 when no group is selected
};
using TextListenEintraege = QList<TextListenEintrag>;

TextListenEintraege FreieTexteAlsEintraege(const QList<TEXTDATEN>& list,
                                           const StationsUmrechnung& umrechnung);
TextListenEintraege BereichstexteAlsEintraege(const QList<BEREICHSTEXTDATEN>& list);
TextListenEintraege SterntexteAlsEintraege(const QList<TEXTDATEN>& list);

// A station in metres as the dialogs show it, with one decimal; a value beyond the range of
// numbers shows as 0.
QString StationMeterText(double meter);
// A station typed into a list: trimmed; unless empty, "," ";" and ":" become "." and the
// value gets one decimal. No number reads as 0.
QString NormalizeListStation(const QString& text);
// The station as per the measuring run of a station after adjustment; empty for an empty
// station, which deletes its record at OK.
QString MessfahrtStation(const QString& station, const StationsUmrechnung& umrechnung);
// Leaving a station field, and again at OK: every entry's station normalised, and for
// free texts the "lt. Messfahrt" column follows it.
void NormalizeFreieTextStationen(TextListenEintraege& eintraege, const StationsUmrechnung& umrechnung);
void NormalizeBereichstextStationen(TextListenEintraege& eintraege);
// A typed text as the record keeps it: trimmed, on one line.
QString ListenText(const QString& typed);

// The lists after OK, in the order of the entries. An entry whose station (from or to of
// a range) was emptied is dropped.
QList<TEXTDATEN> FreieTexteAusEintraegen(const TextListenEintraege& eintraege);
QList<BEREICHSTEXTDATEN> BereichstexteAusEintraegen(const TextListenEintraege& eintraege);
// Comments keep their stations, number and order: only texts and groups are taken.
void SterntexteUebernehmen(QList<TEXTDATEN>& list, const TextListenEintraege& eintraege);
