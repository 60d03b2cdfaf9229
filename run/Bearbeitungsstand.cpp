/*
 * Keeps one run's edit state as a map from key to text, filled from a file's key=value lines and
 * turned back into such lines in the order of the key table. Reading goes through ReadFile or
 * ReadFromBytes, then ResetForReading, then TakeBytes, which fills the map and calls DecodeFromMap
 * to derive the scale, road surface, variant and run settings. A file that cannot be read instead
 * starts a fresh map from the global settings. Writing composes a copy of the map with the run
 * settings saved into it, and adopts the copy only once the bytes are out. Put and Remove also
 * mark the cached sections stale when either section key changes.
 */
#include "run/Bearbeitungsstand.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <cstdint>

#include "app/Conversions.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "app/UserMessages.h"
#include "platform/Cp1252.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"
#include "platform/TextFile.h"
#include "run/Auswertungsvariante.h"

namespace {

// The first line of every composed file; it has no '=', so TakeBytes skips it when the file is
// read back.
const QString kKommentarZeile = QStringLiteral("// Diese Datei darf nicht verändert werden!!!");
// The second line of every composed file; it has an '=', so on reading it enters the map under the
// key "VERSION" like any other line.
const QString kVersionZeile = QStringLiteral("VERSION=40000");
// Handed to the program version's Format for the creation and save version texts.
const QString kVersionFormat = QStringLiteral("%02i%02i%02i%03i");
// The error number ShowFileError reports when SaveBytes fails.
constexpr int kFehlerSchreiben = 7722;

// A ".zi4" file is a few hundred kilobytes at most; anything far beyond that is not one
// of ours and is left alone rather than read into memory.
constexpr qint64 kMaxDateiGroesse = 64 * 1024 * 1024;

// Default variant when none is stored, and the range of known ones.
constexpr int kDefaultVariante = 1;
// SetTpEbene2017 replaces a variant outside 0 to this value with kDefaultVariante; DecodeFromMap
// leaves such a stored value unused.
constexpr int kMaxVariante = 6;

using K = Zi4Key;

// The three keys of each comparison run.
struct VglKeys {
  // The keys of one comparison row: its file path, its offset and its mirror flag.
  Zi4Key path, offset, mirror;
};
constexpr int kVergleichsfahrten = 4;
// Indexed by the row number; the getter and the setter check the range 0 to 3 before indexing.
constexpr VglKeys kVglKeys[kVergleichsfahrten] = {
    {K::kVglPath1, K::kVglOff1, K::kVglMirror1},
    {K::kVglPath2, K::kVglOff2, K::kVglMirror2},
    {K::kVglPath3, K::kVglOff3, K::kVglMirror3},
    {K::kVglPath4, K::kVglOff4, K::kVglMirror4},
};

// Only Gelesen leads to parsing; Fehlt gives a fresh state that can be saved, NichtLesbar and
// NameZuLang give a fresh state that is read-only.
enum class Leseergebnis { Gelesen, Fehlt, NichtLesbar, NameZuLang };

// Only a file that is not there at all means a run opened for the first time.
Leseergebnis ReadZi4Bytes(const QString& path, const HeldFolder& folder, QByteArray& bytes,
                          SaveRefusal& refusal) {
  switch (ReadRegularFile(path, kMaxDateiGroesse, bytes, folder, &refusal)) {
    case RegularFileResult::Opened:
      return Leseergebnis::Gelesen;
    case RegularFileResult::Missing:
      return Leseergebnis::Fehlt;
    case RegularFileResult::NameTooLong:
      return Leseergebnis::NameZuLang;
    // A refused or untrusted file ends as unreadable, which makes ReadFile set the state
    // read-only.
    case RegularFileResult::Refused:
    case RegularFileResult::Untrusted:
      break;
  }
  // Also reached for any result the switch does not list.
  return Leseergebnis::NichtLesbar;
}

}  // namespace

// The run settings start at their defaults; nothing is read until Load.
CBearbeitungsstand::CBearbeitungsstand(UserMessages& messages, const EINSTELLUNGEN& globalSettings,
                                       const CDateiVersion& programVersion)
    : m_messages(messages),
      m_globalSettings(globalSettings),
      m_programVersion(programVersion),
      m_einstellungen(EINSTELLUNGEN::Defaults()) {}

