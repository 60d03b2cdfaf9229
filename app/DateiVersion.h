#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The four-part version of a program file: major, minor, build, revision.
class CDateiVersion {
 public:
  // No version.
  CDateiVersion() = default;
  // Not valid when a part lies outside 0..65535.
  CDateiVersion(int major, int minor, int build, int revision);
  // The version of the running program, from the build's project version.
  static CDateiVersion Running();

  bool IsValid() const { return m_valid; }
  // The pattern with its "%i" (or "%d") conversions replaced by major, minor, build and
  // revision in turn; a zero flag and a width pad them, "%%" is a percent sign. False
  // for an empty pattern, an invalid version or a conversion the pattern cannot have.
  bool Format(const QString& pattern, QString& text) const;

 private:
  std::array<uint16_t, 4> m_parts{};
  bool m_valid = false;
};
