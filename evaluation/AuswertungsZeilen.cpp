/*
 * Turns the exceedance list and the ranges without detection into the rows of the evaluation
 * table, and writes the row edits back. BuildAuswertungsZeilen merges the ranges into the
 * exceedances in run direction and puts an empty row wherever the section number changes. The
 * editable texts are the remark, the print token and the counted flag. Edits stay in the rows
 * until CopyFromRowAbove or ZeilenZurueckschreiben writes them back by station key, and
 * UebernimmOffeneAenderungen carries them over into a rebuilt row set.
 */
#include "evaluation/AuswertungsZeilen.h"

#include <QHash>
#include <algorithm>

#include "app/Conversions.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "run/UeberschreitungsListe.h"

// Each column has its header, its width and the index of the row text it shows; AnzeigeText reads
// it through the last field.
const AuswertungsSpalte kAuswertungsSpaltenTabelle[kAuswertungsSpalten] = {
    {"Nr.", 40, LISTENZEILE::kNummer},
    {"Seite", 0, LISTENZEILE::kSeite},
    {"Station [m]", 100, LISTENZEILE::kStation},
    {"Breite", 40, LISTENZEILE::kBreite},
    {"Messwert [mm]", 90, LISTENZEILE::kMesswert},
    {"p [mm]", 50, LISTENZEILE::kP},
    {"p² [mm]", 50, LISTENZEILE::kPQuadrat},
    {"Geschw. [km/h]", 100, LISTENZEILE::kGeschwindigkeit},
    {"Bemerkung", 270, LISTENZEILE::kBemerkung},
};