// Path and folder are stored first because ReadFile reads from them. The result is true whether or
// not the file was read; callers learn the outcome from IsLoaded, IsReadOnly and IsNameTooLong.
bool CBearbeitungsstand::Load(const QString& path, const HeldFolder& folder) {
  m_path = path;
  m_folder = folder;
  ReadFile();
  return true;
}

bool CBearbeitungsstand::ReadFile() {
  // Clears everything a previously read file left, so a failed read cannot mix old values into the
  // fresh state.
  ResetForReading();
  QByteArray bytes;
  const Leseergebnis result = ReadZi4Bytes(m_path, m_folder, bytes, m_refusal);
  if (result != Leseergebnis::Gelesen) {
    // Missing gives m_readOnly false; NameZuLang gives m_nameTooLong and m_readOnly true;
    // NichtLesbar gives m_readOnly true only.
    m_fileExisted = false;
    m_nameTooLong = result == Leseergebnis::NameZuLang;
    m_readOnly = result == Leseergebnis::NichtLesbar || m_nameTooLong;
    // Runs on the map just cleared, so the fresh state holds only the creation version and the
    // global settings.
    StartFresh();
    return false;
  }
  TakeBytes(bytes);
  return true;
}

// The same parse as a successful ReadFile; m_path and m_folder stay as they were.
void CBearbeitungsstand::ReadFromBytes(const QByteArray& bytes) {
  ResetForReading();
  TakeBytes(bytes);
}

void CBearbeitungsstand::ResetForReading() {
  m_fileExisted = true;
  m_readOnly = false;
  m_nameTooLong = false;
  m_map.clear();
  m_abschnitteValid = false;
  m_einstellungen = EINSTELLUNGEN::Defaults();
  m_fahrbahnIndex = 0;
  m_massstab = kDefaultMassstab;
  m_variante = kDefaultVariante;
  // The limit text starts at its key default, as GetValue would give for an absent key.
  m_varianteMax = Zi4KeyDefault(Zi4Key::kTpEbene2017Max);
}

void CBearbeitungsstand::TakeBytes(const QByteArray& bytes) {
  // Split at the first '=': "A=b=c  " gives the key "A" and the value "b=c". The key is kept
  // untrimmed and only trailing white space is cut from the value.
  for (const QString& line : SplitTextLines(Cp1252::Decode(bytes))) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    m_map.insert(line.left(equals), TrimRightWhite(line.mid(equals + 1)));
  }
  DecodeFromMap();
}

// The creation version is written first; the global settings are then saved into the map and the
// run settings loaded back from it, so the run starts with the global values.
void CBearbeitungsstand::StartFresh() {
  Put(Zi4Key::kInitiiertMitProgrammversion, VersionText());
  m_globalSettings.SaveToMap(m_map, nullptr);
  m_einstellungen.LoadFromMap(m_map);
}

void CBearbeitungsstand::DecodeFromMap() {
  m_massstab = intval(GetValue(Zi4Key::kMassstabDerLaenge));
  if (!IsKnownMassstab(m_massstab)) {
    // Every later division by the scale relies on one of the known values.
    m_massstab = kDefaultMassstab;
    // The key is rewritten only when it was present, so an absent key stays absent.
    if (m_map.contains(Zi4KeyName(Zi4Key::kMassstabDerLaenge)))
      Put(Zi4Key::kMassstabDerLaenge, FormatInt(m_massstab));
  }
  // An unknown or absent surface name gives index 0.
  m_fahrbahnIndex = FindFahrbahnIndex(GetValue(Zi4Key::kFahrbahnOb2));
  m_varianteMax = GetValue(Zi4Key::kTpEbene2017Max);
  const QString varianteKey = Zi4KeyName(Zi4Key::kTpEbene2017);
  if (m_map.contains(varianteKey)) {
    // Only a variant as the store writes it counts; any other value is used as no
    // variant but stays in the map, so the line goes back into the file as it was read.
    const QString storedText = TrimWhite(m_map.value(varianteKey));
    const int stored = intval(storedText);
    // " 03" trims to "03", which reads as 3 but formats as "3", so it is ignored and m_variante
    // keeps the default 1 set by ResetForReading.
    if (FormatInt(stored) == storedText && stored >= 0 && stored <= kMaxVariante) m_variante = stored;
  }
  // Loaded last, from the map as read, including any scale rewritten above.
  m_einstellungen.LoadFromMap(m_map);
}

