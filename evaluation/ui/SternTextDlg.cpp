/*
 * Sets up the measurement-comment list on CxxTexteDlg: the base gets entries built from the list
 * by SterntexteAlsEintraege, both station columns are display-only, and only the comment column
 * can be edited. WriteBack hands the edited entries to SterntexteUebernehmen, updating the kept
 * list.
 */
#include "evaluation/ui/SternTextDlg.h"

CSternTextDlg::CSternTextDlg(const QList<TEXTDATEN>& list, const EINSTELLUNGEN& einstellungen,
                             QWidget* parent)
    : CxxTexteDlg(einstellungen, SterntexteAlsEintraege(list), parent), m_liste(list) {
  setObjectName(QStringLiteral("IDD_MESSUNGSKOMMENTARE"));
  setWindowTitle(QStringLiteral("Messungskommentare bearbeiten [m]"));
  // Both station columns share this heading, so AddHeadings spans it over the two of them.
  const QString station = QStringLiteral("Station [m]");
  BuildRows({Feld(station, QStringLiteral("Angepasst"), QStringLiteral("station"),
                  &TextListenEintrag::station, Art::kNurAnzeige),
             Feld(station, QStringLiteral("lt. Messfahrtd."), QStringLiteral("messfahrt"),
                  &TextListenEintrag::messfahrt, Art::kNurAnzeige)},
            Feld(QStringLiteral("Kommentar"), QString(), QStringLiteral("text"), &TextListenEintrag::text,
                 Art::kEditierbar));
}

void CSternTextDlg::WriteBack() {
  SterntexteUebernehmen(m_liste, m_eintraege);
}
