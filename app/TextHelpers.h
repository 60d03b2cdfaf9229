#pragma once

#include <QChar>
#include <QString>

// Field, group and search helpers for the delimited texts that every stored format
// is made of. Field and group numbers count from 0; a missing one is an empty text.

QString GetFieldBySeparator(const QString& text, const QString& separator, int n);
QString GetFieldByChar(const QString& text, QChar separator, int n);
int CountFieldsBySeparator(const QString& text, const QString& separator);
int CountFieldsByChar(const QString& text, QChar separator);
QString GetEnclosedText(const QString& text, const QString& open, const QString& close, int n);

int FindTextFrom(const QString& text, const QString& search, int start);
// start -1 searches from the end.
int ReverseFindTextNoCaseFrom(const QString& text, const QString& search, int start = -1);

int ReplaceOccurrences(QString& text, const QString& search, const QString& replacement, bool all);
QString& RemoveRange(QString& text, int position, int count);
QString& InsertTextAt(QString& text, int position, const QString& insert);
QString& ReplaceRange(QString& text, int position, int count, const QString& replacement);

// White space as the C locale knows it (blank, tab, CR, LF, VT, FF); never the
// no-break space or other bytes of the upper half. A byte not yet decoded is tested the same:
// one of the upper half, negative as a char, becomes no character of the test.
constexpr bool IsWhite(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}
inline bool IsWhite(QChar ch) {
  return IsWhite(ch.unicode());
}
// An ASCII decimal digit; never a digit of another script.
inline bool IsDigit(QChar ch) {
  return ch.unicode() >= u'0' && ch.unicode() <= u'9';
}
QString TrimWhite(const QString& text);
QString TrimRightWhite(const QString& text);
QString TrimLeftWhite(const QString& text);

// The parts of a path split at its last folder separator of either kind ("/" or "\\"):
// the file name after it, and the folder up to and including it (empty without one).
QString FileNameOfPath(const QString& path);
QString FolderOfPath(const QString& path);

// Numbers typed by users or stored with either decimal sign.
double StrToDouble(const QString& text);
double ScaleNumberText(QString& text, int decimals, double factor);
