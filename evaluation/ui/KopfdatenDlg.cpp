/*
 * Shows the header rows of a measurement, parsed from the given text, as label and value pairs.
 * Labels are read-only frameless fields that take no focus, and values from the seventh row on are
 * read-only. OK reads every label and value back and rebuilds the text with KopfdatenWerte::Build;
 * Cancel leaves it unchanged.
 */
#include "evaluation/ui/KopfdatenDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/DlgItems.h"

CKopfdatenDlg::CKopfdatenDlg(const QString& text, QWidget* parent)
    : QDialog(parent), m_werte(KopfdatenWerte::Parse(text)), m_text(text) {
  setObjectName(QStringLiteral("IDD_KOPFDATEN"));
  setWindowTitle(QStringLiteral("Messungskopfdaten bearbeiten"));
  auto* grid = new QGridLayout;
  for (int i = 0; i < KopfdatenWerte::kZeilen; ++i) {
    auto* label = new QLineEdit(m_werte.labels[i]);
    label->setObjectName(QStringLiteral("IDC_KOPF_LABEL%1").arg(i + 1));
    label->setReadOnly(true);
    label->setFrame(false);
    label->setAlignment(Qt::AlignRight);
    label->setFocusPolicy(Qt::NoFocus);
    auto* value = new QLineEdit(m_werte.werte[i]);
    value->setObjectName(QStringLiteral("IDC_KOPF_WERT%1").arg(i + 1));
    // Rows 0 to 5 are editable; later rows are display only.
    value->setReadOnly(i >= 6);
    value->setMinimumWidth(300);
    grid->addWidget(label, i, 0);
    grid->addWidget(value, i, 1);
    m_labels[i] = label;
    m_values[i] = value;
  }
  auto* buttons = NewOkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
}

void CKopfdatenDlg::accept() {
  for (int i = 0; i < KopfdatenWerte::kZeilen; ++i) {
    // The labels are read back as well, so Build gets every row's label and value.
    m_werte.labels[i] = m_labels[i]->text();
    m_werte.werte[i] = m_values[i]->text();
  }
  m_text = m_werte.Build();
  QDialog::accept();
}
