#pragma once

#include <QMap>
#include <QString>

#include "app/StoredText.h"

// The line language of the evaluation report, written by the exceedance list and the
// report builder and read by the page printer:
// - exceedance row: "<<<station|p|p²|remark|counted||speed>>>" and, added by the builder,
//   "<<<section|width|no>>>";
// - excluded-range row: "<<<first|0|0|remark|1|other||{{BOK}}>>><<<0|0|0>>>";
// - page line: "FF ABSCH_UMBRUCH |" or "FF ABSCH_ENDE |", then items "key=value¿";
// - end line: "ENDE".
// A remark keeps its "¿" and "{{CRLF}}"; what else could end its field or group, or make
// the row look like another kind of line, is written as a "%XX" code.
namespace Berichtszeile {

inline const QString kGroupOpen = QStringLiteral("<<<");
inline const QString kGroupClose = QStringLiteral(">>>");
inline constexpr QChar kFieldSeparator = u'|';
// Marks an excluded-range row.
inline const QString kRangeMarker = QStringLiteral("{{BOK}}");
inline const QString kPageLinePrefix = QStringLiteral("FF ");
inline const QString kSectionBreakLine = QStringLiteral("FF ABSCH_UMBRUCH |");
inline const QString kSectionEndLine = QStringLiteral("FF ABSCH_ENDE |");
inline const QString kEndLine = QStringLiteral("ENDE");
// Ends every "key=value" item of a page line.
inline constexpr QChar kItemEnd = kStoredFieldSeparator;
inline constexpr QChar kItemAssign = u'=';

// The keys of a page line's items, in the order the report builder appends them; the page
// printer reads them by the same names.
namespace Seitendaten {
inline const QString kSummePQ = QStringLiteral("SUMMEPQ");
inline const QString kSummePQGesamt = QStringLiteral("SUMMEPQGES");
inline const QString kSummePQUebertrag = QStringLiteral("SUMMEPQ_UEBERTRAG");
inline const QString kVon = QStringLiteral("VON");
inline const QString kBis = QStringLiteral("BIS");
inline const QString kPreis = QStringLiteral("PREIS");
inline const QString kFaktorK = QStringLiteral("FAKTORK");
inline const QString kGrenzwert = QStringLiteral("GRENZWERT");
// Written, but never read: the printer takes the length from VON and BIS.
inline const QString kLaenge = QStringLiteral("LAENGE");
inline const QString kBreite = QStringLiteral("BREITE");
inline const QString kFahrbahnOberflaeche = QStringLiteral("FAHRBAHNOB");
inline const QString kMittlereGeschwindigkeit = QStringLiteral("MGESCHW");
inline const QString kVarK = QStringLiteral("VARK");
inline const QString kKeineUeberschreitungszeilen = QStringLiteral("KEINE_UEBERSCHREITUNGSZEILEN");
inline const QString kKeineAuswertung = QStringLiteral("KEINE_AUSWERTUNG");
inline const QString kLfdNrAbschnitt = QStringLiteral("LFDNR_ABSCHNITT");
inline const QString kNurEinAbschnitt = QStringLiteral("NUR_EIN_ABSCHNITT");
inline const QString kLfdNrSeiteImAbschnitt = QStringLiteral("LFDNR_SEITE_IM_ABSCHNITT");
inline const QString kNurEineSeiteImAbschnitt = QStringLiteral("NUR_EINE_SEITE_IM_ABSCHNITT");
inline const QString kAbzug = QStringLiteral("ABZUG");
inline const QString kAbzugGesamt = QStringLiteral("ABZUGGES");
inline const QString kUnterschrift = QStringLiteral("UNTERSCHRIFT");
}  // namespace Seitendaten

// The first group of an exceedance row.
QString ExceedanceGroup(int station, int p, int pQuadrat, const QString& remark, bool counted, double speed);
// The second group of a row: section number, lane width and running number.
QString SectionGroup(int nummer, int breite, int laufendeNummer);
// A whole excluded-range row.
QString RangeRow(int first, const QString& remark, int other);
// Appends the item "key=value¿", the value escaped for a page line.
void AppendItem(QString& items, const QString& key, const QString& value);

}  // namespace Berichtszeile

// A remark made safe for a row field; UnescapeBerichtsfeld gives it back.
QString EscapeBerichtsfeld(const QString& text);
QString UnescapeBerichtsfeld(const QString& text);
// A page-line value: neither "=" nor "¿" nor a bare "%" stays in it.
QString EscapePageValue(const QString& text);

bool IsSeitenzeile(const QString& line);
// An excluded-range row rather than an exceedance.
bool IsBereichszeile(const QString& line);
// Field n of group g ("<<<...>>>", fields at "|") of a row, as it stands in the line.
QString GetBerichtsfeld(const QString& row, int group, int field);
// The remark of a row (field 3 of the first group) with its escaping undone: the remark
// text, then for exceedances "¿", the print token and possibly a closing "¿"; line breaks
// are "{{CRLF}}".
QString GetBerichtsbemerkung(const QString& row);
// Whether a row counts in the sums: its counted field is exactly "1". The printer strikes
// through every other row, so printed rows and sums agree.
bool IsGezaehlt(const QString& row);
// The items of a page line into the map (key -> value), a later item of the same key winning.
void ParsePageData(const QString& pageLine, QMap<QString, QString>& map);
