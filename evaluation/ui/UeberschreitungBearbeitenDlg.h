#pragma once

#include <QDialog>
#include <QStringList>

class ProfileStore;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Überschreitung": the remark of one exceedance and whether it is printed in the diagram, with
// the last remarks entered here to step through. The caller sets the station text (metres), the
// remark in its stored form and the print flag; after OK it reads the remark and the flag.
class CUeberschreitungBearbeitenDlg : public QDialog {
  Q_OBJECT

 public:
  CUeberschreitungBearbeitenDlg(const QString& station, const QString& bemerkung, bool druckImDiagramm,
                                ProfileStore& profile, QWidget* parent = nullptr);

  const QString& Bemerkung() const { return m_bemerkung; }
  bool DruckImDiagramm() const { return m_druckImDiagramm; }

  // "rauf" steps back, "runter" forward.
  void StepBemerkung(bool vorwaerts);
  void accept() override;

 private:
  void BuildControls();

  ProfileStore& m_profile;
  QString m_bemerkung;
  bool m_druckImDiagramm = false;
  int m_position = -1;
  QStringList m_verlauf;
  QLineEdit* m_station = nullptr;
  QPlainTextEdit* m_edit = nullptr;
  QCheckBox* m_druck = nullptr;
};
