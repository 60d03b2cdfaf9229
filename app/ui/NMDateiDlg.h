#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

// The raw-file viewer: a modeless window beside the frame that shows the text of the run
// file behind the active run window, as plain text, read-only, in a fixed-width font.
class CNMDateiDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CNMDateiDlg(QWidget* parent = nullptr);

  void SetText(const QString& text) { m_text = text; }
  const QString& Text() const { return m_text; }
  // Shows the text member, its UTF-8 umlauts repaired.
  void ShowText();
  QPlainTextEdit& Editor() { return *m_edit; }

  // Escape and the window's close hide it; the frame learns of it through the signal.
  void reject() override;

 signals:
  void hiddenByUser();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MoveToScreenCorner();

  QString m_text;
  QPlainTextEdit* m_edit = nullptr;
  bool m_placed = false;
};
