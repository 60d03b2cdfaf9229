#pragma once

#include <QString>

class CRecentVerwaltung;
class UserMessages;

// The value history at the start: makes the "Rilvan4" folder in the application-data folder, with
// its parents, carries "Rilvan3/recent.txt" over into it once, never replacing anything there, and
// loads the history from "recent.txt" in it. A carry-over that cannot be written is told as
// "Fehler 3377" with its cause and leaves nothing in the new history's place, so that the next
// start carries the old history over again; until then the history holds the old entries in
// memory, and a save of it writes them. Returns the path of the history file; empty when there
// is no data folder.
QString LoadValueHistory(const QString& appDataFolder, CRecentVerwaltung& history, UserMessages& messages);
