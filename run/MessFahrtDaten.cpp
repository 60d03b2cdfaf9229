/*
 * Keeps a run's points and derives the displayed points from the station range m_von..m_bis and
 * the value correction. Setters of range or correction call RebuildDisplayed, which makes
 * GetDisplayed either a stretch of m_points or a corrected copy in m_displayed. ApplyAnpassung and
 * ShiftStations move stations in place and record shift, mirroring and offset, so
 * GetStationsUmrechnung can map a displayed station back to the file's. ResetForReading clears the
 * per-file state before a read.
 */
#include "run/MessFahrtDaten.h"

#include <algorithm>

#include "app/Conversions.h"
#include "app/TextHelpers.h"
#include "platform/LargePages.h"

void CMessFahrtDaten::SetGrenzwertMm(double mm) {
  m_grenzwert = MmToZehntel(mm);
}

bool CMessFahrtDaten::IsKopfdatenFormat() const {
  return m_formatCode == kPm01bs01 || m_formatCode == kPm01bs02 || m_formatCode == kDatumSpalten;
}

QString CMessFahrtDaten::GetProtokollText(int i) const {
  return i >= 0 && i < kProtokollTexte ? m_protokollTexte[i] : QString();
}

int CMessFahrtDaten::GetFirstStation() const {
  return m_points.empty() ? 0 : m_points.front().station;
}

int CMessFahrtDaten::GetLastStation() const {
  return m_points.empty() ? 0 : m_points.back().station;
}

// For an empty run both ends start at 0, so von becomes 1 and bis stays 0.
void CMessFahrtDaten::GetFullRange(int& von, int& bis) const {
  von = GetFirstStation();
  bis = GetLastStation();
  // The higher end lies one decimetre beyond the highest point, so that point is inside.
  if (von < bis) {
    bis = ClampToInt(bis + 1LL);
  } else {
    von = ClampToInt(von + 1LL);
  }
}

void CMessFahrtDaten::ResetRange() {
  GetFullRange(m_von, m_bis);
}

void CMessFahrtDaten::ResetRangeAndRebuild() {
  ResetRange();
  RebuildDisplayed();
}

void CMessFahrtDaten::SetMessstellenVonBis(int von, int bis) {
  m_von = von;
  m_bis = bis;
  RebuildDisplayed();
}

void CMessFahrtDaten::SetMesswertkorrektur(int correction) {
  m_messwertkorrektur = correction;
  RebuildDisplayed();
}

void CMessFahrtDaten::RebuildDisplayed() {
  // The range may be given in either order; low and high make both bounds inclusive regardless.
  const bool ascending = m_von < m_bis;
  const int low = ascending ? m_von : m_bis;
  const int high = ascending ? m_bis : m_von;
  const auto inRange = [low, high](const MESSUNG& point) {
    return point.station >= low && point.station <= high;
  };
  m_displayed.clear();
  m_speedCount = 0;
  size_t first = m_points.size(), last = 0, count = 0;
  bool neverFalls = true, neverRises = true;
  for (size_t i = 0; i < m_points.size(); ++i) {
    if (!inRange(m_points[i])) continue;
    // Direction is compared only between consecutive in-range points, skipping points outside the
    // range.
    if (count > 0) {
      const int previous = m_points[last].station;
      neverFalls = neverFalls && m_points[i].station >= previous;
      neverRises = neverRises && m_points[i].station <= previous;
    }
    first = std::min(first, i);
    last = i;
    ++count;
    if (m_points[i].HasSpeed()) ++m_speedCount;
  }
  m_displayedMonotonic = neverFalls || neverRises;
  // Without a correction, one unbroken stretch is shown as it is: no copy of a large run.
  m_displayedShared = m_messwertkorrektur == 0 && (count == 0 || last - first + 1 == count);
  m_displayedBegin = count == 0 ? 0 : first;
  m_displayedCount = count;
  // Shared, m_displayed stays empty and GetDisplayed views m_points by begin and count, so
  // changing m_points needs a rebuild.
  if (m_displayedShared) return;
  m_displayed.reserve(count);
  AdviseLargePagesFor(m_displayed);
  // The second pass takes the same points as the first, each with the correction applied.
  for (const MESSUNG& point : m_points) {
    if (!inRange(point)) continue;
    MESSUNG shown;
    shown.SetKorrigiert(point, m_messwertkorrektur);
    m_displayed.push_back(shown);
  }
}

void CMessFahrtDaten::ForgetDisplayed() {
  m_displayed.clear();
  m_displayedShared = false;
  m_displayedBegin = 0;
  m_displayedCount = 0;
  m_displayedMonotonic = true;
  m_speedCount = 0;
}

void CMessFahrtDaten::SetAllPoints(std::vector<MESSUNG> points) {
  m_points = std::move(points);
  // The old begin and count would index into the new vector; the caller must set a range and
  // rebuild.
  ForgetDisplayed();
}

