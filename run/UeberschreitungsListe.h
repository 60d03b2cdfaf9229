#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "run/BereichOhneErkennungDaten.h"

// One exceedance: a point whose measured value lies above the limit of its section.
struct UEBERSCHREITUNG {
  static constexpr int kKeineSeite = -999;  // the strip drawing has not placed it yet

  int seite = 0;
  int station = 0;  // dm, as displayed
  int wert = 0;     // 1/10 mm
  int p = 0;        // excess over the limit, whole mm
  int laufendeNummer = 0;
  int pQuadrat = 0;
  bool beruecksichtigt = false;
  double geschwindigkeit = 0.0;  // km/h; negative: the point has no speed
};

// The exceedances of one run, their remarks (keyed by station, "%ld") and the deduction
// parameter text, with their three stored forms.
class CUeberschreitungsListe {
 public:
  CUeberschreitungsListe() = default;

  void Add(int station, int wert, int p, double geschwindigkeit, int seite, bool beruecksichtigt);
  int GetCount() const { return static_cast<int>(m_records.size()); }
  // Sorts a list that changed first. Out of range: a zeroed record and false.
  bool GetAt(int i, UEBERSCHREITUNG& record);
  void SetSeite(int i, int seite);
  // The indices [first, last) of the records with lo <= station <= hi, found by binary search
  // in the sorted list (sorted first when it changed).
  std::pair<int, int> IndicesBetween(int lo, int hi);
  void SetBeruecksichtigt(int station, bool beruecksichtigt);
  void SetAufsteigend(bool aufsteigend) { m_aufsteigend = aufsteigend; }
  bool IsAufsteigend() const { return m_aufsteigend; }
  // By station in the list's direction; equal stations keep their order.
  void Sort();
  // Keeps, not considered, the records inside one of the ranges; removes all others.
  void RemoveOutsideRanges(const BereichOhneErkennungListe& ranges);

  QString SaveRecords() const;
  void LoadRecords(const QString& text);

  QString GetAbzugsParameter() const { return m_abzugsParameter; }
  // An empty text puts the default in its place; the currency index is the one of the
  // global settings (1: CHF, otherwise EUR).
  void SetAbzugsParameter(const QString& text, int waehrungsIndex);
  static QString DefaultAbzugsParameter(int waehrungsIndex);
  QString GetWaehrungseinheit() const;
  // The currency of the run's deductions from a settings index (1: CHF, otherwise EUR); the
  // other fields of the parameter text stay as they are.
  void SetWaehrungseinheit(int waehrungsIndex);
  QString GetParameterFeld6() const;
  int GetTrennwert() const;

  // A remark is its text, "¿", the print token ("1": print beside the marker) and,
  // when confirmed in the evaluation dialog, a closing "¿".
  static QString BuildBemerkung(const QString& text, const QString& druckToken, bool abschliessen);
  // A typed remark text made safe for the stored forms: a "¿" becomes "?", brackets
  // become parentheses and line breaks become "{{CRLF}}".
  static QString CleanBemerkungText(const QString& text);
  static QString StationKey(int station);

  void SetBemerkung(const QString& key, const QString& bemerkung);
  QString GetBemerkung(const QString& key) const { return m_bemerkungen.value(key); }
  QString SaveBemerkungen() const;
  void LoadBemerkungen(const QString& text);
  // The first line of a remark marked for printing, at most kLongestDiagrammBemerkung
  // characters; empty otherwise.
  QString GetDiagrammBemerkung(const QString& key) const;
  static constexpr int kLongestDiagrammBemerkung = 15;

  // One report row per record in the present order: "<<<station|p|p²|remark|counted||speed>>>".
  void GetBerichtszeilen(QStringList& rows) const;

 private:
  int FirstIndexOfStation(int station) const;

  QString m_abzugsParameter;
  bool m_dirty = true;
  bool m_aufsteigend = true;
  std::vector<UEBERSCHREITUNG> m_records;
  QMap<QString, QString> m_bemerkungen;
  // First record of each station, rebuilt after the records change; the evaluation
  // dialog looks up every row by station.
  mutable QHash<int, int> m_firstOfStation;
  mutable bool m_stationIndexValid = false;
};
