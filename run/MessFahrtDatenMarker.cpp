// The two formats with a "key|value" header and a data part between "***" lines:
// PM01BS02 with binary records, and the IMEXPORT001 text the export writes. Both are read
// as a stream of lines straight from the device, a piece at a time: a large run never
// holds its file, nor a string per line, in memory.
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Conversions.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "platform/Cp1252.h"
#include "platform/LargePages.h"
#include "run/MessFahrtDaten.h"

namespace {

constexpr int kLineBuffer = 2048;
// The line buffer's last byte is never used: a line holds at most this many bytes.
constexpr qsizetype kMaxLine = kLineBuffer - 1;
// A binary record after the first marker is at least this long, CR LF included.
constexpr qsizetype kMinRecord = 42;
// A record's numbers end here; its comment follows.
constexpr qsizetype kRecordNumbers = 40;
constexpr qsizetype kChunk = 1 << 20;
const char kMarkerLine[] = "***\r\n";
constexpr qsizetype kMarkerLineSize = 5;

constexpr int kKeyCount = 6;
const char* const kKopfKeys[kKeyCount] = {"Zeitstempel", "Dienststelle", "Abteilung",
                                          "Pruefer",     "Str.-Typ",     "Str.-Nr."};

struct Kopf {
  QString values[kKeyCount];

  void Take(const QString& trimmedLine) {
    const qsizetype bar = trimmedLine.indexOf(QLatin1Char('|'));
    if (bar < 1) return;
    const QString key = trimmedLine.left(bar);
    for (int k = 0; k < kKeyCount; ++k) {
      if (key == QLatin1String(kKopfKeys[k])) values[k] = trimmedLine.mid(bar + 1);
    }
  }