bool CBearbeitungsstand::Save() {
  return WriteFile();
}

bool CBearbeitungsstand::WriteFile() {
  // A read-only state returns without a message; only a failed write reports one.
  if (m_readOnly) return false;
  // The settings keys change only once the file is written, so a failed write leaves
  // the map as it was.
  CMapString2String map = m_map;
  const QByteArray bytes = ComposeBytes(map);
  long systemError = 0;
  if (!SaveBytes(m_path, bytes, systemError, m_folder)) {
    // The error number, the path and the system error are shown, and the map keeps its unsaved
    // state.
    ShowFileError(m_messages, kFehlerSchreiben, m_path, systemError);
    return false;
  }
  m_map = std::move(map);
  return true;
}

// No read-only check; the composed map is always adopted, as WriteFile adopts it after a
// successful write.
QByteArray CBearbeitungsstand::SaveToBytes() {
  CMapString2String map = m_map;
  QByteArray bytes = ComposeBytes(map);
  m_map = std::move(map);
  return bytes;
}

QByteArray CBearbeitungsstand::ComposeBytes(CMapString2String& map) const {
  return Cp1252::Encode(ComposeFile(map));
}

QString CBearbeitungsstand::ComposeFile(CMapString2String& map) const {
  // The rows of the three settings that have keys of their own are taken from the
  // settings block too: a setting put back to its default must not come back from an
  // older map value in its row.
  m_einstellungen.SaveToMap(map, nullptr);
  // Every line, header lines included, ends in CR LF.
  const QString lineEnd = QStringLiteral("\r\n");
  QString text = kKommentarZeile + lineEnd + kVersionZeile + lineEnd;
  // This loop writes only keys of the table, in the table's order; other map entries are not
  // written by it.
  for (const Zi4KeyRow& row : Zi4KeyTable()) {
    const QString key = QLatin1String(row.name);
    const QString defaultText = QLatin1String(row.defaultText);
    QString value;
    switch (row.written) {
      case Zi4Written::kAlways:
        // An absent key is written with the row's default text.
        value = LookupWithDefault(map, key, defaultText);
        break;
      case Zi4Written::kIfNotEmpty:
        value = map.value(key);
        // An absent or empty value leaves the key out of the file.
        if (value.isEmpty()) continue;
        break;
      case Zi4Written::kIfNotDefault:
        value = LookupWithDefault(map, key, defaultText);
        // A value equal to the row default is left out of the file.
        if (value == defaultText) continue;
        break;
      case Zi4Written::kAtSave:
        // The check number of what the file holds, or the program that saves it.
        value = row.key == Zi4Key::kKennung ? GetKennung() : VersionText();
        break;
    }
    text += key + u'=' + value + lineEnd;
  }
  // Called after every table row, so whatever it adds to the text follows them.
  m_einstellungen.SaveToMap(map, &text);
  return text;
}

QString CBearbeitungsstand::VersionText() const {
  QString text;
  // Empty when Format fails.
  return m_programVersion.Format(kVersionFormat, text) ? text : QString();
}

void CBearbeitungsstand::WarnIfReadOnly(const QString& caption) const {
  // A name too long also sets m_readOnly, so this order makes sure only the name warning is shown
  // for it.
  if (m_nameTooLong)
    m_messages.Warning(NameTooLongWarningText(m_path), caption);
  else if (m_readOnly)
    m_messages.Warning(ReadOnlyWarningText(m_path, m_refusal), caption);
}

void CBearbeitungsstand::RemoveFile() const {
  // Does nothing while read-only, so a file that exists but could not be read is never removed.
  if (!m_readOnly) ::RemoveFile(m_path, m_folder);
}

