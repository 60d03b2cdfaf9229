/*
 * Setters and small updates for one measuring point: millimetre and centimetre input is rounded
 * into the point's whole-number units, and a corrected value is clamped so that it stays within
 * the int range.
 */
#include "run/Messung.h"

#include "app/Conversions.h"
#include "app/TextHelpers.h"

void MESSUNG::SetWertMm(double mm) {
  wert = RoundToInt(mm * 10.0);
}

void MESSUNG::SetBreiteCm(double cm) {
  breite = FitsInt(cm) ? RoundToInt(cm) : 0;
}

void MESSUNG::SetKommentar(const QString& text) {
  kommentar = TrimWhite(text);
  if (kommentar.isEmpty()) return;
  Utf8UmlauteToAnsi(kommentar);
  bemerkung = true;
}

void MESSUNG::MergeMaxWert(const MESSUNG& other) {
  if (other.wert > wert) wert = other.wert;
}

void MESSUNG::SetKorrigiert(const MESSUNG& source, int correction) {
  *this = source;
  // The sum is widened to long long so that a value near the int limit plus the correction cannot
  // overflow before it is clamped.
  wert = ClampToInt(static_cast<long long>(source.wert) + correction);
}

void MESSUNG::ClampNegativeToZero() {
  if (wert < 0) wert = 0;
}
