/*
 * Derives the first-load adjustment's new end from the run's length and the new start. It then
 * turns the values into what the dialog shows and into the stored result text. The start values
 * put the new start at the first station and take the direction from the run. SetzeNeuenStart
 * recomputes the end itself; after a change of direction, the end is stale until BerechneNeuesEnde
 * runs.
 */
#include "run/VorabanpassungsWerte.h"

#include <cstdlib>
#include <utility>

#include "app/Conversions.h"
#include "app/TextHelpers.h"

VorabanpassungsWerte VorabanpassungsStart(int first, int last) {
  VorabanpassungsWerte werte;
  werte.first = first;
  werte.last = last;
  werte.newStart = first;
  // Equal first and last stations count as falling.
  werte.ascending = first < last;
  BerechneNeuesEnde(werte);
  return werte;
}

void BerechneNeuesEnde(VorabanpassungsWerte& werte) {
  // For example, first 1000, last 500 and new start 2000 rising give a length of 500 and a new end
  // of 2500. The sum is formed in long long before it is clamped.
  const long long length = std::llabs(static_cast<long long>(werte.first) - werte.last);
  werte.newEnd = ClampToInt((werte.ascending ? length : -length) + werte.newStart);
}

void SetzeNeuenStart(VorabanpassungsWerte& werte, const QString& meterText) {
  werte.newStart = TruncToInt(StrToDouble(meterText) * 10.0);
  BerechneNeuesEnde(werte);
}

VorabanpassungsAnzeige VorabanpassungsAnzeigeFuer(const VorabanpassungsWerte& werte) {
  int a = werte.first;
  int b = werte.last;
  bool adjusted = false;
  // Adjusted values are shown only while they differ from the run as read.
  if (werte.adjust && (werte.newStart != werte.first || werte.newEnd != werte.last)) {
    a = werte.newStart;
    b = werte.newEnd;
    adjusted = true;
  }
  // Mirroring swaps only what is shown: a run from 0 to 1000, mirrored, shows 1000 to 0.
  if (werte.mirror) std::swap(a, b);

  VorabanpassungsAnzeige anzeige;
  anzeige.marked = adjusted || werte.mirror;
  if (anzeige.marked) {
    anzeige.newStartText = DmToMeterText(a);
    anzeige.newEndText = DmToMeterText(b);
  }
  if (adjusted && werte.mirror) {
    anzeige.note = QStringLiteral("angepasst und gespiegelt");
  } else if (adjusted) {
    anzeige.note = QStringLiteral("angepasst");
  } else if (werte.mirror) {
    anzeige.note = QStringLiteral("gespiegelt");
  }
  return anzeige;
}

QString VorabanpassungsErgebnis(const VorabanpassungsWerte& werte) {
  // Nothing is stored when adjusting is off or leaves start and end as read; mirroring alone also
  // gives an empty text.
  if (!werte.adjust || (werte.first == werte.newStart && werte.last == werte.newEnd)) return QString();
  return QString::number(werte.newStart) + u';' + QString::number(werte.ascending ? 1 : 0);
}
