#include "evaluation/SpeedStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "app/Conversions.h"
#include "evaluation/Abschnitt.h"
#include "evaluation/AbschnittListe.h"

namespace {

// A speed that a file gave as an overflowing number would spoil every sum after it.
bool Counts(const MESSUNG& point, const BewertungsTest* test) {
  return point.HasSpeed() && std::isfinite(point.geschwindigkeit) &&
         (test == nullptr || test->IsStationEvaluated(point.station));
}

}  // namespace

SpeedStatistics::SpeedStatistics(std::span<const MESSUNG> points, const BewertungsTest* test)
    : m_points(points), m_counts(points.size()) {
  for (size_t i = 0; i < points.size(); ++i) m_counts[i] = Counts(points[i], test);
}

void SpeedStatistics::Fill(Abschnitt& section) const {
  const int n = static_cast<int>(m_points.size());
  const int first = std::clamp(section.ersterPunkt, 0, n);
  const int end = std::clamp(section.endPunkt, 0, n);
  section.ersterPunkt = first;
  section.endPunkt = end;
  // Summed in point order, in double: the printed decimal of a mean on a half depends on it.
  double sum = 0.0;
  int counted = 0;
  for (int i = first; i < end; ++i) {
    if (!m_counts[i]) continue;
    sum += m_points[i].geschwindigkeit;
    ++counted;
  }
  if (sum <= 0.0 || counted <= 1) {
    section.ClearStatistik();
    return;
  }
  const double mean = sum / counted;
  double squares = 0.0;
  for (int i = first; i < end; ++i) {
    if (!m_counts[i]) continue;
    const double deviation = m_points[i].geschwindigkeit - mean;
    squares += deviation * deviation;
  }
  const double deviation = std::sqrt(squares / (counted - 1));
  section.mittlereGeschwindigkeit = FormatFixed(mean, 1);
  section.standardabweichung = FormatFixed(deviation, 1);
  section.varK = FormatFixed(deviation * 100.0 / mean, 1);
}

