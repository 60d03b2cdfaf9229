#pragma once

#include <QString>
#include <functional>

// The lines the raw-file viewer shows, asked for one at a time: a window builds only the
// lines on screen, and a hidden one builds none.
struct FileViewerLines {
  qsizetype count = 0;
  std::function<QString(qsizetype)> line;
};

// A run window's view as the raw-file viewer sees it: what to show for its run, unless it is
// printing.
class FileViewerSource {
 public:
  virtual ~FileViewerSource() = default;
  // Caption and lines for the viewer; false while the view prints, and the viewer keeps what
  // it shows. The lines read the view's run, so they serve as long as the view lives.
  virtual bool FillFileViewer(QString& caption, FileViewerLines& lines) const = 0;
  virtual bool IsPrinting() const = 0;
};
