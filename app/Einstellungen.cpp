#include "app/Einstellungen.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

#include "app/Conversions.h"
#include "app/Zi4Key.h"
#include "platform/ProfileStore.h"

namespace {

constexpr std::array<int, EINSTELLUNGEN::kFarben> kDefaultFarben = {
    0x000000, 0xC000C0, 0x001EFF, 0xBE1E00, 0x0080FF, 0x00FF00, 0x008000, 0xFF8000, 0xC0C0C0,
};
constexpr int kDefaultDicke = 10;

// One stored value of the record: where the profile keeps it and its key-map key.
struct Place {
  QString section;
  QString name;
  QString mapKey;
};

constexpr QLatin1String kFarben("Farben");
constexpr QLatin1String kDicken("Dicken");
constexpr QLatin1String kDruck("Druck");

// A value without a ".zi4" key of its own is kept under its section and name.
Place MakePlace(QLatin1String section, const char* name, int number, std::optional<Zi4Key> mapKey) {
  const QString placeName =
      number < 0 ? QString(QLatin1String(name)) : QLatin1String(name) + QString::number(number);
  return {section, placeName, mapKey ? Zi4KeyName(*mapKey) : section + u'_' + placeName};
}

// The walk over every value of the record in its storage order, each with the same value of
// the built-in defaults: colour and width per line, then the text-group colours, then the
// options, the two annex numbers and the currency. place(section, name, number or -1, ".zi4" key
// or none) names a value; the visitor takes (place, value, default) with int or QString values;
// Record is const or not.
template <class Record, class Namer, class Visitor>
void Walk(Record& record, Namer&& place, Visitor&& visit) {
  static const EINSTELLUNGEN d = EINSTELLUNGEN::Defaults();
  for (int i = 0; i < EINSTELLUNGEN::kFarben; ++i) {
    visit(place(kFarben, "Farbe", i, std::nullopt), record.Farbe[i], d.Farbe[i]);
    visit(place(kDicken, "Dicke", i, std::nullopt), record.Dicke[i], d.Dicke[i]);
  }
  for (int i = 0; i < EINSTELLUNGEN::kTextgruppen; ++i) {
    visit(place(kFarben, "TextFarbe", i, std::nullopt), record.TextFarbe[i], d.TextFarbe[i]);
  }
  visit(place(kDruck, "linkerRand", -1, std::nullopt), record.linkerRand, d.linkerRand);
  visit(place(kDruck, "VarKanzeigen", -1, std::nullopt), record.VarKanzeigen, d.VarKanzeigen);
  visit(place(kDruck, "Nummerierung", -1, std::nullopt), record.Nummerierung, d.Nummerierung);
  visit(place(kDruck, "MetadatenAufFolgeseiten", -1, std::nullopt), record.MetadatenAufFolgeseiten,
        d.MetadatenAufFolgeseiten);
  visit(place(kDruck, "DisplaySpeed", -1, std::nullopt), record.DisplaySpeed, d.DisplaySpeed);
  visit(place(kSonstigesSection, "SpiegelabfrageAbschalten", -1, std::nullopt),
        record.SpiegelabfrageAbschalten, d.SpiegelabfrageAbschalten);
  visit(place(kSonstigesSection, "CheckNegativ", -1, Zi4Key::kNegWerteNull), record.CheckNegativ,
        d.CheckNegativ);
  visit(place(kSonstigesSection, "NrAusWertung", -1, Zi4Key::kAnlagennummerAuswertungsseiten),
        record.NrAusWertung, d.NrAusWertung);
  visit(place(kSonstigesSection, "NrDiagramme", -1, Zi4Key::kAnlagennummerDiagrammseiten), record.NrDiagramme,
        d.NrDiagramme);
  visit(place(kSonstigesSection, "Waerung", -1, std::nullopt), record.Waerung, d.Waerung);
}

// The places in walk order, named once: every save of an editing state walks the record.
const std::vector<Place>& Places() {
  static const std::vector<Place> places = [] {
    std::vector<Place> list;
    EINSTELLUNGEN record;
    Walk(record, MakePlace, [&](Place place, const auto&, const auto&) { list.push_back(std::move(place)); });
    return list;
  }();
  return places;
}

template <class Record, class Visitor>
void ForEachValue(Record& record, Visitor&& visit) {
  auto next = Places().begin();
  Walk(
      record, [&](QLatin1String, const char*, int, std::optional<Zi4Key>) -> const Place& { return *next++; },
      visit);
}

template <class T>
constexpr bool kIsInt = std::is_same_v<std::decay_t<T>, int>;

}  // namespace

