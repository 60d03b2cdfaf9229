#pragma once

#include <QString>

// A run window's view as the raw-file viewer sees it: what to show for its run, unless it is
// printing.
class FileViewerSource {
 public:
  virtual ~FileViewerSource() = default;
  // Caption and text for the viewer; false while the view prints, and the viewer keeps what
  // it shows.
  virtual bool FillFileViewer(QString& caption, QString& text) const = 0;
  virtual bool IsPrinting() const = 0;
};
