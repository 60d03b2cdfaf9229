/*
 * Reads, steps through and writes the remark history kept as one "¿"-joined profile text.
 */
#include "evaluation/BemerkungsVerlauf.h"

#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "evaluation/BereichOhneErkennungWerte.h"

namespace BemerkungsVerlauf {

QStringList Lesen(const QString& stored) {
  QStringList entries;
  for (int i = 0; i < kMaxEintraege; ++i) {
    const QString entry = GetFieldByChar(stored, kStoredFieldSeparator, i);
    if (entry.isEmpty()) break;
    entries << entry;
  }
  // So a caller always has at least one entry to count and step over.
  if (entries.isEmpty()) entries << QString();
  return entries;
}

int Schritt(int position, bool vorwaerts, int count) {
  if (position < 0 || count <= 0) return 0;
  // Example with count 3: forward from 2 gives 0, back from 0 gives 2.
  if (vorwaerts) return position + 1 >= count ? 0 : position + 1;
  return position - 1 < 0 ? count - 1 : position - 1;
}

QString Schreiben(const QString& neu, const QStringList& alt) {
  QStringList entries;
  if (!neu.isEmpty()) entries << neu;
  for (const QString& entry : alt) {
    if (entries.size() >= kMaxEintraege) break;
    // Skipping entries equal to the new one moves a reused remark to the front instead of listing
    // it twice.
    if (entry != neu && !entry.isEmpty()) entries << entry;
  }
  return entries.join(kStoredFieldSeparator);
}

QString AusZeilen(const QStringList& zeilen) {
  return CleanStoredText(BemerkungFromLines(zeilen), StoredTextTarget::kRemarkPart);
}

}  // namespace BemerkungsVerlauf