QString CBearbeitungsstand::NameTooLongWarningText(const QString& path) {
  return QStringLiteral(
             "Achtung!\n\nDer Bearbeitungsstand dieser Messfahrt kann nicht gespeichert werden:\n") +
         path + QStringLiteral("\n\n") + NameTooLongText() +
         QStringLiteral(
             " Die Messfahrt wird wie beim erstmaligen Öffnen angezeigt, Bearbeitungen werden nicht "
             "gespeichert. Mit einem kürzeren Namen der Messfahrtdatei lässt er sich speichern.");
}

QString CBearbeitungsstand::ReadOnlyWarningText(const QString& path, SaveRefusal refusal) {
  const QString cause = ReadRefusalText(refusal);
  // The cause paragraph is left out when the refusal gives no text.
  return QStringLiteral("Achtung!\n\nDer Bearbeitungsstand dieser Messfahrt konnte nicht gelesen werden:\n") +
         path + (cause.isEmpty() ? QString() : QStringLiteral("\n\n") + cause) +
         QStringLiteral(
             "\n\nDie Messfahrt wird wie beim erstmaligen Öffnen angezeigt. "
             "Bearbeitungen werden nicht gespeichert, die Datei bleibt unverändert.");
}

// Generic access ------------------------------------------------------------------

QString CBearbeitungsstand::GetValue(Zi4Key key) const {
  // An absent key yields its default, never an empty string unless that default is empty.
  return LookupWithDefault(m_map, Zi4KeyName(key), Zi4KeyDefault(key));
}

void CBearbeitungsstand::Put(Zi4Key key, const QString& value) {
  m_map.insert(Zi4KeyName(key), value);
  // Either section key changing marks the cached sections stale, so the next query rebuilds them
  // from the map.
  if (key == Zi4Key::kAbschnitte || key == Zi4Key::kManuVonBis) m_abschnitteValid = false;
}

void CBearbeitungsstand::Remove(Zi4Key key) {
  m_map.remove(Zi4KeyName(key));
  if (key == Zi4Key::kAbschnitte || key == Zi4Key::kManuVonBis) m_abschnitteValid = false;
}

// Every value is one line of the file.
void CBearbeitungsstand::SetText(Zi4Key key, const QString& text) {
  Put(key, CleanStoredText(text, StoredTextTarget::kKeyMapValue));
}

// Keyed texts ------------------------------------------------------------------------

#define RILVAN_TEXT_ACCESSORS(Name)                         \
  QString CBearbeitungsstand::Get##Name() const {           \
    return GetValue(Zi4Key::k##Name);                       \
  }                                                         \
  void CBearbeitungsstand::Set##Name(const QString& text) { \
    SetText(Zi4Key::k##Name, text);                         \
  }

// Each line defines a getter that reads the key through GetValue and a setter that writes it
// through SetText, so every keyed text is cleaned before it is stored.
RILVAN_TEXT_ACCESSORS(UeberschriftZeile1)
RILVAN_TEXT_ACCESSORS(UeberschriftZeile2)
RILVAN_TEXT_ACCESSORS(UeberschriftZeile3)
RILVAN_TEXT_ACCESSORS(Sterntexte)
RILVAN_TEXT_ACCESSORS(Freietexte)
RILVAN_TEXT_ACCESSORS(Bereichstexte)
RILVAN_TEXT_ACCESSORS(BereichOhneErkennungDaten)
RILVAN_TEXT_ACCESSORS(Abschnitte)
RILVAN_TEXT_ACCESSORS(Kopfdaten)
RILVAN_TEXT_ACCESSORS(KopfFussdaten)
RILVAN_TEXT_ACCESSORS(Ueberschreitungsdaten1)
RILVAN_TEXT_ACCESSORS(Ueberschreitungsdaten2)
RILVAN_TEXT_ACCESSORS(Ueberschreitungsdaten4)
RILVAN_TEXT_ACCESSORS(KilometrierungAngepasst)

#undef RILVAN_TEXT_ACCESSORS

bool CBearbeitungsstand::GetSpiegeln() const {
  // Only the exact text "1" counts as mirrored; any other value reads as false.
  return GetValue(Zi4Key::kBoolSpiegeln) == QLatin1String("1");
}

void CBearbeitungsstand::SetSpiegeln(bool spiegeln) {
  Put(Zi4Key::kBoolSpiegeln, spiegeln ? QStringLiteral("1") : QStringLiteral("0"));
}

