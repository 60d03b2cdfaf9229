/*
 * Builds a dialog around a fixed-font, non-editable combo box filled from
 * MesswertkorrekturEintraege(), with "mm" beside it and two notes below. The entry shown at first
 * comes from MesswertkorrekturIndex() of the correction passed in. OK turns the chosen index back
 * into a correction through MesswertkorrekturWahl(). Cancel never reaches accept(), so
 * m_correction keeps the value passed in.
 */
#include "run/ui/MesswertkorrekturDlg.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/DlgItems.h"
#include "run/Messwertkorrektur.h"

CMesswertkorrekturDlg::CMesswertkorrekturDlg(int correction, QWidget* parent)
    : QDialog(parent), m_correction(correction) {
  setObjectName(QStringLiteral("IDD_MESSWERTKORREKTUR"));
  setWindowTitle(QStringLiteral("Korrekturwert für die Messwerte"));

  m_list = new QComboBox;
  m_list->setObjectName(QStringLiteral("IDC_KORREKTUR"));
  m_list->setEditable(false);
  m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_list->addItems(MesswertkorrekturEintraege());
  m_list->setCurrentIndex(MesswertkorrekturIndex(correction));

  auto* row = new QHBoxLayout;
  row->addWidget(m_list);
  row->addWidget(NewLabel(QStringLiteral("mm"), QStringLiteral("IDC_EINHEIT")));
  row->addStretch();

  auto* buttons = NewOkCancelButtons(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(NewLabel(QStringLiteral("Der ausgewählte Wert wird zum Messwert addiert."),
                             QStringLiteral("IDC_HINWEIS1")));
  layout->addWidget(NewLabel(QStringLiteral("Eine ggf. bereits durchgeführte Überschreitungsermittlung "
                                            "muss wiederholt werden."),
                             QStringLiteral("IDC_HINWEIS2")));
  layout->addLayout(buttons);
}

void CMesswertkorrekturDlg::accept() {
  // The stored correction goes in along with the index, so the chosen value comes entirely from
  // MesswertkorrekturWahl(); it is written before QDialog::accept() closes the dialog.
  m_correction = MesswertkorrekturWahl(m_list->currentIndex(), m_correction);
  QDialog::accept();
}
