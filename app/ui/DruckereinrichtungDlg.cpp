/*
 * Builds the printer setup dialog from a QPrinter's current printer name, page size and
 * orientation, and writes the choice back into that same QPrinter only at OK. The working choice
 * lives in m_werte. The constructor reads it from the printer first, then fills the printer combo,
 * then calls FillPaperSizes, so that the paper combo can select the kept size. m_sizes and the
 * paper combo share their indexes. Switching printers saves the current paper pick into m_werte
 * before the sizes are refilled, so the pick survives whenever the new printer offers an
 * equivalent size.
 */
#include "app/ui/DruckereinrichtungDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/DlgItems.h"

namespace {

// Offered for a printer that names no sizes of its own, and for printing into a file.
const QList<QPageSize::PageSizeId> kStandardSizes = {QPageSize::A4,       QPageSize::A3,     QPageSize::A5,
                                                     QPageSize::B5,       QPageSize::Letter, QPageSize::Legal,
                                                     QPageSize::Executive};

}  // namespace

// Delegates with the system's installed printer names; the other constructor accepts any list of
// names.
CDruckereinrichtungDlg::CDruckereinrichtungDlg(QPrinter& printer, QWidget* parent)
    : CDruckereinrichtungDlg(printer, QPrinterInfo::availablePrinterNames(), parent) {}

CDruckereinrichtungDlg::CDruckereinrichtungDlg(QPrinter& printer, const QStringList& printers,
                                               QWidget* parent)
    : QDialog(parent), m_printer(printer) {
  setObjectName(QStringLiteral("IDD_DRUCKEREINRICHTUNG"));
  setWindowTitle(QStringLiteral("Druckereinrichtung"));
  const QPageLayout layout = printer.pageLayout();
  m_werte.papier = layout.pageSize();
  m_werte.orientierung = layout.orientation();
  m_werte.drucker = printer.printerName();
  // A name not in the list, such as an empty one, falls back to the system default when that is
  // listed, otherwise to the first name. With an empty list, value(0) gives an empty string, which
  // Werte treats as no printer.
  if (!printers.contains(m_werte.drucker)) {
    const QString standard = QPrinterInfo::defaultPrinterName();
    m_werte.drucker = printers.contains(standard) ? standard : printers.value(0);
  }

  m_druckerCombo = new QComboBox;
  m_druckerCombo->setObjectName(QStringLiteral("druckerName"));
  m_druckerCombo->addItems(printers);
  m_druckerCombo->setPlaceholderText(QStringLiteral("kein Drucker eingerichtet"));
  // indexOf gives -1 for a name that is not listed, as with an empty list; that leaves no entry
  // current, so the placeholder text shows.
  m_druckerCombo->setCurrentIndex(static_cast<int>(printers.indexOf(m_werte.drucker)));
  m_druckerCombo->setEnabled(!printers.isEmpty());
  auto* druckerGruppe = new QGroupBox(QStringLiteral("Drucker"));
  auto* druckerZeilen = new QFormLayout(druckerGruppe);
  // The label's buddy takes its access key; without one the '&' would show.
  QLabel* druckerText = NewLabel(QStringLiteral("&Name:"), QStringLiteral("druckerNameText"));
  druckerText->setBuddy(m_druckerCombo);
  druckerZeilen->addRow(druckerText, m_druckerCombo);

  m_papierCombo = new QComboBox;
  m_papierCombo->setObjectName(QStringLiteral("papierGroesse"));
  auto* papierGruppe = new QGroupBox(QStringLiteral("Papier"));
  auto* papierZeilen = new QFormLayout(papierGruppe);
  QLabel* papierText = NewLabel(QStringLiteral("&Größe:"), QStringLiteral("papierGroesseText"));
  papierText->setBuddy(m_papierCombo);
  papierZeilen->addRow(papierText, m_papierCombo);
  // Must come after m_papierCombo exists and m_werte.papier is read, since FillPaperSizes fills
  // that combo and looks for that size.
  FillPaperSizes(m_werte.drucker);

  m_hochformat = new QRadioButton(QStringLiteral("&Hochformat"));
  m_hochformat->setObjectName(QStringLiteral("hochformat"));
  m_querformat = new QRadioButton(QStringLiteral("&Querformat"));
  m_querformat->setObjectName(QStringLiteral("querformat"));
  (m_werte.orientierung == QPageLayout::Landscape ? m_querformat : m_hochformat)->setChecked(true);
  auto* orientierungGruppe = new QGroupBox(QStringLiteral("Orientierung"));
  auto* orientierungZeilen = new QVBoxLayout(orientierungGruppe);
  orientierungZeilen->addWidget(m_hochformat);
  orientierungZeilen->addWidget(m_querformat);

  // Another printer offers other sizes; the chosen size stays when it has it.
  connect(m_druckerCombo, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    // The pick is saved before the refill clears the combo. Index -1 (no entry chosen) keeps the
    // earlier m_werte.papier.
    const int index = m_papierCombo->currentIndex();
    if (index >= 0) m_werte.papier = m_sizes[index];
    FillPaperSizes(name);
  });

  auto* unten = new QHBoxLayout;
  unten->addWidget(papierGruppe);
  unten->addWidget(orientierungGruppe);
  auto* all = new QVBoxLayout(this);
  all->addWidget(druckerGruppe);
  all->addLayout(unten);
  all->addLayout(NewOkCancelButtons(this));
}

