#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "run/AbschnittsDaten.h"
#include "run/BereichOhneErkennungDaten.h"
#include "run/Berichtszeilen.h"

// Everything the evaluation report is built from, copied together by the document before
// each build.
struct AuswertungsEingabe {
  // The report rows of the exceedance list (CUeberschreitungsListe::GetBerichtszeilen).
  QStringList berichtszeilen;
  // The sections in the order of the section list.
  std::vector<ABSCHNITT> abschnitte;
  // Number (1-based) and lane width of the section a station counts to, as the editing
  // state's FindAbschnitt gives them. It is asked once per row; when empty, the builder
  // answers from the records above (AbschnittNummern).
  std::function<void(int station, int& nummer, int& breite)> findAbschnitt;
  BereichOhneErkennungListe ausgeschlossen;
};

// The report as lines of a small line language: rows of exceedances and excluded ranges,
// "FF ABSCH_UMBRUCH |" and "FF ABSCH_ENDE |" page lines carrying the page's numbers as
// "key=value¿" items, and "ENDE" as the last line. The page printer reads them back and
// computes nothing itself.
class AuswertungsSeiten {
 public:
  static constexpr int kSeitenhoehe = 8600;  // rows of one page, 1/100 mm

  AuswertungsSeiten() = default;

  void Build(const AuswertungsEingabe& eingabe);
  // Line i; an empty text outside the lines.
  QString GetLine(int i) const { return m_lines.value(i); }
  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  int GetPageCount() const { return m_pageCount; }
  const QStringList& GetLines() const { return m_lines; }

 private:
  QStringList m_lines;
  int m_pageCount = 0;
};

// The integer after a leading "<<<" (an optional sign and digits); 0 for any other text.
int GetRowKey(const QString& text);
// By GetRowKey, rising or falling; equal keys keep their order.
void SortRows(QStringList& rows, bool descending);

// The height of a row on the printed page, 1/100 mm, by the lines of its remark: one line
// 500, two 900, three or more 1300 (the printer prints three). The builder breaks pages by
// it and the printer steps its rows by it.
int GetZeilenhoehe(const QString& row);

// Whether a page shows the deduction, from the unit price and factor k as its page data carry
// them (two decimals): both above 0.0001. The builder counts a deduction in the totals only
// where its page prints it, so "0.00" hides it from both.
bool IsAbzugGezeigt(const QString& preis, const QString& faktorK);
