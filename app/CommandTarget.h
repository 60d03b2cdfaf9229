#pragma once

#include <cstddef>

// A window that handles commands of the menus, the toolbar and the accelerators: the
// view of the active run window. A command it does not know is disabled.
class CommandTarget {
 public:
  struct State {
    bool enabled = true;
    bool checked = false;
  };

  virtual ~CommandTarget() = default;
  // False when the target has no handler for the id; else fills in the state.
  virtual bool UpdateCommand(int id, State& state) const = 0;
  // Runs the command; false when the target has no handler for it.
  virtual bool OnCommand(int id) = 0;
};

// One row of a window's command table: the ids it covers, its handler and its enable and check
// rules (none: always enabled, never checked).
template <class Handler, class Rule>
struct CommandRow {
  int first;
  int last;
  Handler handler;
  Rule enabled;
  Rule checked;
};

// The row of the table that covers the id; null when none does.
template <class Row, std::size_t N>
const Row* FindCommandRow(const Row (&table)[N], int id) {
  for (const Row& row : table) {
    if (id >= row.first && id <= row.last) return &row;
  }
  return nullptr;
}
