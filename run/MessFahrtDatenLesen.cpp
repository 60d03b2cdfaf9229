// Reading a run file: the whole file into one buffer, cut into raw lines, then the
// reader of its format.
#include <QFile>
#include <cstring>

#include "platform/Cp1252.h"
#include "run/MessFahrtDaten.h"

namespace {

constexpr int kLineBuffer = 2048;
// The buffer's last byte is never used: a line holds at most this many bytes.
constexpr int kMaxLine = kLineBuffer - 1;
// A binary record after the first marker is at least this long, CR LF included.
constexpr int kMinRecord = 42;

bool StartsWith(const QByteArray& bytes, const char* prefix) {
  return bytes.startsWith(prefix);
}

}  // namespace

void CMessFahrtDaten::Serialize(QFile& file) {
  m_rawLines.clear();
  m_filePath = file.fileName();
  LoadFromFile(file);
}

void CMessFahrtDaten::LoadFromFile(QIODevice& file) {
  LoadFromBytes(file.readAll());
}

void CMessFahrtDaten::LoadFromBytes(const QByteArray& bytes) {
  // A run object may be read again: nothing of an earlier file survives.
  ResetForReading();
  QByteArray buffer = bytes;
  buffer.append("\r\n", 2);
  buffer.append('\0');

  const bool pm01bs02 = StartsWith(bytes, "PM01BS02");
  if (pm01bs02 || StartsWith(bytes, "IMEXPORT001")) {
    CutMarkerLines(buffer, pm01bs02);
    if (pm01bs02 ? ReadPm01bs02() : ReadImexport001()) {
      m_formatCode = kPm01bs02;
      m_loaded = true;
    } else {
      // A reader may decline after it has filled header data, range and export rows.
      ResetForReading();
    }
    return;
  }

  CutTextLines(buffer);
  struct Reader {
    bool (CMessFahrtDaten::*read)();
    int formatCode;
  };
  static constexpr Reader kReaders[] = {
      {&CMessFahrtDaten::ReadPm01bs01, kPm01bs01},
      {&CMessFahrtDaten::ReadStrasseStartKm, kStrasseStartKm},
      {&CMessFahrtDaten::ReadGrenzwertDatei, kGrenzwertDatei},
      {&CMessFahrtDaten::ReadPositionAbweichungBreite, kPositionAbweichungBreite},
      {&CMessFahrtDaten::ReadDatiertVierspaltig, kDatiertVierspaltig},
      {&CMessFahrtDaten::ReadPlanograph, kPlanograph},
      {&CMessFahrtDaten::ReadDatumSpalten, kDatumSpalten},
  };
  for (const Reader& reader : kReaders) {
    if ((this->*reader.read)()) {
      m_formatCode = reader.formatCode;
      m_loaded = true;
      return;
    }
  }
  m_formatCode = kDruckprotokoll;
  m_loaded = ReadDruckprotokoll();
}

void CMessFahrtDaten::CutMarkerLines(const QByteArray& buffer, bool recordRule) {
  char line[kLineBuffer];
  int length = 0;
  bool firstMarkerSeen = false;
  for (const char byte : buffer) {
    // A line that does not end within the buffer ends the reading; the lines before stay.
    if (length == kMaxLine) return;
    line[length++] = byte;
    if (byte != '\n') continue;
    if (length == 5 && std::memcmp(line, "***\r\n", 5) == 0) {
      m_rawLines.append(QStringLiteral("***\r\n"));
      length = 0;
      if (firstMarkerSeen) return;
      firstMarkerSeen = true;
      continue;
    }
    if (recordRule) {
      // The numbers of a record may hold the byte 10: a short piece is no record yet.
      if (firstMarkerSeen && length < kMinRecord) continue;
      m_rawLines.append(Cp1252::Decode(line, length));
    } else {
      m_rawLines.append(Cp1252::Decode(line, qstrnlen(line, length)));
    }
    length = 0;
  }
}

void CMessFahrtDaten::CutTextLines(const QByteArray& buffer) {
  char line[kLineBuffer];
  int length = 0;
  for (const char signedByte : buffer) {
    const auto byte = static_cast<unsigned char>(signedByte);
    if (byte == '\t' || byte >= 32) {
      line[length++] = static_cast<char>(byte);
      // A line this long ends the reading at once, itself not stored.
      if (length == kMaxLine) return;
      continue;
    }
    if (byte == '\n' || byte == '\r' || length > 128) {
      if (length > 0) m_rawLines.append(Cp1252::Decode(line, length));
      length = 0;
    }
  }
}
