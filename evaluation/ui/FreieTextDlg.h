#pragma once

#include "evaluation/ui/XxTexteDlg.h"

// "Freie Texte bearbeiten": stations after adjustment, texts and groups of the free texts.
// A station emptied deletes its record at OK. Liste() holds the result after OK.
class CFreieTextDlg : public CxxTexteDlg {
  Q_OBJECT

 public:
  CFreieTextDlg(const QList<TEXTDATEN>& list, const StationsUmrechnung& umrechnung,
                const EINSTELLUNGEN& einstellungen, QWidget* parent = nullptr);

  const QList<TEXTDATEN>& Liste() const { return m_liste; }

 protected:
  void NormalizeStations(TextListenEintraege& eintraege) override;
  void WriteBack() override;

 private:
  StationsUmrechnung m_umrechnung;
  QList<TEXTDATEN> m_liste;
};
