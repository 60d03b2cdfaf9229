/*
 * Holds a diagram strip's layout rules as plain functions and small state holders: station-axis
 * ticks, parsing a bracketed element list, separator texts and heights, fonts and sizes per zoom
 * level, grid bands, the clicked range, curve heights and marker labels with the room their
 * remarks may take. SeparatorStagger, MarkerRows and RemarkRoom keep state between calls, so each
 * must see its items in drawing order. CurveThinner takes points through Add and emits its last
 * pixel column only on Finish.
 */
#include "view/StripRules.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/Conversions.h"
#include "run/Massstab.h"

namespace StripRules {

using ViewResources::FontRole;

int TickStepMetres(int lengthScale) {
  switch (lengthScale) {
    case 100:
      return 5;
    case 1000:
    case 2000:
      return 50;
    case 5000:
      return 125;
    default:
      return 10;
  }
}

QList<Tick> StationTicks(int width, int startStation, int lengthScale, int direction) {
  // An unknown scale draws as 400 here too, so no division ever meets a zero.
  const int scale = IsKnownMassstab(lengthScale) ? lengthScale : kDefaultMassstab;
  const int signedStep = TickStepMetres(scale) * (direction < 0 ? -1 : 1);
  // Example: scale 400 has step 10 and divisor (400/4)/10 = 10, so width 2000 puts a tick every
  // 200, eleven from 0 to 2000; llabs undoes a descending run's negative step.
  const long long distance = std::llabs(static_cast<long long>(width) / ((scale / 4) / signedStep));
  QList<Tick> ticks;
  for (long long i = 0;; ++i) {
    const long long x = i * distance;
    if (x > width) break;
    // startStation is in dm: 12345 with step 10 gives at tick 2 (1234.5 + 20) / 1000 = 1.2545 km,
    // shown as "1,2545".
    const double km = (startStation / 10.0 + static_cast<double>(i) * signedStep) / 1000.0;
    ticks.append({static_cast<int>(x), FormatFixed(km, 4).replace(QLatin1Char('.'), QLatin1Char(','))});
    // A width below the divisor makes distance 0; only this break then stops the loop after the
    // tick at 0.
    if (distance == 0) break;
  }
  return ticks;
}

std::vector<Zeichenelement> ParseZeichenliste(const QString& list) {
  std::vector<Zeichenelement> items;
  qsizetype pos = 0;
  while (true) {
    const qsizetype open = list.indexOf(QLatin1Char('['), pos);
    if (open < 0) break;
    const qsizetype close = list.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0) break;
    // Example: "[A;1;2]x[B;3]" gives kind 'A' with fields 1 and 2, then 'B' with 3; text outside
    // brackets is ignored, "[]" is skipped, and a '[' without ']' ends the parse.
    const QStringView body = QStringView(list).mid(open + 1, close - open - 1);
    pos = close + 1;
    Zeichenelement item;
    const auto fields = body.split(QLatin1Char(';'));
    if (fields.isEmpty() || fields[0].isEmpty()) continue;
    item.kind = fields[0].front();
    item.fields.reserve(fields.size() - 1);
    for (qsizetype i = 1; i < fields.size(); ++i) item.fields.push_back(intval(fields[i].toString()));
    items.push_back(std::move(item));
  }
  return items;
}

QString SeparatorText(bool found, int grenzwert, int breiteCm, const QString& limitLabel,
                      const QString& widthLabel) {
  // Example: grenzwert 25 and breiteCm 40 give the limit label, "2.5mm|", the width label and
  // "40cm".
  if (!found) return QString();
  return limitLabel + QLatin1Char(' ') + FormatFixed(grenzwert / 10.0, 1) + QStringLiteral("mm|") +
         widthLabel + QLatin1Char(' ') + FormatInt(breiteCm) + QStringLiteral("cm");
}

int LeftSectionStation(int separatorStation, int direction) {
  // One dm before the separator in run direction, so a descending run steps up; ClampToInt keeps
  // the int limits from overflowing.
  return ClampToInt(static_cast<long long>(separatorStation) - (direction < 0 ? -1 : 1));
}

