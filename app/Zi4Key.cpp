/*
 * Holds one constant table that gives each ".zi4" key the name the file writes, the text it reads
 * as when absent, and the rule for when a save writes it. The rows are ordered so that a key's
 * enumeration value is its index, and a compile-time check enforces this. Lookups therefore index
 * the array directly, with no search. Callers either walk the whole table in file order or ask for
 * one key's name or default as a QString.
 */
#include "app/Zi4Key.h"

namespace {

using K = Zi4Key;
using W = Zi4Written;

// Rows must follow the enumeration exactly. Adding a key means adding its enumerator before kCount
// and its row at the same position, or the static_assert below stops the build.
constexpr std::array<Zi4KeyRow, kZi4Keys> kKeys = {{
    {K::kInitiiertMitProgrammversion, "INITIIERT_MIT_PROGRAMMVERSION", "0", W::kAlways},
    {K::kZuletztGespeichertMitProgrammversion, "ZULETZT_GESPEICHERT_MIT_PROGRAMMVERSION", "", W::kAtSave},
    {K::kUeberschriftZeile1, "UBERSCHRIFT_ZEILE_1", "", W::kIfNotEmpty},
    {K::kUeberschriftZeile2, "UBERSCHRIFT_ZEILE_2", "", W::kIfNotEmpty},
    {K::kUeberschriftZeile3, "UBERSCHRIFT_ZEILE_3", "", W::kIfNotEmpty},
    {K::kBoolManuVonBis, "BOOLMANUVONBIS", "TRUE", W::kAlways},
    {K::kMassstabDerLaenge, "MASSSTAB_DER_LAENGE", "400", W::kAlways},
    {K::kNegWerteNull, "NEGWERTENULL", "0", W::kAlways},
    {K::kDezimeterOffset, "DEZIMETER_OFFSET", "0", W::kAlways},
    {K::kManuVonBis, "MANUVONBIS", "-1;-1", W::kAlways},
    {K::kBoolSpiegeln, "BOOL_SPIEGELN", "0", W::kAlways},
    {K::kKilometrierungAngepasst, "KILOMETRIERUNG_ANGEPASST", "", W::kIfNotEmpty},
    {K::kAbschnitte, "ABSCHNITTE", "", W::kIfNotEmpty},
    {K::kSterntexte, "STERNTEXTE", "", W::kIfNotEmpty},
    {K::kFreietexte, "FREIETEXTE", "", W::kIfNotEmpty},
    {K::kBereichstexte, "BEREICHSTEXTE", "", W::kIfNotEmpty},
    {K::kBereichOhneErkennungDaten, "BEREICHOHNEERKENNUNGDATEN", "", W::kIfNotEmpty},
    {K::kUeberschreitungsdaten1, "UEBERSCHREITUNGSDATEN_1", "", W::kIfNotEmpty},
    {K::kUeberschreitungsdaten2, "UEBERSCHREITUNGSDATEN_2", "", W::kIfNotEmpty},
    {K::kUeberschreitungsdaten4, "UEBERSCHREITUNGSDATEN_4", "", W::kIfNotEmpty},
    {K::kKennung, "KENNUNG", "", W::kAtSave},
    {K::kGrenzwert, "GRENZWERT", "-1", W::kAlways},
    {K::kKalibrierwert, "KALIBRIERWERT", "0", W::kAlways},
    {K::kKopfdaten, "KOPFDATEN", "", W::kIfNotEmpty},
    {K::kKopfFussdaten, "KOPFFUSSDATEN", "", W::kIfNotEmpty},
    {K::kAnlagennummerAuswertungsseiten, "ANLAGENNUMMER_AUSWERTUNGSSEITEN", "1", W::kAlways},
    {K::kAnlagennummerDiagrammseiten, "ANLAGENNUMMER_DIAGRAMMSEITEN", "2", W::kAlways},
    {K::kFahrbahnOb2, "FAHRBAHN_OB2", "", W::kIfNotEmpty},
    {K::kTpEbene2017, "TPEBENE2017", "", W::kIfNotEmpty},
    {K::kTpEbene2017Max, "TPEBENE2017MAX", "0.5", W::kIfNotDefault},
    // Read as "-||-" when absent, which is never written.
    {K::kStatGes, "STATGES", "-||-", W::kIfNotEmpty},
    {K::kVglPath1, "VGL_PATH_1", "", W::kIfNotEmpty},
    {K::kVglOff1, "VGL_OFF_1", "0", W::kIfNotDefault},
    {K::kVglMirror1, "VGL_MIRROR_1", "0", W::kIfNotDefault},
    {K::kVglPath2, "VGL_PATH_2", "", W::kIfNotEmpty},
    {K::kVglOff2, "VGL_OFF_2", "0", W::kIfNotDefault},
    {K::kVglMirror2, "VGL_MIRROR_2", "0", W::kIfNotDefault},
    {K::kVglPath3, "VGL_PATH_3", "", W::kIfNotEmpty},
    {K::kVglOff3, "VGL_OFF_3", "0", W::kIfNotDefault},
    {K::kVglMirror3, "VGL_MIRROR_3", "0", W::kIfNotDefault},
    {K::kVglPath4, "VGL_PATH_4", "", W::kIfNotEmpty},
    {K::kVglOff4, "VGL_OFF_4", "0", W::kIfNotDefault},
    {K::kVglMirror4, "VGL_MIRROR_4", "0", W::kIfNotDefault},
}};

// Checks at compile time that row i carries the key whose value is i. For example, row 2 must hold
// kUeberschriftZeile1; a swapped or misplaced row makes this false.
constexpr bool EachRowAtItsKey() {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (static_cast<std::size_t>(kKeys[i].key) != i) return false;
  }
  return true;
}
static_assert(EachRowAtItsKey(), "the table lists the keys in the order of their enumeration");

// Indexes by the enumeration value, relying on the order checked above. kCount equals the array
// size and so lies past the last row.
const Zi4KeyRow& Row(Zi4Key key) {
  return kKeys[static_cast<std::size_t>(key)];
}

}  // namespace

const std::array<Zi4KeyRow, kZi4Keys>& Zi4KeyTable() {
  return kKeys;
}

// The names are plain ASCII, read as Latin-1 and converted into a new QString.
QString Zi4KeyName(Zi4Key key) {
  return QLatin1String(Row(key).name);
}

// Every kIfNotEmpty key except kStatGes has an empty default, so for those keys an absent key
// reads as an empty QString.
QString Zi4KeyDefault(Zi4Key key) {
  return QLatin1String(Row(key).defaultText);
}
