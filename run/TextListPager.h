#pragma once

// Which records of a text list the 18 rows of a list dialog show, and how the paging
// buttons move them. The rows stand for records first .. first + 17; a row beyond the end
// of a short list shows nothing and is disabled. Knows nothing of widgets or records.
class TextListPager {
 public:
  static constexpr int kZeilen = 18;
  // One page step moves half a page, so the rows above or below stay in sight.
  static constexpr int kSeitenschritt = 9;

  explicit TextListPager(int count = 0);

  int First() const { return m_first; }
  // The record shown in a row, -1 when the row shows none.
  int EntryOfRow(int row) const;
  bool IsRowUsed(int row) const { return EntryOfRow(row) >= 0; }
  // The paging buttons are offered only when the list does not fit the rows.
  bool HasPaging() const { return m_count > kZeilen; }

  void OnFirst();
  void OnPageUp();
  void OnLineUp();
  void OnLineDown();
  void OnPageDown();
  void OnLast();

 private:
  // Keeps the last page full and never starts before the first record, also for lists
  // shorter than a page.
  void ClampFirstRow();

  int m_count = 0;
  int m_first = 0;
};
