#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

#include "app/ui/PersListCtrl.h"
#include "evaluation/AuswertungsZeilen.h"

class CUeberschreitungsListe;

// The rows of the evaluation dialog for its list: only the rows in sight are asked for.
class AuswertungsModell : public QAbstractTableModel {
  Q_OBJECT

 public:
  AuswertungsModell(const std::vector<LISTENZEILE>& zeilen, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void Reset(const std::function<void()>& change);
  void RowChanged(int row);

 private:
  const std::vector<LISTENZEILE>& m_zeilen;
};

// The list of the evaluation dialog: white rows, blue when selected; rows that do not count
// (not considered, ranges and the blank rows between sections) grey and struck through.
class CExListCtrl : public CPersListCtrl {
  Q_OBJECT

 public:
  CExListCtrl(const std::vector<LISTENZEILE>& zeilen, ProfileStore& profile, QWidget* parent = nullptr);
};

// "Auswertung Überschreitungen und Abzüge": the exceedances of a run by section, with the ranges
// excluded from the evaluation among them. F7 takes remark, print token and considered flag from
// the row above into an exceedance row; a double-click edits the row's remark or its range.
// Remarks copied by F7 reach the exceedance list at once; considered flags and remarks edited by
// a double-click when the dialog is closed with "Schließen", and Escape drops them.
class CAuswertungDlg : public QDialog {
  Q_OBJECT

 public:
  // The editor of an exceedance's remark: the station text, the remark and its print flag; false
  // on cancel.
  using UeberschreitungEditor = std::function<bool(const QString& station, QString& bemerkung, bool& druck)>;
  // Edits or deletes the excluded range at the index; true when the list of ranges changed.
  using BereichEditor = std::function<bool(int index)>;

  CAuswertungDlg(CUeberschreitungsListe& list, const BereichOhneErkennungListe& ranges,
                 AbschnittSuche findAbschnitt, ProfileStore& profile, QWidget* parent = nullptr);
  // The list goes first: it stores its layout while the rows it shows are still there.
  ~CAuswertungDlg() override;

  // Saves the editing state after a change that is stored at once.
  void SetSpeichern(std::function<void()> speichern) { m_speichern = std::move(speichern); }
  void SetBereichEditor(BereichEditor editor) { m_bereichEditor = std::move(editor); }
  void SetUeberschreitungEditor(UeberschreitungEditor editor) { m_ueberschreitungEditor = std::move(editor); }

  const std::vector<LISTENZEILE>& Zeilen() const { return m_zeilen; }
  CExListCtrl& Liste() { return *m_liste; }
  void SelectRow(int row);
  int SelectedRow() const;

  // F7.
  void CopyFromRowAbove();
  // A double-click on the selected row.
  void EditSelectedRow();
  void accept() override;

 protected:
  // F7 from whichever control has the focus: none of them takes it.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillList();
  void Speichern();

  CUeberschreitungsListe& m_list;
  const BereichOhneErkennungListe& m_ranges;
  AbschnittSuche m_findAbschnitt;
  std::vector<LISTENZEILE> m_zeilen;
  AuswertungsModell* m_model = nullptr;
  CExListCtrl* m_liste = nullptr;
  std::function<void()> m_speichern;
  BereichEditor m_bereichEditor;
  UeberschreitungEditor m_ueberschreitungEditor;
};
