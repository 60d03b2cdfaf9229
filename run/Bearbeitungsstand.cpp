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
#include "platform/TextFile.h"
#include "run/Auswertungsvariante.h"

namespace {

const QString kKommentarZeile = QStringLiteral("// Diese Datei darf nicht ver\u00e4ndert werden!!!");
const QString kVersionZeile = QStringLiteral("VERSION=40000");
const QString kVersionFormat = QStringLiteral("%02i%02i%02i%03i");
constexpr int kFehlerSchreiben = 7722;

// A ".zi4" file is a few hundred kilobytes at most; anything far beyond that is not one
// of ours and is left alone rather than read into memory.
constexpr qint64 kMaxDateiGroesse = 64 * 1024 * 1024;

// Default variant when none is stored, and the range of known ones.
constexpr int kDefaultVariante = 1;
constexpr int kMaxVariante = 6;
const QString kDefaultVarianteMax = QStringLiteral("0.5");

// The names stored in "FAHRBAHN_OB2". The surfaces from 41 on came later and are stored
// under the names their menu items show.
const std::array<const char*, CBearbeitungsstand::kFahrbahnNamen> kFahrbahnTabelle = {
    "-",         "AC 16 D S",  "AC 11 D S",    "AC 11 D N",    "AC 11 D L",   "AC 8 D S",       "AC 8 D N",
    "AC 8 D L",  "AC 5 D L",   "AC 5 D LOA",   "SMA 22 B S",   "SMA 16 B S",  "SMA 16 DTS",     "SMA 11 S",
    "SMA 8 S",   "SMA 8 N",    "SMA 5 N",      "SMA 8 LA",     "SMA 5 LA",    "MA 11 S",        "MA 11 N",
    "MA 8 S",    "MA 8 N",     "MA 5 S",       "MA 5 N",       "PA 16",       "PA 11",          "PA 8",
    "PMA 8",     "PMA 5",      "AC 16 T D",    "DSH - V 8",    "DSH - V 5",   "AC 22 B S",      "AC 16 B S",
    "AC 16 B N", "AC 11 B N",  "AC 22 B S SG", "AC 16 B S SG", "Beton",       "C 30/37",        "AC 5 D LW",
    "AC 8 D LW", "AC 11 D LW", "AC 11 D SP",   "AC 11 TD LW",  "AC 16 TD LW", "AC 16 TD SP LW", "DSK",
    "DSH",       "DSH-V",      "HVA SMA 11 S", "SMA 11 LA",    "SMA 16 LA",
};

enum class Leseergebnis { Gelesen, Fehlt, NichtLesbar, NameZuLang };

// Only a file that is not there at all means a run opened for the first time.
Leseergebnis ReadZi4Bytes(const QString& path, QByteArray& bytes) {
  switch (ReadRegularFile(path, kMaxDateiGroesse, bytes)) {
    case RegularFileResult::Opened:
      return Leseergebnis::Gelesen;
    case RegularFileResult::Missing:
      return Leseergebnis::Fehlt;
    case RegularFileResult::NameTooLong:
      return Leseergebnis::NameZuLang;
    case RegularFileResult::Refused:
      break;
  }
  return Leseergebnis::NichtLesbar;
}

QString VglKey(const char* name, int row) {
  return QLatin1String(name) + QString::number(row + 1);
}

}  // namespace

CBearbeitungsstand::CBearbeitungsstand(UserMessages& messages, const EINSTELLUNGEN& globalSettings,
                                       const CDateiVersion& programVersion)
    : m_messages(messages),
      m_globalSettings(globalSettings),
      m_programVersion(programVersion),
      m_einstellungen(EINSTELLUNGEN::Defaults()) {}

bool CBearbeitungsstand::Load(const QString& path) {
  m_path = path;
  ReadFile();
  return true;
}

bool CBearbeitungsstand::ReadFile() {
  ResetForReading();
  QByteArray bytes;
  const Leseergebnis result = ReadZi4Bytes(m_path, bytes);
  if (result != Leseergebnis::Gelesen) {
    m_fileExisted = false;
    m_nameTooLong = result == Leseergebnis::NameZuLang;
    m_readOnly = result == Leseergebnis::NichtLesbar || m_nameTooLong;
    StartFresh();
    return false;
  }
  TakeBytes(bytes);
  return true;
}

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
  m_varianteMax = kDefaultVarianteMax;
}

