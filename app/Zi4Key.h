#pragma once

#include <QString>
#include <array>
#include <cstddef>

// The keys of a ".zi4" file besides those of the settings block, in the order the file
// holds them. Three of them are values of the settings record too, which names them
// through this table as well.
enum class Zi4Key {
  kInitiiertMitProgrammversion,
  kZuletztGespeichertMitProgrammversion,
  kUeberschriftZeile1,
  kUeberschriftZeile2,
  kUeberschriftZeile3,
  kBoolManuVonBis,
  kMassstabDerLaenge,
  kNegWerteNull,
  kDezimeterOffset,
  kManuVonBis,
  kBoolSpiegeln,
  kKilometrierungAngepasst,
  kAbschnitte,
  kSterntexte,
  kFreietexte,
  kBereichstexte,
  kBereichOhneErkennungDaten,
  kUeberschreitungsdaten1,
  kUeberschreitungsdaten2,
  kUeberschreitungsdaten4,
  kKennung,
  kGrenzwert,
  kKalibrierwert,
  kKopfdaten,
  kKopfFussdaten,
  kAnlagennummerAuswertungsseiten,
  kAnlagennummerDiagrammseiten,
  kFahrbahnOb2,
  kTpEbene2017,
  kTpEbene2017Max,
  kStatGes,
  kVglPath1,
  kVglOff1,
  kVglMirror1,
  kVglPath2,
  kVglOff2,
  kVglMirror2,
  kVglPath3,
  kVglOff3,
  kVglMirror3,
  kVglPath4,
  kVglOff4,
  kVglMirror4,
  kCount
};

// When a key goes into the file at a save.
enum class Zi4Written {
  kAlways,        // the value, or the default when the key is absent
  kIfNotEmpty,    // a value that is there and not empty
  kIfNotDefault,  // a value other than the default
  kAtSave,        // made anew at each save
};

struct Zi4KeyRow {
  Zi4Key key;
  const char* name;
  const char* defaultText;  // what an absent key reads as
  Zi4Written written;
};

inline constexpr std::size_t kZi4Keys = static_cast<std::size_t>(Zi4Key::kCount);

// Every key once, in the order of the file.
const std::array<Zi4KeyRow, kZi4Keys>& Zi4KeyTable();
// The key as the file writes it, and what the key reads as when the file lacks it.
QString Zi4KeyName(Zi4Key key);
QString Zi4KeyDefault(Zi4Key key);
