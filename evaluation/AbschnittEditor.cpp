/*
 * Free functions behind section editing: the list row texts, the allowed ranges for moving or
 * adding a section, the insertion row, and the conversion between a stored token line and the edit
 * fields of AbschnittWerte. They also build the road surface selection list. Edit fields hold
 * metres with one decimal, while tokens hold dm.
 */
#include "evaluation/AbschnittEditor.h"

#include <algorithm>

#include "app/Conversions.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "run/Bearbeitungsstand.h"

namespace {

const QString kStandard = QStringLiteral("Standard");
const QString kTokenSeparator = QStringLiteral("|");

QString Token(const QString& text, int n) {
  return GetFieldBySeparator(text, kTokenSeparator, n);
}

QString TextToken(const QString& text) {
  return CleanStoredText(text, StoredTextTarget::kSectionToken);
}

double VonMeter(const Abschnitt& section) {
  return numval(section.GetVonText());
}

}  // namespace

// A section that is not evaluated shows only von, bis and "nein"; every row is padded with empty
// texts to kAbschnittSpalten.
QStringList AbschnittZeilenTexte(const Abschnitt& s) {
  QStringList texts{s.GetVonText(), s.GetBisText(),
                    s.bewerten ? QStringLiteral("ja") : QStringLiteral("nein")};
  if (s.bewerten) {
    texts << s.GetBreiteText() << s.GetGrenzwertMmText() << s.faktorK << s.einheitspreis
          << s.fahrbahnoberflaeche << s.mittlereGeschwindigkeit << s.varK;
  }
  while (texts.size() < kAbschnittSpalten) texts << QString();
  return texts;
}

std::optional<PositionsGrenzen> EditGrenzen(const AbschnittListe& list, int row, double laufEndeMeter) {
  // Row 0 and rows outside the list get no range.
  if (row <= 0 || row >= list.GetCount()) return std::nullopt;
  const double lower = VonMeter(list.GetAt(row - 1));
  // The next section's start, or the run's end for the last row, bounds the row from the other
  // side. With starts at 0, 100 and 200 m, row 1 may lie between 0 and 200 m.
  const double upper = row + 1 < list.GetCount() ? VonMeter(list.GetAt(row + 1)) : laufEndeMeter;
  return PositionsGrenzen{std::min(lower, upper), std::max(lower, upper)};
}

PositionsGrenzen NeuGrenzen(double laufAnfangMeter, double laufEndeMeter) {
  return {std::min(laufAnfangMeter, laufEndeMeter), std::max(laufAnfangMeter, laufEndeMeter)};
}

int EinfuegePosition(const AbschnittListe& list, double positionMeter, bool steigend) {
  for (int row = 0; row < list.GetCount(); ++row) {
    const double von = VonMeter(list.GetAt(row));
    // The row goes before the first section beyond the position in run direction. Rising, with
    // starts 0, 100 and 200 and position 150, this gives row 2.
    if (steigend ? von > positionMeter : von < positionMeter) return row;
  }
  return list.GetCount();
}

std::optional<QString> PruefePosition(double positionMeter, const PositionsGrenzen& grenzen) {
  // Both bounds are excluded, so a position on a neighbour's start is refused.
  if (positionMeter > grenzen.unten && positionMeter < grenzen.oben) return std::nullopt;
  return QStringLiteral("Der Wert für die Position muss zwischen %1 m und %2 m liegen!")
      .arg(FormatFixed(grenzen.unten, 1), FormatFixed(grenzen.oben, 1));
}

void AbschnittWerteAusText(AbschnittWerte& w, const QString& fahrbahnDesLaufs) {
  const QString& text = w.abschnittText;
  // The dm token becomes metres: "1234" gives 123.4.
  w.position = FormatFixed(numval(Token(text, 0)) / 10.0, 1);
  w.breite = Token(text, 1);
  w.grenzwert = DmTextToMeterText(Token(text, 2));
  w.reserve = DmTextToMeterText(Token(text, 3));
  w.faktorK = Token(text, 4);
  w.einheitspreis = Token(text, 5);
  w.auswerten = Token(text, 6) == QStringLiteral("1");
  w.fahrbahn = Token(text, 7);
  w.mittlereGeschwindigkeit = Token(text, 8);
  // Token 9 has no field; AbschnittWerteZuText copies it unchanged from abschnittText.
  w.varK = Token(text, 10);
  if (w.fahrbahn.isEmpty()) w.fahrbahn = fahrbahnDesLaufs;
  // Order matters: the first section's fixed position wins over an empty one.
  if (w.positionLeer) w.position.clear();
  if (w.ersterAbschnitt) w.position = w.ersterAbschnittPosition;
}

void NormalizeAbschnittWerte(AbschnittWerte& w) {
  w.position = NormalizeNumberText(w.position, 1);
  w.breite = NormalizeNumberText(w.breite, 0);
  w.grenzwert = NormalizeNumberText(w.grenzwert, 1);
  w.reserve = NormalizeNumberText(w.reserve, 1);
  w.faktorK = NormalizeNumberText(w.faktorK, 2);
  w.einheitspreis = NormalizeNumberText(w.einheitspreis, 2);
}

QString AbschnittWerteZuText(const AbschnittWerte& w) {
  // Tokens 9 and 10 come unchanged from the original text, so editing never changes the stored
  // statistics.
  const QStringList tokens{MeterTextToDmText(w.position),
                           w.breite,
                           MeterTextToDmText(w.grenzwert),
                           MeterTextToDmText(w.reserve),
                           TextToken(w.faktorK),
                           TextToken(w.einheitspreis),
                           w.auswerten ? QStringLiteral("1") : QStringLiteral("0"),
                           TextToken(w.fahrbahn),
                           TextToken(w.mittlereGeschwindigkeit),
                           Token(w.abschnittText, 9),
                           Token(w.abschnittText, 10)};
  return tokens.join(kTokenSeparator);
}

QStringList FahrbahnAuswahlTexte() {
  QStringList texts{kStandard};
  // Index 0 is shown as "Standard"; the other entries follow the table's order, so list index
  // equals table index.
  for (int i = 1; i < CBearbeitungsstand::kFahrbahnNamen; ++i) texts << CBearbeitungsstand::FahrbahnName(i);
  return texts;
}

int FahrbahnAuswahl(const QString& fahrbahn) {
  // Each surface stands at its own index; "Standard" takes the place of the table's "-".
  return CBearbeitungsstand::FindFahrbahnIndex(fahrbahn);
}

QString FahrbahnFuerAuswahl(int index, const QString& fahrbahnDesLaufs) {
  // "Standard" or an index outside the table falls back to the run's surface.
  if (index <= 0 || index >= CBearbeitungsstand::kFahrbahnNamen) return fahrbahnDesLaufs;
  return CBearbeitungsstand::FahrbahnName(index);
}

QString KlickKnopfText(const QString& klick) {
  // A click position in dm becomes a button text in metres, with a leading arrow.
  return klick.isEmpty() ? QString() : QStringLiteral("<   ") + KlickPosition(klick);
}

QString KlickPosition(const QString& klick) {
  // An empty click stays empty, so no button text or position appears.
  return klick.isEmpty() ? QString() : FormatFixed(numval(klick) / 10.0, 1);
}
