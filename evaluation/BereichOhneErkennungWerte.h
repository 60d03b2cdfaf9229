#pragma once

#include <QString>
#include <QStringList>

#include "run/BereichOhneErkennungDaten.h"

// What the dialog of an excluded range edits: both ends as metre texts, the remark with
// "{{CRLF}}" between its lines, and the delete tick. The caller sets whether the range is
// new (no delete tick then) and the run's direction.
struct BereichOhneErkennungWerte {
  QString vonText;
  QString bisText;
  QString bemerkung;
  bool loeschen = false;
  bool neuerBereich = false;
  bool aufsteigend = true;
};

// Remarks are read line by line from the edit; a longer line is cut to this.
inline constexpr int kBemerkungZeileMax = 254;

// The values as the dialog shows them first: the ends in run order.
void OrderBereichEnds(BereichOhneErkennungWerte& werte);
// The remark as the edit shows it: "{{CRLF}}" becomes a line break.
QString BemerkungForEdit(const QString& bemerkung);
// Leaving a station field: "," becomes "." and each end gets one decimal (empty stays empty);
// the remark loses its "_", which separates the fields of the stored list.
void NormalizeBereichWerte(BereichOhneErkennungWerte& werte);
// The remark from the lines the edit shows (a wrapped line counts as several): each cut to
// kBemerkungZeileMax characters, trimmed as a whole, lines joined by "{{CRLF}}".
QString BemerkungFromLines(const QStringList& lines);
// A metre text as dm, truncated toward zero; no number reads as 0.
int MeterTextToDm(const QString& meterText);
// A dm station as the dialog's metre text, one decimal.
QString DmToBereichText(int dm);

// Appends the range and sorts the list by its from stations in run direction; equal ones keep
// their order.
void InsertBereich(BereichOhneErkennungListe& list, const BEREICH_OHNE_ERKENNUNG_DATEN& range,
                   bool aufsteigend);
// The first range in list order that holds the station, both ends included; -1 for none.
int FindBereichAt(const BereichOhneErkennungListe& list, int station);