namespace {

// Sections with fewer points than this are summed directly; above it the running sums
// pay off.
constexpr int kDirectLength = 256;

// The counted points before a point index: how many, how many with a positive speed, and
// the running sums of their speeds and squared speeds. Long double, so that the figures
// of a stretch can be bounded tightly enough to be printed with certainty.
struct RunningSums {
  int counted = 0;
  int positive = 0;
  long double speeds = 0;
  long double squares = 0;
};

// An interval in which a computed figure lies.
struct Interval {
  long double low;
  long double high;
};

// Relative bound of the rounding errors of n operations in a type with unit roundoff unit.
long double Gamma(long double n, long double unit) {
  return n * unit / (1 - n * unit);
}

// The figure printed for every double in the interval, or nothing when two of them
// print differently (printing with one decimal is monotone, so the ends decide).
std::optional<QString> PrintedFigure(Interval interval) {
  // Outward by a few double roundings, so the converted ends still enclose the interval.
  constexpr long double kOutward = 4 * std::numeric_limits<double>::epsilon();
  const long double low = interval.low * (1 - kOutward);
  const long double high = interval.high * (1 + kOutward);
  if (!std::isfinite(low) || !std::isfinite(high) || low < 0 || high > std::numeric_limits<double>::max()) {
    return std::nullopt;
  }
  const QString first = FormatFixed(static_cast<double>(low), 1);
  if (FormatFixed(static_cast<double>(high), 1) != first) return std::nullopt;
  return first;
}

struct Figures {
  QString mean;
  QString deviation;
  QString varK;
};

// The figures that Fill prints for the counted points between two running sums, when
// the bounds of both computations prove them; nothing when a figure lies too close to
// a rounding boundary. Fill sums in double in point order, so its sum and its sum of
// squared deviations carry relative errors that grow with the count; the running sums
// carry errors that grow with the run.
std::optional<Figures> FiguresFromSums(const RunningSums& from, const RunningSums& to, int runLength) {
  const long double k = to.counted - from.counted;
  const long double unit = std::numeric_limits<double>::epsilon() / 2;
  const long double longUnit = std::numeric_limits<long double>::epsilon() / 2;
  const long double runError = 2 * Gamma(runLength + 4, longUnit);

  // Exact sums of the stretch, bounded.
  const long double speeds = to.speeds - from.speeds;
  const long double speedsError = runError * (to.speeds + from.speeds);
  const long double squares = to.squares - from.squares;
  const long double squaresError = runError * (to.squares + from.squares);
  const long double speedsLow = std::max(0.0L, speeds - speedsError);
  const long double speedsHigh = speeds + speedsError;
  const long double squaresLow = std::max(0.0L, squares - squaresError);
  const long double squaresHigh = squares + squaresError;
  // Sum of squared deviations from the exact mean: squares - speeds² / k.
  const long double arithmetic = 8 * longUnit * (squaresHigh + speedsHigh * speedsHigh / k);
  const long double spreadLow = std::max(0.0L, squaresLow - speedsHigh * speedsHigh / k - arithmetic);
  const long double spreadHigh = squaresHigh - speedsLow * speedsLow / k + arithmetic;
  if (!(spreadHigh >= 0)) return std::nullopt;

  // What Fill computes: its mean, its sum of squared deviations from that mean, and so on.
  const long double meanError = Gamma(k + 1, unit);
  const Interval mean{speedsLow / k * (1 - meanError), speedsHigh / k * (1 + meanError)};
  const long double meanOffset = mean.high - mean.low;  // bounds |exact mean - Fill's mean|
  const long double squaresRounding = Gamma(k + 3, unit);
  const Interval spread{spreadLow * (1 - squaresRounding),
                        (spreadHigh + k * meanOffset * meanOffset) * (1 + squaresRounding)};
  const long double rootRounding = Gamma(3, unit);
  const Interval deviation{std::sqrt(spread.low / (k - 1)) * (1 - rootRounding),
                           std::sqrt(spread.high / (k - 1)) * (1 + rootRounding)};
  if (!(mean.low > 0)) return std::nullopt;
  const long double ratioRounding = Gamma(2, unit);
  const Interval varK{deviation.low * 100 / mean.high * (1 - ratioRounding),
                      deviation.high * 100 / mean.low * (1 + ratioRounding)};

  std::optional<QString> meanText = PrintedFigure(mean);
  std::optional<QString> deviationText = PrintedFigure(deviation);
  std::optional<QString> varKText = PrintedFigure(varK);
  if (!meanText || !deviationText || !varKText) return std::nullopt;
  return Figures{*meanText, *deviationText, *varKText};
}

}  // namespace

void SpeedStatistics::FillAll(const std::vector<Abschnitt*>& sections) const {
  const int n = static_cast<int>(m_points.size());
  // The point indexes where some long section begins or ends, sorted, with the running
  // sums there from one pass over the points.
  std::vector<int> ends;
  for (Abschnitt* section : sections) {
    section->ersterPunkt = std::clamp(section->ersterPunkt, 0, n);
    section->endPunkt = std::clamp(section->endPunkt, 0, n);
    if (section->endPunkt - section->ersterPunkt < kDirectLength) continue;
    ends.push_back(section->ersterPunkt);
    ends.push_back(section->endPunkt);
  }
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  std::vector<RunningSums> sumsAt(ends.size());
  RunningSums running;
  size_t next = 0;
  for (int i = 0; i <= n && next < ends.size(); ++i) {
    if (ends[next] == i) sumsAt[next++] = running;
    if (i == n || !m_counts[i]) continue;
    const long double speed = m_points[i].geschwindigkeit;
    ++running.counted;
    if (speed > 0) ++running.positive;
    running.speeds += speed;
    running.squares += speed * speed;
  }
  const auto sumsOf = [&](int index) {
    return sumsAt[std::lower_bound(ends.begin(), ends.end(), index) - ends.begin()];
  };

  // Figures that the sums cannot prove come from Fill, once per stretch.
  std::unordered_map<std::uint64_t, Figures> walked;
  for (Abschnitt* target : sections) {
    Abschnitt& section = *target;
    const int first = section.ersterPunkt;
    const int end = section.endPunkt;
    if (end - first < kDirectLength) {
      Fill(section);
      continue;
    }
    const RunningSums& from = sumsOf(first);
    const RunningSums& to = sumsOf(end);
    if (to.counted - from.counted <= 1 || to.positive == from.positive) {
      section.ClearStatistik();
      continue;
    }
    std::optional<Figures> figures = FiguresFromSums(from, to, n);
    if (!figures) {
      const std::uint64_t key = (static_cast<std::uint64_t>(first) << 32) | static_cast<std::uint32_t>(end);
      auto found = walked.find(key);
      if (found == walked.end()) {
        Fill(section);
        found = walked
                    .emplace(key, Figures{section.mittlereGeschwindigkeit, section.standardabweichung,
                                          section.varK})
                    .first;
      }
      figures = found->second;
    }
    section.mittlereGeschwindigkeit = figures->mean;
    section.standardabweichung = figures->deviation;
    section.varK = figures->varK;
  }
}

