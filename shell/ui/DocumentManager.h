#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Upward: the shell keeps the application's windows in app/, and opens and closes documents.
#include "document/DocumentUi.h"
#include "document/RilvanDoc.h"

class CChildFrame;
class QMdiArea;
class QWidget;
struct AppServices;

// One open run: its document and the user interface it asks through. Shared by the
// document's windows; the document goes before its user interface.
struct OpenDocument {
  QString key;
  std::unique_ptr<DocumentUi> ui;
  std::unique_ptr<CRilvanDoc> doc;
};

// Opens each run file once, gives its document one or more windows in the MDI area and
// lets the document go when its last window closes.
class DocumentManager : public QObject {
  Q_OBJECT

 public:
  struct Factories {
    // The user interface of a new document.
    std::function<std::unique_ptr<DocumentUi>()> makeUi;
    // The view of a new window on a document, its parent the window.
    std::function<QWidget*(CRilvanDoc& doc, QWidget* parent)> makeView;
    // Reads the file into a new document; empty: CRilvanDoc::OnOpenDocument.
    std::function<bool(CRilvanDoc& doc, const QString& path)> open;
  };

  DocumentManager(QMdiArea& area, AppServices& services, Factories factories, QObject* parent = nullptr);

  // The document of the file. A file open already has its window activated; else a new
  // document reads it and gets its first window. Null when the document could not read
  // the file: it has told the user, and no window opens.
  CRilvanDoc* OpenDocumentFile(const QString& path);
  // A further window on an open document.
  CChildFrame* NewWindow(CRilvanDoc& doc);
  // Closes all windows of the document; the document goes with the last of them.
  void CloseDocument(CRilvanDoc& doc);
  // "Überlappend": the open windows in the order they opened, cascaded inside the area.
  void Cascade();

  // The current run window: the active one, and while the program is in the background the one
  // that was active last.
  CChildFrame* ActiveFrame() const;
  CRilvanDoc* ActiveDocument() const;
  QList<CRilvanDoc*> Documents() const;
  QList<CChildFrame*> Frames(const CRilvanDoc& doc) const;
  QList<CChildFrame*> AllFrames() const;

  // The key of a file: its canonical path, or the absolute one while it does not exist.
  static QString KeyOf(const QString& path);

 signals:
  // A run window opened or closed.
  void framesChanged();

 private:
  std::shared_ptr<OpenDocument> Find(const QString& key) const;
  std::shared_ptr<OpenDocument> Find(const CRilvanDoc& doc) const;
  CChildFrame* CreateFrame(const std::shared_ptr<OpenDocument>& document);
  void FrameGone(CChildFrame* frame);
  void Renumber(const CRilvanDoc& doc);
  // One cascade step: the height of a window's title bar.
  static int CascadeStep(const QWidget& frame);

  QMdiArea& m_area;
  AppServices& m_services;
  Factories m_factories;
  std::vector<std::weak_ptr<OpenDocument>> m_documents;
  // In the order they opened; the manager keeps its own list, since the area may be on
  // its way out when its windows go.
  QList<CChildFrame*> m_frames;
};
