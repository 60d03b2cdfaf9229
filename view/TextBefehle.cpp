/*
 * Inserts free texts and range texts at clicked stations and keeps both document lists ordered in
 * the run's direction. Each insert reads the document's click list, where Get(0) is the newest
 * click and Get(1) the one before it. If a needed click is missing, it shows an OK-only hint and
 * stops. Otherwise it prefills the dialog values from the clicks with the document's station
 * conversion. On confirmation it appends the record and sorts the whole list again. The dialog is
 * passed in as a function, so these rules run without a widget.
 */
#include "view/TextBefehle.h"

#include <algorithm>
#include <utility>

#include "app/UserMessages.h"
#include "document/RilvanDoc.h"

namespace {

const QString kTitel = QStringLiteral("Rilvan");
const QString kKeinKlick = QStringLiteral(
    "Wählen Sie zuerst durch Mausklick in einem Diagramm die\ngewünschte Position für die "
    "Textbox!");
const QString kKeinBereich = QStringLiteral(
    "Wählen Sie zuerst durch 2 Mausklicks den Bereich,\nder mit einer Textbox versehen werden soll!");

void Hinweis(UserMessages& messages, const QString& text) {
  messages.Show(text, kTitel, UserMessages::Icon::None, UserMessages::Buttons::Ok);
}

// Stable, so a new record at the station of an older one comes after it.
template <typename Record, typename Key>
void SortInRunDirection(QList<Record>& list, bool aufsteigend, Key key) {
  // A descending run compares with > so its list goes from high to low stations; for example 30,
  // 10, 20 becomes 30, 20, 10, and two records at 20 keep their relative order.
  std::stable_sort(list.begin(), list.end(), [&](const Record& a, const Record& b) {
    return aufsteigend ? key(a) < key(b) : key(a) > key(b);
  });
}

}  // namespace

void SortFreieTexte(QList<TEXTDATEN>& list, bool aufsteigend) {
  // Free texts are ordered by their single station.
  SortInRunDirection(list, aufsteigend, [](const TEXTDATEN& r) { return r.station; });
}

void SortBereichstexte(QList<BEREICHSTEXTDATEN>& list, bool aufsteigend) {
  // Range texts are ordered by their from end, which InsertBereichstext has already made the first
  // end in run direction.
  SortInRunDirection(list, aufsteigend, [](const BEREICHSTEXTDATEN& r) { return r.von; });
}

bool InsertFreierText(CRilvanDoc& doc, UserMessages& messages, const NeuerTextDialog& dialog) {
  const QString klick = doc.m_klicks.Get(0);
  // An empty text in slot 0 means nothing has been clicked yet.
  if (klick.isEmpty()) {
    Hinweis(messages, kKeinKlick);
    return false;
  }
  // A free text needs only one position, so the second click is passed as an empty text.
  NeuerTextWerte werte = NeuerTextAusKlicks(klick, QString(), doc.GetStationsUmrechnung());
  // On cancel nothing is appended and false tells the caller there is nothing to redraw.
  if (!dialog(werte)) return false;

  TEXTDATEN record;
  record.station = NeueTextStationDm(werte.von.angepasst);
  record.text = NeuerTextText(werte.text);
  doc.m_freieTexte.append(record);
  // Appending before the stable sort places the new record after older ones at the same station.
  SortFreieTexte(doc.m_freieTexte, doc.m_run.IsAscending());
  return true;
}

bool InsertBereichstext(CRilvanDoc& doc, UserMessages& messages, const NeuerTextDialog& dialog) {
  const QString vorheriger = doc.m_klicks.Get(1);
  // Only the older click is checked here; the newest one is read as it is.
  if (vorheriger.isEmpty()) {
    Hinweis(messages, kKeinBereich);
    return false;
  }
  NeuerTextWerte werte = NeuerTextAusKlicks(doc.m_klicks.Get(0), vorheriger, doc.GetStationsUmrechnung());
  if (!dialog(werte)) return false;

  int von = NeueTextStationDm(werte.von.angepasst);
  int bis = NeueTextStationDm(werte.bis.angepasst);
  const bool aufsteigend = doc.m_run.IsAscending();
  // The ends are ordered after the dialog, whatever the click order or typed values: an ascending
  // run gets von 4800, bis 5200 from 5200 and 4800, and a descending run keeps von 5200, bis 4800.
  if (aufsteigend ? von > bis : bis > von) std::swap(von, bis);
  BEREICHSTEXTDATEN record;
  record.von = von;
  record.bis = bis;
  record.text = NeuerTextText(werte.text);
  doc.m_bereichstexte.append(record);
  SortBereichstexte(doc.m_bereichstexte, aufsteigend);
  return true;
}
