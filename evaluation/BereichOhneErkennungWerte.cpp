/*
 * Helpers of the excluded-range dialog: converting remarks between stored and edited form, dm
 * stations to and from metre texts, and keeping the range list sorted in run direction.
 */
#include "evaluation/BereichOhneErkennungWerte.h"

#include <utility>

#include "app/Conversions.h"

namespace {

const QString kCrlfMark = QStringLiteral("{{CRLF}}");
const QString kCrlf = QStringLiteral("\r\n");

// True when a lies before b in run direction.
bool LiesBefore(int a, int b, bool aufsteigend) {
  return aufsteigend ? a < b : a > b;
}

}  // namespace

void OrderBereichEnds(BereichOhneErkennungWerte& werte) {
  const double von = numval(werte.vonText);
  const double bis = numval(werte.bisText);
  // Example: an ascending run with von "12.0" and bis "5.0" gets 5.0 and 12.0; a descending run
  // keeps the larger first.
  if (werte.aufsteigend ? von > bis : bis > von) std::swap(werte.vonText, werte.bisText);
}

QString BemerkungForEdit(const QString& bemerkung) {
  QString text = bemerkung;
  return text.replace(kCrlfMark, QStringLiteral("\n"));
}

void NormalizeBereichWerte(BereichOhneErkennungWerte& werte) {
  werte.vonText = NormalizeNumberText(CommaToPoint(werte.vonText), 1);
  werte.bisText = NormalizeNumberText(CommaToPoint(werte.bisText), 1);
  werte.bemerkung.replace(u'_', u'-');
}

QString BemerkungFromLines(const QStringList& lines) {
  QString joined;
  for (const QString& line : lines) joined += line.left(kBemerkungZeileMax) + kCrlf;
  // Every line ends in CRLF, so trimming drops only the last break and outer blanks; lines "a" and
  // "b " give "a{{CRLF}}b".
  return joined.trimmed().replace(kCrlf, kCrlfMark);
}

int MeterTextToDm(const QString& meterText) {
  // Example: "12,37" reads as 12.37, times 10 is 123.7, truncated to 123 dm.
  return TruncToInt(numval(CommaToPoint(meterText)) * 10.0);
}

QString DmToBereichText(int dm) {
  return FormatFixed(dm / 10.0, 1);
}

void InsertBereich(BereichOhneErkennungListe& list, const BEREICH_OHNE_ERKENNUNG_DATEN& range,
                   bool aufsteigend) {
  list.append(range);
  // Neighbouring swaps only, so ranges with equal from stations keep their order.
  const qsizetype n = list.size();
  // The appended range moves at most one step toward the front per pass, so up to n passes; a pass
  // without swaps ends the loop early.
  for (qsizetype pass = 0; pass < n; ++pass) {
    bool swapped = false;
    for (qsizetype i = 0; i + 1 < n; ++i) {
      if (LiesBefore(list[i + 1].von, list[i].von, aufsteigend)) {
        list.swapItemsAt(i, i + 1);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

int FindBereichAt(const BereichOhneErkennungListe& list, int station) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].Contains(station)) return static_cast<int>(i);
  }
  return -1;
}
