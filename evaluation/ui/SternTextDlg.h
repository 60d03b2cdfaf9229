#pragma once

#include "evaluation/ui/XxTexteDlg.h"

// "Messungskommentare bearbeiten [m]": texts and groups of the measurement comments; their
// stations are shown only, and no record is added or removed. Liste() holds the result
// after OK.
class CSternTextDlg : public CxxTexteDlg {
  Q_OBJECT

 public:
  CSternTextDlg(const QList<TEXTDATEN>& list, const EINSTELLUNGEN& einstellungen, QWidget* parent = nullptr);

  const QList<TEXTDATEN>& Liste() const { return m_liste; }

 protected:
  void WriteBack() override;

 private:
  QList<TEXTDATEN> m_liste;
};
