#pragma once

#include <QDialog>

#include "run/VorabanpassungsWerte.h"

class CLabel;
class QCheckBox;
class QLabel;
class QLineEdit;

// "Datenanpassungen": asked once, when a run is opened for the first time, for new
// chainage and for mirroring the order of the values. After OK, Result() holds the
// adjustment text ("<new start dm>;<1 rising, 0 falling>", or empty when the chainage
// stays) and Mirror() the mirror choice. Closed with Escape or the close box, the result
// is empty and Mirror() holds the mirror box as of its last click.
class CVorabanpassungenDlg : public QDialog {
  Q_OBJECT

 public:
  // first and last: the run's stations as read, in dm.
  CVorabanpassungenDlg(int first, int last, QWidget* parent = nullptr);

  const QString& Result() const { return m_result; }
  bool Mirror() const { return m_mirror; }
  const VorabanpassungsWerte& Werte() const { return m_werte; }

  void accept() override;
  void reject() override;

 private:
  void BuildControls();
  void ReadChecks();
  void EnableAdjustment();
  void NewEnd();
  void UpdateDisplay();
  void StartChanged();
  void StartLeft();

  VorabanpassungsWerte m_werte;
  QString m_result;
  bool m_mirror = false;

  QLabel* m_first = nullptr;
  QLabel* m_last = nullptr;
  CLabel* m_newStartLabel = nullptr;
  CLabel* m_newEndLabel = nullptr;
  QLabel* m_note = nullptr;
  QCheckBox* m_adjust = nullptr;
  QLineEdit* m_start = nullptr;
  QLineEdit* m_end = nullptr;
  QCheckBox* m_ascending = nullptr;
  QCheckBox* m_mirrorCheck = nullptr;
};
