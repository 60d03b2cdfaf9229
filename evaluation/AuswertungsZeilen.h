#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "run/BereichOhneErkennungDaten.h"

class CUeberschreitungsListe;

// One row of the evaluation dialog: an exceedance, the blank row that closes a section, or a
// range excluded from the evaluation. The texts are those the list shows and edits.
struct LISTENZEILE {
  enum class Art { Trenner, Ueberschreitung, Bereich };

  enum Index {
    kBereichIndex = 0,  // position of an excluded range in the document's list
    kBemerkung,         // remark text, "{{CRLF}}" for line breaks
    kDruck,             // print-in-diagram token: "1" or empty
    kBeruecksichtigt,   // "1", "0", or empty for rows that are no exceedance
    kSumme,
    kNummer,
    kSeite,
    kStation,
    kStationKey,  // dm
    kBreite,
    kMesswert,
    kP,
    kPQuadrat,
    kGeschwindigkeit,
    kTexte
  };

  Art art = Art::Trenner;
  std::array<QString, kTexte> texte;

  bool IsUeberschreitung() const { return art == Art::Ueberschreitung; }
  // Drawn grey and struck through: every row whose considered flag is zero or empty.
  bool IsGrau() const;
};

// The list's columns: which text each shows, its heading and its width before a stored layout.
struct AuswertungsSpalte {
  const char* heading;
  int width;
  int index;
};
inline constexpr int kAuswertungsSpalten = 9;
extern const AuswertungsSpalte kAuswertungsSpaltenTabelle[kAuswertungsSpalten];
// The text a column shows; the remark shows its line breaks as blanks.
QString AnzeigeText(const LISTENZEILE& zeile, int spalte);

// The 1-based section number and lane width (cm) of a station.
using AbschnittSuche = std::function<void(int station, int& nummer, int& breite)>;

// The rows in one pass over the exceedances in their sorted order: a blank row where the section
// changes and after the last exceedance, and each excluded range in its place in run direction
// (ranges before the first exceedance above it, ranges beyond the last one below it). Without
// exceedances there are no rows.
std::vector<LISTENZEILE> BuildAuswertungsZeilen(CUeberschreitungsListe& list,
                                                const BereichOhneErkennungListe& ranges,
                                                const AbschnittSuche& findAbschnitt);
// The texts of a range row after its range changed.
void SetBereichTexte(LISTENZEILE& zeile, int index, const BEREICH_OHNE_ERKENNUNG_DATEN& range);

// The stored remark of a row: empty when text and token are, else text "¿" token "¿".
QString JoinBemerkung(const LISTENZEILE& zeile);
// F7: an exceedance row takes remark, token and considered flag of whatever row stands directly
// above (a blank row gives empty texts, a range row its remark and an empty flag); the remark is
// stored at once. False, and nothing changes, when the row is no exceedance or the first.
bool CopyFromRowAbove(std::vector<LISTENZEILE>& zeilen, int row, CUeberschreitungsListe& list);
// The exceedance editor's result, into the row only: it reaches the list when the dialog is
// closed with "Schließen". False for rows that are no exceedance.
bool SetZeilenBemerkung(LISTENZEILE& zeile, const QString& bemerkung, bool druck);
// Closing with "Schließen": considered flags and remarks of the exceedance rows into the list.
void ZeilenZurueckschreiben(const std::vector<LISTENZEILE>& zeilen, CUeberschreitungsListe& list);
// After a refill: what the exceedance rows hold and the list does not have yet (considered flags,
// remarks and print tokens) carries over to the same stations.
void UebernimmOffeneAenderungen(const std::vector<LISTENZEILE>& alt, std::vector<LISTENZEILE>& neu);
