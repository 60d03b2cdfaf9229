/*
 * Builds value-history keys for the heading lines and fills empty heading lines from another run's
 * stored editing state. It also gives a chosen file's folder.
 */
#include "evaluation/Ueberschriften.h"

#include "app/TextHelpers.h"
#include "run/Bearbeitungsstand.h"

QString UeberschriftHistorienSchluessel(int zeile) {
  return QStringLiteral("UEBERSCHRIFT_") + QString::number(zeile + 1);
}

void UebernimmUeberschriften(UeberschriftZeilen& zeilen, const QString& zi4Pfad, UserMessages& messages,
                             const EINSTELLUNGEN& globalSettings) {
  CBearbeitungsstand andere(messages, globalSettings);
  andere.Load(zi4Pfad);
  const UeberschriftZeilen importiert = {andere.GetUeberschriftZeile1(), andere.GetUeberschriftZeile2(),
                                         andere.GetUeberschriftZeile3()};
  for (size_t i = 0; i < zeilen.size(); ++i) {
    // Only empty lines take the imported text, so lines already filled keep theirs.
    if (zeilen[i].isEmpty()) zeilen[i] = importiert[i];
  }
}

QString ImportOrdnerVon(const QString& pfad) {
  return FolderOfPath(pfad);
}
