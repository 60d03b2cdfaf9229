/*
 * Shows history entries as rows of a headerless list, with each entry split at its tabs into
 * columns. It keeps the whole entry text of the row chosen with OK or a double click.
 */
#include "app/ui/RecentAuswahlDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/DlgItems.h"

namespace {

// This item data role holds the unsplit entry, so the chosen text does not depend on how the
// columns cut it.
constexpr int kFullText = Qt::UserRole;

}  // namespace

CRecentAuswahlDlg::CRecentAuswahlDlg(const QStringList& list, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("IDD_RECENT_AUSWAHL"));
  setWindowTitle(QStringLiteral("Datensatz auswählen"));
  m_list = new QTreeWidget;
  m_list->setObjectName(QStringLiteral("IDC_LIST_RECENT"));
  m_list->setRootIsDecorated(false);
  m_list->setHeaderHidden(true);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // The column count is one more than the most tabs in any entry, and at least 1. For the entries
  // "a" and "b\tc\td" there are 3 columns, and "a" leaves its later columns empty.
  int columns = 1;
  for (const QString& entry : list) columns = std::max(columns, static_cast<int>(entry.count(u'\t')) + 1);
  m_list->setColumnCount(columns);
  for (const QString& entry : list) {
    auto* item = new QTreeWidgetItem(m_list, entry.split(u'\t'));
    item->setData(0, kFullText, entry);
  }
  m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // A double click selects the row and then goes through accept, taking the same path as OK.
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    m_list->setCurrentItem(item);
    accept();
  });

  auto* buttons = NewOkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
}

void CRecentAuswahlDlg::accept() {
  const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
  // With no selection the dialog ends as cancelled, and m_chosen keeps its earlier value.
  if (selected.isEmpty()) {
    reject();
    return;
  }
  m_chosen = selected.constFirst()->data(0, kFullText).toString();
  QDialog::accept();
}
