#pragma once

#include <QString>

// The user's application-data folder, where the program keeps its per-user files;
// empty when the system names none.
QString ApplicationDataFolder();
