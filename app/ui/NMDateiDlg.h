#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include "app/FileViewerSource.h"

class QListView;
class RawLinesModel;

// The raw-file viewer: a modeless window beside the frame that shows the text of the run
// file behind the active run window, as plain text, read-only, in a fixed-width font. It is
// a view over the run's lines that builds only the lines on screen; while it is hidden it
// only remembers what to show.
class CNMDateiDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CNMDateiDlg(QWidget* parent = nullptr);
  ~CNMDateiDlg() override;

  // A fixed text, cut into its lines (a closing line feed ends the last line).
  void SetText(const QString& text);
  // The lines of a run; owner is the object whose life they share (its end empties the viewer).
  void SetLines(FileViewerLines lines, const QObject* owner);
  // Shows the lines set last, each with its UTF-8 umlauts repaired: at once when the window
  // is visible, else when it is shown next.
  void ShowText();
  QListView& Lines() { return *m_list; }
  // The selected lines in file order, each followed by a line feed.
  QString SelectedText() const;
  // Copies the selected lines to the clipboard as text (Ctrl+C).
  void CopySelection() const;

  // Escape and the window's close hide it; the frame learns of it through the signal.
  void reject() override;

 signals:
  void hiddenByUser();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MoveToScreenCorner();
  void ApplyPending();

  QListView* m_list = nullptr;
  RawLinesModel* m_model = nullptr;
  FileViewerLines m_pending;
  QPointer<const QObject> m_pendingOwner;
  bool m_pendingOwned = false;
  bool m_hasPending = false;
  bool m_placed = false;
};