  QString Text() const {
    QString text;
    for (const QString& value : values) text += value + kStoredFieldSeparator;
    return text;
  }
};

// The length of text without trailing white space.
qsizetype TrimmedRight(const char* text, qsizetype size) {
  while (size > 0 && IsWhite(text[size - 1])) --size;
  return size;
}

double LittleEndianDouble(const char* bytes) {
  quint64 bits = 0;
  std::memcpy(&bits, bytes, sizeof bits);
  bits = qFromLittleEndian(bits);
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A value or station that the program's whole-number units cannot hold makes the row no point.
bool UsableNumbers(double mm, double km) {
  return FitsInt(mm * 10.0) && FitsInt(km * 10000.0);
}

MESSUNG PointFrom(double mm, double km, double m) {
  MESSUNG point;
  point.SetWertMm(mm);
  point.station = RoundToInt(km * 10000.0);
  point.SetBreiteCm(m * 100.0);
  return point;
}

// The lines of a marker file as the device gives them, each with its line end: a line
// longer than the line buffer ends the reading, the lines before it stay; the closing
// "***" line ends it too. With the record rule, a piece after the first marker that is too
// short for a record is no record yet (its numbers held the byte 10) and the next piece is
// added to it. Without it, a line ends at its first zero byte. The file is read as if it
// ended in CR LF and a zero byte, so a last line without a line end still counts.
class MarkerLineCutter {
 public:
  // A small file gets a buffer of its own size, not a whole piece.
  MarkerLineCutter(QIODevice& file, bool recordRule)
      : m_file(file),
        m_recordRule(recordRule),
        m_capacity(std::clamp<qsizetype>(file.isSequential() ? kChunk : file.bytesAvailable(), 0, kChunk) +
                   kLineBuffer),
        m_buffer(new char[m_capacity + 3]) {}

  // Reads the file's first piece; false when it is empty.
  bool Start() {
    Fill();
    return m_filled > 0;
  }
  qsizetype Filled() const { return m_filled; }
  // Lines in the piece read so far, for a first estimate of the whole file.
  qsizetype LineEndsSoFar() const { return std::count(m_buffer.get(), m_buffer.get() + m_filled, '\n'); }
  bool AtEnd() const { return m_ended; }

  // Calls onLine(text, size) for each line until it returns false or the lines end.
  template <typename OnLine>
  void Cut(OnLine&& onLine) {
    bool firstMarkerSeen = false;
    qsizetype start = 0, scan = 0;
    for (;;) {
      const char* base = m_buffer.get();
      const void* found = std::memchr(base + scan, '\n', static_cast<size_t>(m_filled - scan));
      if (found == nullptr) {
        if (m_filled - start > kMaxLine) return;
        if (m_ended) return;  // a piece without a line end is no line
        scan -= start;
        std::memmove(m_buffer.get(), base + start, static_cast<size_t>(m_filled - start));
        m_filled -= start;
        start = 0;
        Fill();
        continue;
      }
      const qsizetype end = static_cast<const char*>(found) - base + 1;
      const qsizetype size = end - start;
      if (size > kMaxLine) return;
      const char* line = base + start;
      if (size == kMarkerLineSize && std::memcmp(line, kMarkerLine, kMarkerLineSize) == 0) {
        if (!onLine(line, size)) return;
        if (firstMarkerSeen) return;
        firstMarkerSeen = true;
      } else if (m_recordRule) {
        if (firstMarkerSeen && size < kMinRecord) {
          scan = end;
          continue;
        }
        if (!onLine(line, size)) return;
      } else {
        const void* zero = std::memchr(line, '\0', static_cast<size_t>(size));
        if (!onLine(line, zero == nullptr ? size : static_cast<const char*>(zero) - line)) return;
      }
      start = scan = end;
    }
  }

 private:
  void Fill() {
    while (!m_ended && m_filled < m_capacity) {
      const qint64 got = m_file.read(m_buffer.get() + m_filled, m_capacity - m_filled);
      if (got > 0) {
        m_filled += got;
        if (m_filled >= kChunk) return;
        continue;
      }
      std::memcpy(m_buffer.get() + m_filled, "\r\n", 3);
      m_filled += 3;
      m_ended = true;
    }
  }

  QIODevice& m_file;
  bool m_recordRule;
  qsizetype m_capacity;
  std::unique_ptr<char[]> m_buffer;
  qsizetype m_filled = 0;
  bool m_ended = false;
};

// Nearly every line is a record: room for all at once instead of regrowing a large run.
// The first piece tells the length of a line; a file of unusually short lines regrows.
qsizetype EstimateRecords(const MarkerLineCutter& cutter, qint64 remaining, bool binaryRecords) {
  const qsizetype linesSeen = cutter.LineEndsSoFar();
  if (cutter.AtEnd() || remaining <= cutter.Filled()) return linesSeen + 1;
  const qint64 shortestLine = binaryRecords ? kMinRecord : 8;
  return static_cast<qsizetype>(
             std::min<qint64>(remaining * linesSeen / cutter.Filled(), remaining / shortestLine)) +
         16;
}

// The numbers of a record line and its comment, which points into the line.
struct Satz {
  double mm = 0.0;
  double km = 0.0;
  double m = 0.0;
  const char* comment = nullptr;
  qsizetype commentSize = 0;
};

// A marker file's lines, one after the other, into the run's points and marker lines: the
// header lines up to the first marker, the records up to the closing marker, and whatever
// follows it as read.
class MarkerReader {
 public:
  MarkerReader(bool binaryRecords, std::vector<MESSUNG>& points, MarkerSaetze& marker)
      : m_binaryRecords(binaryRecords), m_points(points), m_marker(marker) {}

  // Takes the next line; false ends the reading.
  bool Take(const char* line, qsizetype size) {
    if (m_closingMarker) {
      // Lines after the closing marker stay as read.
      m_marker.AppendRawText(Cp1252::Decode(line, size));
      return true;
    }
    if (m_firstLine) {
      m_firstLine = false;
      if (!m_binaryRecords && !TakeSeparator(line, size)) {
        m_declined = true;
        return false;
      }
    }
    if (IsMarker(line, size)) {
      TakeMarker(line, size);
    } else if (!m_firstMarker) {
      TakeHeaderLine(line, size);
    } else {
      TakeRecordLine(line, size);
    }
    return true;
  }

  // Whether the file is one of the format with at least one record.
  bool Accepted() const { return !m_declined && m_records > 0; }
  bool FirstMarkerSeen() const { return m_firstMarker; }
  bool ClosingMarkerSeen() const { return m_closingMarker; }
  QString Kopfdaten() const { return m_kopf.Text(); }

 private:
  // IMEXPORT001 names its field separator in its first line; without one the file is not
  // of the format.
  bool TakeSeparator(const char* line, qsizetype size) {
    QString text = GetEnclosedText(Cp1252::Decode(line, size), QStringLiteral("FELDTRENNER="),
                                   QStringLiteral("\r\n"), 0);
    if (text.isEmpty()) return false;
    if (text == QLatin1String("TABULATOR")) text = QStringLiteral("\t");
    m_separator = Cp1252::Encode(text);
    return true;
  }

  // Binary records can begin with '*' bytes; after the first marker only a true marker line counts.
  bool IsMarker(const char* line, qsizetype size) const {
    if (m_binaryRecords && m_firstMarker) {
      return size == kMarkerLineSize && std::memcmp(line, kMarkerLine, kMarkerLineSize) == 0;
    }
    return size >= 3 && std::memcmp(line, "***", 3) == 0;
  }

  void TakeMarker(const char* line, qsizetype size) {
    m_marker.AppendExportText(QStringLiteral("***"));
    m_marker.AppendRawText(TrimRightWhite(Cp1252::Decode(line, size)));
    if (m_firstMarker) {
      m_closingMarker = true;
    } else {
      m_firstMarker = true;
    }
  }

  // A "key|value" line before the first marker.
  void TakeHeaderLine(const char* line, qsizetype size) {
    const QString trimmed = TrimWhite(Cp1252::Decode(line, size));
    m_kopf.Take(trimmed);
    m_marker.AppendRawText(trimmed);
    m_marker.AppendExportText(m_binaryRecords
                                  ? QString(trimmed).replace(QLatin1Char('|'), MarkerSaetze::kSeparatorToken)
                                  : trimmed);
  }

  // A line between the markers becomes a point, or stays as read when it gives none.
  void TakeRecordLine(const char* line, qsizetype size) {
    Satz satz;
    const bool read = m_binaryRecords ? BinaryRecord(line, size, satz) : TextFields(line, size, satz);
    if (!read || !UsableNumbers(satz.mm, satz.km)) {
      m_marker.AppendRawText(Cp1252::Decode(line, size));
      return;
    }
    TakePoint(satz);
  }

  // Three little-endian doubles at 0, 16 and 24, the comment from byte 40.
  static bool BinaryRecord(const char* line, qsizetype size, Satz& satz) {
    if (size < kRecordNumbers) return false;
    satz.mm = LittleEndianDouble(line);
    satz.km = LittleEndianDouble(line + 16);
    satz.m = LittleEndianDouble(line + 24);
    satz.comment = line + kRecordNumbers;
    satz.commentSize = size - kRecordNumbers;
    return true;
  }

  // The first three separators split the fields; the comment keeps any further ones. A blank
  // line is no point.
  bool TextFields(const char* line, qsizetype size, Satz& satz) const {
    if (std::all_of(line, line + size, [](char c) { return IsWhite(c); })) return false;
    const char* fields[4] = {line, nullptr, nullptr, nullptr};
    qsizetype sizes[4] = {size, 0, 0, 0};
    const char* const end = line + size;
    const bool oneByte = m_separator.size() == 1;
    for (int f = 0; f < 3; ++f) {
      const size_t rest = static_cast<size_t>(end - fields[f]);
      const void* hit =
          oneByte ? std::memchr(fields[f], m_separator[0], rest)
                  : memmem(fields[f], rest, m_separator.constData(), static_cast<size_t>(m_separator.size()));
      if (hit == nullptr) break;
      sizes[f] = static_cast<const char*>(hit) - fields[f];
      fields[f + 1] = static_cast<const char*>(hit) + m_separator.size();
      sizes[f + 1] = end - fields[f + 1];
    }
    satz.mm = NumvalCommaAsPoint(fields[0], sizes[0]);
    satz.km = fields[1] ? NumvalCommaAsPoint(fields[1], sizes[1]) : 0.0;
    satz.m = fields[2] ? NumvalCommaAsPoint(fields[2], sizes[2]) : 0.0;
    satz.comment = fields[3];
    satz.commentSize = fields[3] ? sizes[3] : 0;
    return true;
  }

  void TakePoint(Satz& satz) {
    // The export and the viewer show the width the point holds.
    if (!FitsInt(satz.m * 100.0)) satz.m = 0.0;
    ++m_records;
    MESSUNG point = PointFrom(satz.mm, satz.km, satz.m);
    const qsizetype commentSize = satz.comment ? TrimmedRight(satz.comment, satz.commentSize) : 0;
    if (commentSize > 0) {
      const QString text = Cp1252::Decode(satz.comment, commentSize);
      if (m_binaryRecords) {
        point.SetKommentar(text);
      } else {
        point.bemerkung = true;
        point.kommentar = text;
      }
    }
    // The export carries the comment as the point holds it, so that reading it back gives the same point.
    m_marker.AppendRecord(satz.mm, satz.km, satz.m, point);
    m_points.push_back(std::move(point));
  }

  const bool m_binaryRecords;
  std::vector<MESSUNG>& m_points;
  MarkerSaetze& m_marker;
  QByteArray m_separator;
  Kopf m_kopf;
  int m_records = 0;
  bool m_firstLine = true;
  bool m_firstMarker = false;
  bool m_closingMarker = false;
  bool m_declined = false;
};

}  // namespace

bool CMessFahrtDaten::ReadPm01bs02(QIODevice& file) {
  return ReadMarkerFormat(file, true);
}

bool CMessFahrtDaten::ReadImexport001(QIODevice& file) {
  return ReadMarkerFormat(file, false);
}

bool CMessFahrtDaten::ReadMarkerFormat(QIODevice& file, bool binaryRecords) {
  const qint64 remaining = file.isSequential() ? 0 : file.size() - file.pos();
  MarkerLineCutter cutter(file, binaryRecords);
  if (!cutter.Start()) return false;
  const qsizetype estimate = EstimateRecords(cutter, remaining, binaryRecords);
  m_points.reserve(static_cast<size_t>(estimate));
  AdviseLargePagesFor(m_points);
  m_marker.Reserve(estimate);

  MarkerReader reader(binaryRecords, m_points, m_marker);
  cutter.Cut([&reader](const char* line, qsizetype size) { return reader.Take(line, size); });
  if (!reader.Accepted()) return false;
  m_grenzwert = 0;
  m_kopfdaten = reader.Kopfdaten();
  ResetRange();
  if (binaryRecords) {
    m_unvollstaendig = !reader.ClosingMarkerSeen();
    return true;
  }
  return reader.FirstMarkerSeen() && reader.ClosingMarkerSeen();
}

QString CMessFahrtDaten::ExportImexport(bool decimalComma, const QString& separator) const {
  return m_marker.ExportText(decimalComma, separator);
}
