#include "evaluation/Ueberschriften.h"

#include "app/TextHelpers.h"
#include "run/Bearbeitungsstand.h"

QString UeberschriftHistorienSchluessel(int zeile) {
  return QStringLiteral("UEBERSCHRIFT_") + QString::number(zeile + 1);
}

QString UeberschriftSchluessel(int zeile) {
  return QStringLiteral("UBERSCHRIFT_ZEILE_") + QString::number(zeile + 1);
}

void UebernimmUeberschriften(UeberschriftZeilen& zeilen, const QString& zi4Pfad, UserMessages& messages,
                             const EINSTELLUNGEN& globalSettings) {
  CBearbeitungsstand andere(messages, globalSettings);
  andere.Load(zi4Pfad);
  for (int i = 0; i < static_cast<int>(zeilen.size()); ++i) {
    if (zeilen[i].isEmpty()) zeilen[i] = andere.GetValue(UeberschriftSchluessel(i), QString());
  }
}

QString ImportOrdnerVon(const QString& pfad) {
  return FolderOfPath(pfad);
}
