#pragma once

#include <QDialog>
#include <QString>
#include <array>

class ProfileStore;
class QLineEdit;
class QRadioButton;

// "Automatische Erkennung": the evaluation variant (0 to 6, -1 when no option is chosen) and
// the trough limit in mm. It opens with the variant chosen last in any run, else the preset,
// and remembers the choice at OK.
class CAutomErkennungDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kVarianten = 7;

  CAutomErkennungDlg(ProfileStore& profile, int variante, const QString& grenze, QWidget* parent = nullptr);

  int Variante() const { return m_variante; }
  const QString& Grenze() const { return m_grenze; }
  void accept() override;

 private:
  ProfileStore& m_profile;
  int m_variante;
  QString m_grenze;
  std::array<QRadioButton*, kVarianten> m_radios{};
  QLineEdit* m_grenzeEdit = nullptr;
};
