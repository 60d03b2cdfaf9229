#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>

#include "evaluation/KopfFussTexte.h"

struct AppServices;

// "Kopf- und Fußtexte ": the 27 order and test fields of a run's evaluation report, most with
// their value history; client, contractor and project can be picked as a whole from earlier
// entries, and empty fields can be filled from another run's ".zi4" file. After OK, Text()
// holds the new "KOPFFUSSDATEN" and the histories have recorded the fields.
class CKopfFussTexteDlg : public QDialog {
  Q_OBJECT

 public:
  // Asks for the ".zi4" file to import from, starting in the given folder; empty when cancelled.
  using DateiWahl = std::function<QString(QWidget* parent, const QString& startOrdner)>;
  // Shows the entries and gives the chosen one; false when cancelled.
  using Auswahl = std::function<bool(QWidget* parent, const QStringList& liste, QString& gewaehlt)>;

  CKopfFussTexteDlg(AppServices& services, const QString& text, bool hasSpeedData, QWidget* parent = nullptr);

  const QString& Text() const { return m_text; }
  void SetDateiWahl(DateiWahl wahl) { m_dateiWahl = std::move(wahl); }
  void SetAuswahl(Auswahl auswahl) { m_auswahl = std::move(auswahl); }
  // The import button.
  void Importieren();
  // The selection buttons, by the group's index (KopfFussGruppe::kAuftraggeber, ...).
  void WaehleGruppe(int gruppe);

  void accept() override;

 private:
  void BuildControls();
  QString FeldText(int feld) const;
  void SetFeldText(int feld, const QString& text);
  KopfFussTexte Felder() const;
  void ZeigeFelder(const KopfFussTexte& texte);

  AppServices& m_services;
  QString m_text;
  DateiWahl m_dateiWahl;
  Auswahl m_auswahl;
  std::array<QWidget*, KopfFussTexte::kFelder> m_controls{};
  std::array<QStringList, KopfFussGruppe::kGruppen> m_gruppenListen;
};