void CBearbeitungsstand::TakeBytes(const QByteArray& bytes) {
  for (const QString& line : SplitTextLines(Cp1252::Decode(bytes))) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    m_map.insert(line.left(equals), TrimRightWhite(line.mid(equals + 1)));
  }
  DecodeFromMap();
}

void CBearbeitungsstand::StartFresh() {
  Put(QStringLiteral("INITIIERT_MIT_PROGRAMMVERSION"), VersionText());
  m_globalSettings.SaveToMap(m_map, nullptr);
  m_einstellungen.LoadFromMap(m_map);
}

void CBearbeitungsstand::DecodeFromMap() {
  const QString massstabKey = QStringLiteral("MASSSTAB_DER_LAENGE");
  m_massstab = GetIntValue(massstabKey, kDefaultMassstab);
  if (!IsKnownMassstab(m_massstab)) {
    // Every later division by the scale relies on one of the known values.
    m_massstab = kDefaultMassstab;
    if (m_map.contains(massstabKey)) Put(massstabKey, FormatInt(m_massstab));
  }
  m_fahrbahnIndex = FindFahrbahnIndex(GetValue(QStringLiteral("FAHRBAHN_OB2"), QString()));
  m_varianteMax = GetValue(QStringLiteral("TPEBENE2017MAX"), kDefaultVarianteMax);
  const QString varianteKey = QStringLiteral("TPEBENE2017");
  if (m_map.contains(varianteKey)) {
    // Only a variant as the store writes it counts; any other value is used as no
    // variant but stays in the map, so the line goes back into the file as it was read.
    const QString storedText = TrimWhite(m_map.value(varianteKey));
    const int stored = intval(storedText);
    if (FormatInt(stored) == storedText && stored >= 0 && stored <= kMaxVariante) m_variante = stored;
  }
  m_einstellungen.LoadFromMap(m_map);
}

bool CBearbeitungsstand::Save() {
  return WriteFile();
}

bool CBearbeitungsstand::WriteFile() {
  if (m_readOnly) return false;
  // The settings keys change only once the file is written, so a failed write leaves
  // the map as it was.
  CMapString2String map = m_map;
  const QByteArray bytes = ComposeBytes(map);
  long systemError = 0;
  if (!WriteBytesFile(m_path, bytes, systemError)) {
    ShowFileError(m_messages, kFehlerSchreiben, m_path, systemError);
    return false;
  }
  m_map = std::move(map);
  return true;
}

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
  const QString lineEnd = QStringLiteral("\r\n");
  QString text = kKommentarZeile + lineEnd + kVersionZeile + lineEnd;
  const auto line = [&](const QString& key, const QString& value) { text += key + u'=' + value + lineEnd; };
  const auto always = [&](const char* key, const char* defaultText) {
    line(QLatin1String(key), LookupWithDefault(map, QLatin1String(key), QLatin1String(defaultText)));
  };
  const auto ifNotDefault = [&](const QString& key, const QString& defaultText) {
    const QString value = LookupWithDefault(map, key, defaultText);
    if (value != defaultText) line(key, value);
  };
  const auto ifNotEmpty = [&](const char* key) { ifNotDefault(QLatin1String(key), QString()); };

  always("INITIIERT_MIT_PROGRAMMVERSION", "0");
  line(QStringLiteral("ZULETZT_GESPEICHERT_MIT_PROGRAMMVERSION"), VersionText());
  ifNotEmpty("UBERSCHRIFT_ZEILE_1");
  ifNotEmpty("UBERSCHRIFT_ZEILE_2");
  ifNotEmpty("UBERSCHRIFT_ZEILE_3");
  always("BOOLMANUVONBIS", "TRUE");
  always("MASSSTAB_DER_LAENGE", "400");
  always("NEGWERTENULL", "0");
  always("DEZIMETER_OFFSET", "0");
  always("MANUVONBIS", "-1;-1");
  always("BOOL_SPIEGELN", "0");
  ifNotEmpty("KILOMETRIERUNG_ANGEPASST");
  ifNotEmpty("ABSCHNITTE");
  ifNotEmpty("STERNTEXTE");
  ifNotEmpty("FREIETEXTE");
  ifNotEmpty("BEREICHSTEXTE");
  ifNotEmpty("BEREICHOHNEERKENNUNGDATEN");
  ifNotEmpty("UEBERSCHREITUNGSDATEN_1");
  ifNotEmpty("UEBERSCHREITUNGSDATEN_2");
  ifNotEmpty("UEBERSCHREITUNGSDATEN_4");
  line(QStringLiteral("KENNUNG"), GetKennung());
  always("GRENZWERT", "-1");
  always("KALIBRIERWERT", "0");
  ifNotEmpty("KOPFDATEN");
  ifNotEmpty("KOPFFUSSDATEN");
  always("ANLAGENNUMMER_AUSWERTUNGSSEITEN", "1");
  always("ANLAGENNUMMER_DIAGRAMMSEITEN", "2");
  ifNotEmpty("FAHRBAHN_OB2");
  ifNotEmpty("TPEBENE2017");
  ifNotDefault(QStringLiteral("TPEBENE2017MAX"), kDefaultVarianteMax);
  ifNotEmpty("STATGES");
  for (int row = 0; row < 4; ++row) {
    ifNotDefault(VglKey("VGL_PATH_", row), QString());
    ifNotDefault(VglKey("VGL_OFF_", row), QStringLiteral("0"));
    ifNotDefault(VglKey("VGL_MIRROR_", row), QStringLiteral("0"));
  }
  m_einstellungen.SaveToMap(map, &text);
  return text;
}

