#pragma once

#include <QIcon>

// Small pictures of the toolbar commands, drawn at run time; an empty icon for an id
// without one.
QIcon ToolbarIcon(int commandId);
// The program's window icon.
QIcon ProgramIcon();