void CMessFahrtDaten::ApplyAnpassung() {
  if (!m_anpassung.isEmpty() && !m_points.empty()) {
    // Field 0 of m_anpassung is the new first station, so a front of 500 and a field of 0 give a
    // shift of 500 subtracted from every station.
    const int newStart = intval(GetFieldBySeparator(m_anpassung, QStringLiteral(";"), 0));
    m_stationShift = ClampToInt(static_cast<long long>(m_points.front().station) - newStart);
    for (MESSUNG& point : m_points)
      point.station = ClampToInt(static_cast<long long>(point.station) - m_stationShift);
    const bool rising = m_points.front().station < m_points.back().station;
    const bool wantRising = GetFieldBySeparator(m_anpassung, QStringLiteral(";"), 1) == QLatin1String("1");
    if (rising != wantRising) {
      const int first = m_points.front().station;
      // Mirroring about the first station: with first 0, station 30 becomes -30, and the first
      // keeps its place.
      for (MESSUNG& point : m_points) point.station = ClampToInt(2LL * first - point.station);
      m_anpassungGespiegelt = true;
      m_spiegelStation = first;
    }
  }
  // m_spiegeln reverses only the order of the points, not their stations.
  if (m_spiegeln) std::reverse(m_points.begin(), m_points.end());
  // The range is reset but not rebuilt; the caller follows with RebuildDisplayed.
  ResetRange();
}

void CMessFahrtDaten::ReverseDirection() {
  if (m_points.empty()) return;
  const int first = m_points.front().station;
  const long long span = static_cast<long long>(m_points.back().station) - first;
  std::reverse(m_points.begin(), m_points.end());
  // Stations 0, 10, 30 give span 30, are reversed to 30, 10, 0 and become 0, 20, 30. Neither the
  // range nor the displayed points change.
  for (MESSUNG& point : m_points) point.station = ClampToInt(span - point.station);
}

void CMessFahrtDaten::ShiftStations(int dm) {
  const auto shifted = [dm](int station) { return ClampToInt(static_cast<long long>(station) + dm); };
  for (MESSUNG& point : m_points) point.station = shifted(point.station);
  // Shared displayed points are the elements of m_points, which were already shifted.
  if (!m_displayedShared) {
    for (MESSUNG& point : m_displayed) point.station = shifted(point.station);
  }
  m_von = shifted(m_von);
  m_bis = shifted(m_bis);
  m_stationsVersatz += dm;
}

StationsUmrechnung CMessFahrtDaten::GetStationsUmrechnung() const {
  // Adjusted s = file station - shift (mirrored: 2f - that), then + the station offset.
  if (m_anpassungGespiegelt)
    return {-1, (2LL * m_spiegelStation + m_stationShift + m_stationsVersatz) / 10.0};
  return {1, (m_stationShift - m_stationsVersatz) / 10.0};
}

// Each index counts displayed points; one outside them yields a default value.
MESSUNG CMessFahrtDaten::GetMessung(int i) const {
  return i >= 0 && i < GetCount() ? GetDisplayed()[i] : MESSUNG();
}

int CMessFahrtDaten::GetStation(int i) const {
  return i >= 0 && i < GetCount() ? GetDisplayed()[i].station : 0;
}

bool CMessFahrtDaten::HasBemerkung(int i) const {
  return i >= 0 && i < GetCount() ? GetDisplayed()[i].bemerkung : false;
}

QString CMessFahrtDaten::GetKommentar(int i) const {
  return i >= 0 && i < GetCount() ? GetDisplayed()[i].kommentar.Text() : QString();
}

void CMessFahrtDaten::GetStationUndAusgangsstation(int i, int& station, int& ausgangsstation,
                                                   QString& kommentar) const {
  station = 0;
  ausgangsstation = 0;
  if (i < 0 || i >= GetCount()) return;
  station = GetDisplayed()[i].station;
  kommentar = GetDisplayed()[i].kommentar;
  // The decimetre station goes to metres, is mapped to the file's station, and comes back in
  // decimetres, rounded.
  ausgangsstation = RoundToInt(GetStationsUmrechnung().LtMessfahrt(station / 10.0) * 10.0);
}

qsizetype CMessFahrtDaten::GetRawLineCount() const {
  // A marker file keeps and builds its own lines; every other format keeps them in m_rawLines.
  return m_marker.IsEmpty() ? m_rawLines.size() : m_marker.RawLineCount();
}

QString CMessFahrtDaten::GetRawLine(qsizetype index) const {
  if (!m_marker.IsEmpty()) return m_marker.RawLine(index);
  return index >= 0 && index < m_rawLines.size() ? m_rawLines[index] : QString();
}

void CMessFahrtDaten::Clear() {
  m_points.clear();
  ForgetDisplayed();
}

void CMessFahrtDaten::TakePoints(std::vector<MESSUNG>&& points) {
  SetAllPoints(std::move(points));
  // The range then spans all points, but the displayed points stay empty until RebuildDisplayed.
  ResetRange();
}

void CMessFahrtDaten::ResetForReading() {
  Clear();
  // The comparison offset, the file path and the folder survive a new read.
  m_formatCode = 0;
  m_spiegeln = false;
  m_anpassung.clear();
  for (QString& text : m_protokollTexte) text.clear();
  m_kopfdaten.clear();
  m_stationShift = 0;
  m_anpassungGespiegelt = false;
  m_spiegelStation = 0;
  m_stationsVersatz = 0;
  m_loaded = false;
  m_unvollstaendig = false;
  m_ablehnungsMeldung.clear();
  m_von = 0;
  m_bis = 0;
  m_grenzwert = 0;
  m_messwertkorrektur = 0;
  m_rawLines.clear();
  m_marker.Clear();
}
