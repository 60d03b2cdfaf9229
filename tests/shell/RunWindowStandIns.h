#pragma once

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QWidget>
#include <memory>

#include "RecordingUserMessages.h"
#include "app/CommandTarget.h"
#include "app/FileViewerSource.h"
#include "document/DocumentUi.h"
#include "document/RilvanDoc.h"
#include "platform/IPrintable.h"
#include "shell/ui/DocumentManager.h"

// What the stand-ins of a test saw: documents' user interfaces made and gone, views
// made and gone, and whether a view outlived its document.
struct StandInLog {
  int uisMade = 0;
  int uisGone = 0;
  int viewsMade = 0;
  int viewsGone = 0;
  bool viewOutlivedDocument = false;
  int failedOpens = 0;
  int headingsAsked = 0;
  QList<int> commandsRun;
};

// The document's user interface: scripted, without windows.
class StubDocumentUi : public DocumentUi {
 public:
  explicit StubDocumentUi(StandInLog& log) : m_log(log), m_alive(std::make_shared<bool>(true)) {
    ++log.uisMade;
  }
  ~StubDocumentUi() override {
    *m_alive = false;
    ++m_log.uisGone;
  }
  UserMessages& Messages() override { return messages; }
  void ShowWaitWindow() override {}
  void HideWaitWindow() override {}
  Vorabanpassung AskVorabanpassung(int, int) override { return {}; }
  bool EditUeberschriften(std::array<QString, 3>&) override {
    ++m_log.headingsAsked;
    return false;
  }

  // True while the user interface, and so the document before it, lives.
  std::shared_ptr<bool> Alive() const { return m_alive; }

  RecordingUserMessages messages;

 private:
  StandInLog& m_log;
  std::shared_ptr<bool> m_alive;
};

// Stands in for the diagram view: a page count to print, a title it announces, and the
// commands of a run window with states a test sets.
class StandInView : public QWidget, public IPrintable, public CommandTarget, public FileViewerSource {
  Q_OBJECT

 public:
  StandInView(CRilvanDoc& doc, StandInLog& log, QWidget* parent);
  ~StandInView() override;

  bool PreparePrinting(PrintInfo& info) override;
  void PrintPage(Canvas& canvas, const PrintInfo& info) override;
  void EndPrinting() override {}

  bool UpdateCommand(int id, State& state) const override;
  bool OnCommand(int id) override;

  // What the real view shows in the raw-file viewer: nothing while it prints.
  bool FillFileViewer(QString& caption, FileViewerLines& lines) const override {
    if (printing) return false;
    caption = doc.GetFileName();
    lines = RawFileLines(doc.m_run);
    return true;
  }
  bool IsPrinting() const override { return printing; }

  void AnnounceTitle(const QString& title) { emit titleChanged(title); }

  CRilvanDoc& doc;
  int pageCount = 3;
  bool printing = false;
  // Commands this view handles, with their states; every other id is unknown to it.
  QMap<int, State> handled;

 signals:
  void titleChanged(const QString& title);

 private:
  StandInLog& m_log;
  std::shared_ptr<bool> m_documentAlive;
};

// Factories for a document manager: the run file is read into the document's run; any file
// counts as a run except a missing one or one whose name ends in ".bad".
DocumentManager::Factories StandInFactories(StandInLog& log, int pageCount = 3);
