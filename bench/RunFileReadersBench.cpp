// Reading large generated runs of every text format; the time must grow with the
// number of lines, never faster.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <clocale>
#include <functional>

#include "run/MessFahrtDaten.h"

namespace {

// Decimal writes thousandths with three fraction digits: 3,500 gives "3.500", 1,042 gives "1.042"
// and 7 gives "0.007".
QByteArray Decimal(long long thousandths) {
  QByteArray text = QByteArray::number(thousandths / 1000) + '.';
  return text + QByteArray::number(thousandths % 1000).rightJustified(3, '0');
}

// A run file of the given head and one row per metre.
QByteArray Generate(const QByteArray& head, long long rows, const std::function<QByteArray(long long)>& row) {
  QByteArray file = head;
  // 40 bytes per row is an estimate so the buffer seldom grows while the file is generated; longer
  // rows only cost reallocations.
  file.reserve(head.size() + rows * 40);
  for (long long m = 0; m < rows; ++m) file += row(m) + "\r\n";
  return file;
}

QByteArray Value(long long m) {
  // Value stays between 1.000 and 4.499, since (m * 37) % 3500 lies in 0..3499; e.g. m = 100 gives
  // 3700 % 3500 = 200, so "1.200".
  return Decimal(1000 + (m * 37) % 3500);
}

QByteArray MakeFile(int format, long long rows) {
  switch (format) {
    case CMessFahrtDaten::kPm01bs01:
      return Generate(
          "PM01BS01\r\n12.03.2024 09:41\r\nDienststelle\r\nAbteilung\r\nPruefer\r\nStr.-Typ\r\nStr.-Nr.\r\n",
          rows, [](long long m) {
            // Only rows with m % 100 == 0 carry "Riss" in the last column; the others end with an
            // empty field.
            return Value(m) + "\t0\t0\t0\t" + Decimal(m) + "\t3.50\t" + (m % 100 ? "" : "Riss");
          });
    case CMessFahrtDaten::kStrasseStartKm:
      return Generate("Strasse: B 27\r\nStart-Km: 0\r\n", rows,
                      [](long long m) { return Decimal(m) + ' ' + Value(m); });
    case CMessFahrtDaten::kGrenzwertDatei:
      return Generate("Grenzwert 4.0\r\nkm mm v\r\n", rows,
                      [](long long m) { return Decimal(m) + ' ' + Value(m) + " 3.6"; });
    case CMessFahrtDaten::kPositionAbweichungBreite:
      return Generate("12.03.2024 09:41:07\r\nB 27\r\nPosition;Abweichung;Breite;Bemerkung;Kommentar\r\n",
                      rows, [](long long m) { return QByteArray::number(m) + ';' + Value(m) + ";3.50;0;"; });
    case CMessFahrtDaten::kDatiertVierspaltig:
      return Generate("12.03.2024 09:41:07\r\nB 27\r\n", rows,
                      [](long long m) { return QByteArray::number(m) + ';' + Value(m) + ";0;"; });
    case CMessFahrtDaten::kPlanograph:
      return Generate(
          "PLANOGRAPH: Me\xDF"
          "datens\xE4"
          "tze;\r\nGrenzwert [mm]:;4.0;\r\n",
          rows, [](long long m) { return Decimal(m) + ';' + Value(m) + ';'; });
    case CMessFahrtDaten::kDatumSpalten:
      return Generate(
          "Datum: 12.03.2024 Zeit: 09:41:07\r\nStrasse:B 27\r\na\r\nb\r\nc\r\nd\r\n"
          "Station;H\xF6he;Geschw;x;Breite;Kommentar;Grenze\r\n",
          rows, [](long long m) { return QByteArray::number(m) + ';' + Value(m) + ";3.6;;3.50;;4.0"; });
    // The default also serves kDruckprotokoll; the station column m / 10 * 10 + 1 gives 1 for m
    // 0..9 and 11 for m 10..19, and since rows with m % 10 == 0 are emitted twice, 16,384 rows
    // make 18,023 lines.
    default:
      // The printed protocol, with every tenth station printed twice.
      return Generate("MESSUNG NR. 1\r\nGrenzwert 4,0 mm\r\n WERT  STAT  -10   0  +10  +20  +30\r\n", rows,
                      [](long long m) {
                        const QByteArray row =
                            QByteArray::number(m % 50) + ' ' + QByteArray::number(m / 10 * 10 + 1) + "  |  o";
                        return m % 10 == 0 ? row + "\r\n" + row : row;
                      });
  }
}

void ReadRun(benchmark::State& state, int format) {
  // The C numeric locale makes '.' the decimal point for any C-library number conversion during
  // reading.
  setlocale(LC_NUMERIC, "C");
  // The file is generated outside the timed loop, once per size; only LoadFromBytes and the checks
  // are timed.
  const QByteArray file = MakeFile(format, state.range(0));
  for (auto _ : state) {
    CMessFahrtDaten run;
    run.LoadFromBytes(file);
    // A failed load, or a file detected as any format other than the one generated, skips the
    // benchmark, so a misread file is never timed as a success.
    if (!run.IsLoaded() || run.GetFormatCode() != format) state.SkipWithError("not read as its format");
    benchmark::DoNotOptimize(run.GetAllPoints().data());
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

// Sizes run from 16,384 to 1,048,576 rows by a factor of 4 (16,384, 65,536, 262,144, 1,048,576),
// and oN fits the times against the row count.
#define READER_BENCHMARK(format)                              \
  BENCHMARK_CAPTURE(ReadRun, format, CMessFahrtDaten::format) \
      ->RangeMultiplier(4)                                    \
      ->Range(1 << 14, 1 << 20)                               \
      ->Unit(benchmark::kMillisecond)                         \
      ->Complexity(benchmark::oN)

READER_BENCHMARK(kPm01bs01);
READER_BENCHMARK(kStrasseStartKm);
READER_BENCHMARK(kGrenzwertDatei);
READER_BENCHMARK(kPositionAbweichungBreite);
READER_BENCHMARK(kDatiertVierspaltig);
READER_BENCHMARK(kPlanograph);
READER_BENCHMARK(kDatumSpalten);
READER_BENCHMARK(kDruckprotokoll);

BENCHMARK_MAIN();