int CBearbeitungsstand::GetKalibrierwert() const {
  return intval(GetValue(Zi4Key::kKalibrierwert));
}

void CBearbeitungsstand::SetKalibrierwert(int value) {
  Put(Zi4Key::kKalibrierwert, FormatInt(value));
}

int CBearbeitungsstand::GetDezimeterOffset() const {
  return intval(GetValue(Zi4Key::kDezimeterOffset));
}

int CBearbeitungsstand::GetManuVon() const {
  // Field 0 of the stored "von;bis" text: "120;450" gives 120 here and 450 from GetManuBis.
  return intval(GetFieldByChar(GetValue(Zi4Key::kManuVonBis), u';', 0));
}

int CBearbeitungsstand::GetManuBis() const {
  return intval(GetFieldByChar(GetValue(Zi4Key::kManuVonBis), u';', 1));
}

void CBearbeitungsstand::SetManuVonBis(int von, int bis) {
  Put(Zi4Key::kManuVonBis, FormatInt(von) + u';' + FormatInt(bis));
}

QString CBearbeitungsstand::GetStatGes() const {
  return GetValue(Zi4Key::kStatGes);
}

void CBearbeitungsstand::SetStatGes(const QString& mittel, const QString& standardabweichung,
                                    const QString& varK) {
  // The three parts are joined first and cleaned as one text.
  SetText(Zi4Key::kStatGes, mittel + u'|' + standardabweichung + u'|' + varK);
}

void CBearbeitungsstand::GetVergleichsfahrt(int row, QString& path, QString& offset, bool& mirror) const {
  // All outputs are set first, so a row outside 0 to 3 yields an empty path, the first row's
  // default offset and no mirroring.
  path.clear();
  offset = Zi4KeyDefault(Zi4Key::kVglOff1);
  mirror = false;
  if (row < 0 || row >= kVergleichsfahrten) return;
  path = GetValue(kVglKeys[row].path);
  offset = GetValue(kVglKeys[row].offset);
  mirror = GetValue(kVglKeys[row].mirror) == QLatin1String("1");
}

void CBearbeitungsstand::GetVergleichsfahrtWerte(int row, QString& path, double& offset, bool& mirror) const {
  QString offsetText;
  GetVergleichsfahrt(row, path, offsetText, mirror);
  // The offset text is parsed with StrToDouble, not with the integer reader.
  offset = StrToDouble(offsetText);
}

void CBearbeitungsstand::SetVergleichsfahrt(int row, const QString& path, const QString& offset,
                                            bool mirror) {
  // A row outside 0 to 3 is ignored without notice.
  if (row < 0 || row >= kVergleichsfahrten) return;
  SetText(kVglKeys[row].path, path);
  SetText(kVglKeys[row].offset, offset);
  Put(kVglKeys[row].mirror, mirror ? QStringLiteral("1") : QStringLiteral("0"));
}

// Decoded values ---------------------------------------------------------------------

void CBearbeitungsstand::SetMassstabDerLaenge(int massstab) {
  // An unknown scale is stored as the default, and the key is written either way.
  m_massstab = IsKnownMassstab(massstab) ? massstab : kDefaultMassstab;
  Put(Zi4Key::kMassstabDerLaenge, FormatInt(m_massstab));
}

void CBearbeitungsstand::SetFahrbahn(int index) {
  m_fahrbahnIndex = index;
  // An index below 1 removes the key; an index with no table entry stores an empty name.
  if (index < 1) {
    Remove(Zi4Key::kFahrbahnOb2);
  } else {
    Put(Zi4Key::kFahrbahnOb2, GetFahrbahnName());
  }
}

QString CBearbeitungsstand::GetFahrbahnName() const {
  return FahrbahnName(m_fahrbahnIndex);
}

QString CBearbeitungsstand::FahrbahnName(int index) {
  const Fahrbahn* fahrbahn = FahrbahnMitIndex(index);
  return fahrbahn != nullptr ? QString(QLatin1String(fahrbahn->name)) : QString();
}

