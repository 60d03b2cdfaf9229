#pragma once

#include <QString>
#include <QTreeView>

class ProfileStore;

// A list in report form whose column widths and column order survive between sessions: the
// owner inserts its columns with their default widths and then calls LoadColumnState; the
// layout is stored again when the list is destroyed. Rows come from a model, so a long list
// draws only the rows in sight.
class CPersListCtrl : public QTreeView {
  Q_OBJECT

 public:
  explicit CPersListCtrl(ProfileStore& profile, QWidget* parent = nullptr);
  // Stores the layout, if the owner ever loaded one.
  ~CPersListCtrl() override;

  // Applies the stored layout of (section, key), or the default width text when none is
  // stored; what does not fit the columns is left as the owner set it.
  void LoadColumnState(const QString& section, const QString& key, const QString& defaultWidths);
  void SaveColumnState();

  int SortInfo() const { return m_sortInfo; }
  // The column shown at each place, as it is stored.
  std::vector<int> ColumnOrder() const;

 private:
  ProfileStore& m_profile;
  QString m_section;
  QString m_key;
  int m_sortInfo = -1;
};
