/*
 * Edits the free texts of a run through the shared list dialog CxxTexteDlg, whose entries are
 * built from the TEXTDATEN list and the station conversion. Each row has an editable station after
 * adjustment, a read-only station from the run and an editable text. The overrides normalise the
 * stations with the same conversion and write the entries back into m_liste.
 */
#include "evaluation/ui/FreieTextDlg.h"

CFreieTextDlg::CFreieTextDlg(const QList<TEXTDATEN>& list, const StationsUmrechnung& umrechnung,
                             const EINSTELLUNGEN& einstellungen, QWidget* parent)
    : CxxTexteDlg(einstellungen, FreieTexteAlsEintraege(list, umrechnung), parent),
      m_umrechnung(umrechnung),
      m_liste(list) {
  setObjectName(QStringLiteral("IDD_FREIE_TEXTE"));
  setWindowTitle(QStringLiteral("Freie Texte bearbeiten"));
  const QString station = QStringLiteral("Station [m]");
  // The first argument holds the two station columns under one "Station [m]" heading; the text
  // column is passed separately.
  BuildRows({Feld(station, QStringLiteral("nach Anpassung"), QStringLiteral("station"),
                  &TextListenEintrag::station, Art::kStation),
             Feld(station, QStringLiteral(" lt. Messfahrt"), QStringLiteral("messfahrt"),
                  &TextListenEintrag::messfahrt, Art::kNurAnzeige)},
            Feld(QStringLiteral("Text"), QString(), QStringLiteral("text"), &TextListenEintrag::text,
                 Art::kEditierbar));
}

void CFreieTextDlg::NormalizeStations(TextListenEintraege& eintraege) {
  NormalizeFreieTextStationen(eintraege, m_umrechnung);
}

void CFreieTextDlg::WriteBack() {
  // m_liste is rebuilt as a whole from the base class's entries.
  m_liste = FreieTexteAusEintraegen(m_eintraege);
}
