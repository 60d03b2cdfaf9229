// The whole road with the real document and view: open a sample run, see its pages,
// print it from the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "PdfFiles.h"
#include "RecordingUserMessages.h"
#include "ScriptedDocumentUi.h"
#include "TestSupport.h"
#include "app/AppServices.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentManager.h"
#include "platform/MemoryProfileStore.h"
#include "view/ui/RilvanView.h"

namespace {

const char* const kSample = "L45_Beispielheim.exp";
// 2 km at 1:400 are 21 strips of 100 m, three to a page.
constexpr int kSamplePages = 7;

QString CopySample(const QTemporaryDir& dir) {
  const QString path = dir.filePath(kSample);
  QFile::copy(QStringLiteral(RILVAN_SAMPLES "/") + kSample, path);
  return path;
}

}  // namespace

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
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("%1   Seite 1 von %2").arg(kSample).arg(kSamplePages));
    manager.CloseDocument(*manager.ActiveDocument());
  }
  EXPECT_TRUE(QFile::exists(path + ".zi4")) << "closing the window stores the editing state";
}

TEST(RunWindowEndToEnd, CommandLinePrintWritesThePagesToAPdf) {
  QTemporaryDir dir;
  const QString path = CopySample(dir);
  // An editing state already there: a first opening would ask its question.
  QFile zi4(path + ".zi4");
  ASSERT_TRUE(zi4.open(QIODevice::WriteOnly));
  zi4.write("VERSION=40000\r\n");
  zi4.close();

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
  QDir().mkpath(dir.filePath("runtime"));
  QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcess rilvan;
  rilvan.setProcessEnvironment(environment);
  rilvan.setWorkingDirectory(dir.path());
  rilvan.start(RILVAN_BINARY, {"/p", path});
  ASSERT_TRUE(rilvan.waitForFinished(60000));
  EXPECT_EQ(rilvan.exitCode(), 0) << rilvan.readAllStandardError().constData();
  EXPECT_TRUE(rilvan.readAllStandardOutput().contains((path + ".pdf").toUtf8()));
  QFile pdf(path + ".pdf");
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_EQ(PdfPageCount(pdf.readAll()), kSamplePages);
}
