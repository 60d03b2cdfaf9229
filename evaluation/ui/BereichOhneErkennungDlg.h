#pragma once

#include <QDialog>
#include <QStringList>

#include "evaluation/BereichOhneErkennungWerte.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Bereich ohne Überschreitungsauswertung": the ends and the remark of a range excluded from
// the evaluation, and for a range that exists already the tick that deletes it. Works on a
// copy of the values; Werte() holds the result after OK.
class CBereichOhneErkennungDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CBereichOhneErkennungDlg(const BereichOhneErkennungWerte& werte, QWidget* parent = nullptr);
  ~CBereichOhneErkennungDlg() override;

  const BereichOhneErkennungWerte& Werte() const { return m_werte; }
  // The remark's lines as the edit shows them: a line that wraps counts as several.
  QStringList ShownRemarkLines() const;

  void accept() override;

 private:
  void BuildControls();
  void ControlsToValues();
  void ValuesToControls();
  void OnKillfocusStation();
  void OnLoeschenClicked();

  BereichOhneErkennungWerte m_werte;
  QLineEdit* m_von = nullptr;
  QLineEdit* m_bis = nullptr;
  QPlainTextEdit* m_bemerkung = nullptr;
  QCheckBox* m_loeschen = nullptr;
  QPushButton* m_ok = nullptr;
};

// The lines of a text edit as it shows them: a line that wraps counts as several.
QStringList ShownLines(const QPlainTextEdit& edit);

// Runs the dialog modally on the values; false when the user cancels.
bool RunBereichOhneErkennungDlg(BereichOhneErkennungWerte& werte, QWidget* parent);
