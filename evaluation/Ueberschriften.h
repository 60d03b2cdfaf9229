#pragma once

#include <QString>
#include <array>

struct EINSTELLUNGEN;
class UserMessages;

// The three heading lines printed under the headline of a run's diagram pages.
using UeberschriftZeilen = std::array<QString, 3>;

// The value-history key of a line (0 to 2): "UEBERSCHRIFT_1" to "UEBERSCHRIFT_3".
QString UeberschriftHistorienSchluessel(int zeile);

// Reads another run's ".zi4" file into a store of its own, which is never saved, and
// gives each empty line that file's line; a line of blanks counts as filled. A file
// that cannot be read leaves the lines as they were.
void UebernimmUeberschriften(UeberschriftZeilen& zeilen, const QString& zi4Pfad, UserMessages& messages,
                             const EINSTELLUNGEN& globalSettings);

// The folder of a chosen file, up to and including its last separator; empty when the
// path has none.
QString ImportOrdnerVon(const QString& pfad);
