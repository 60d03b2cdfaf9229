/*
 * Builds the status-bar text from the two newest station clicks. Each decimetre text is divided by
 * ten to give metres, and the distance is the absolute difference, so the order of the clicks does
 * not matter.
 */
#include "app/StationMarks.h"

#include <cmath>

#include "app/Conversions.h"

QString StationMarksText(const QString& newest, const QString& previous) {
  if (newest.isEmpty() && previous.isEmpty()) return QStringLiteral("[ ] [ ]");
  const double a = intval(newest) / 10.0;
  if (previous.isEmpty()) return QStringLiteral("[ %1 ] [ ]").arg(FormatFixed(a, 1));
  const double b = intval(previous) / 10.0;
  return QStringLiteral("[ %1 ] [ %2 ]  Distanz %3m")
      .arg(FormatFixed(a, 1), FormatFixed(b, 1), FormatFixed(std::fabs(a - b), 1));
}
