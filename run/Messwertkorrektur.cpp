/*
 * Builds the correction list from -20 to 20 tenths of a millimetre as one-decimal texts. It also
 * converts between a correction, its list index and an entry's text. The index lookup and the OK
 * result both build the list anew on each call.
 */
#include "run/Messwertkorrektur.h"

#include <cmath>

#include "app/Conversions.h"

namespace {

QString EintragText(int correction) {
  return FormatFixed(correction / 10.0, 1);
}

}  // namespace

QStringList MesswertkorrekturEintraege() {
  QStringList entries;
  for (int i = kMesswertkorrekturMin; i <= kMesswertkorrekturMax; ++i) entries.append(EintragText(i));
  return entries;
}

int MesswertkorrekturIndex(int correction) {
  const QString prefix = EintragText(correction);
  const QStringList entries = MesswertkorrekturEintraege();
  for (int i = 0; i < entries.size(); ++i) {
    // Every entry has exactly one decimal, so a prefix matches only its own entry; a correction of
    // 25 gives "2.5", which matches nothing and yields -1.
    if (entries[i].startsWith(prefix)) return i;
  }
  return -1;
}

int MesswertkorrekturAusEintrag(const QString& entry) {
  const double tenths = numval(entry) * 10.0;
  // Decimal tenths are not exact in binary: 0.3 x 10 may come out just below 3.
  return TruncToInt(tenths + std::copysign(1e-6, tenths));
}

int MesswertkorrekturWahl(int index, int passed) {
  const QStringList entries = MesswertkorrekturEintraege();
  if (index < 0 || index >= entries.size()) return passed;
  return MesswertkorrekturAusEintrag(entries[index]);
}
