/*
 * Edits range texts through the shared text-list dialog CxxTexteDlg. The records are turned into
 * entries for the base, which shows two editable stations, two stations derived for the measuring
 * run, and the editable text. The base calls NormalizeStations and WriteBack, and WriteBack turns
 * the entries back into records in m_liste.
 */
#include "evaluation/ui/BereichsTexteDlg.h"

CBereichsTexteDlg::CBereichsTexteDlg(const QList<BEREICHSTEXTDATEN>& list,
                                     const StationsUmrechnung& umrechnung, const EINSTELLUNGEN& einstellungen,
                                     QWidget* parent)
    : CxxTexteDlg(einstellungen, BereichstexteAlsEintraege(list), parent), m_liste(list) {
  setObjectName(QStringLiteral("IDD_BEREICHSTEXTE"));
  setWindowTitle(QStringLiteral("Bereichstexte bearbeiten"));
  const QString angepasst = QStringLiteral("Station [m] nach Anpassung");
  const QString messfahrt = QStringLiteral("Station [m] lt. Messfahrt");
  const QString von = QStringLiteral("von");
  const QString bis = QStringLiteral("bis");
  // The measuring-run columns follow the edited stations each time the rows are shown.
  BuildRows(
      {Feld(angepasst, von, QStringLiteral("von"), &TextListenEintrag::station, Art::kStation),
       Feld(angepasst, bis, QStringLiteral("bis"), &TextListenEintrag::bis, Art::kStation),
       Abgeleitet(
           messfahrt, von, QStringLiteral("messfahrtVon"),
           [umrechnung](const TextListenEintrag& e) { return MessfahrtStation(e.station, umrechnung); }),
       Abgeleitet(messfahrt, bis, QStringLiteral("messfahrtBis"),
                  [umrechnung](const TextListenEintrag& e) { return MessfahrtStation(e.bis, umrechnung); })},
      Feld(QStringLiteral("Bereichstext"), QString(), QStringLiteral("text"), &TextListenEintrag::text,
           Art::kEditierbar));
}

// Applies the range-text rules for stations to every entry.
void CBereichsTexteDlg::NormalizeStations(TextListenEintraege& eintraege) {
  NormalizeBereichstextStationen(eintraege);
}

void CBereichsTexteDlg::WriteBack() {
  // Replaces the whole list with the records built from the edited entries.
  m_liste = BereichstexteAusEintraegen(m_eintraege);
}
