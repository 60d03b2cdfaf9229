/*
 * Builds the texts of the About dialog: the version is trimmed and cut to its first three
 * dot-separated parts, then put after the product name, and the other texts are fixed.
 */
#include "app/AboutInhalt.h"

#include <QStringList>

#include "app/TextHelpers.h"

namespace {

// "4.5.49.1200" becomes "4.5.49"; a version with fewer parts stays as it is, and an empty or blank
// text gives an empty result.
QString VersionOhneRevision(const QString& versionText) {
  const QString trimmed = TrimWhite(versionText);
  QStringList parts = trimmed.split(u'.');
  if (parts.size() > 3) parts = parts.mid(0, 3);
  return parts.join(u'.');
}

}  // namespace

AboutInhalt AboutInhaltFuer(const QString& versionText) {
  AboutInhalt inhalt;
  const QString version = VersionOhneRevision(versionText);
  inhalt.versionZeile = version.isEmpty() ? QStringLiteral("Rilvan") : QStringLiteral("Rilvan ") + version;
  inhalt.beschreibung =
      QStringLiteral("Programm zur Darstellung und Auswertung der \nMessdaten von Planografen");
  inhalt.kontakt = QStringLiteral(
      "Sendrik\n"
      "Musterstraße 1\n"
      "12345 Musterstadt\n"
      "Telefon: +49 123 456789\n"
      "Telefax: +49 123 456780");
  inhalt.webAdresse = QStringLiteral("https://www.example.com");
  inhalt.mailAdresse = QStringLiteral("info@example.com");
  return inhalt;
}