int CBearbeitungsstand::FindFahrbahnIndex(const QString& name) {
  for (int i = 0; i < kFahrbahnNamen; ++i) {
    // The first matching name wins; no match gives 0, the same index a match with the first entry
    // gives.
    if (name == QLatin1String(FahrbahnMitIndex(i)->name)) return i;
  }
  return 0;
}

void CBearbeitungsstand::SetTpEbene2017(int variant, const QString& limitText) {
  // Variant 0 is stored like the others, so a run evaluated by TP Eben 2007 keeps that
  // rule after reopening.
  m_variante = variant >= 0 && variant <= kMaxVariante ? variant : kDefaultVariante;
  m_varianteMax = CleanStoredText(limitText, StoredTextTarget::kKeyMapValue);
  // A negative variant removes both keys, while m_variante still becomes the default 1 and
  // m_varianteMax takes the cleaned limit text.
  if (variant < 0) {
    Remove(Zi4Key::kTpEbene2017);
    Remove(Zi4Key::kTpEbene2017Max);
    return;
  }
  Put(Zi4Key::kTpEbene2017, FormatInt(m_variante));
  Put(Zi4Key::kTpEbene2017Max, m_varianteMax);
}

double CBearbeitungsstand::GetTpEbene2017MaxValue() const {
  return StrToDouble(m_varianteMax);
}

bool CBearbeitungsstand::IsTpEben2007() const {
  // Each query passes the decoded variant to the shared rules, so every caller classifies a
  // variant the same way.
  return Auswertungsvariante::IsTpEben2007(m_variante);
}
bool CBearbeitungsstand::IsTpEben2017() const {
  return Auswertungsvariante::IsTpEben2017(m_variante);
}
bool CBearbeitungsstand::IsMm4mMode() const {
  return Auswertungsvariante::IsMm4mMode(m_variante);
}
bool CBearbeitungsstand::IsMerge1mMode() const {
  return Auswertungsvariante::IsMerge1mMode(m_variante);
}
bool CBearbeitungsstand::IsMerge2mMode() const {
  return Auswertungsvariante::IsMerge2mMode(m_variante);
}
bool CBearbeitungsstand::IsMuldenMode() const {
  return Auswertungsvariante::IsMuldenMode(m_variante);
}
bool CBearbeitungsstand::IsRvs() const {
  return Auswertungsvariante::IsRvs(m_variante);
}

void CBearbeitungsstand::StoreSettings() {
  // Copies the run settings into the map now instead of waiting for the next composed file.
  m_einstellungen.SaveToMap(m_map, nullptr);
}

QString CBearbeitungsstand::GetKennung() const {
  QString text;
  for (const Zi4Key key : {Zi4Key::kUeberschriftZeile1, Zi4Key::kUeberschriftZeile2,
                           Zi4Key::kUeberschriftZeile3, Zi4Key::kSterntexte}) {
    // Trailing white space is cut after each addition: "A ", "" and "B" give "A", "A" and then
    // "AB", while leading white space of a later text stays.
    text = TrimRightWhite(text + GetValue(key));
  }
  // Nothing compares the mark, so any fixed seeds serve; unsigned sums wrap like the
  // 32-bit accumulators they stand for.
  constexpr uint32_t kSeedSum = 0x4B1D;
  constexpr uint32_t kSeedWeighted = 0x0F4E;
  constexpr long long kModulus = 97;
  constexpr uint32_t kMultiplier = 131;
  // Both accumulators wrap modulo 2^32.
  uint32_t sum = kSeedSum;
  uint32_t weighted = kSeedWeighted;
  const QByteArray bytes = Cp1252::Encode(text);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // Bytes above 0x7F are read as negative values, so they lower the sum.
    const long long byte = static_cast<signed char>(bytes[i]);
    sum += static_cast<uint32_t>(byte);
    // A negative byte gives a non-positive remainder: byte -1 at i = 5 gives -5, and its unsigned
    // cast wraps so that weighted drops by 5.
    weighted += static_cast<uint32_t>((byte * static_cast<long long>(i)) % kModulus);
  }
  // The wrapped result is read as a signed 32-bit value, so the printed check number can be
  // negative.
  return QString::number(static_cast<int32_t>(sum * kMultiplier + weighted));
}
