#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "evaluation/KopfFussTexte.h"
#include "view/PageItems.h"

// The report lines' page lines, found once per printout so that each page finds its rows
// without walking the report from its start.
class ReportPageIndex {
 public:
  ReportPageIndex() = default;
  explicit ReportPageIndex(const QStringList& lines);
  int GetPageCount() const { return static_cast<int>(m_pageLines.size()); }
  // Page n (1-based): its first row and its page line; false beyond the last page.
  bool GetPage(int n, int& firstRow, int& pageLine) const;

 private:
  std::vector<int> m_pageLines;
};

// The page data of one page line, read with their defaults.
class MapSeite {
 public:
  explicit MapSeite(const QString& pageLine);
  QString GetValue(const QString& key, const QString& defaultText) const {
    return m_map.value(key, defaultText);
  }

 private:
  QMap<QString, QString> m_map;
};

// The width of a text in a font role on the canvas the page is drawn on.
using ReportTextWidth = std::function<int(ReportFontRole role, const QString& text)>;

// Everything of a run that a report page prints besides its lines.
struct ReportPageInput {
  KopfFussTexte kopfFuss;
  QString anlagennummer;  // annex number of the evaluation pages
  int manuVon = 0;        // displayed station range, dm
  int manuBis = 0;
  int variante = 1;
  int massstab = 400;
  bool nummerierung = false;
  bool varKAnzeigen = false;
  bool hasSpeedData = true;
  QString waehrung = QStringLiteral("EUR");
  QString statGes;  // the run's total speed statistics, fields at "|"
  bool logo = false;
  // Without it, every text stands where the form puts it, also one too long for its place.
  ReportTextWidth textWidth;
};

// One portrait page of the evaluation report: page n of the lines, the job's last page being
// maxPage, in the drawing rectangle. Computes no sum: the builder's page data are printed.
PageItems BuildReportPage(const QStringList& lines, const ReportPageIndex& index, int n, int maxPage,
                          const LogicalRect& drawRect, const ReportPageInput& input);

// "%.4f" of a station in dm as km, with a decimal comma.
QString FormatStationKmComma(long long station);
