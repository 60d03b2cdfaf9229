/*
 * Helpers for delimited stored texts. Field lookup and field counting over a character or text
 * separator share one walk. The file also holds enclosed-group lookup, bounded searches, in-place
 * edits that clip or pad out-of-range positions, C-locale trimming, number parsing that accepts
 * either decimal sign, and path splitting. The edit functions change the string they are given and
 * return it for chaining.
 */
#include "app/TextHelpers.h"

#include <algorithm>

#include "app/Conversions.h"

namespace {

// One field walk shared by the text and character separators.
template <typename Sep>
QString FieldAt(const QString& text, const Sep& separator, qsizetype separatorLength, int n) {
  if (n < 0) return QString();
  qsizetype cursor = 0;
  QString field;
  // Each pass takes the next field. Once no separator is left, the cursor sits at the end, so
  // every later pass yields an empty text. Example "a;b" with n 3: the passes give "a", "b", "",
  // "", so the result is empty.
  for (int pass = 0; pass <= n; ++pass) {
    const qsizetype hit = text.indexOf(separator, cursor);
    if (hit < 0) {
      field = text.mid(cursor);
      cursor = text.size();
    } else {
      field = text.mid(cursor, hit - cursor);
      cursor = hit + separatorLength;
    }
  }
  return field;
}

template <typename Sep>
int CountFields(const QString& text, const Sep& separator, qsizetype separatorLength) {
  int hits = 0;
  for (qsizetype at = text.indexOf(separator, 0); at >= 0;
       at = text.indexOf(separator, at + separatorLength)) {
    ++hits;
  }
  // There is one more field than there are separators: an empty text counts 1, and "a;b;" counts
  // 3.
  return hits + 1;
}

}  // namespace

QString GetFieldBySeparator(const QString& text, const QString& separator, int n) {
  return FieldAt(text, separator, separator.size(), n);
}

QString GetFieldByChar(const QString& text, QChar separator, int n) {
  return FieldAt(text, separator, 1, n);
}

int CountFieldsBySeparator(const QString& text, const QString& separator) {
  return CountFields(text, separator, separator.size());
}

int CountFieldsByChar(const QString& text, QChar separator) {
  return CountFields(text, separator, 1);
}

QString GetEnclosedText(const QString& text, const QString& open, const QString& close, int n) {
  if (n < 0) return QString();
  qsizetype cursor = 0;
  qsizetype contentBegin = 0;
  qsizetype closeAt = 0;
  for (int pass = 0; pass <= n; ++pass) {
    const qsizetype openAt = text.indexOf(open, cursor);
    if (openAt < 0) return QString();
    contentBegin = openAt + open.size();
    closeAt = text.indexOf(close, contentBegin);
    if (closeAt < 0) return QString();
    // Groups are counted by their opening delimiters: the next search starts inside this group.
    cursor = openAt + close.size();
  }
  // A group with no open or no close after it gives an empty text. Example "[a][b]" with n 1: the
  // second "[" is at 3 and its "]" at 5, giving "b".
  return text.mid(contentBegin, closeAt - contentBegin);
}

int FindTextFrom(const QString& text, const QString& search, int start) {
  if (start < 0 || start > text.size()) return -1;
  return static_cast<int>(text.indexOf(search, start));
}

int ReverseFindTextNoCaseFrom(const QString& text, const QString& search, int start) {
  if (text.isEmpty() || search.isEmpty()) return -1;
  // lastIndexOf takes the last position at which a match may start, so the start is clamped to the
  // final character.
  const qsizetype from = start < 0 ? text.size() - 1 : qMin<qsizetype>(start, text.size() - 1);
  return static_cast<int>(text.lastIndexOf(search, from, Qt::CaseInsensitive));
}

int ReplaceOccurrences(QString& text, const QString& search, const QString& replacement, bool all) {
  // An empty search would match at every position, so nothing is replaced.
  if (search.isEmpty()) return 0;
  int count = 0;
  qsizetype at = text.indexOf(search, 0);
  while (at >= 0) {
    text.replace(at, search.size(), replacement);
    ++count;
    if (!all) break;
    // Resume after the replacement, so that it is never searched again.
    at = text.indexOf(search, at + replacement.size());
  }
  return count;
}

QString& RemoveRange(QString& text, int position, int count) {
  if (position < 0 || position >= text.size()) return text;
  // A negative or too long count removes everything from the position to the end. A position
  // outside the text removes nothing.
  if (count < 0 || position + static_cast<qsizetype>(count) > text.size())
    count = static_cast<int>(text.size() - position);
  text.remove(position, count);
  return text;
}

QString& InsertTextAt(QString& text, int position, const QString& insert) {
  if (insert.isEmpty() || position < 0) return text;
  // A position past the end first pads the text with blanks: inserting "x" at 4 into "ab" gives
  // "ab  x".
  if (position > text.size()) text = text.leftJustified(position, QLatin1Char(' '));
  text.insert(position, insert);
  return text;
}

QString& ReplaceRange(QString& text, int position, int count, const QString& replacement) {
  RemoveRange(text, position, count);
  return InsertTextAt(text, position, replacement);
}

QString TrimLeftWhite(const QString& text) {
  qsizetype begin = 0;
  while (begin < text.size() && IsWhite(text[begin])) ++begin;
  return text.mid(begin);
}

QString TrimRightWhite(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && IsWhite(text[end - 1])) --end;
  return text.left(end);
}

QString TrimWhite(const QString& text) {
  return TrimLeftWhite(TrimRightWhite(text));
}

double StrToDouble(const QString& text) {
  QString copy = text;
  for (QChar& ch : copy) {
    const char16_t c = ch.unicode();
    // Commas and dots become dots only up to the first tab or the first character from 0x41 up, so
    // "1,5\t2,5" reads as "1.5\t2,5".
    if (c == u'.' || c == u',') {
      ch = QLatin1Char('.');
    } else if (c == u'\t' || (c >= 0x41 && c <= 0x7F)) {
      break;
    }
  }
  return numval(copy);
}

double ScaleNumberText(QString& text, int decimals, double factor) {
  text = TrimWhite(text);
  if (text.isEmpty()) return 0.0;
  const double value = StrToDouble(text) * factor;
  text = FormatFixed(value, decimals);
  // This gives back the stored comma form. For example, "1,5" with factor 10 and one decimal
  // returns 15 and leaves "15,0" in the text.
  text.replace(QLatin1Char('.'), QLatin1Char(','));
  return value;
}

namespace {

qsizetype LastPathSeparator(const QString& path) {
  // Either separator counts. With none, both lookups give -1, so the file name is the whole path.
  // Example "a/b\\c.txt": the file name is "c.txt" and the folder is "a/b\\".
  return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}

}  // namespace

QString FileNameOfPath(const QString& path) {
  return path.mid(LastPathSeparator(path) + 1);
}

QString FolderOfPath(const QString& path) {
  return path.left(LastPathSeparator(path) + 1);
}
