/*
 * Keeps a run's exceedance records, sorted lazily by station in a chosen direction, together with
 * their remarks keyed by station text and the deduction parameter text. Add marks the list dirty,
 * and GetAt and IndicesBetween sort and renumber it before reading. Any change also invalidates
 * the first-index-per-station hash that SetBeruecksichtigt uses. Records and remarks each have a
 * bracketed text form that GroupReader splits again on reading. Remarks are cleaned both when they
 * are saved and when they are read.
 */
#include "run/UeberschreitungsListe.h"

#include <algorithm>
#include <utility>

#include "app/Conversions.h"
#include "app/GroupReader.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "run/Berichtszeilen.h"
#include "run/StationRanges.h"

namespace {

// The field of the deduction parameter text that holds the currency.
constexpr int kWaehrungsFeld = 5;

// Index 1 gives CHF; every other index, including a negative one, gives EUR.
QString Waehrungseinheit(int waehrungsIndex) {
  return waehrungsIndex == 1 ? QStringLiteral("CHF") : QStringLiteral("EUR");
}

}  // namespace

void CUeberschreitungsListe::Add(int station, int wert, int p, double geschwindigkeit, int seite,
                                 bool beruecksichtigt) {
  UEBERSCHREITUNG record;
  record.seite = seite;
  record.station = station;
  record.wert = wert;
  record.p = p;
  // The running number stays 0 until the next Sort numbers the records from 1.
  record.laufendeNummer = 0;
  // The square is computed in double, so the product itself cannot overflow int before TruncToInt;
  // for example, p = 7 gives 49.
  record.pQuadrat = TruncToInt(static_cast<double>(p) * p + 0.00001);
  record.beruecksichtigt = beruecksichtigt;
  record.geschwindigkeit = geschwindigkeit;
  m_records.push_back(record);
  // A new record may belong anywhere in the order and may be its station's first record, so both
  // the sort and the station index are out of date.
  m_dirty = true;
  m_stationIndexValid = false;
}

bool CUeberschreitungsListe::GetAt(int i, UEBERSCHREITUNG& record) {
  if (m_dirty) Sort();
  if (i < 0 || i >= GetCount()) {
    record = UEBERSCHREITUNG();
    return false;
  }
  record = m_records[i];
  return true;
}

void CUeberschreitungsListe::SetSeite(int i, int seite) {
  // The index refers to the present order, which is not sorted first here; on a dirty list it is
  // the insertion order.
  if (i >= 0 && i < GetCount()) m_records[i].seite = seite;
}

std::pair<int, int> CUeberschreitungsListe::IndicesBetween(int lo, int hi) {
  if (m_dirty) Sort();
  // An empty range yields the empty pair (0, 0).
  if (lo > hi) return {0, 0};
  const auto begin = m_records.begin();
  const auto end = m_records.end();
  // inFront tells whether a station comes before a bound in the list's direction: below it when
  // the list is ascending, and above it when it is descending.
  auto inFront = [this](int station, int bound) { return m_aufsteigend ? station < bound : station > bound; };
  // Ascending: the first record not below lo up to the first above hi; descending the other way round.
  const int first = m_aufsteigend ? lo : hi;
  const int last = m_aufsteigend ? hi : lo;
  // a is the first record not in front of the first bound. For ascending stations 5, 10, 10, 20
  // with lo = 10 and hi = 15, a is 1.
  const auto a =
      std::partition_point(begin, end, [&](const UEBERSCHREITUNG& r) { return inFront(r.station, first); });
  // Starting from a, b is the first record beyond the last bound. In the example b is 3, so the
  // records at indices 1 and 2, both at station 10, are returned.
  const auto b =
      std::partition_point(a, end, [&](const UEBERSCHREITUNG& r) { return !inFront(last, r.station); });
  return {static_cast<int>(a - begin), static_cast<int>(b - begin)};
}

void CUeberschreitungsListe::SetBeruecksichtigt(int station, bool beruecksichtigt) {
  // Only the first record at that station changes; later records at the same station keep their
  // flag.
  const int i = FirstIndexOfStation(station);
  if (i >= 0) m_records[i].beruecksichtigt = beruecksichtigt;
}

int CUeberschreitungsListe::FirstIndexOfStation(int station) const {
  if (!m_stationIndexValid) {
    m_firstOfStation.clear();
    // Walking backwards lets an earlier index overwrite a later one, so each station ends up
    // mapped to its lowest index.
    for (int i = GetCount() - 1; i >= 0; --i) m_firstOfStation.insert(m_records[i].station, i);
    m_stationIndexValid = true;
  }
  return m_firstOfStation.value(station, -1);
}

