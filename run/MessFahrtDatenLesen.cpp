// Reading a run file: the two marker formats read their lines straight from the device;
// any other file is read whole into one buffer, cut into raw lines, and given to the
// reader of its format.
#include <QBuffer>
#include <QFile>
#include <cstring>

#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "run/MessFahrtDaten.h"

namespace {

constexpr int kLineBuffer = 2048;
// The buffer's last byte is never used: a line holds at most this many bytes.
constexpr int kMaxLine = kLineBuffer - 1;
const QByteArray kPm01bs02Kennung = QByteArrayLiteral("PM01BS02");
const QByteArray kImexport001Kennung = QByteArrayLiteral("IMEXPORT001");

}  // namespace

void CMessFahrtDaten::Serialize(QFile& file) {
  m_rawLines.clear();
  const auto* regular = dynamic_cast<const RegularFile*>(&file);
  SetFilePath(file.fileName(), regular ? regular->Folder() : HeldFolder());
  LoadFromFile(file);
}

void CMessFahrtDaten::LoadFromFile(QIODevice& file) {
  // A run object may be read again: nothing of an earlier file survives.
  ResetForReading();
  const QByteArray head = file.peek(kImexport001Kennung.size());
  const bool pm01bs02 = head.startsWith(kPm01bs02Kennung);
  if (pm01bs02 || head.startsWith(kImexport001Kennung)) {
    if (pm01bs02 ? ReadPm01bs02(file) : ReadImexport001(file)) {
      m_formatCode = kPm01bs02;
      m_loaded = true;
    } else {
      // A reader may decline after it has filled header data, range and export rows.
      ResetForReading();
    }
    return;
  }
  ReadTextFormats(file.readAll());
}

void CMessFahrtDaten::LoadFromBytes(const QByteArray& bytes) {
  QBuffer device;
  device.setData(bytes);
  device.open(QIODevice::ReadOnly);
  LoadFromFile(device);
}

void CMessFahrtDaten::ReadTextFormats(QByteArray bytes) {
  bytes.append("\r\n", 2);
  bytes.append('\0');
  CutTextLines(bytes);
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