QString CBearbeitungsstand::VersionText() const {
  QString text;
  return m_programVersion.Format(kVersionFormat, text) ? text : QString();
}

void CBearbeitungsstand::WarnIfReadOnly(const QString& caption) const {
  if (m_nameTooLong)
    m_messages.Warning(NameTooLongWarningText(m_path), caption);
  else if (m_readOnly)
    m_messages.Warning(ReadOnlyWarningText(m_path), caption);
}

QString CBearbeitungsstand::NameTooLongWarningText(const QString& path) {
  return QStringLiteral(
             "Achtung!\n\nDer Bearbeitungsstand dieser Messfahrt kann nicht gespeichert werden:\n") +
         path + QStringLiteral("\n\n") + NameTooLongText() +
         QStringLiteral(
             " Die Messfahrt wird wie beim erstmaligen \u00d6ffnen angezeigt, Bearbeitungen werden nicht "
             "gespeichert. Mit einem k\u00fcrzeren Namen der Messfahrtdatei l\u00e4sst er sich speichern.");
}

QString CBearbeitungsstand::ReadOnlyWarningText(const QString& path) {
  return QStringLiteral("Achtung!\n\nDer Bearbeitungsstand dieser Messfahrt konnte nicht gelesen werden:\n") +
         path +
         QStringLiteral(
             "\n\nDie Messfahrt wird wie beim erstmaligen \u00d6ffnen angezeigt. "
             "Bearbeitungen werden nicht gespeichert, die Datei bleibt unver\u00e4ndert.");
}

// Generic access ------------------------------------------------------------------

QString CBearbeitungsstand::GetValue(const QString& key, const QString& defaultText) const {
  return LookupWithDefault(m_map, key, defaultText);
}

int CBearbeitungsstand::GetIntValue(const QString& key, int defaultValue) const {
  return intval(GetValue(key, FormatInt(defaultValue)));
}

void CBearbeitungsstand::Put(const QString& key, const QString& value) {
  m_map.insert(key, value);
  if (key == QLatin1String("ABSCHNITTE") || key == QLatin1String("MANUVONBIS")) m_abschnitteValid = false;
}

void CBearbeitungsstand::Remove(const QString& key) {
  m_map.remove(key);
  if (key == QLatin1String("ABSCHNITTE") || key == QLatin1String("MANUVONBIS")) m_abschnitteValid = false;
}

// Every value is one line of the file.
void CBearbeitungsstand::SetText(const QString& key, const QString& text) {
  Put(key, CleanStoredText(text, StoredTextTarget::kKeyMapValue));
}

// Keyed texts ------------------------------------------------------------------------

