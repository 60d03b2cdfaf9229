#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "evaluation/KopfdatenWerte.h"

class QLineEdit;

// "Messungskopfdaten bearbeiten": the eight header-data rows of a run, each a label and a
// value; the last two values cannot be changed. After OK, Text() holds the new "KOPFDATEN".
class CKopfdatenDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CKopfdatenDlg(const QString& text, QWidget* parent = nullptr);

  const QString& Text() const { return m_text; }
  void accept() override;

 private:
  KopfdatenWerte m_werte;
  QString m_text;
  std::array<QLineEdit*, KopfdatenWerte::kZeilen> m_labels{};
  std::array<QLineEdit*, KopfdatenWerte::kZeilen> m_values{};
};
