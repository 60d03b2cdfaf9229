#pragma once

#include <QList>

#include "platform/Canvas.h"

enum class PageOrientation { Portrait, Landscape };

// What the print job and the printed view tell each other about one printout.
struct PrintInfo {
  // Set by the preparation: the pages the document has, the orientation of its sheets, and the
  // page shown on the screen (a preview opens there). While pages are drawn: the job's last page
  // (limited to the print dialog's "to" page) and the page being drawn.
  int maxPage = 0;
  int currentPage = 1;
  PageOrientation orientation = PageOrientation::Landscape;
  // The name of the printout: the print queue's job name and the title of a PDF.
  QString documentName;
  // The printable area of the sheet in logical units: top left (0, 0), y growing upward, so the
  // bottom edge is negative.
  LogicalRect drawRect;
};

// The pages of one printout; empty when last < first.
struct PageRange {
  int first = 1;
  int last = 0;
  bool IsEmpty() const { return last < first; }
};

// The pages to print out of 1..maxPage. fromPage and toPage are the print dialog's choice, 0 for
// all pages. The last page printed is also the job's last page.
PageRange PlanPages(int maxPage, int fromPage, int toPage);

// The pages of the range in the order a file gets them when the print dialog asks for copies:
// whole sets one after the other (collated) or each page's copies together, from the first page
// or from the last. Fewer than one copy is one.
QList<int> PageOrder(const PageRange& pages, int copies, bool collate, bool lastPageFirst);
