/*
 * Writes and reads the rows and page lines of the evaluation report. The Berichtszeile functions
 * assemble rows from "<<<...>>>" groups with fields separated by '|', escaping remarks and page
 * values as "%XX" codes. The free functions detect line kinds, pull out fields by group and index,
 * and undo the escaping. Text written through EscapeBerichtsfeld or EscapePageValue is read back
 * with UnescapeBerichtsfeld.
 */
#include "run/Berichtszeilen.h"

#include "app/Conversions.h"
#include "app/TextHelpers.h"

namespace {

// Writes the character's low byte as two uppercase hex digits, e.g. '|' (0x7C) becomes "%7C" and
// '%' becomes "%25".
void AppendPercentCode(QString& text, QChar ch) {
  static const char kHex[] = "0123456789ABCDEF";
  const unsigned code = ch.unicode();
  text += u'%';
  text += QLatin1Char(kHex[(code >> 4) & 0xF]);
  text += QLatin1Char(kHex[code & 0xF]);
}

// Returns -1 for a non-hex character, which makes UnescapeBerichtsfeld keep the '%' as plain text.
int HexDigit(QChar ch) {
  const char16_t c = ch.unicode();
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

namespace Berichtszeile {

QString ExceedanceGroup(int station, int p, int pQuadrat, const QString& remark, bool counted, double speed) {
  const QChar bar = kFieldSeparator;
  // Field 5 stays empty, and the speed is written with one decimal.
  return kGroupOpen + FormatInt(station) + bar + FormatInt(p) + bar + FormatInt(pQuadrat) + bar +
         EscapeBerichtsfeld(remark) + bar + (counted ? u'1' : u'0') + bar + bar + FormatFixed(speed, 1) +
         kGroupClose;
}

QString SectionGroup(int nummer, int breite, int laufendeNummer) {
  const QChar bar = kFieldSeparator;
  return kGroupOpen + FormatInt(nummer) + bar + FormatInt(breite) + bar + FormatInt(laufendeNummer) +
         kGroupClose;
}

QString RangeRow(int first, const QString& remark, int other) {
  const QChar bar = kFieldSeparator;
  // Fields 1 and 2 are 0 and counted is 1. The marker stands in the last field, and the trailing
  // zero section group gives the row the same two groups as an exceedance row.
  return kGroupOpen + FormatInt(first) + bar + u'0' + bar + u'0' + bar + EscapeBerichtsfeld(remark) + bar +
         u'1' + bar + FormatInt(other) + bar + bar + kRangeMarker + kGroupClose + SectionGroup(0, 0, 0);
}

void AppendItem(QString& items, const QString& key, const QString& value) {
  items += key + kItemAssign + EscapePageValue(value) + kItemEnd;
}

}  // namespace Berichtszeile

QString EscapeBerichtsfeld(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    // '%' itself is escaped so that unescaping cannot turn literal text into another character.
    // '<' and '>' are escaped so that no "<<<" or ">>>" appears inside a field.
    if (ch == u'%' || ch == Berichtszeile::kFieldSeparator || ch == u'<' || ch == u'>') {
      AppendPercentCode(escaped, ch);
    } else if (ch == u'{' && QStringView(text).mid(i).startsWith(Berichtszeile::kRangeMarker)) {
      // The marker of an excluded-range row; its "B" is written as a code.
      escaped += QStringLiteral("{{");
      AppendPercentCode(escaped, u'B');
      // Together with the loop's own increment this skips "{{B". So "{{BOK}}" becomes "{{%42OK}}",
      // which no longer matches kRangeMarker, and a remark cannot make IsBereichszeile true.
      i += 2;
    } else {
      escaped += ch;
    }
  }
  return escaped;
}

QString UnescapeBerichtsfeld(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Decodes only a '%' followed by two hex digits inside the text: "a%7Cb" gives "a|b", while
    // "50%" and "%G1" stay as they are.
    const int high = text[i] == u'%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      plain += QChar(static_cast<char16_t>(high * 16 + low));
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

QString EscapePageValue(const QString& text) {
  QString value;
  value.reserve(text.size());
  for (const QChar ch : text) {
    if (ch == u'%' || ch == Berichtszeile::kItemAssign || ch == Berichtszeile::kItemEnd) {
      AppendPercentCode(value, ch);
    } else {
      value += ch;
    }
  }
  return value;
}

bool IsSeitenzeile(const QString& line) {
  return line.startsWith(Berichtszeile::kPageLinePrefix);
}

bool IsBereichszeile(const QString& line) {
  return line.contains(Berichtszeile::kRangeMarker);
}

QString GetBerichtsfeld(const QString& row, int group, int field) {
  return GetFieldByChar(GetEnclosedText(row, Berichtszeile::kGroupOpen, Berichtszeile::kGroupClose, group),
                        Berichtszeile::kFieldSeparator, field);
}

QString GetBerichtsbemerkung(const QString& row) {
  return UnescapeBerichtsfeld(GetBerichtsfeld(row, 0, 3));
}

bool IsGezaehlt(const QString& row) {
  return GetBerichtsfeld(row, 0, 4) == QLatin1String("1");
}

void ParsePageData(const QString& pageLine, QMap<QString, QString>& map) {
  const qsizetype bar = pageLine.indexOf(Berichtszeile::kFieldSeparator);
  if (bar < 0) return;
  // The items follow the first '|'. Parsing stops at the first empty item, which is what the text
  // after the last item end gives.
  for (const QString& item : pageLine.mid(bar + 1).split(Berichtszeile::kItemEnd)) {
    if (item.isEmpty()) return;
    // The key is the text before the first '=' and is not unescaped; the value, escaped by
    // EscapePageValue, is.
    map.insert(GetFieldByChar(item, Berichtszeile::kItemAssign, 0),
               UnescapeBerichtsfeld(GetFieldByChar(item, Berichtszeile::kItemAssign, 1)));
  }
}
