#pragma once

#include <QString>
#include <array>

class CBearbeitungsstand;
class CRilvanDoc;

// One row of the comparison-run dialog: the run file, its station offset in km as the user
// types it, the file's station range for information and whether its values are mirrored.
struct VergleichsfahrtZeile {
  QString path;
  QString offset;  // km, four decimals with a decimal comma
  QString first;   // "%.4f km", "-" for a file no reader takes, empty without a file
  QString last;
  bool mirror = false;
};

constexpr int kVergleichsfahrtZeilen = 4;
using VergleichsfahrtZeilen = std::array<VergleichsfahrtZeile, kVergleichsfahrtZeilen>;

// The rows of the editing state, offsets from m to km; the station ranges stay empty.
VergleichsfahrtZeilen LeseVergleichsfahrtZeilen(const CBearbeitungsstand& stand);
// Stores the rows, offsets from km back to m with one decimal (an empty one stays empty).
void SchreibeVergleichsfahrtZeilen(CBearbeitungsstand& stand, const VergleichsfahrtZeilen& zeilen);
// What OK of the dialog leads to: the rows stored, the editing state saved at once and the
// comparison runs of the document read anew.
void UebernimmVergleichsfahrten(CRilvanDoc& doc, const VergleichsfahrtZeilen& zeilen);

// The first and last station of a run file in km: empty for an empty path, "-" for a path
// that is no readable file or one that no reader accepts.
void ReadRunRange(const QString& path, QString& first, QString& last);
// Fills the station range of every row.
void ReadRunRanges(VergleichsfahrtZeilen& zeilen);
// A cleared row: no file, no offset, no mirroring; its station range stays.
void ClearRow(VergleichsfahrtZeile& zeile);
