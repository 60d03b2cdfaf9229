#pragma once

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