void CUeberschreitungsListe::Sort() {
  if (m_aufsteigend) {
    // stable_sort keeps records at equal stations in the order they had, so their running numbers
    // follow that order.
    std::stable_sort(
        m_records.begin(), m_records.end(),
        [](const UEBERSCHREITUNG& a, const UEBERSCHREITUNG& b) { return a.station < b.station; });
  } else {
    std::stable_sort(
        m_records.begin(), m_records.end(),
        [](const UEBERSCHREITUNG& a, const UEBERSCHREITUNG& b) { return a.station > b.station; });
  }
  // Running numbers start at 1 in the sorted order.
  for (int i = 0; i < GetCount(); ++i) m_records[i].laufendeNummer = i + 1;
  m_dirty = false;
  // The indices have moved, so the station index is rebuilt at the next lookup.
  m_stationIndexValid = false;
}

void CUeberschreitungsListe::RemoveOutsideRanges(const BereichOhneErkennungListe& ranges) {
  // The ranges are merged once, so each record costs one binary search.
  const StationRanges inside(ranges);
  std::erase_if(m_records,
                [&inside](const UEBERSCHREITUNG& record) { return !inside.Contains(record.station); });
  for (UEBERSCHREITUNG& record : m_records) record.beruecksichtigt = false;
  // erase_if keeps the remaining records in order, so only the station index goes stale, not the
  // sort.
  m_stationIndexValid = false;
}

QString CUeberschreitungsListe::SaveRecords() const {
  QString text;
  // About 40 characters are reserved per record, so the text is not grown step by step.
  text.reserve(static_cast<qsizetype>(m_records.size()) * 40);
  const QChar semicolon = u';';
  for (const UEBERSCHREITUNG& record : m_records) {
    text += u'[';
    // The fields are: station; value; p; running number; page; the counted flag as 1 or 0; an
    // empty field; the speed with one decimal; and two empty fields.
    text += FormatInt(record.station) + semicolon + FormatInt(record.wert) + semicolon + FormatInt(record.p) +
            semicolon + FormatInt(record.laufendeNummer) + semicolon + FormatInt(record.seite) + semicolon +
            (record.beruecksichtigt ? u'1' : u'0') + semicolon + semicolon +
            FormatFixed(record.geschwindigkeit, 1) + semicolon + semicolon;
    text += u']';
  }
  return text;
}

void CUeberschreitungsListe::LoadRecords(const QString& text) {
  GroupReader groups(text, QStringLiteral("["), QStringLiteral("]"));
  // Reading stops at the first empty group that Next returns.
  for (QString group = groups.Next(); !group.isEmpty(); group = groups.Next()) {
    // One split per record: a stored list may hold tens of thousands.
    const QList<QStringView> fields = QStringView(group).split(u';');
    // A field beyond the group's end reads as an empty string instead of an out-of-range access.
    const auto field = [&fields](int n) { return n < fields.size() ? fields[n].toString() : QString(); };
    // The stored running number and page are not used: Add resets the number, and the page becomes
    // kKeineSeite. Any text other than "0" in field 5 counts as considered.
    Add(intval(field(0)), intval(field(1)), intval(field(2)), StrToDouble(field(7)),
        UEBERSCHREITUNG::kKeineSeite, field(5) != QLatin1String("0"));
  }
}

void CUeberschreitungsListe::SetAbzugsParameter(const QString& text, int waehrungsIndex) {
  m_abzugsParameter = text.isEmpty() ? DefaultAbzugsParameter(waehrungsIndex) : text;
}

QString CUeberschreitungsListe::DefaultAbzugsParameter(int waehrungsIndex) {
  // The currency sits in field 5, matching kWaehrungsFeld; index 1 gives
  // "0.0;1.0;0.60;;;CHF;;;;;;;;;;;;".
  return QStringLiteral("0.0;1.0;0.60;;;") + Waehrungseinheit(waehrungsIndex) +
         QStringLiteral(";;;;;;;;;;;;");
}

QString CUeberschreitungsListe::GetWaehrungseinheit() const {
  return GetFieldBySeparator(m_abzugsParameter, QStringLiteral(";"), kWaehrungsFeld);
}

void CUeberschreitungsListe::SetWaehrungseinheit(int waehrungsIndex) {
  // An empty text gets the whole default, not a text holding only the currency.
  if (m_abzugsParameter.isEmpty()) {
    m_abzugsParameter = DefaultAbzugsParameter(waehrungsIndex);
    return;
  }
  QStringList fields = m_abzugsParameter.split(u';');
  while (fields.size() <= kWaehrungsFeld) fields.append(QString());
  fields[kWaehrungsFeld] = Waehrungseinheit(waehrungsIndex);
  m_abzugsParameter = fields.join(u';');
}

