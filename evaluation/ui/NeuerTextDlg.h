#pragma once

#include <QDialog>
#include <QList>

#include "evaluation/NeuerTextWerte.h"

class QLineEdit;

// The common part of the dialogs that insert a free text or a range text: station fields in
// pairs, after adjustment and as per the measuring run, where leaving one field gives it one
// decimal and derives its partner. Works on a copy of the values; Werte() holds the result
// after OK.
class NeuerTextDlg : public QDialog {
  Q_OBJECT

 public:
  ~NeuerTextDlg() override;

  const NeuerTextWerte& Werte() const { return m_werte; }

  void accept() override;

 protected:
  NeuerTextDlg(const NeuerTextWerte& werte, QWidget* parent);

  QLineEdit* NewStationField(const QString& name);
  QLineEdit* NewTextField();
  // The two fields of one station of the values.
  void BindPaar(StationsPaar NeuerTextWerte::*paar, QLineEdit* angepasst, QLineEdit* messfahrt);
  // Every field shows its value.
  void ValuesToControls();

  NeuerTextWerte m_werte;

 private:
  struct Bindung {
    StationsPaar NeuerTextWerte::*paar;
    QLineEdit* angepasst;
    QLineEdit* messfahrt;
  };
  void OnKillfocus(QLineEdit* field);
  void ControlsToValues();

  QList<Bindung> m_bindungen;
  QLineEdit* m_text = nullptr;
  // The station field typed into and not yet left: OK commits it first.
  QLineEdit* m_offenesFeld = nullptr;
};

// "freien Text einfügen": the station of a new free text and its text.
class CNeuerFreierTextDlg : public NeuerTextDlg {
  Q_OBJECT

 public:
  explicit CNeuerFreierTextDlg(const NeuerTextWerte& werte, QWidget* parent = nullptr);
};

// "Bereichstext einfügen": from and to of a new range text and its text.
class CNeuerVonBisTextDlg : public NeuerTextDlg {
  Q_OBJECT

 public:
  explicit CNeuerVonBisTextDlg(const NeuerTextWerte& werte, QWidget* parent = nullptr);
};

// Run the dialogs modally on the values; false when the user cancels.
bool RunNeuerFreierTextDlg(NeuerTextWerte& werte, QWidget* parent);
bool RunNeuerVonBisTextDlg(NeuerTextWerte& werte, QWidget* parent);
