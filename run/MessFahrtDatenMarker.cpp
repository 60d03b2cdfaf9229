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

bool IsWhiteByte(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The length of text without trailing white space.
qsizetype TrimmedRight(const char* text, qsizetype size) {
  while (size > 0 && IsWhiteByte(text[size - 1])) --size;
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
  // Nearly every line is a record: room for all at once instead of regrowing a large run.
  // The first piece tells the length of a line; a file of unusually short lines regrows.
  const qsizetype linesSeen = cutter.LineEndsSoFar();
  qsizetype estimate = linesSeen + 1;
  if (!cutter.AtEnd() && remaining > cutter.Filled()) {
    const qint64 shortestLine = binaryRecords ? kMinRecord : 8;
    estimate = static_cast<qsizetype>(
                   std::min<qint64>(remaining * linesSeen / cutter.Filled(), remaining / shortestLine)) +
               16;
  }
  m_points.reserve(static_cast<size_t>(estimate));
  AdviseLargePagesFor(m_points);
  m_marker.Reserve(estimate);

  QByteArray separator;
  Kopf kopf;
  int records = 0;
  bool firstMarker = false;
  bool closingMarker = false;
  bool firstLine = true;
  bool declined = false;
  cutter.Cut([&](const char* line, qsizetype size) {
    if (closingMarker) {
      // Lines after the closing marker stay as read.
      m_marker.AppendRawText(Cp1252::Decode(line, size));
      return true;
    }
    if (firstLine && !binaryRecords) {
      QString text = GetEnclosedText(Cp1252::Decode(line, size), QStringLiteral("FELDTRENNER="),
                                     QStringLiteral("\r\n"), 0);
      if (text.isEmpty()) {
        declined = true;
        return false;
      }
      if (text == QLatin1String("TABULATOR")) text = QStringLiteral("\t");
      separator = Cp1252::Encode(text);
    }
    firstLine = false;
    // Binary records can begin with '*' bytes; after the first marker only a true marker line counts.
    const bool marker = binaryRecords && firstMarker
                            ? size == kMarkerLineSize && std::memcmp(line, kMarkerLine, kMarkerLineSize) == 0
                            : size >= 3 && std::memcmp(line, "***", 3) == 0;
    if (marker) {
      m_marker.AppendExportText(QStringLiteral("***"));
      m_marker.AppendRawText(TrimRightWhite(Cp1252::Decode(line, size)));
      if (firstMarker) {
        closingMarker = true;
      } else {
        firstMarker = true;
      }
      return true;
    }
    if (!firstMarker) {
      const QString trimmed = TrimWhite(Cp1252::Decode(line, size));
      kopf.Take(trimmed);
      m_marker.AppendRawText(trimmed);
      m_marker.AppendExportText(
          binaryRecords ? QString(trimmed).replace(QLatin1Char('|'), MarkerSaetze::kSeparatorToken)
                        : trimmed);
      return true;
    }

    double mm = 0.0, km = 0.0, m = 0.0;
    const char* comment = nullptr;
    qsizetype commentSize = 0;
    if (binaryRecords) {
      if (size < kRecordNumbers) {
        m_marker.AppendRawText(Cp1252::Decode(line, size));
        return true;
      }
      mm = LittleEndianDouble(line);
      km = LittleEndianDouble(line + 16);
      m = LittleEndianDouble(line + 24);
      comment = line + kRecordNumbers;
      commentSize = size - kRecordNumbers;
    } else {
      // A blank line between the markers is no point.
      if (std::all_of(line, line + size, IsWhiteByte)) {
        m_marker.AppendRawText(Cp1252::Decode(line, size));
        return true;
      }
      // The first three separators split the fields; the comment keeps any further ones.
      const char* fields[4] = {line, nullptr, nullptr, nullptr};
      qsizetype sizes[4] = {size, 0, 0, 0};
      const char* const end = line + size;
      const bool oneByte = separator.size() == 1;
      for (int f = 0; f < 3; ++f) {
        const size_t rest = static_cast<size_t>(end - fields[f]);
        const void* hit =
            oneByte ? std::memchr(fields[f], separator[0], rest)
                    : memmem(fields[f], rest, separator.constData(), static_cast<size_t>(separator.size()));
        if (hit == nullptr) break;
        sizes[f] = static_cast<const char*>(hit) - fields[f];
        fields[f + 1] = static_cast<const char*>(hit) + separator.size();
        sizes[f + 1] = end - fields[f + 1];
      }
      mm = NumvalCommaAsPoint(fields[0], sizes[0]);
      km = fields[1] ? NumvalCommaAsPoint(fields[1], sizes[1]) : 0.0;
      m = fields[2] ? NumvalCommaAsPoint(fields[2], sizes[2]) : 0.0;
      comment = fields[3];
      commentSize = fields[3] ? sizes[3] : 0;
    }
    if (!UsableNumbers(mm, km)) {
      m_marker.AppendRawText(Cp1252::Decode(line, size));
      return true;
    }
    // The export and the viewer show the width the point holds.
    if (!FitsInt(m * 100.0)) m = 0.0;

    ++records;
    MESSUNG point = PointFrom(mm, km, m);
    commentSize = comment ? TrimmedRight(comment, commentSize) : 0;
    if (commentSize > 0) {
      const QString text = Cp1252::Decode(comment, commentSize);
      if (binaryRecords) {
        point.SetKommentar(text);
      } else {
        point.bemerkung = true;
        point.kommentar = text;
      }
    }
    // The export carries the comment as the point holds it, so that reading it back gives the same point.
    m_marker.AppendRecord(mm, km, m, point);
    m_points.push_back(std::move(point));
    return true;
  });

  if (declined || records == 0) return false;
  m_grenzwert = 0;
  m_kopfdaten = kopf.Text();
  ResetRange();
  if (binaryRecords) {
    m_unvollstaendig = !closingMarker;
    return true;
  }
  return firstMarker && closingMarker;
}

QString CMessFahrtDaten::ExportImexport(bool decimalComma, const QString& separator) const {
  return m_marker.ExportText(decimalComma, separator);
}
