#pragma once

#include <QString>

// Makes the "Rilvan4" folder in the application-data folder, with its parents, and
// carries "Rilvan3/recent.txt" over into it once, never replacing a file there. Returns
// the path of the value history file in it; empty when there is no data folder.
QString PrepareHistoryFile(const QString& appDataFolder);
