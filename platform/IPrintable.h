#pragma once

#include "platform/PrintInfo.h"

class Canvas;

// The side of a printout that knows the pages: the print job asks it to prepare, to draw each
// page and to finish, for printing and preview alike.
class IPrintable {
 public:
  virtual ~IPrintable() = default;
  // Sets maxPage, currentPage and orientation; false cancels the printout.
  virtual bool PreparePrinting(PrintInfo& info) = 0;
  // Draws page info.currentPage of info.maxPage into info.drawRect.
  virtual void PrintPage(Canvas& canvas, const PrintInfo& info) = 0;
  // Called once after every printout whose preparation succeeded, also when the user cancelled
  // the print dialog.
  virtual void EndPrinting() = 0;
};
