#pragma once

#include <QDialog>

#include "run/MessstellenVonBisWerte.h"

class QLineEdit;
class QRadioButton;

// "darzustellende Messstellen": the whole run ("automatisch") or a range typed in metres
// ("manuell"), each beside its values shifted by the run's station offset. After OK,
// Automatic() tells which, and Werte() holds the texts; the caller turns them into dm.
class CMessstellenVonBisDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CMessstellenVonBisDlg(const MessstellenVonBisWerte& werte, QWidget* parent = nullptr);
  ~CMessstellenVonBisDlg() override;

  bool Automatic() const { return m_automatic; }
  const MessstellenVonBisWerte& Werte() const { return m_werte; }

  void accept() override;

 private:
  void BuildControls();
  void ReadControls();
  void ShowValues();
  void EnableRows();
  void ManualLeft();

  MessstellenVonBisWerte m_werte;
  bool m_automatic = false;
  QRadioButton* m_auto = nullptr;
  QRadioButton* m_manual = nullptr;
  QLineEdit* m_ganzVon = nullptr;
  QLineEdit* m_ganzBis = nullptr;
  QLineEdit* m_manuVon = nullptr;
  QLineEdit* m_manuBis = nullptr;
  QLineEdit* m_ganzVonVerschoben = nullptr;
  QLineEdit* m_ganzBisVerschoben = nullptr;
  QLineEdit* m_manuVonVerschoben = nullptr;
  QLineEdit* m_manuBisVerschoben = nullptr;
};