QString CUeberschreitungsListe::GetParameterFeld6() const {
  return GetFieldBySeparator(m_abzugsParameter, QStringLiteral(";"), 6);
}

int CUeberschreitungsListe::GetTrennwert() const {
  // Field 6 of the parameter text, read as an integer.
  return intval(GetParameterFeld6());
}

QString CUeberschreitungsListe::CleanBemerkungText(const QString& text) {
  return CleanStoredText(text, StoredTextTarget::kRemarkPart);
}

QString CUeberschreitungsListe::BuildBemerkung(const QString& text, const QString& druckToken,
                                               bool abschliessen) {
  // Both parts are cleaned before they are joined, so a separator typed in either part cannot
  // shift the fields.
  QString bemerkung = CleanBemerkungText(text) + kStoredFieldSeparator + CleanBemerkungText(druckToken);
  if (abschliessen) bemerkung += kStoredFieldSeparator;
  return bemerkung;
}

QString CUeberschreitungsListe::StationKey(int station) {
  return FormatInt(station);
}

void CUeberschreitungsListe::SetBemerkung(const QString& key, const QString& bemerkung) {
  const QString trimmed = TrimRightWhite(bemerkung);
  // The key is cleaned the same way LoadBemerkungen cleans keys it reads, so both kinds of key
  // meet in the map.
  const QString storedKey = CleanBemerkungText(key);
  // A remark that is blank after trimming trailing white space removes the entry instead of
  // storing an empty one.
  if (trimmed.isEmpty()) {
    m_bemerkungen.remove(storedKey);
  } else {
    m_bemerkungen.insert(storedKey, CleanStoredText(trimmed, StoredTextTarget::kRemarkValue));
  }
}

QString CUeberschreitungsListe::SaveBemerkungen() const {
  QString text;
  // QMap walks in key-text order, so station "100" is saved before station "20".
  for (auto entry = m_bemerkungen.cbegin(); entry != m_bemerkungen.cend(); ++entry) {
    // A bracket read from a damaged file would split the group on the next reading.
    text += u'[' + CleanStoredText(entry.key(), StoredTextTarget::kRemarkPart) + kStoredFieldSeparator +
            CleanStoredText(entry.value(), StoredTextTarget::kRemarkValue) + u']';
  }
  return text;
}

void CUeberschreitungsListe::LoadBemerkungen(const QString& text) {
  GroupReader groups(text, QStringLiteral("["), QStringLiteral("]"));
  for (QString group = groups.Next(); !group.isEmpty(); group = groups.Next()) {
    const QString separator(kStoredFieldSeparator);
    // Cleaned as they are read, so that a saved list reads back in the same order.
    m_bemerkungen.insert(
        CleanStoredText(GetFieldBySeparator(group, separator, 0), StoredTextTarget::kRemarkPart),
        CleanStoredText(GetFieldBySeparator(group, separator, 1) + kStoredFieldSeparator +
                            GetFieldBySeparator(group, separator, 2),
                        StoredTextTarget::kRemarkValue));
  }
}

QString CUeberschreitungsListe::GetDiagrammBemerkung(const QString& key) const {
  const QString bemerkung = GetBemerkung(key);
  const QString separator(kStoredFieldSeparator);
  // Only a print token of "1" gives a diagram text; any other token, or a missing one, gives an
  // empty text.
  if (GetFieldBySeparator(bemerkung, separator, 1).compare(QLatin1String("1"), Qt::CaseInsensitive) != 0) {
    return QString();
  }
  // The text field is taken, then its first stored line, then at most 15 characters of that line.
  return GetFieldBySeparator(GetFieldBySeparator(bemerkung, separator, 0), kStoredLineBreak, 0)
      .left(kLongestDiagrammBemerkung);
}

void CUeberschreitungsListe::GetBerichtszeilen(QStringList& rows) const {
  // Rows are appended to the list passed in, not put in its place.
  rows.reserve(rows.size() + GetCount());
  for (const UEBERSCHREITUNG& record : m_records) {
    // The records are used in their present order; this const method does not sort first.
    rows.append(Berichtszeile::ExceedanceGroup(record.station, record.p, record.pQuadrat,
                                               GetBemerkung(StationKey(record.station)),
                                               record.beruecksichtigt, record.geschwindigkeit));
  }
}
