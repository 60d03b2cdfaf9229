#pragma once

#include <QString>
#include <QStringList>

// The last remarks entered for exceedances, newest first, in their stored form ("{{CRLF}}" for
// line breaks), kept in the profile joined by "¿".
namespace BemerkungsVerlauf {

inline constexpr int kMaxEintraege = 10;

// The entries up to the first empty one and never more than kMaxEintraege, so a hand-edited
// profile cannot grow the list; one empty entry when there is none.
QStringList Lesen(const QString& stored);
// The next position when stepping: from no position (below 0) always the newest entry, else one
// on or back, wrapping around at the ends.
int Schritt(int position, bool vorwaerts, int count);
// The new remark first (when it is not empty), then the old entries that differ from it, at most
// kMaxEintraege in all.
QString Schreiben(const QString& neu, const QStringList& alt);
// A typed remark from the lines its edit shows: each line cut to its longest, the whole trimmed,
// line breaks as "{{CRLF}}", and nothing left that could split or end its stored forms.
QString AusZeilen(const QStringList& zeilen);

}  // namespace BemerkungsVerlauf
