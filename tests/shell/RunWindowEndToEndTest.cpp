// The whole road with the real document and view: open a sample run, see its pages,
// print it from the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "HeadlessPrint.h"
#include "MemoryProfileStore.h"
#include "PdfFiles.h"
#include "RecordingUserMessages.h"
#include "ScriptedDocumentUi.h"
#include "TestSupport.h"
#include "app/AppServices.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/DocumentManager.h"
#include "view/ui/RilvanView.h"

namespace {

const char* const kSample = "L45_Beispielheim.exp";
// 2 km at 1:400 are 21 strips of 100 m, three to a page.
constexpr int kSamplePages = 7;

// Copies the sample into the temporary folder and returns the path whether or not the copy worked.
// The copy's result is not checked, so a missing sample only shows up later, when opening or
// printing fails.
QString CopySample(const QTemporaryDir& dir) {
  const QString path = dir.filePath(kSample);
  QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + kSample, path);
  return path;
}

}  // namespace

// Opens the sample through a DocumentManager in a bare QMdiArea, with a profile held in memory and
// recorded messages. The test checks that the first page's title names the page count, and that
// closing the window leaves the editing state behind.
TEST(RunWindowEndToEnd, OpeningASampleShowsItsFirstPage) {
  QTemporaryDir dir;
  const QString path = CopySample(dir);
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  DocumentManager::Factories factories;
  ScriptedDocumentUi* ui = nullptr;
  // Keeps a raw pointer to the scripted UI handed to the manager, so the test can read what the
  // document asked for.
  factories.makeUi = [&ui] {
    auto scripted = std::make_unique<ScriptedDocumentUi>();
    ui = scripted.get();
    return scripted;
  };
  factories.makeView = [&services](CRilvanDoc& doc, QWidget* parent) {
    return new CRilvanView(doc, services, parent);
  };
  {
    DocumentManager manager(area, services, std::move(factories));
    ASSERT_NE(manager.OpenDocumentFile(path), nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->asked.size(), 1) << "a first opening asks for the adjustment";
    CChildFrame* frame = manager.ActiveFrame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    auto* view = qobject_cast<CRilvanView*>(frame->widget());
    ASSERT_NE(view, nullptr);
    view->viewport()->repaint();
    // With 7 pages the expected title is "L45_Beispielheim.exp   Seite 1 von 7", with three spaces
    // before "Seite".
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("%1   Seite 1 von %2").arg(kSample).arg(kSamplePages));
    manager.CloseDocument(*manager.ActiveDocument());
  }
  EXPECT_TRUE(QFile::exists(path + ".zi4")) << "closing the window stores the editing state";
}

TEST(RunWindowEndToEnd, CommandLinePrintWritesThePagesToAPdf) {
  // With an editing state and without one: a first opening takes the adjustment's defaults.
  for (bool withEditingState : {true, false}) {
    QTemporaryDir dir;
    const QString path = CopySample(dir);
    // A minimal editing state holding only a version line, so the print does not fall back to a
    // first opening's defaults.
    if (withEditingState) WriteBytes(path + ".zi4", "VERSION=40000\r\n");
    const HeadlessPrint run = PrintHeadless(dir, path);
    ASSERT_TRUE(run.finished) << "with .zi4: " << withEditingState;
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains((path + ".pdf").toUtf8()));
    const QByteArray pdf = ReadBytes(path + ".pdf");
    EXPECT_EQ(PdfPageCount(pdf), kSamplePages);
    EXPECT_TRUE(PdfTitleIs(pdf, kSample)) << "the PDF carries the run file's name as its title";
  }
}

TEST(RunWindowEndToEnd, CommandLinePrintOfWhatCannotBeReadEndsWithAFailure) {
  struct Case {
    const char* what;
    QByteArray bytes;  // empty and not a folder: the file is left missing
    bool folder;
  };
  const Case cases[] = {
      {"missing file", {}, false},
      {"empty file", "", false},
      {"foreign file", "Einkaufsliste: Milch, Brot\r\n", false},
      {"a folder", {}, true},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fahrt.txt");
    // {} makes a null QByteArray while "" makes an empty but non-null one. So "missing file"
    // writes nothing, and "empty file" writes a file of zero bytes.
    if (c.folder)
      QDir().mkpath(path);
    else if (!c.bytes.isNull())
      WriteBytes(path, c.bytes);
    const HeadlessPrint run = PrintHeadless(dir, path);
    // A run that never finishes within the helper's wait is taken as a dialog waiting for an
    // answer.
    ASSERT_TRUE(run.finished) << c.what << ": no message box may wait for an answer";
    EXPECT_NE(run.exitCode, 0) << c.what;
    EXPECT_FALSE(run.err.isEmpty()) << c.what << ": says why on standard error";
    EXPECT_FALSE(QFile::exists(path + ".pdf")) << c.what;
  }
}
