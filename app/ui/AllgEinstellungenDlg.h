#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "app/AllgEinstellungenWerte.h"
#include "app/Einstellungen.h"

class ColorSwatch;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class UserMessages;

// Edits a copy of a settings record, either the defaults for new runs or the settings of
// one run. The caller takes Record() back after OK; Cancel leaves its record as it was.
class CAllgEinstellungenDlg : public QDialog {
  Q_OBJECT

 public:
  // Asks for a colour starting from the current one; none when the user cancels.
  using ColorPicker = std::function<std::optional<int>(int color, QWidget* parent)>;

  // vorgaben: the defaults for new runs, which the per-run role can load.
  CAllgEinstellungenDlg(const EINSTELLUNGEN& record, bool forOneRun, const EINSTELLUNGEN& vorgaben,
                        UserMessages& messages, QWidget* parent = nullptr);

  const EINSTELLUNGEN& Record() const { return m_record; }
  // Tests replace the system's colour dialog.
  void SetColorPicker(ColorPicker picker) { m_picker = std::move(picker); }

  void accept() override;

 private:
  void BuildControls();
  QWidget* BuildColorGroup();
  QWidget* BuildTextColorGroup();
  QWidget* BuildPrintGroup();
  QWidget* BuildLowerGroups();
  QPushButton* AddColorButton(const QString& name, int& color);

  void Refresh();
  void ControlsFromWerte();
  void WerteFromControls();
  void PaintSwatches();
  void PickColor(int& color);
  void LoadRecord(const QString& question, const EINSTELLUNGEN& record);

  EINSTELLUNGEN m_record;
  const bool m_forOneRun;
  const EINSTELLUNGEN m_vorgaben;
  UserMessages& m_messages;
  ColorPicker m_picker;
  AllgEinstellungenWerte m_werte;

  std::array<ColorSwatch*, EINSTELLUNGEN::kFarben> m_farbSwatches{};
  std::array<ColorSwatch*, EINSTELLUNGEN::kTextgruppen> m_textSwatches{};
  std::array<QComboBox*, EINSTELLUNGEN::kFarben> m_dicken{};
  QCheckBox* m_metadaten = nullptr;
  QCheckBox* m_displaySpeed = nullptr;
  QLineEdit* m_linkerRand = nullptr;
  QCheckBox* m_varK = nullptr;
  QCheckBox* m_nummerierung = nullptr;
  QCheckBox* m_checkNegativ = nullptr;
  QComboBox* m_nrAuswertung = nullptr;
  QComboBox* m_nrDiagramme = nullptr;
  QComboBox* m_waerung = nullptr;
};