namespace {

QString RemarkField(const QString& remark, int n) {
  // Field 0 is the remark text and field 1 the print token, as the two row builders use them.
  return GetFieldByChar(remark, kStoredFieldSeparator, n);
}

LISTENZEILE ExceedanceRow(const UEBERSCHREITUNG& record, int i, int breite, const QString& remark) {
  LISTENZEILE row;
  row.art = LISTENZEILE::Art::Ueberschreitung;
  auto& t = row.texte;
  t[LISTENZEILE::kBemerkung] = RemarkField(remark, 0);
  t[LISTENZEILE::kDruck] = RemarkField(remark, 1);
  t[LISTENZEILE::kBeruecksichtigt] = record.beruecksichtigt ? QStringLiteral("1") : QStringLiteral("0");
  t[LISTENZEILE::kNummer] = FormatInt(i + 1);
  t[LISTENZEILE::kSeite] = FormatInt(record.seite);
  // The shown station divides by ten and the key keeps the raw integer, so lookups do not depend
  // on formatting.
  t[LISTENZEILE::kStation] = FormatFixed(record.station / 10.0, 1);
  t[LISTENZEILE::kStationKey] = FormatInt(record.station);
  // For example, breite 350 shows as "3.50".
  t[LISTENZEILE::kBreite] = FormatFixed(breite / 100.0, 2);
  // The nudge lies below the shown decimal, so wert 25 still gives "2.5".
  t[LISTENZEILE::kMesswert] = FormatFixed(record.wert / 10.0 + 0.0001, 1);
  t[LISTENZEILE::kP] = FormatInt(record.p);
  t[LISTENZEILE::kPQuadrat] = FormatInt(record.pQuadrat);
  // A speed of zero or below leaves the column empty.
  if (record.geschwindigkeit > 0.0) t[LISTENZEILE::kGeschwindigkeit] = FormatFixed(record.geschwindigkeit, 1);
  return row;
}

LISTENZEILE RangeRow(int index, const BEREICH_OHNE_ERKENNUNG_DATEN& range, const QString& nummer) {
  LISTENZEILE row;
  SetBereichTexte(row, index, range);
  // The number is that of the exceedance the range precedes, or empty for ranges after the last
  // one.
  row.texte[LISTENZEILE::kNummer] = nummer;
  return row;
}

// The ranges in run direction by their first end; equal ones keep the list's order.
std::vector<int> RangesInRunOrder(const BereichOhneErkennungListe& ranges, bool rising) {
  std::vector<std::pair<int, int>> keyed;
  keyed.reserve(static_cast<size_t>(ranges.size()));
  for (int r = 0; r < ranges.size(); ++r) {
    // Falling runs sort by the negated high end, so the ascending sort puts the highest first:
    // highs 50 and 80 give keys -50 and -80, and the range ending at 80 comes first.
    const int first = rising ? ranges[r].GetLow() : -ranges[r].GetHigh();
    keyed.emplace_back(first, r);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> order;
  order.reserve(keyed.size());
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

}  // namespace

bool LISTENZEILE::IsGrau() const {
  return intval(texte[kBeruecksichtigt]) == 0;
}

QString AnzeigeText(const LISTENZEILE& zeile, int spalte) {
  // A column outside the table gives an empty text.
  if (spalte < 0 || spalte >= kAuswertungsSpalten) return QString();
  const int index = kAuswertungsSpaltenTabelle[spalte].index;
  if (index != LISTENZEILE::kBemerkung) return zeile.texte[index];
  QString text = zeile.texte[index];
  // Stored line breaks become spaces, so a remark shows on one line.
  return text.replace(kStoredLineBreak, QStringLiteral(" "));
}

void SetBereichTexte(LISTENZEILE& zeile, int index, const BEREICH_OHNE_ERKENNUNG_DATEN& range) {
  zeile.art = LISTENZEILE::Art::Bereich;
  auto& t = zeile.texte;
  t[LISTENZEILE::kBereichIndex] = FormatInt(index);
  t[LISTENZEILE::kBemerkung] = RemarkField(range.bemerkung, 0);
  t[LISTENZEILE::kStation] =
      FormatFixed(range.von / 10.0, 1) + QStringLiteral(" - ") + FormatFixed(range.bis / 10.0, 1);
  t[LISTENZEILE::kStationKey] = FormatInt(range.von);
  // Ranges carry no p, p² or speed, so these columns show "--".
  t[LISTENZEILE::kP] = t[LISTENZEILE::kPQuadrat] = t[LISTENZEILE::kGeschwindigkeit] = QStringLiteral("--");
}

std::vector<LISTENZEILE> BuildAuswertungsZeilen(CUeberschreitungsListe& list,
                                                const BereichOhneErkennungListe& ranges,
                                                const AbschnittSuche& findAbschnitt) {
  std::vector<LISTENZEILE> rows;
  const int n = list.GetCount();
  // With no exceedances, no rows are built, even when ranges exist.
  if (n == 0) return rows;
  rows.reserve(static_cast<size_t>(n) + static_cast<size_t>(ranges.size()) + 16);
  const bool rising = list.IsAufsteigend();
  const std::vector<int> rangeOrder = RangesInRunOrder(ranges, rising);
  size_t nextRange = 0;
  // A range goes before an exceedance when its first end in run direction lies at or before the
  // station.
  const auto before = [rising](int first, int station) {
    return rising ? first <= station : first >= station;
  };
  const auto firstOf = [&ranges, rising](int r) { return rising ? ranges[r].GetLow() : ranges[r].GetHigh(); };

  UEBERSCHREITUNG record;
  int previousSection = 0;
  for (int i = 0; i < n; ++i) {
    list.GetAt(i, record);
    int nummer = 0, breite = -1;
    findAbschnitt(record.station, nummer, breite);
    // The separator comes before any ranges preceding the first exceedance of a new section.
    if (i > 0 && nummer != previousSection) rows.emplace_back();
    previousSection = nummer;
    // Example, rising: ranges with lows 120 and 500 and exceedances at 100 and 300. Nothing is
    // inserted before 100, the range at 120 goes before 300 numbered "2", and the range at 500 is
    // appended after the loop with no number.
    while (nextRange < rangeOrder.size() && before(firstOf(rangeOrder[nextRange]), record.station)) {
      const int r = rangeOrder[nextRange++];
      rows.push_back(RangeRow(r, ranges[r], FormatInt(i + 1)));
    }
    rows.push_back(ExceedanceRow(record, i, breite,
                                 list.GetBemerkung(CUeberschreitungsListe::StationKey(record.station))));
  }
  while (nextRange < rangeOrder.size()) {
    const int r = rangeOrder[nextRange++];
    rows.push_back(RangeRow(r, ranges[r], QString()));
  }
  // The table always ends with an empty row.
  rows.emplace_back();
  return rows;
}

QString JoinBemerkung(const LISTENZEILE& zeile) {
  const QString& text = zeile.texte[LISTENZEILE::kBemerkung];
  const QString& token = zeile.texte[LISTENZEILE::kDruck];
  // When both parts are empty, the result is empty, so the list stores no remark for the station.
  if (text.isEmpty() && token.isEmpty()) return QString();
  return CUeberschreitungsListe::BuildBemerkung(text, token, true);
}

bool CopyFromRowAbove(std::vector<LISTENZEILE>& zeilen, int row, CUeberschreitungsListe& list) {
  // Row 0 has nothing above it, and rows outside the table are refused.
  if (row <= 0 || row >= static_cast<int>(zeilen.size())) return false;
  const LISTENZEILE& above = zeilen[static_cast<size_t>(row) - 1];
  LISTENZEILE& target = zeilen[static_cast<size_t>(row)];
  // Only the target must be an exceedance; the row above may be any kind, and its three texts are
  // copied as they are.
  if (!target.IsUeberschreitung()) return false;
  for (int index : {LISTENZEILE::kBemerkung, LISTENZEILE::kBeruecksichtigt, LISTENZEILE::kDruck})
    target.texte[index] = above.texte[index];
  const QString& text = target.texte[LISTENZEILE::kBemerkung];
  const QString& token = target.texte[LISTENZEILE::kDruck];
  // Only the remark is written to the list at once; the counted flag reaches the list only through
  // ZeilenZurueckschreiben.
  list.SetBemerkung(target.texte[LISTENZEILE::kStationKey],
                    text.isEmpty() && token.isEmpty()
                        ? QString()
                        : CUeberschreitungsListe::BuildBemerkung(text, token, false));
  return true;
}

bool SetZeilenBemerkung(LISTENZEILE& zeile, const QString& bemerkung, bool druck) {
  if (!zeile.IsUeberschreitung()) return false;
  zeile.texte[LISTENZEILE::kBemerkung] = CleanStoredText(bemerkung, StoredTextTarget::kRemarkPart);
  // Unset is an empty text, not "0".
  zeile.texte[LISTENZEILE::kDruck] = druck ? QStringLiteral("1") : QString();
  return true;
}

void ZeilenZurueckschreiben(const std::vector<LISTENZEILE>& zeilen, CUeberschreitungsListe& list) {
  for (const LISTENZEILE& zeile : zeilen) {
    if (!zeile.IsUeberschreitung()) continue;
    const QString& flag = zeile.texte[LISTENZEILE::kBeruecksichtigt];
    const QString& key = zeile.texte[LISTENZEILE::kStationKey];
    // An empty flag leaves the list's flag unchanged, while the remark is always written.
    if (!flag.isEmpty()) list.SetBeruecksichtigt(intval(key), flag == QStringLiteral("1"));
    list.SetBemerkung(key, JoinBemerkung(zeile));
  }
}

void UebernimmOffeneAenderungen(const std::vector<LISTENZEILE>& alt, std::vector<LISTENZEILE>& neu) {
  static constexpr LISTENZEILE::Index kOffen[] = {LISTENZEILE::kBeruecksichtigt, LISTENZEILE::kBemerkung,
                                                  LISTENZEILE::kDruck};
  // When several old rows share a station key, insert keeps the last one.
  QHash<QString, const LISTENZEILE*> byStation;
  for (const LISTENZEILE& zeile : alt) {
    if (zeile.IsUeberschreitung()) byStation.insert(zeile.texte[LISTENZEILE::kStationKey], &zeile);
  }
  for (LISTENZEILE& zeile : neu) {
    if (!zeile.IsUeberschreitung()) continue;
    const auto found = byStation.constFind(zeile.texte[LISTENZEILE::kStationKey]);
    // New rows with no matching station keep the texts they were built with.
    if (found == byStation.constEnd()) continue;
    for (LISTENZEILE::Index index : kOffen) zeile.texte[index] = (*found)->texte[index];
  }
}
