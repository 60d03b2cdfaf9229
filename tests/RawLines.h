#pragma once

#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include "run/MessFahrtDaten.h"

// A run's raw lines, asked for one by one as the raw-file viewer does.
inline QStringList RawLines(const CMessFahrtDaten& run) {
  QStringList lines;
  const qsizetype count = run.GetRawLineCount();
  lines.reserve(count);
  for (qsizetype i = 0; i < count; ++i) lines.append(run.GetRawLine(i));
  return lines;
}

// Every raw line followed by "\n".
inline QString RawText(const CMessFahrtDaten& run) {
  QString text;
  for (const QString& line : RawLines(run)) {
    text += line;
    text += QLatin1Char('\n');
  }
  return text;
}
