/*
 * Reads and writes the export choice in the profile and turns it into a separator and a decimal
 * sign. It also checks that the pair can be used and produces the export text, the file name
 * proposal and the messages. LeseExportWahl clamps stored values into the radio-button ranges, so
 * ExportTrenner only meets an unknown trenner when a caller sets one. ExportWahlFehler is the
 * check before ExportText: an empty separator, or one equal to the decimal sign, would leave the
 * fields unreadable.
 */
#include "run/ExportWahl.h"

#include <QDir>
#include <QFileInfo>

#include "app/TextHelpers.h"
#include "platform/ProfileStore.h"
#include "platform/TextFile.h"
#include "run/MessFahrtDaten.h"

namespace {

const QString kExport = QStringLiteral("Export");
const QString kDezimalzeichen = QStringLiteral("radioDezimalzeichen");
// The names are stored as they always were, spelling included.
const QString kTrenner = QStringLiteral("radioSeperator");
const QString kTrennerText = QStringLiteral("SeperatorString");

}  // namespace

ExportWahl LeseExportWahl(const ProfileStore& profile) {
  ExportWahl wahl;
  // A value no radio button stands for is taken as the default.
  wahl.dezimalzeichen = profile.GetInt(kExport, kDezimalzeichen, 0);
  // Example: a stored 5 for the decimal sign reads as 0, a comma.
  if (wahl.dezimalzeichen < 0 || wahl.dezimalzeichen > 1) wahl.dezimalzeichen = 0;
  wahl.trenner = profile.GetInt(kExport, kTrenner, 0);
  if (wahl.trenner < 0 || wahl.trenner > 3) wahl.trenner = 0;
  wahl.trennerText = profile.GetString(kExport, kTrennerText, QStringLiteral("#"));
  return wahl;
}

void SchreibeExportWahl(ProfileStore& profile, const ExportWahl& wahl) {
  profile.WriteInt(kExport, kDezimalzeichen, wahl.dezimalzeichen);
  profile.WriteInt(kExport, kTrenner, wahl.trenner);
  profile.WriteString(kExport, kTrennerText, wahl.trennerText);
}

QString ExportTrenner(const ExportWahl& wahl) {
  switch (wahl.trenner) {
    case 0:
      return QStringLiteral("\t");
    case 1:
      return QStringLiteral(";");
    case 2:
      return QStringLiteral(",");
    case 3:
      // A text of only white space trims to empty, which ExportWahlFehler reports.
      return TrimWhite(wahl.trennerText);
    default:
      return QString();
  }
}

QString ExportWahlFehler(const ExportWahl& wahl) {
  const QString trenner = ExportTrenner(wahl);
  if (trenner.isEmpty())
    return QStringLiteral("Bitte Feldtrenner eingeben!\r\nLeerzeichen sind nicht zulässig.");
  // The same decimal sign as the export text gets.
  const QString dezimal = wahl.DecimalComma() ? QStringLiteral(",") : QStringLiteral(".");
  // Example: a comma decimal sign with trenner 2 (",") is refused, and an own text of "," is
  // refused the same way.
  if (trenner == dezimal) return QStringLiteral("Dezimalzeichen und Feldtrenner müssen sich unterscheiden.");
  return QString();
}

QString ExportText(const CMessFahrtDaten& run, const ExportWahl& wahl) {
  return run.ExportImexport(wahl.DecimalComma(), ExportTrenner(wahl));
}

QString ExportDateiVorschlag(const QString& runFileName) {
  const qsizetype dot = runFileName.lastIndexOf(u'.');
  const QString stem = dot < 0 ? runFileName : runFileName.left(dot);
  const bool isExp =
      dot >= 0 && runFileName.mid(dot + 1).compare(QStringLiteral("exp"), Qt::CaseInsensitive) == 0;
  // Examples: "fahrt.dat" gives "fahrt.exp", "fahrt" gives "fahrt.exp" and "fahrt.EXP" gives
  // "fahrt_export.exp".
  return stem + (isExp ? QStringLiteral("_export.exp") : QStringLiteral(".exp"));
}

bool IstLaufdatei(const QString& path, const QString& runFilePath) {
  // An empty path on either side is never the run file.
  if (path.isEmpty() || runFilePath.isEmpty()) return false;
  const QFileInfo target(path);
  const QFileInfo run(runFilePath);
  // Through links and other spellings of the same file, when both are there.
  if (target.exists() && run.exists()) return target.canonicalFilePath() == run.canonicalFilePath();
  // Otherwise the absolute, cleaned paths are compared as text, so "a/../run.dat" matches
  // "run.dat" in the same folder.
  return QDir::cleanPath(target.absoluteFilePath()) == QDir::cleanPath(run.absoluteFilePath());
}

bool SchreibeExportDatei(const QString& path, const QString& text, long& systemError) {
  return WriteTextFile(path, text, systemError);
}

QString ExportGespeichertText() {
  return QStringLiteral("Daten wurden erfolgreich gespeichert!");
}

QString ExportZwischenablageText() {
  return QStringLiteral("Daten befinden sich jetzt in der Zwischenablage!");
}

QString ExportZwischenablageFehlerText() {
  return QStringLiteral("Die Daten konnten nicht in die Zwischenablage gelegt werden.");
}

QString ExportAufLaufdateiText(const QString& path) {
  return QStringLiteral(
             "Die Messdaten können nicht in die geöffnete Messfahrtdatei selbst "
             "gespeichert werden:\n") +
         path + QStringLiteral("\n\nBitte wählen Sie einen anderen Dateinamen.");
}
