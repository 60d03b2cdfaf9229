#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>

#include "TestSupport.h"

// What the tests read back from the PDF files the printing writes.

inline int PdfPageCount(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  return int(QString::fromLatin1(pdf).count(page));
}

// Width and height of the first page's media box in points.
inline QSizeF PdfMediaBox(const QByteArray& pdf) {
  static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
  const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
  return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// The document title as the PDF writer stores it: UTF-16 with a byte-order mark, in a string.
inline bool PdfTitleIs(const QByteArray& pdf, const QString& title) {
  QByteArray expected = "/Title (\xFE\xFF";
  for (const QChar c : title) {
    for (const char byte : {char(c.unicode() >> 8), char(c.unicode() & 0xFF)}) {
      if (byte == '(' || byte == ')' || byte == '\\') expected += '\\';
      expected += byte;
    }
  }
  return pdf.contains(expected + ')');
}

// The page content streams of a PDF, inflated and joined in file order, so a test can read
// the drawing operators (colours, text) the PDF writer wrote.
inline QByteArray PdfContentStreams(const QByteArray& pdf) {
  QByteArray joined;
  static const QRegularExpression stream(QStringLiteral("/FlateDecode[^>]*>>\\s*stream\\r?\\n"));
  const QString latin = QString::fromLatin1(pdf);
  auto match = stream.globalMatch(latin);
  while (match.hasNext()) {
    const QRegularExpressionMatch found = match.next();
    const qsizetype begin = found.capturedEnd();
    const qsizetype end = pdf.indexOf("endstream", begin);
    if (end < 0) break;
    // qUncompress takes zlib data behind its expected size; it grows the buffer as it needs.
    QByteArray zlib("\x00\x10\x00\x00", 4);
    zlib += pdf.mid(begin, end - begin);
    joined += qUncompress(zlib);
    joined += '\n';
  }
  return joined;
}
