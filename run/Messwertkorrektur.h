#pragma once

#include <QString>
#include <QStringList>

// The constant correction added to every measured value, in 1/10 mm, as the list of the
// correction dialog offers it: -2.0 mm to +2.0 mm in steps of 0.1 mm.

constexpr int kMesswertkorrekturMin = -20;
constexpr int kMesswertkorrekturMax = 20;

// The 41 entries from "-2.0" at the top to "2.0" at the bottom.
QStringList MesswertkorrekturEintraege();
// The first entry beginning with the correction in mm; -1 when none does.
int MesswertkorrekturIndex(int correction);
// The correction of an entry: its mm value (a point is the decimal sign) times 10, cut toward
// zero. A value a hair below its tenth in binary counts as that tenth.
int MesswertkorrekturAusEintrag(const QString& entry);
// The result of OK: the chosen entry's correction; with no entry chosen the correction
// passed in stays.
int MesswertkorrekturWahl(int index, int passed);
