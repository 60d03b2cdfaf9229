#pragma once

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "app/FileViewerSource.h"
#include "platform/PathWalk.h"
#include "run/MarkerSaetze.h"
#include "run/Messung.h"
#include "run/StationsUmrechnung.h"

class QFile;

// One measurement run: the points read from one run file, the subset in the displayed
// station range, the header data, the limit and the adjustments the user applied.
// Every index taken by the getters counts displayed points.
class CMessFahrtDaten {
 public:
  // Format codes.
  enum : int {
    kDruckprotokoll = 1,
    kDatiertVierspaltig = 3,
    kPlanograph = 4,
    kGrenzwertDatei = 5,
    kStrasseStartKm = 6,
    kPositionAbweichungBreite = 7,
    kPm01bs01 = 1001,
    kPm01bs02 = 1002,
    kDatumSpalten = 1003,
  };
  static constexpr int kProtokollTexte = 7;
  // A run of several million points stays far below these; beyond them a file is not read.
  static constexpr qint64 kMaxDateiBytes = qint64(1) << 30;
  static constexpr qint64 kMaxPgcBytes = 256 * 1024 * 1024;

  CMessFahrtDaten() = default;
  ~CMessFahrtDaten() { Clear(); }
  CMessFahrtDaten(const CMessFahrtDaten&) = delete;
  CMessFahrtDaten& operator=(const CMessFahrtDaten&) = delete;

  // Reading. Serialize takes the path from the file, then reads it with LoadFromFile.
  void Serialize(QFile& file);
  void LoadFromFile(QIODevice& file);
  // Reads a run file in memory; what LoadFromFile does after reading the device.
  void LoadFromBytes(const QByteArray& bytes);

  bool IsLoaded() const { return m_loaded; }
  // Forgets the file as well as the points: an empty run that is not loaded, as before any
  // read. The comparison offset stays.
  void Discard() { ResetForReading(); }
  bool IsUnvollstaendig() const { return m_unvollstaendig; }
  // Why the last read declined the file, for the user; empty when there is nothing to say.
  const QString& GetAblehnungsMeldung() const { return m_ablehnungsMeldung; }
  int GetGrenzwert() const { return m_grenzwert; }
  void SetGrenzwertMm(double mm);
  bool IsKopfdatenFormat() const;
  int GetFormatCode() const { return m_formatCode; }
  const QString& GetKopfdaten() const { return m_kopfdaten; }
  QString GetProtokollText(int i) const;
  const QString& GetFilePath() const { return m_filePath; }
  // The folder the run was read in, where its companion files are read.
  void SetFilePath(const QString& path, const HeldFolder& folder = {}) {
    m_filePath = path;
    m_folder = folder;
  }

  // Adjustments copied in by the document before ApplyAnpassung.
  void SetSpiegeln(bool reversed) { m_spiegeln = reversed; }
  bool GetSpiegeln() const { return m_spiegeln; }
  void SetAnpassung(const QString& text) { m_anpassung = text; }
  const QString& GetAnpassung() const { return m_anpassung; }
  int GetStationShift() const { return m_stationShift; }
  // From a displayed station to the one the run file gives, and back: follows the shift,
  // the mirroring of the adjustment and the station offset.
  StationsUmrechnung GetStationsUmrechnung() const;
  double GetVergleichsOffset() const { return m_vergleichsOffset; }
  void SetVergleichsOffset(double metres) { m_vergleichsOffset = metres; }

  // Stations and range.
  int GetFirstStation() const;
  int GetLastStation() const;
  void GetFullRange(int& von, int& bis) const;
  void ResetRange();
  void ResetRangeAndRebuild();
  void SetMessstellenVonBis(int von, int bis);
  int GetVon() const { return m_von; }
  int GetBis() const { return m_bis; }
  bool IsAscending() const { return m_von < m_bis; }
  void SetMesswertkorrektur(int correction);
  int GetMesswertkorrektur() const { return m_messwertkorrektur; }
  void ApplyAnpassung();
  void ReverseDirection();
  void ShiftStations(int dm);
  void RebuildDisplayed();

