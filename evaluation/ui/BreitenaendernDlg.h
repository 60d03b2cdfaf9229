#pragma once

#include <QDialog>
#include <functional>

#include "evaluation/AbschnittListe.h"
#include "evaluation/ui/BreiteAendernDlg.h"

class CMessFahrtDaten;
class CPersListCtrl;
class ProfileStore;
class QStandardItemModel;

// Runs the editor of one section on the values; false when the user cancels.
using AbschnittDialog = std::function<bool(AbschnittWerte& werte)>;

// "Streckenabschnitte": the sections of a run in a list, with New, Edit and Delete. Works on
// its own copy of the sections; AbschnittText() is the new stored text after OK.
class CBreitenaendernDlg : public QDialog {
  Q_OBJECT

 public:
  // The run start and end are metre texts of the displayed range.
  CBreitenaendernDlg(const QString& abschnittText, const QString& laufAnfangText, const QString& laufEndeText,
                     const CMessFahrtDaten& run, const AbschnittKontext& kontext, ProfileStore& profile,
                     UserMessages& messages, QWidget* parent = nullptr);

  // A stand-in for the editor of one section, for tests.
  void SetAbschnittDialog(AbschnittDialog dialog) { m_abschnittDialog = std::move(dialog); }

  const QString& AbschnittText() const { return m_abschnittText; }
  const AbschnittListe& Abschnitte() const { return m_abschnitte; }
  CPersListCtrl& Liste() { return *m_liste; }
  // The texts the list shows in a row.
  QStringList RowTexts(int row) const;
  int RowCount() const;
  void SelectRow(int row);

  void OnNew();
  void OnEdit();
  void OnDelete();
  void accept() override;

 private:
  void BuildControls();
  void FillList();
  int SelectedRow() const;

  QString m_abschnittText;
  double m_laufAnfang = 0.0;  // m
  double m_laufEnde = 0.0;
  const CMessFahrtDaten& m_run;
  AbschnittKontext m_kontext;
  UserMessages& m_messages;
  AbschnittListe m_abschnitte;
  AbschnittDialog m_abschnittDialog;
  CPersListCtrl* m_liste = nullptr;
  QStandardItemModel* m_model = nullptr;
};
