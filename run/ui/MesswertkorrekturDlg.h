#pragma once

#include <QDialog>

class QComboBox;

// "Korrekturwert für die Messwerte": a constant correction of -2.0 to +2.0 mm for every
// measured value. Correction() is the one passed in until OK takes the chosen entry.
class CMesswertkorrekturDlg : public QDialog {
  Q_OBJECT

 public:
  // correction in 1/10 mm.
  explicit CMesswertkorrekturDlg(int correction, QWidget* parent = nullptr);

  int Correction() const { return m_correction; }

  void accept() override;

 private:
  int m_correction;
  QComboBox* m_list = nullptr;
};
