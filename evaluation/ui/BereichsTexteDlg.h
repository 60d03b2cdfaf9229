#pragma once

#include "evaluation/ui/XxTexteDlg.h"

// "Bereichstexte bearbeiten": from and to after adjustment, texts and groups of the range
// texts. A from or to emptied deletes its record at OK; the ends are kept as edited.
// Liste() holds the result after OK.
class CBereichsTexteDlg : public CxxTexteDlg {
  Q_OBJECT

 public:
  CBereichsTexteDlg(const QList<BEREICHSTEXTDATEN>& list, const StationsUmrechnung& umrechnung,
                    const EINSTELLUNGEN& einstellungen, QWidget* parent = nullptr);

  const QList<BEREICHSTEXTDATEN>& Liste() const { return m_liste; }

 protected:
  void NormalizeStations(TextListenEintraege& eintraege) override;
  void WriteBack() override;

 private:
  QList<BEREICHSTEXTDATEN> m_liste;
};