void CDruckereinrichtungDlg::FillPaperSizes(const QString& printer) {
  m_sizes.clear();
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
  // A null printer info, for an unknown or empty name, leaves m_sizes empty, so the standard list
  // below is used instead.
  if (!info.isNull()) m_sizes = info.supportedPageSizes();
  if (m_sizes.isEmpty()) {
    for (QPageSize::PageSizeId id : kStandardSizes) m_sizes.append(QPageSize(id));
  }
  qsizetype chosen = -1;
  // Takes the first size equivalent to the kept one; equivalence compares the page dimensions, so
  // an entry named differently but of the same size still matches.
  for (qsizetype i = 0; i < m_sizes.size() && chosen < 0; ++i) {
    if (m_sizes[i].isEquivalentTo(m_werte.papier)) chosen = i;
  }
  // Example: with A3 kept and a printer offering only A4 and Letter, A3 is appended as the third
  // entry and selected. An invalid kept size is not added and leaves index -1, so nothing is
  // selected.
  if (chosen < 0 && m_werte.papier.isValid()) {
    m_sizes.append(m_werte.papier);
    chosen = m_sizes.size() - 1;
  }
  // Clearing and refilling the combo emit no index changes while the blocker lives.
  const QSignalBlocker blocker(m_papierCombo);
  m_papierCombo->clear();
  for (const QPageSize& size : m_sizes) m_papierCombo->addItem(size.name());
  m_papierCombo->setCurrentIndex(static_cast<int>(chosen));
}

void CDruckereinrichtungDlg::accept() {
  // With no printer entry current, the name settled on in the constructor is kept.
  if (m_druckerCombo->currentIndex() >= 0) m_werte.drucker = m_druckerCombo->currentText();
  const int paper = m_papierCombo->currentIndex();
  if (paper >= 0) m_werte.papier = m_sizes[paper];
  m_werte.orientierung = m_querformat->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;

  // Only an installed printer can be chosen; the name of one gone since is not set.
  if (!m_werte.drucker.isEmpty() && m_werte.drucker != m_printer.printerName() &&
      QPrinterInfo::availablePrinterNames().contains(m_werte.drucker))
    m_printer.setPrinterName(m_werte.drucker);
  // Size and orientation are set even when no printer name was set above.
  m_printer.setPageSize(m_werte.papier);
  m_printer.setPageOrientation(m_werte.orientierung);
  QDialog::accept();
}
