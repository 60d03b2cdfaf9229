/*
 * Keeps a report-style tree view's column widths, column order and one sort value in the profile
 * under a section and key. LoadColumnState remembers the section and key and applies what is
 * stored. SaveColumnState writes the current layout back under the same names, and the destructor
 * calls it again. The order and the sort value are stored under the key with iOrder or iSortInfo
 * appended. Nothing is saved until LoadColumnState has set a section and a key.
 */
#include "app/ui/PersListCtrl.h"

#include <QHeaderView>

#include "app/SpaltenLayout.h"
#include "platform/ProfileStore.h"

namespace {

const QString kOrderSuffix = QStringLiteral("iOrder");
const QString kSortSuffix = QStringLiteral("iSortInfo");

}  // namespace

// Selection covers whole single rows and nothing can be edited. Header sections can be moved, but
// clicking them does nothing, so a click never re-sorts or reorders the view.
CPersListCtrl::CPersListCtrl(ProfileStore& profile, QWidget* parent) : QTreeView(parent), m_profile(profile) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A column of width 0 stays hidden until the user widens it.
  header()->setMinimumSectionSize(0);
  // Without stretching, the last column keeps its stored width instead of filling the rest of the
  // view.
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(true);
  header()->setSectionsClickable(false);
}

// The save goes under the section and key of the last LoadColumnState; SaveColumnState returns
// early if none was ever loaded.
CPersListCtrl::~CPersListCtrl() {
  SaveColumnState();
}

void CPersListCtrl::LoadColumnState(const QString& section, const QString& key,
                                    const QString& defaultWidths) {
  m_section = section;
  m_key = key;
  QHeaderView& head = *header();
  const int columns = head.count();
  // Only entries of 0 or more are applied, so a negative entry leaves that column at the width the
  // owner set.
  const std::vector<int> widths =
      SpaltenLayout::ParseBreiten(m_profile.GetString(section, key, defaultWidths), columns);
  for (size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] >= 0) head.resizeSection(static_cast<int>(i), widths[i]);
  }
  const auto order =
      SpaltenLayout::ParseReihenfolge(m_profile.GetString(section, key + kOrderSuffix, {}), columns);
  // With a stored order, each place from left to right receives its stored logical column, which
  // moves from wherever it now stands. For the order 2,0,1, column 2 moves to place 0, then column
  // 0 to place 1, and column 1 ends at place 2.
  if (order) {
    for (int place = 0; place < columns; ++place) head.moveSection(head.visualIndex((*order)[place]), place);
  }
  // The value is -1 when nothing is stored, and SaveColumnState writes the sort value only when it
  // is not -1.
  m_sortInfo = m_profile.GetInt(section, key + kSortSuffix, -1);
}

// Gives the logical column at each visual place, left to right, which is the form LoadColumnState
// reads back as the order.
std::vector<int> CPersListCtrl::ColumnOrder() const {
  std::vector<int> order;
  for (int place = 0; place < header()->count(); ++place) order.push_back(header()->logicalIndex(place));
  return order;
}

void CPersListCtrl::SaveColumnState() {
  // Without columns (the model already gone) there is no layout to keep.
  if (m_section.isEmpty() || m_key.isEmpty() || header()->count() == 0) return;
  std::vector<int> widths;
  // Widths are collected by logical index, so they follow the column numbering whatever order is
  // shown.
  for (int i = 0; i < header()->count(); ++i) widths.push_back(header()->sectionSize(i));
  m_profile.WriteString(m_section, m_key, SpaltenLayout::Format(widths));
  m_profile.WriteString(m_section, m_key + kOrderSuffix, SpaltenLayout::Format(ColumnOrder()));
  if (m_sortInfo != -1) m_profile.WriteInt(m_section, m_key + kSortSuffix, m_sortInfo);
}
