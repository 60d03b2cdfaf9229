#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <utility>

#include "evaluation/Ueberschriften.h"

struct AppServices;
class QComboBox;

// "Überschriften bearbeiten": the three heading lines of a run, each offered with its
// value history, and the import of missing lines from another run's ".zi4" file. After
// OK, Zeilen() holds the lines as typed and each history has recorded its line.
class CEinstellungenDlg : public QDialog {
  Q_OBJECT

 public:
  // Asks for the ".zi4" file to import from, starting in the given folder; empty when
  // the user cancels.
  using DateiWahl = std::function<QString(QWidget* parent, const QString& startOrdner)>;

  CEinstellungenDlg(AppServices& services, const UeberschriftZeilen& zeilen, QWidget* parent = nullptr);

  const UeberschriftZeilen& Zeilen() const { return m_zeilen; }
  void SetDateiWahl(DateiWahl wahl) { m_dateiWahl = std::move(wahl); }
  // The import button.
  void Importieren();

  void accept() override;

 private:
  void BuildControls();
  UeberschriftZeilen ComboTexte() const;
  void ZeigeZeilen(const UeberschriftZeilen& zeilen);

  AppServices& m_services;
  UeberschriftZeilen m_zeilen;
  DateiWahl m_dateiWahl;
  std::array<QComboBox*, 3> m_combos{};
};
