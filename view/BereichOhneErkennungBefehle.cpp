/*
 * Commands on the document's list of excluded ranges, each run through a dialog callback that may
 * change the values or cancel. Insert fills the dialog's texts from the two newest clicks, taken
 * as dm and shown in metres. Once the dialog accepts, it converts them back to dm and orders the
 * two ends by the run's direction before InsertBereich adds the range. Edit fills the dialog from
 * an existing range, then either removes it or writes back what was entered.
 */
#include "view/BereichOhneErkennungBefehle.h"

#include <algorithm>

#include "app/Conversions.h"
#include "app/UserMessages.h"
#include "document/RilvanDoc.h"

namespace {

const QString kKeinBereich = QStringLiteral(
    "Wählen Sie zuerst durch 2 Mausklicks den Bereich,\nder aus der Auswertung herausgenommen "
    "werden soll!");
const QString kTitel = QStringLiteral("Rilvan");

// A click of "1500" (dm) becomes the text "150.0".
QString ClickAsMeterText(const QString& click) {
  return FormatFixed(numval(click) / 10.0, 1);
}

}  // namespace

bool InsertBereichOhneErkennung(CRilvanDoc& doc, UserMessages& messages, const BereichDialog& dialog) {
  const QString previous = doc.m_klicks.Get(1);
  // An empty second-newest click stops the insert before the dialog opens, and the list stays as
  // it was.
  if (previous.isEmpty()) {
    messages.Warning(kKeinBereich, kTitel);
    return false;
  }
  BereichOhneErkennungWerte werte;
  werte.vonText = ClickAsMeterText(doc.m_klicks.Get(0));
  werte.bisText = ClickAsMeterText(previous);
  werte.neuerBereich = true;
  werte.aufsteigend = doc.m_run.IsAscending();
  if (!dialog(werte)) return false;

  const int von = MeterTextToDm(werte.vonText);
  const int bis = MeterTextToDm(werte.bisText);
  BEREICH_OHNE_ERKENNUNG_DATEN range;
  // Ends of 150.0 and 100.0 give von 1000 and bis 1500 on a rising run, and von 1500 and bis 1000
  // on a falling one.
  range.von = werte.aufsteigend ? std::min(von, bis) : std::max(von, bis);
  range.bis = werte.aufsteigend ? std::max(von, bis) : std::min(von, bis);
  range.bemerkung = werte.bemerkung;
  InsertBereich(doc.m_bereicheOhneErkennung, range, werte.aufsteigend);
  return true;
}

bool EditBereichOhneErkennungAt(CRilvanDoc& doc, int station, const BereichDialog& dialog) {
  const int index = FindBereichAt(doc.m_bereicheOhneErkennung, station);
  return index >= 0 && EditBereichOhneErkennung(doc, index, dialog);
}

bool EditBereichOhneErkennung(CRilvanDoc& doc, int index, const BereichDialog& dialog) {
  // An index outside the list returns false without opening the dialog.
  if (index < 0 || index >= doc.m_bereicheOhneErkennung.size()) return false;
  const BEREICH_OHNE_ERKENNUNG_DATEN& found = doc.m_bereicheOhneErkennung[index];
  BereichOhneErkennungWerte werte;
  werte.vonText = DmToBereichText(found.von);
  werte.bisText = DmToBereichText(found.bis);
  werte.bemerkung = found.bemerkung;
  werte.neuerBereich = false;
  werte.aufsteigend = doc.m_run.IsAscending();
  if (!dialog(werte)) return false;

  // Removing the entry moves every later entry down one index.
  if (werte.loeschen) {
    doc.m_bereicheOhneErkennung.removeAt(index);
    return true;
  }
  // The run direction set before the dialog is not read again here, so the ends are stored just as
  // they were entered.
  BEREICH_OHNE_ERKENNUNG_DATEN& range = doc.m_bereicheOhneErkennung[index];
  range.von = MeterTextToDm(werte.vonText);
  range.bis = MeterTextToDm(werte.bisText);
  range.bemerkung = werte.bemerkung;
  return true;
}
