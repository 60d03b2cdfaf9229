#pragma once

#include <QList>
#include <QString>
#include <algorithm>

// A range excluded from the evaluation. Its ends need not be in order; both belong to it.
struct BEREICH_OHNE_ERKENNUNG_DATEN {
  int von = 0;
  int bis = 0;
  QString bemerkung;  // line breaks written as "{{CRLF}}"

  int GetLow() const { return std::min(von, bis); }
  int GetHigh() const { return std::max(von, bis); }
  bool Contains(int station) const { return GetLow() <= station && station <= GetHigh(); }
};

using BereichOhneErkennungListe = QList<BEREICH_OHNE_ERKENNUNG_DATEN>;