int RightSectionStation(int separatorStation, int direction) {
  return ClampToInt(static_cast<long long>(separatorStation) + (direction < 0 ? -1 : 1));
}

int SeparatorStagger::Next(int station) {
  if (!m_staggered) return 500;
  // Staggered offsets climb 500, 950, 1400 up to 2750, restarting after six or on a jump of more
  // than 70: stations 100, 150, 300 give 500, 950, 500.
  if (station - m_previous > 70) m_counter = 0;
  if (m_counter >= 6) m_counter = 0;
  const int offset = 500 + m_counter * 450;
  ++m_counter;
  m_previous = station;
  return offset;
}

SeparatorLayout SeparatorLayoutFor(int zoomLevel) {
  switch (zoomLevel) {
    case -2:
    case -1:
    case 0:
      return {FontRole::H, 1200, 450};
    case 1:
      return {FontRole::H, 1140, 420};
    case 2:
      return {FontRole::F, 980, 330};
    case 3:
      return {FontRole::F, 800, 300};
    case 4:
      return {FontRole::E, 580, 200};
    default:
      return {FontRole::E, 600, 200};
  }
}

FontRole ValueAxisFontFor(int zoomLevel) {
  if (zoomLevel == 3 || zoomLevel == 4) return FontRole::B;
  if (zoomLevel >= -2 && zoomLevel <= 2) return FontRole::C;
  return FontRole::A;
}

FontRole TextboxFontFor(int zoomLevel) {
  switch (zoomLevel) {
    case -2:
    case -1:
    case 0:
    case 1:
      return FontRole::H;
    case 2:
      return FontRole::G;
    case 3:
      return FontRole::F;
    default:
      return FontRole::E;
  }
}

QList<Band> GridBands(int from, int to, int phase, int halfCell, bool ascending) {
  QList<Band> bands;
  if (from > to) return bands;
  if (ascending) {
    // Bands 20 wide every 40, clipped to the range: from 0 to 100 with halfCell and phase 0 gives
    // 0-20, 40-60, 80-100.
    long long x = static_cast<long long>(from) + 20LL * halfCell - phase;
    // A phase from a hand-edited list must not walk a long way to the range.
    if (x < from - 40LL) x += (from - x) / 40 * 40;
    for (; x <= to; x += 40) {
      bands.append({static_cast<int>(std::max<long long>(x, from)),
                    static_cast<int>(std::min<long long>(x + 20, to))});
    }
  } else {
    long long x = static_cast<long long>(to) + phase - 20LL * halfCell;
    // The descending mirror: bands hold their higher end first, and a far start jumps by whole
    // periods of 40.
    if (x > to + 40LL) x -= (x - to) / 40 * 40;
    for (; x >= from; x -= 40) {
      bands.append({static_cast<int>(std::min<long long>(x, to)),
                    static_cast<int>(std::max<long long>(x - 20, from))});
    }
  }
  return bands;
}

std::optional<Band> ClickHighlight(const QString& newest, const QString& second, int from, int to) {
  if (newest.isEmpty()) return std::nullopt;
  const int s0 = intval(newest);
  const int s1 = second.isEmpty() ? s0 : intval(second);
  const int lo = std::min(s0, s1);
  const int hi = std::max(s0, s1);
  auto contains = [from, to](int s) { return from <= s && s < to; };
  // Either end within [from, to), or the pair spanning it, makes a band: from 100 to 200 with
  // clicks 150 and 250 gives 150 to 200.
  if (!contains(lo) && !contains(hi) && !(lo <= from && hi >= to)) return std::nullopt;
  return Band{std::clamp(lo, from, to), std::clamp(hi, from, to)};
}

int GetCurveY(const MESSUNG& point, bool negativeAsZero, bool speedCurve, const Skalierung& valueScale,
              const Skalierung& speedScale) {
  if (speedCurve) {
    if (point.geschwindigkeit < speedScale.max) return speedScale.ValueToHeight(0.0) + 50;
    return speedScale.ValueToHeight(point.geschwindigkeit);
  }
  // wert is in tenths: 25 plots at 2.5, and a negative one at 0 where negativeAsZero asks it.
  const int wert = negativeAsZero && point.wert < 0 ? 0 : point.wert;
  return valueScale.ValueToHeight(wert / 10.0);
}

