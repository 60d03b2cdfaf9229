#pragma once

#include <QString>

// Qt takes every "[*]" in a window's title for the place of the mark of a modified document and
// leaves it out while there is none; "[*][*]" it shows as "[*]". The text as a title that shows
// as it is, whatever a file name holds.
QString PlainWindowTitle(const QString& text);
