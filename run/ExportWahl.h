#pragma once

#include <QString>

class CMessFahrtDaten;
class ProfileStore;

// The user's choice for the export text: decimal sign and field separator, kept in the
// profile section "Export".
struct ExportWahl {
  int dezimalzeichen = 0;  // 0 comma, 1 point
  int trenner = 0;         // 0 tab, 1 ";", 2 ",", 3 the own text
  QString trennerText = QStringLiteral("#");

  bool DecimalComma() const { return dezimalzeichen == 0; }
};

ExportWahl LeseExportWahl(const ProfileStore& profile);
void SchreibeExportWahl(ProfileStore& profile, const ExportWahl& wahl);

// The separator of the choice: tab, ";", ",", or the own text without white space at both
// ends; empty for anything else.
QString ExportTrenner(const ExportWahl& wahl);
// Why the choice cannot be exported (an empty separator, or one equal to the decimal sign);
// empty when it can.
QString ExportWahlFehler(const ExportWahl& wahl);

// The export text of the run with the choice; lines end with CR LF.
QString ExportText(const CMessFahrtDaten& run, const ExportWahl& wahl);
// The file name proposed for the export of a run file: its extension, whatever it is,
// becomes ".exp"; a name without one gets it. A run file that ends in ".exp" (in any case)
// gets "_export" before it, so the proposal is never the run file's own name.
QString ExportDateiVorschlag(const QString& runFileName);
// Whether the chosen file is the open run file itself, which the export must never replace.
bool IstLaufdatei(const QString& path, const QString& runFilePath);
// Writes the export text as it is, through a temporary file that replaces the target only
// when all of it was written. False with the system's error number when that failed.
bool SchreibeExportDatei(const QString& path, const QString& text, long& systemError);

// The messages of the export.
QString ExportGespeichertText();
QString ExportZwischenablageText();
QString ExportZwischenablageFehlerText();
QString ExportAufLaufdateiText(const QString& path);
// The number of the file-error message of a failed export file.
constexpr int kFehlerExportDatei = 4417;