  // Displayed points.
  int GetCount() const { return static_cast<int>(GetDisplayed().size()); }
  MESSUNG GetMessung(int i) const;
  int GetStation(int i) const;
  bool HasBemerkung(int i) const;
  QString GetKommentar(int i) const;
  void GetStationUndAusgangsstation(int i, int& station, int& ausgangsstation, QString& kommentar) const;
  bool HasSpeedData() const { return m_speedCount > 5; }
  int GetSpeedCount() const { return m_speedCount; }
  // Read-only views for the drawing and the evaluation, which walk every point. The
  // displayed points are a stretch of all points unless a correction or a gap in the range
  // makes them a copy of their own.
  std::span<const MESSUNG> GetDisplayed() const {
    return m_displayedShared ? std::span<const MESSUNG>(m_points).subspan(m_displayedBegin, m_displayedCount)
                             : std::span<const MESSUNG>(m_displayed);
  }
  const std::vector<MESSUNG>& GetAllPoints() const { return m_points; }
  // Whether the displayed stations never step back against the run's direction, so that a
  // station can be found by binary search; checked once when the displayed points are built.
  bool IsDisplayedMonotonic() const { return m_displayedMonotonic; }

  // Built when asked: a marker file keeps its lines compactly. One line costs the same
  // whatever its place, so a window can build just the lines it shows.
  qsizetype GetRawLineCount() const;
  QString GetRawLine(qsizetype index) const;  // empty outside the lines
  // Test support: the export rows as read, before the separator and decimal sign are chosen.
  QStringList GetExportRows() const { return m_marker.ExportRows(); }
  QString ExportImexport(bool decimalComma, const QString& separator) const;

  void Clear();
  // All points as a reader leaves them, for runs generated in tests and benchmarks;
  // the caller follows with a range operation, as after reading.
  void SetAllPoints(std::vector<MESSUNG> points);

  // Readers: each returns true when it accepts the file. The two marker formats read
  // their lines from the device; the others work on the raw lines.
  bool ReadPm01bs02(QIODevice& file);
  bool ReadImexport001(QIODevice& file);
  bool ReadPm01bs01();
  bool ReadStrasseStartKm();
  bool ReadGrenzwertDatei();
  bool ReadPositionAbweichungBreite();
  bool ReadDatiertVierspaltig();
  bool ReadPlanograph();
  bool ReadDatumSpalten();
  bool ReadDruckprotokoll();

  // Station (dm) to comment from the ".PGC" file beside a limit-value run file.
  static std::map<int, QString> LoadPgcKommentare(const QString& runFilePath, const HeldFolder& folder = {});
  // The same from the companion's bytes.
  static std::map<int, QString> ParsePgcKommentare(const QByteArray& bytes);
  // Protocol lines: the run limit in 1/10 mm, and one data row.
  static bool ParseProtokollGrenzwert(const QString& line, int& limit);
  static bool ParseProtokollZeile(const QString& line, int& value, int& station, bool& remark,
                                  QString& comment);

 private:
  // Everything a file leaves behind; reading a file starts from here.
  void ResetForReading();
  void ReadTextFormats(QByteArray bytes);
  void CutTextLines(const QByteArray& buffer);
  // Header lines "key|value" shared by the two marker formats.
  bool ReadMarkerFormat(QIODevice& file, bool binaryRecords);
  // The two dated semicolon formats differ only in their row width.
  bool ReadDatiert(int fieldCount);
  // A text reader collects its points aside and hands them over only when it accepts the file.
  void TakePoints(std::vector<MESSUNG>&& points);
  void ForgetDisplayed();

  int m_formatCode = 0;
  bool m_spiegeln = false;
  QString m_anpassung;
  std::array<QString, kProtokollTexte> m_protokollTexte;
  QString m_kopfdaten;
  double m_vergleichsOffset = 0.0;
  int m_stationShift = 0;
  // What else the adjustment did: whether it mirrored the run, and at which station.
  bool m_anpassungGespiegelt = false;
  int m_spiegelStation = 0;
  // The sum of every ShiftStations.
  long long m_stationsVersatz = 0;
  bool m_loaded = false;
  bool m_unvollstaendig = false;
  QString m_ablehnungsMeldung;
  int m_von = 0;
  int m_bis = 0;
  std::vector<MESSUNG> m_points;
  std::vector<MESSUNG> m_displayed;
  bool m_displayedShared = false;
  size_t m_displayedBegin = 0;
  size_t m_displayedCount = 0;
  bool m_displayedMonotonic = true;
  int m_speedCount = 0;
  int m_grenzwert = 0;
  int m_messwertkorrektur = 0;
  QString m_filePath;
  HeldFolder m_folder;
  QStringList m_rawLines;
  MarkerSaetze m_marker;
};

// The run's raw lines for the raw-file viewer, each built from the run when it is shown.
inline FileViewerLines RawFileLines(const CMessFahrtDaten& run) {
  return {run.GetRawLineCount(), [&run](qsizetype index) { return run.GetRawLine(index); }};
}
