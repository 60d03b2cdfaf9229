#pragma once

#include <QDialog>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QComboBox;
class QPrinter;
class QRadioButton;

// "Druckereinrichtung": the printer the printouts go to, its paper size and the orientation.
// It starts from the printer's settings and writes the choice back into it at OK.
class CDruckereinrichtungDlg : public QDialog {
  Q_OBJECT

 public:
  struct Werte {
    QString drucker;  // empty when no printer is installed
    QPageSize papier;
    QPageLayout::Orientation orientierung = QPageLayout::Portrait;
  };

  // printers: the names of the installed printers.
  CDruckereinrichtungDlg(QPrinter& printer, const QStringList& printers, QWidget* parent = nullptr);
  // The installed printers.
  explicit CDruckereinrichtungDlg(QPrinter& printer, QWidget* parent = nullptr);

  const Werte& GetWerte() const { return m_werte; }
  void accept() override;

 private:
  // The paper sizes the printer offers, the chosen one kept (added when the printer lacks it).
  void FillPaperSizes(const QString& printer);

  QPrinter& m_printer;
  Werte m_werte;
  QList<QPageSize> m_sizes;  // in the order of the paper combo box
  QComboBox* m_druckerCombo = nullptr;
  QComboBox* m_papierCombo = nullptr;
  QRadioButton* m_hochformat = nullptr;
  QRadioButton* m_querformat = nullptr;
};