#define RILVAN_TEXT_ACCESSORS(Name, key)                    \
  QString CBearbeitungsstand::Get##Name() const {           \
    return GetValue(QStringLiteral(key), QString());        \
  }                                                         \
  void CBearbeitungsstand::Set##Name(const QString& text) { \
    SetText(QStringLiteral(key), text);                     \
  }

RILVAN_TEXT_ACCESSORS(UeberschriftZeile1, "UBERSCHRIFT_ZEILE_1")
RILVAN_TEXT_ACCESSORS(UeberschriftZeile2, "UBERSCHRIFT_ZEILE_2")
RILVAN_TEXT_ACCESSORS(UeberschriftZeile3, "UBERSCHRIFT_ZEILE_3")
RILVAN_TEXT_ACCESSORS(Sterntexte, "STERNTEXTE")
RILVAN_TEXT_ACCESSORS(Freietexte, "FREIETEXTE")
RILVAN_TEXT_ACCESSORS(Bereichstexte, "BEREICHSTEXTE")
RILVAN_TEXT_ACCESSORS(BereichOhneErkennungDaten, "BEREICHOHNEERKENNUNGDATEN")
RILVAN_TEXT_ACCESSORS(Abschnitte, "ABSCHNITTE")
RILVAN_TEXT_ACCESSORS(Kopfdaten, "KOPFDATEN")
RILVAN_TEXT_ACCESSORS(KopfFussdaten, "KOPFFUSSDATEN")
RILVAN_TEXT_ACCESSORS(Ueberschreitungsdaten1, "UEBERSCHREITUNGSDATEN_1")
RILVAN_TEXT_ACCESSORS(Ueberschreitungsdaten2, "UEBERSCHREITUNGSDATEN_2")
RILVAN_TEXT_ACCESSORS(Ueberschreitungsdaten4, "UEBERSCHREITUNGSDATEN_4")
RILVAN_TEXT_ACCESSORS(KilometrierungAngepasst, "KILOMETRIERUNG_ANGEPASST")

#undef RILVAN_TEXT_ACCESSORS

bool CBearbeitungsstand::GetSpiegeln() const {
  return GetValue(QStringLiteral("BOOL_SPIEGELN"), QStringLiteral("0")) == QLatin1String("1");
}

void CBearbeitungsstand::SetSpiegeln(bool spiegeln) {
  Put(QStringLiteral("BOOL_SPIEGELN"), spiegeln ? QStringLiteral("1") : QStringLiteral("0"));
}

int CBearbeitungsstand::GetKalibrierwert() const {
  return GetIntValue(QStringLiteral("KALIBRIERWERT"), 0);
}

void CBearbeitungsstand::SetKalibrierwert(int value) {
  Put(QStringLiteral("KALIBRIERWERT"), FormatInt(value));
}

int CBearbeitungsstand::GetDezimeterOffset() const {
  return GetIntValue(QStringLiteral("DEZIMETER_OFFSET"), 0);
}

int CBearbeitungsstand::GetManuVon() const {
  return intval(GetFieldByChar(GetValue(QStringLiteral("MANUVONBIS"), QStringLiteral("-1;-1")), u';', 0));
}

int CBearbeitungsstand::GetManuBis() const {
  return intval(GetFieldByChar(GetValue(QStringLiteral("MANUVONBIS"), QStringLiteral("-1;-1")), u';', 1));
}

void CBearbeitungsstand::SetManuVonBis(int von, int bis) {
  Put(QStringLiteral("MANUVONBIS"), FormatInt(von) + u';' + FormatInt(bis));
}

QString CBearbeitungsstand::GetStatGes() const {
  return GetValue(QStringLiteral("STATGES"), QStringLiteral("-||-"));
}

void CBearbeitungsstand::SetStatGes(const QString& mittel, const QString& standardabweichung,
                                    const QString& varK) {
  SetText(QStringLiteral("STATGES"), mittel + u'|' + standardabweichung + u'|' + varK);
}

void CBearbeitungsstand::GetVergleichsfahrt(int row, QString& path, QString& offset, bool& mirror) const {
  path.clear();
  offset = QStringLiteral("0");
  mirror = false;
  if (row < 0 || row > 3) return;
  path = GetValue(VglKey("VGL_PATH_", row), QString());
  offset = GetValue(VglKey("VGL_OFF_", row), QStringLiteral("0"));
  mirror = GetValue(VglKey("VGL_MIRROR_", row), QStringLiteral("0")) == QLatin1String("1");
}

