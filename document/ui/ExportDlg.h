#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "run/ExportWahl.h"

class CRilvanDoc;
class QLineEdit;
class QRadioButton;

// "Messdatenexport": the measured values of the open run as an "IMEXPORT001" text, to a file
// or to the clipboard, with the decimal sign and field separator the user chooses. The choice
// is kept in the profile after each export.
class CExportDlg : public QDialog {
  Q_OBJECT

 public:
  // Asks for the file to save to, proposing the given path; empty when cancelled.
  using DateiWahl = std::function<QString(QWidget* parent, const QString& proposed)>;
  // Puts the text on the clipboard; false when the clipboard did not take it.
  using Zwischenablage = std::function<bool(const QString& text)>;

  explicit CExportDlg(CRilvanDoc& doc, QWidget* parent = nullptr);

  void SetDateiWahl(DateiWahl wahl) { m_dateiWahl = std::move(wahl); }
  void SetZwischenablage(Zwischenablage ablage) { m_zwischenablage = std::move(ablage); }

  // The two export buttons.
  void InDateiSpeichern();
  void InZwischenablage();
  // The file proposed in the save dialog: the run's folder and its name with ".exp" as its extension.
  QString ProposedPath() const;

 private:
  void BuildControls();
  QString RunPath() const;
  ExportWahl ReadControls() const;
  void EnableOwnSeparator();
  // The choice when it can be exported; false after telling the user why not.
  bool CheckedWahl(ExportWahl& wahl);
  void Info(const QString& text);

  CRilvanDoc& m_doc;
  DateiWahl m_dateiWahl;
  Zwischenablage m_zwischenablage;
  QRadioButton* m_komma = nullptr;
  QRadioButton* m_punkt = nullptr;
  QRadioButton* m_trenner[4] = {};
  QLineEdit* m_trennerText = nullptr;
};
