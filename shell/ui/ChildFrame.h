#pragma once

#include <QMdiSubWindow>
#include <QString>
#include <memory>

class CRilvanDoc;
struct OpenDocument;

// A run window: an MDI child holding one view of a document. The document lives as long
// as any of its windows. When the window closes, its view goes at once and then its share
// of the document, so a document is saved before the same file can be opened again.
class CChildFrame : public QMdiSubWindow {
  Q_OBJECT

 public:
  CChildFrame(std::shared_ptr<OpenDocument> document, QWidget* parent = nullptr);
  ~CChildFrame() override;

  // False once the window has closed.
  bool HasDocument() const { return m_document != nullptr; }
  CRilvanDoc& Document() const;
  QWidget* View() const { return widget(); }
  // 0 while the document has one window, else the window's number, shown as ":n".
  void SetWindowNumber(int number);
  const QString& BaseTitle() const { return m_baseTitle; }
  // The caption as it shows: the base title and the window's number. windowTitle() holds it as
  // Qt needs it.
  QString Caption() const;

 signals:
  // The window has closed and let its view and its share of the document go.
  void documentReleased();

 public slots:
  // The document's title as the view shows it (file name and page).
  void SetBaseTitle(const QString& title);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ReleaseDocument();
  void UpdateTitle();

  std::shared_ptr<OpenDocument> m_document;
  QString m_baseTitle;
  int m_number = 0;
};