void CBearbeitungsstand::GetVergleichsfahrtWerte(int row, QString& path, double& offset, bool& mirror) const {
  QString offsetText;
  GetVergleichsfahrt(row, path, offsetText, mirror);
  offset = StrToDouble(offsetText);
}

void CBearbeitungsstand::SetVergleichsfahrt(int row, const QString& path, const QString& offset,
                                            bool mirror) {
  if (row < 0 || row > 3) return;
  SetText(VglKey("VGL_PATH_", row), path);
  SetText(VglKey("VGL_OFF_", row), offset);
  Put(VglKey("VGL_MIRROR_", row), mirror ? QStringLiteral("1") : QStringLiteral("0"));
}

// Decoded values ---------------------------------------------------------------------

void CBearbeitungsstand::SetMassstabDerLaenge(int massstab) {
  m_massstab = IsKnownMassstab(massstab) ? massstab : kDefaultMassstab;
  Put(QStringLiteral("MASSSTAB_DER_LAENGE"), FormatInt(m_massstab));
}

void CBearbeitungsstand::SetFahrbahn(int index) {
  m_fahrbahnIndex = index;
  if (index < 1) {
    Remove(QStringLiteral("FAHRBAHN_OB2"));
  } else {
    Put(QStringLiteral("FAHRBAHN_OB2"), GetFahrbahnName());
  }
}

QString CBearbeitungsstand::GetFahrbahnName() const {
  return FahrbahnName(m_fahrbahnIndex);
}

QString CBearbeitungsstand::FahrbahnName(int index) {
  if (index < 0 || index >= kFahrbahnNamen) return QString();
  return QLatin1String(kFahrbahnTabelle[index]);
}

int CBearbeitungsstand::FindFahrbahnIndex(const QString& name) {
  for (int i = 0; i < kFahrbahnNamen; ++i) {
    if (name == QLatin1String(kFahrbahnTabelle[i])) return i;
  }
  return 0;
}

void CBearbeitungsstand::SetTpEbene2017(int variant, const QString& limitText) {
  // Variant 0 is stored like the others, so a run evaluated by TP Eben 2007 keeps that
  // rule after reopening.
  m_variante = variant >= 0 && variant <= kMaxVariante ? variant : kDefaultVariante;
  m_varianteMax = CleanStoredText(limitText, StoredTextTarget::kKeyMapValue);
  if (variant < 0) {
    Remove(QStringLiteral("TPEBENE2017"));
    Remove(QStringLiteral("TPEBENE2017MAX"));
    return;
  }
  Put(QStringLiteral("TPEBENE2017"), FormatInt(m_variante));
  Put(QStringLiteral("TPEBENE2017MAX"), m_varianteMax);
}

double CBearbeitungsstand::GetTpEbene2017MaxValue() const {
  return StrToDouble(m_varianteMax);
}

bool CBearbeitungsstand::IsTpEben2007() const {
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
  m_einstellungen.SaveToMap(m_map, nullptr);
}

QString CBearbeitungsstand::GetKennung() const {
  QString text;
  for (const char* key :
       {"UBERSCHRIFT_ZEILE_1", "UBERSCHRIFT_ZEILE_2", "UBERSCHRIFT_ZEILE_3", "STERNTEXTE"}) {
    text = TrimRightWhite(text + GetValue(QLatin1String(key), QString()));
  }
  // Nothing compares the mark, so any fixed seeds serve; unsigned sums wrap like the
  // 32-bit accumulators they stand for.
  constexpr uint32_t kSeedSum = 0x4B1D;
  constexpr uint32_t kSeedWeighted = 0x0F4E;
  constexpr long long kModulus = 97;
  constexpr uint32_t kMultiplier = 131;
  uint32_t sum = kSeedSum;
  uint32_t weighted = kSeedWeighted;
  const QByteArray bytes = Cp1252::Encode(text);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const long long byte = static_cast<signed char>(bytes[i]);
    sum += static_cast<uint32_t>(byte);
    weighted += static_cast<uint32_t>((byte * static_cast<long long>(i)) % kModulus);
  }
  return QString::number(static_cast<int32_t>(sum * kMultiplier + weighted));
}
