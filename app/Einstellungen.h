#pragma once

#include <QString>
#include <array>

#include "app/KeyMap.h"

class ProfileStore;

// Display and print settings of a run: colours and line widths of the diagram, the
// text-group colours, print options, annex numbers and currency. The application holds
// the global record (defaults for new runs, kept in the profile); every run keeps its own
// copy in its editing state. Colours are 0x00BBGGRR, widths 1/100 mm. Nothing is
// validated on reading: consumers use the getters that keep odd values harmless.
struct EINSTELLUNGEN {
  static constexpr int kFarben = 9;
  static constexpr int kTextgruppen = 6;
  // The widest line drawn; a stored width beyond it is drawn at this width.
  static constexpr int kMaxDicke = 1000;

  std::array<int, kFarben> Farbe{};
  std::array<int, kTextgruppen> TextFarbe{};
  std::array<int, kFarben> Dicke{};
  int linkerRand = 0;
  int VarKanzeigen = 0;
  int Nummerierung = 0;
  int MetadatenAufFolgeseiten = 0;
  int DisplaySpeed = 0;
  int SpiegelabfrageAbschalten = 0;
  int CheckNegativ = 0;
  QString NrAusWertung;
  QString NrDiagramme;
  int Waerung = 0;

  bool operator==(const EINSTELLUNGEN&) const = default;

  // The "Rilvan Standard" values.
  void SetDefaults();
  void LoadFromRegistry(const ProfileStore& profile);
  // False when the profile could not be written.
  bool SaveToRegistry(ProfileStore& profile) const;
  // A missing key gives the built-in default, never the record's current value.
  void LoadFromMap(const CMapString2String& map);
  // Stores the values that differ from the built-in defaults and removes the keys of the
  // others; with fileText, each stored value is also appended as a "key=value" line.
  void SaveToMap(CMapString2String& map, QString* fileText) const;

  // Any index of 6 or more (a negative one included) gives text group 1's colour.
  int GetTextgruppenFarbe(unsigned index) const;
  int GetDisplaySpeed() const { return DisplaySpeed; }
  // Colour and drawn width of line i (grid, zero line, limit, data curve, comparison
  // curves 1-4, speed); an index outside 0..8 gives line 0. The width is kept within
  // 0..kMaxDicke, so a stored value never makes a pen that cannot be drawn.
  int GetFarbe(unsigned index) const;
  int GetZeichenDicke(unsigned index) const;

  static EINSTELLUNGEN Defaults();
};

// Between a line width and its position in the settings dialog's width lists
// ("dünn", "Standard", "2-fach", "3-fach", "4-fach"): 5, 10, 20, 30, 40. toIndex false
// turns a position into a width, true a width into a position; anything else gives 0.
int MapLineWidth(int value, bool toIndex);
