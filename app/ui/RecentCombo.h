#pragma once

#include <QString>

class CRecentVerwaltung;
class QComboBox;

// The value history in combo boxes.

// Appends the entries of the key to the combo box's list; the text in its edit field
// stays as it was.
void FillCombo(const CRecentVerwaltung& store, const QString& key, QComboBox& combo);
// Records what the combo box shows: its current text first, then its list.
void AddFromCombo(CRecentVerwaltung& store, const QString& key, const QComboBox& combo);