void SpeedStatistics::FillForStations(std::span<const MESSUNG> points, std::span<Abschnitt> sections) {
  const int n = static_cast<int>(points.size());
  if (n <= 1) return;
  std::vector<int> stations;
  stations.reserve(sections.size() * 2);
  for (const Abschnitt& section : sections) {
    stations.push_back(section.von);
    stations.push_back(section.bis);
  }
  const std::vector<int> indexes = FindPointIndexes(points, stations);
  const SpeedStatistics statistics(points);
  for (size_t j = 0; j < sections.size(); ++j) {
    Abschnitt& section = sections[j];
    int first = indexes[2 * j];
    int end = indexes[2 * j + 1];
    // A station beyond the points stands for the run's end the section runs to.
    if (section.von < section.bis) {
      if (end < 0) end = n;
    } else if (first < 0) {
      first = 0;
    }
    section.ersterPunkt = first;
    section.endPunkt = end;
    if (first < 0 || end < 0) section.ClearStatistik();
  }
  std::vector<Abschnitt*> mapped;
  mapped.reserve(sections.size());
  for (Abschnitt& section : sections) {
    if (section.ersterPunkt >= 0 && section.endPunkt >= 0) mapped.push_back(&section);
  }
  statistics.FillAll(mapped);
}

std::vector<int> FindPointIndexes(std::span<const MESSUNG> points, const std::vector<int>& stations) {
  const size_t count = stations.size();
  std::vector<int> result(count, -1);
  if (points.size() < 2 || count == 0) return result;

  // The stations in ascending order; each pair of points then takes the stations that
  // lie between its two stations and are not taken yet, and a "next free" chain skips
  // taken ones, so every station is taken once and the pairs are walked once.
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&stations](size_t a, size_t b) { return stations[a] < stations[b]; });
  std::vector<int> sorted(count);
  for (size_t p = 0; p < count; ++p) sorted[p] = stations[order[p]];
  std::vector<size_t> nextFree(count + 1);
  std::iota(nextFree.begin(), nextFree.end(), size_t{0});
  const auto findFree = [&nextFree](size_t p) {
    size_t root = p;
    while (nextFree[root] != root) root = nextFree[root];
    while (nextFree[p] != root) p = std::exchange(nextFree[p], root);
    return root;
  };

  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const int here = points[i].station;
    const int next = points[i + 1].station;
    const int low = std::min(here, next);
    const int high = std::max(here, next);
    size_t p =
        findFree(static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), low) - sorted.begin()));
    while (p < count && sorted[p] <= high) {
      const int station = sorted[p];
      const bool onlyNext = station != here && station == next;
      result[order[p]] = static_cast<int>(onlyNext ? i + 1 : i);
      nextFree[p] = p + 1;
      p = findFree(p + 1);
    }
  }
  return result;
}
