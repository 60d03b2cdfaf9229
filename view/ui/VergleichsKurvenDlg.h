#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "view/VergleichsfahrtZeilen.h"

class ProfileStore;
class QCheckBox;
class QLineEdit;

// "Vergleichsfahrten": up to four further run files drawn into the diagram, each with its
// station offset in km and whether its values are mirrored. Beside each file its station
// range is shown for information. OK takes the fields as they are; Rows() holds them.
class CVergleichsKurven : public QDialog {
  Q_OBJECT

 public:
  // Asks for a run file, starting at the given path; empty when cancelled.
  using DateiWahl = std::function<QString(QWidget* parent, const QString& start)>;

  CVergleichsKurven(const VergleichsfahrtZeilen& rows, ProfileStore& profile, QWidget* parent = nullptr);

  const VergleichsfahrtZeilen& Rows() const { return m_rows; }
  void SetDateiWahl(DateiWahl wahl) { m_dateiWahl = std::move(wahl); }

  // The row's ".." and clear buttons.
  void BrowseRow(int row);
  void ClearRow(int row);

  void accept() override;

 private:
  struct RowControls {
    QLineEdit* path = nullptr;
    QLineEdit* offset = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* last = nullptr;
    QCheckBox* mirror = nullptr;
  };

  void BuildControls();
  void FieldsToRows();
  void RowsToFields();

  VergleichsfahrtZeilen m_rows;
  ProfileStore& m_profile;
  DateiWahl m_dateiWahl;
  std::array<RowControls, kVergleichsfahrtZeilen> m_controls;
};