MarkerLabel MarkerLabelFor(int runningNumber, bool considered, const QString& remark) {
  MarkerLabel label;
  // Example: 7 considered gives "7"; not considered "(7)" with ")" as tail; remark "crack" makes
  // "7: crack" or "(7: crack)", head being all before the remark.
  const QString number = considered ? FormatInt(runningNumber) : QLatin1Char('(') + FormatInt(runningNumber);
  if (!considered) label.tail = QStringLiteral(")");
  label.plain = number + label.tail;
  label.text = label.plain;
  if (!remark.isEmpty()) {
    label.head = number + QStringLiteral(": ");
    label.text = label.head + remark + label.tail;
    label.withRemark = true;
  }
  return label;
}

void RemarkRoom::AddRight(const MarkerSpan& span) {
  // A same-row label to the right caps the room at its left edge less the gap; a lower-row one
  // caps it at its line, which runs up through this row.
  if (span.row == m_row)
    m_to = std::min<long long>(m_to, static_cast<long long>(span.left) - kMarkerLabelGap);
  if (span.row > m_row) m_to = std::min<long long>(m_to, static_cast<long long>(span.line) - kMarkerLabelGap);
}

void RemarkRoom::AddLeft(const MarkerSpan& span) {
  if (span.row == m_row)
    m_clear = std::max<long long>(m_clear, static_cast<long long>(span.right) + kMarkerLabelGap);
  if (span.row > m_row)
    m_clear = std::max<long long>(m_clear, static_cast<long long>(span.line) + kMarkerLabelGap);
}

int RemarkRoom::From() const {
  const long long besideItsLine = BesideItsLine();
  // Example: beside its line at 1000, width 500, strip end and room end 1300, clear from 700: 1500
  // overruns, so it starts at max(800, 700) = 800.
  if (besideItsLine + m_width <= m_stripEnd) return ClampToInt(besideItsLine);
  return ClampToInt(std::min(besideItsLine, std::max(m_to - m_width, m_clear)));
}

int MarkerRows::Next(int x, int labelLength) {
  // Threshold for labelLength 2 is 400: after x 5000, x 4500, 4300, 4100 give rows 0, 1, 0.
  if (m_previousX - x > static_cast<long long>(labelLength) * 200) {
    m_row = 0;
  } else if (++m_row > 1) {
    m_row = 0;
  }
  m_previousX = x;
  return m_row;
}

void CurveThinner::Add(QPoint point) {
  if (m_pixelSize <= 1.0) {
    m_out.append(point);
    return;
  }
  const long long column = static_cast<long long>(std::floor(point.x() / m_pixelSize));
  // A column's points shrink to its lowest and highest y, ties keeping the earlier: y 5, 2, 9, 4
  // keep 2 then 9, with 4 held as last.
  if (m_open && column == m_column) {
    if (point.y() < m_min.y()) {
      m_min = point;
      m_minOrder = m_count;
    }
    if (point.y() > m_max.y()) {
      m_max = point;
      m_maxOrder = m_count;
    }
    m_last = point;
    ++m_count;
    return;
  }
  const bool first = !m_open && m_out.isEmpty();
  Flush();
  // The curve starts exactly at its first point.
  if (first) m_out.append(point);
  m_open = true;
  m_column = column;
  m_min = m_max = m_last = point;
  m_minOrder = m_maxOrder = 0;
  m_count = 1;
}

void CurveThinner::Finish() {
  Flush();
  // And ends exactly at its last one.
  if (m_count > 0 && m_pixelSize > 1.0 && m_out.last() != m_last) m_out.append(m_last);
  m_count = 0;
}

void CurveThinner::Flush() {
  if (!m_open) return;
  m_open = false;
  // The column's lowest and highest point in the order they were met; one point when they are one.
  const bool minFirst = m_minOrder <= m_maxOrder;
  const QPoint a = minFirst ? m_min : m_max;
  const QPoint b = minFirst ? m_max : m_min;
  if (m_out.isEmpty() || m_out.last() != a) m_out.append(a);
  if (b != a) m_out.append(b);
}

}  // namespace StripRules
