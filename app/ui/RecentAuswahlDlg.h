#pragma once

#include <QDialog>
#include <QStringList>

class QTreeWidget;

// "Datensatz auswählen": picks one entry of a value-history list, newest first. Entries made
// of tab-separated parts show their parts in columns. OK without a selection counts as Cancel.
class CRecentAuswahlDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CRecentAuswahlDlg(const QStringList& list, QWidget* parent = nullptr);

  const QString& Chosen() const { return m_chosen; }
  void accept() override;

 private:
  QTreeWidget* m_list = nullptr;
  QString m_chosen;
};
