#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <span>
#include <string>

#include "TestSupport.h"
#include "evaluation/Abschnitt.h"
#include "run/Messung.h"

// Whether a figure printed with one decimal is the exact value rounded; where the value
// lies on or next to a half either neighbour passes, as the summing order decides there.
inline ::testing::AssertionResult PrintsAs(const QString& printed, long double exact) {
  const long double tenths = std::floor(exact * 10);
  const long double aboveDown = exact * 10 - tenths;
  const QString down = QString::number(static_cast<double>(tenths / 10), 'f', 1);
  const QString up = QString::number(static_cast<double>((tenths + 1) / 10), 'f', 1);
  const bool onHalf = std::fabs(aboveDown - 0.5L) < 1e-6L;
  if (printed == (aboveDown < 0.5L ? down : up) || (onHalf && (printed == down || printed == up)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << printed.toStdString() << " printed for " << static_cast<double>(exact);
}

// The section's figures against two plain passes in long double over the points with a
// speed, first <= i < end: mean, standard deviation and VarK; all empty when fewer than
// two points have one.
inline void ExpectTwoPassFigures(const Abschnitt& section, std::span<const MESSUNG> points, int first,
                                 int end) {
  const std::string where = std::to_string(first) + ".." + std::to_string(end);
  long double sum = 0;
  int count = 0;
  for (int i = first; i < end; ++i) {
    if (points[i].HasSpeed()) {
      sum += points[i].geschwindigkeit;
      ++count;
    }
  }
  if (count < 2) {
    EXPECT_EQ(section.mittlereGeschwindigkeit, "") << where;
    EXPECT_EQ(section.standardabweichung, "") << where;
    EXPECT_EQ(section.varK, "") << where;
    return;
  }
  const long double mean = sum / count;
  long double squares = 0;
  for (int i = first; i < end; ++i) {
    if (points[i].HasSpeed())
      squares += (points[i].geschwindigkeit - mean) * (points[i].geschwindigkeit - mean);
  }
  const long double deviation = std::sqrt(squares / (count - 1));
  EXPECT_TRUE(PrintsAs(section.mittlereGeschwindigkeit, mean)) << where;
  EXPECT_TRUE(PrintsAs(section.standardabweichung, deviation)) << where;
  EXPECT_TRUE(PrintsAs(section.varK, deviation * 100 / mean)) << where;
}
