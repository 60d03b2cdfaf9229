#pragma once

#include <QDialog>

#include "evaluation/AbschnittEditor.h"

class CLabel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class UserMessages;

// What the editor of one section needs from its run: the two newest clicked stations ("%ld" dm,
// empty for none) and the run's own surface course.
struct AbschnittKontext {
  QString klick0;
  QString klick1;
  QString fahrbahnDesLaufs;
};

// "Streckenabschnitt bearbeiten": where one section begins and its evaluation parameters.
// Works on a copy of the values; Werte().abschnittText holds the new section text after OK.
class CBreiteAendernDlg : public QDialog {
  Q_OBJECT

 public:
  CBreiteAendernDlg(const AbschnittWerte& werte, const AbschnittKontext& kontext, UserMessages& messages,
                    QWidget* parent = nullptr);
  ~CBreiteAendernDlg() override;

  const AbschnittWerte& Werte() const { return m_werte; }

  void accept() override;

 private:
  void BuildControls();
  void ControlsToValues();
  void ValuesToControls();
  void EnableFields();
  void OnKillfocusField();
  void OnTakeClickedStation(const QString& klick);
  void OnSurfaceSelChange(int index);

  AbschnittWerte m_werte;
  AbschnittKontext m_kontext;
  UserMessages& m_messages;
  QLineEdit* m_position = nullptr;
  QLineEdit* m_breite = nullptr;
  QLineEdit* m_grenzwert = nullptr;
  QLineEdit* m_faktorK = nullptr;
  QLineEdit* m_einheitspreis = nullptr;
  QLineEdit* m_fahrbahn = nullptr;
  QLineEdit* m_geschwindigkeit = nullptr;
  QLineEdit* m_varK = nullptr;
  QCheckBox* m_auswerten = nullptr;
  QComboBox* m_fahrbahnAuswahl = nullptr;
  QPushButton* m_klick0 = nullptr;
  QPushButton* m_klick1 = nullptr;
  CLabel* m_hinweis = nullptr;
};
