/*
 * Moves the four comparison-run rows between the editing state and the dialog, and reads each row
 * file's station range for display. Reading turns each stored offset from m into km with four
 * decimals. Writing scales it back by 1000 with one decimal, so a round trip keeps the value.
 * Applying the dialog stores the rows, saves the editing state and then has the document load its
 * comparison runs anew.
 */
#include "view/VergleichsfahrtZeilen.h"

#include <QFile>
#include <QFileInfo>

#include "app/Conversions.h"
#include "app/TextHelpers.h"
#include "document/RilvanDoc.h"
#include "platform/RegularFile.h"
#include "run/Bearbeitungsstand.h"
#include "run/MessFahrtDaten.h"

namespace {

QString KmText(int dm) {
  // Stations are in dm, so 123456 dm is divided by 10000 and written as 12.3456 km.
  return FormatFixed(dm / 10000.0, 4) + QStringLiteral(" km");
}

}  // namespace

VergleichsfahrtZeilen LeseVergleichsfahrtZeilen(const CBearbeitungsstand& stand) {
  VergleichsfahrtZeilen zeilen;
  for (int row = 0; row < kVergleichsfahrtZeilen; ++row) {
    VergleichsfahrtZeile& zeile = zeilen[row];
    stand.GetVergleichsfahrt(row, zeile.path, zeile.offset, zeile.mirror);
    // A stored 1250 m is shown as 1,2500 km.
    ScaleNumberText(zeile.offset, 4, 0.001);
  }
  return zeilen;
}

void SchreibeVergleichsfahrtZeilen(CBearbeitungsstand& stand, const VergleichsfahrtZeilen& zeilen) {
  for (int row = 0; row < kVergleichsfahrtZeilen; ++row) {
    const VergleichsfahrtZeile& zeile = zeilen[row];
    QString offset = zeile.offset;
    // The dialog's rows are const, so the offset is scaled on a copy: 1,2500 km is stored as
    // 1250.0 m.
    ScaleNumberText(offset, 1, 1000.0);
    stand.SetVergleichsfahrt(row, zeile.path, offset, zeile.mirror);
  }
}

void UebernimmVergleichsfahrten(CRilvanDoc& doc, const VergleichsfahrtZeilen& zeilen) {
  SchreibeVergleichsfahrtZeilen(doc.m_bearbeitungsstand, zeilen);
  // The save comes before the reload, so the document's comparison runs are read after the new
  // rows are in place.
  doc.m_bearbeitungsstand.Save();
  doc.LoadVergleichsfahrten();
}

void ReadRunRange(const QString& path, QString& first, QString& last) {
  first.clear();
  last.clear();
  if (path.isEmpty()) return;
  // A typed path that leads nowhere readable is told apart from an empty row.
  first = QStringLiteral("-");
  last = QStringLiteral("-");
  // Only a regular file is read, never a folder, a pipe or a device.
  RegularFile file;
  // A path that is not a regular file, that cannot be opened or that is over the size limit leaves
  // both ends at "-".
  if (OpenRegularFile(file, path, CMessFahrtDaten::kMaxDateiBytes) != RegularFileResult::Opened) return;
  CMessFahrtDaten run;
  // Some formats read a file beside the run file.
  run.SetFilePath(path);
  run.LoadFromFile(file);
  file.close();
  // A file that no reader takes leaves the run unloaded and the row at "-".
  if (!run.IsLoaded()) return;
  first = KmText(run.GetFirstStation());
  last = KmText(run.GetLastStation());
}

void ReadRunRanges(VergleichsfahrtZeilen& zeilen) {
  // Rows without a path get empty ranges; every other row opens its file once.
  for (VergleichsfahrtZeile& zeile : zeilen) ReadRunRange(zeile.path, zeile.first, zeile.last);
}

void ClearRow(VergleichsfahrtZeile& zeile) {
  zeile.path.clear();
  zeile.offset.clear();
  zeile.mirror = false;
}
