/*
 * Moves value-history entries between a CRecentVerwaltung key and a combo box's item list.
 */
#include "app/ui/RecentCombo.h"

#include <QComboBox>

#include "app/RecentVerwaltung.h"

void FillCombo(const CRecentVerwaltung& store, const QString& key, QComboBox& combo) {
  QStringList entries;
  store.FillArray(key, entries);
  // Adding the first item would put it into the edit field.
  const QString editText = combo.currentText();
  combo.addItems(entries);
  // A non-editable box has no edit field, so there is nothing to restore.
  if (combo.isEditable()) combo.setEditText(editText);
}

void AddFromCombo(CRecentVerwaltung& store, const QString& key, const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items.append(combo.itemText(i));
  store.AddFromArray(key, items, combo.currentText());
}
