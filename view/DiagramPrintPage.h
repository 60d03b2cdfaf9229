#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "app/Zi4Key.h"
#include "platform/Canvas.h"
#include "run/AbschnittsDaten.h"

class PlotPageTexts;
class PageItemPainter;

// What the header band of a printed diagram page shows of a run.
struct DiagramPageInput {
  std::array<QString, 3> ueberschriften;
  // The annex number of the diagram pages.
  QString anlagennummer = Zi4KeyDefault(Zi4Key::kAnlagennummerDiagrammseiten);
  int formatCode = 0;
  std::array<QString, 7> protokollTexte;  // format 1
  QString kopfdatenText;                  // formats 3 and 7: the run file's header data
  QString kopfdaten;                      // formats 1001 to 1003: "KOPFDATEN"
  std::vector<ABSCHNITT> abschnitte;
  int massstab = 400;
  QString fileName;  // the run file without its folder
  bool metadatenAufFolgeseiten = false;
  bool logo = false;
  QStringList briefkopf;  // letterhead lines, printed when there is no logo
  QString druckdatum;     // "dd.mm.yyyy"
};

// The pieces of a printed diagram page around its strips: letterhead, headline, header-data
// box, enclosure label and the product line. Each leaves the canvas as it found it.
class DiagramPageHeader {
 public:
  DiagramPageHeader(const DiagramPageInput& input, const PlotPageTexts& texts, PageItemPainter& painter)
      : m_in(input), m_texts(texts), m_painter(painter) {}

  // Everything but the strips of page p of a job whose last page is maxPage.
  void Draw(Canvas& canvas, int page, int maxPage, const LogicalRect& sheet);

  void DrawLetterhead(Canvas& canvas, const LogicalRect& box);
  void DrawHeadline(Canvas& canvas, const LogicalRect& box);
  // The header-data boxes: the box's left and top are its origin, its right is where the values
  // of its last column end.
  void DrawHeaderBoxProtocol(Canvas& canvas, const LogicalRect& box);
  void DrawHeaderBoxText(Canvas& canvas, const LogicalRect& box);
  void DrawHeaderBoxFields(Canvas& canvas, const LogicalRect& box);
  void DrawHeaderBoxPlain(Canvas& canvas, const LogicalRect& box);
  void DrawEnclosureLabel(Canvas& canvas, int page, int maxPage, const LogicalRect& rect);

  // "4;0.5;-": the limit of each section in mm, "-" for one not evaluated. Returns the
  // number of sections.
  static int FormatLimitList(const std::vector<ABSCHNITT>& sections, QString& text);

 private:
  QString Label(const char* key) const;

  const DiagramPageInput& m_in;
  const PlotPageTexts& m_texts;
  PageItemPainter& m_painter;
};

// The program's name and version running up an edge of a printed page: direction 3 starts at
// the point (left-aligned on the baseline), any other is centred on it.
void DrawProductFooter(Canvas& canvas, int x, int y, int direction, const QString& versionText);