EINSTELLUNGEN EINSTELLUNGEN::Defaults() {
  EINSTELLUNGEN defaults;
  defaults.SetDefaults();
  return defaults;
}

void EINSTELLUNGEN::SetDefaults() {
  Farbe = kDefaultFarben;
  std::copy_n(kDefaultFarben.begin(), kTextgruppen, TextFarbe.begin());
  Dicke.fill(kDefaultDicke);
  linkerRand = 0;
  VarKanzeigen = 1;
  Nummerierung = 0;
  MetadatenAufFolgeseiten = 0;
  DisplaySpeed = 1;
  SpiegelabfrageAbschalten = 0;
  // A value with a ".zi4" key of its own defaults to what a file without that key reads as.
  CheckNegativ = intval(Zi4KeyDefault(Zi4Key::kNegWerteNull));
  NrAusWertung = Zi4KeyDefault(Zi4Key::kAnlagennummerAuswertungsseiten);
  NrDiagramme = Zi4KeyDefault(Zi4Key::kAnlagennummerDiagrammseiten);
  Waerung = 0;
}

void EINSTELLUNGEN::LoadFromRegistry(const ProfileStore& profile) {
  SetDefaults();
  // Each lookup gets the current value, which is the built-in default, as its default.
  ForEachValue(*this, [&](const Place& place, auto& value, const auto&) {
    if constexpr (kIsInt<decltype(value)>) {
      value = profile.GetInt(place.section, place.name, value);
    } else {
      value = profile.GetString(place.section, place.name, value);
    }
  });
}

bool EINSTELLUNGEN::SaveToRegistry(ProfileStore& profile) const {
  ForEachValue(*this, [&](const Place& place, const auto& value, const auto&) {
    if constexpr (kIsInt<decltype(value)>) {
      profile.WriteInt(place.section, place.name, value);
    } else {
      profile.WriteString(place.section, place.name, value);
    }
  });
  return profile.Flush();
}

void EINSTELLUNGEN::LoadFromMap(const CMapString2String& map) {
  ForEachValue(*this, [&](const Place& place, auto& value, const auto& defaultValue) {
    if constexpr (kIsInt<decltype(value)>) {
      value = LookupIntWithDefault(map, place.mapKey, defaultValue);
    } else {
      value = LookupWithDefault(map, place.mapKey, defaultValue);
    }
  });
}

void EINSTELLUNGEN::SaveToMap(CMapString2String& map, QString* fileText) const {
  ForEachValue(*this, [&](const Place& place, const auto& value, const auto& defaultValue) {
    if constexpr (kIsInt<decltype(value)>) {
      StoreIntIfNotDefault(map, place.mapKey, value, defaultValue, fileText);
    } else {
      StoreIfNotDefault(map, place.mapKey, value, defaultValue, fileText);
    }
  });
}

int EINSTELLUNGEN::GetTextgruppenFarbe(unsigned index) const {
  return index < static_cast<unsigned>(kTextgruppen) ? TextFarbe[index] : TextFarbe[0];
}

int EINSTELLUNGEN::GetFarbe(unsigned index) const {
  return index < static_cast<unsigned>(kFarben) ? Farbe[index] : Farbe[0];
}

int EINSTELLUNGEN::GetZeichenDicke(unsigned index) const {
  const int width = index < static_cast<unsigned>(kFarben) ? Dicke[index] : Dicke[0];
  return std::clamp(width, 0, kMaxDicke);
}

int MapLineWidth(int value, bool toIndex) {
  static constexpr int kWidths[] = {5, 10, 20, 30, 40};
  constexpr int kCount = static_cast<int>(std::size(kWidths));
  if (!toIndex) return value >= 0 && value < kCount ? kWidths[value] : 0;
  for (int i = 0; i < kCount; ++i) {
    if (kWidths[i] == value) return i;
  }
  return 0;
}
