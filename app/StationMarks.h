#pragma once

#include <QString>

// The status-bar text of the two newest clicked stations (dm texts, newest first, empty
// when there is no such click): "[ ] [ ]", "[ a ] [ ]" or "[ a ] [ b ]  Distanz dm",
// in metres with one decimal.
QString StationMarksText(const QString& newest, const QString& previous);
