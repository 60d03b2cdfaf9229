#pragma once

#include <QString>

// The texts of the About dialog.
struct AboutInhalt {
  QString versionZeile;  // product name and version, "Rilvan 4.5.49"
  QString beschreibung;
  QString kontakt;  // the maker's contact details
  QString webAdresse;
  QString mailAdresse;
};

// The texts for a program version "major.minor.build.revision"; the line shows the
// first three parts, or the product name alone without a version.
AboutInhalt AboutInhaltFuer(const QString& versionText);
