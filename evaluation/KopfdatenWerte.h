#pragma once

#include <QString>
#include <array>

// The eight rows of the header-data dialog, taken from and put back into the text stored
// under "KOPFDATEN" (fields joined by "¿"). Fields beyond the eighth are not shown but kept.
struct KopfdatenWerte {
  static constexpr int kZeilen = 8;

  bool labelled = false;
  std::array<QString, kZeilen> labels;
  std::array<QString, kZeilen> werte;
  // The stored fields after the eighth, joined by "¿" as they stood; empty when there are none.
  QString rest;

  static KopfdatenWerte Parse(const QString& text);
  // Label and value (or the value alone) of each row, then the kept fields; no "¿" at the end.
  QString Build() const;
};
