// The run window's command table: which commands the view offers, when they are enabled and
// checked, and what its own handlers do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <optional>

#include "DocumentTestAccess.h"
#include "PaintCounter.h"
#include "RecordingCanvas.h"
#include "SharedFolder.h"
#include "TestSupport.h"
#include "Unprivileged.h"
#include "ViewFixture.h"
#include "app/Commands.h"
#include "app/UserMessages.h"
#include "view/DiagramView.h"
#include "view/ViewCommandRules.h"
#include "view/ui/RilvanView.h"

namespace {

// Combines gtest with ViewFixture, which supplies the document, services, recorded messages,
// profile and ui used below.
class RilvanViewCommandsTest : public ::testing::Test, public ViewFixture {
 protected:
  // Replaces the range dialog with one that sets the remark to "neu" and counts its calls.
  // Replaces the file opener with one that records paths. Showing and repainting before returning
  // means later paint counts see only new paints.
  std::unique_ptr<CRilvanView> MakeView() {
    auto view = std::make_unique<CRilvanView>(doc, services);
    view->resize(800, 600);
    view->SetBereichDialog([this](BereichOhneErkennungWerte& werte) {
      werte.bemerkung = "neu";
      ++dialogs;
      return true;
    });
    view->SetFileOpener([this](const QString& path) { opened.append(path); });
    view->show();
    view->viewport()->repaint();
    QCoreApplication::processEvents();
    return view;
  }

  // Starts with enabled and checked both true, so a handler that leaves them unset reads as
  // enabled and checked. The view must also claim the id.
  static CommandTarget::State StateOf(const CRilvanView& view, int id) {
    CommandTarget::State state{true, true};
    EXPECT_TRUE(view.UpdateCommand(id, state)) << id;
    return state;
  }

  // Runs a command as the frame does: only when it is enabled.
  static void Run(CRilvanView& view, int id) {
    ASSERT_TRUE(StateOf(view, id).enabled) << id;
    ASSERT_TRUE(view.OnCommand(id)) << id;
  }

  // Pending events are processed before counting, so paints from earlier steps are not counted.
  // Processing afterwards lets the queued repaint happen.
  static int PaintsAfter(CRilvanView& view, const std::function<void()>& action) {
    QCoreApplication::processEvents();
    PaintCounter counter(view.viewport());
    action();
    QCoreApplication::processEvents();
    return counter.paints;
  }

  int dialogs = 0;
  QStringList opened;
};

}  // namespace

// The section and evaluation commands: offered enabled, without a check mark.
TEST_F(RilvanViewCommandsTest, TheSectionAndEvaluationCommandsAreOfferedEnabled) {
  auto view = MakeView();
  for (int id : {Cmd::kShowEvaluation, Cmd::kEditSections}) {
    const CommandTarget::State state = StateOf(*view, id);
    EXPECT_TRUE(state.enabled) << id;
    EXPECT_FALSE(state.checked) << id;
  }
}

TEST_F(RilvanViewCommandsTest, TheViewsOwnCommandsAreEnabled) {
  auto view = MakeView();
  // Surface ids from kSurfaceFirst to kSurfaceFirst + 60 belong to the view. The list checks the
  // first, a middle one and the last.
  for (int id : {Cmd::kRunSettings, Cmd::kResetEditState, Cmd::kScale100, Cmd::kScale5000, Cmd::kPagePrev,
                 Cmd::kPagePrevKey, Cmd::kPageNext, Cmd::kPageNextKey, Cmd::kToggleGrid, Cmd::kToggleStrips,
                 Cmd::kZoom, Cmd::kOpenEditStateFile, Cmd::kResetWindowLayout, Cmd::kEditHeadFootTexts,
                 Cmd::kRecognition, Cmd::kSurfaceFirst, Cmd::kSurfaceFirst + 53, Cmd::kSurfaceFirst + 60})
    EXPECT_TRUE(StateOf(*view, id).enabled) << id;
  CommandTarget::State state;
  // The headings belong to the main frame, which claims them before any view.
  for (int id : {Cmd::kFileOpen, Cmd::kSurfaceFirst + 61, Cmd::kSurfaceFirst - 1, Cmd::kToggleFileViewer,
                 Cmd::kUeberschriften}) {
    // One step outside the surface range on either side, the view claims nothing, neither state
    // nor handler.
    EXPECT_FALSE(view->UpdateCommand(id, state)) << "not the view's: " << id;
    EXPECT_FALSE(view->OnCommand(id)) << id;
  }
}

TEST_F(RilvanViewCommandsTest, PrintingNeedsAPrinterAndCtrlPKeepsTheLastMode) {
  auto view = MakeView();
  // The test machine has no printer, so every print command is disabled.
  for (int id :
       {Cmd::kDiagramPrint, Cmd::kDiagramPreview, Cmd::kReportPrint, Cmd::kReportPreview, Cmd::kFilePrint})
    EXPECT_FALSE(StateOf(*view, id).enabled) << id;
  // Without a printer the handlers only choose the mode.
  struct Step {
    int id;
    PrintMode mode;
  };
  // kFilePrint keeps the mode the previous print command chose.
  const Step steps[] = {{Cmd::kReportPreview, PrintMode::Report},   {Cmd::kFilePrint, PrintMode::Report},
                        {Cmd::kDiagramPreview, PrintMode::Diagram}, {Cmd::kFilePrint, PrintMode::Diagram},
                        {Cmd::kReportPrint, PrintMode::Report},     {Cmd::kDiagramPrint, PrintMode::Diagram}};
  for (const Step& step : steps) {
    // Called directly rather than through Run, because the commands are disabled.
    view->OnCommand(step.id);
    EXPECT_EQ(view->Diagram().GetPrintMode(), step.mode) << step.id;
  }
}

TEST_F(RilvanViewCommandsTest, TheExclusionButtonWaitsForTwoClicks) {
  auto view = MakeView();
  EXPECT_FALSE(StateOf(*view, Cmd::kInsertExclusion).enabled);
  // A single click is not enough. The exclusion is enabled only after a second click gives its
  // end.
  doc.m_klicks.Push("1000");
  EXPECT_FALSE(StateOf(*view, Cmd::kInsertExclusion).enabled);
  doc.m_klicks.Push("1500");
  EXPECT_TRUE(StateOf(*view, Cmd::kInsertExclusion).enabled);
  EXPECT_GT(PaintsAfter(*view, [&] { Run(*view, Cmd::kInsertExclusion); }), 0);
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(doc.m_bereicheOhneErkennung.size(), 1);
  EXPECT_EQ(doc.m_bereicheOhneErkennung[0].von, 1000);
  EXPECT_EQ(doc.m_bereicheOhneErkennung[0].bis, 1500);
  // The range is taken from the two clicks, and its remark comes from the replaced dialog.
  EXPECT_EQ(doc.m_bereicheOhneErkennung[0].bemerkung, "neu");
}

TEST_F(RilvanViewCommandsTest, SurfacesAreStoredUnderTheirStoredNames) {
  struct Case {
    int index;
    const char* stored;  // null: no key
  };
  // Index 0 is the only case that stores no surface key.
  const Case cases[] = {
      {10, "SMA 22 B S"}, {11, "SMA 16 B S"}, {30, "AC 16 T D"}, {31, "DSH - V 8"},      {32, "DSH - V 5"},
      {1, "AC 16 D S"},   {40, "C 30/37"},    {33, "AC 22 B S"}, {47, "AC 16 TD SP LW"}, {0, nullptr},
  };
  auto view = MakeView();
  for (const Case& c : cases) {
    Run(*view, Cmd::kSurfaceFirst + c.index);
    const CBearbeitungsstand& stand = doc.m_bearbeitungsstand;
    EXPECT_EQ(stand.GetFahrbahnIndex(), c.index);
    EXPECT_EQ(stand.GetMap().contains("FAHRBAHN_OB2"), c.stored != nullptr) << c.index;
    if (c.stored) {
      EXPECT_EQ(stand.GetValue(Zi4Key::kFahrbahnOb2), c.stored) << c.index;
      // Reading the name back finds the same surface.
      EXPECT_EQ(CBearbeitungsstand::FindFahrbahnIndex(c.stored), c.index);
    }
    // Across all 61 surface ids, only the chosen one is checked.
    for (int id = Cmd::kSurfaceFirst; id <= Cmd::kSurfaceFirst + 60; ++id)
      EXPECT_EQ(StateOf(*view, id).checked, id == Cmd::kSurfaceFirst + c.index) << id;
  }
  // An id without an item is kept while the window is open, and not stored.
  Run(*view, Cmd::kSurfaceLast + 2);
  EXPECT_TRUE(StateOf(*view, Cmd::kSurfaceLast + 2).checked);
  EXPECT_TRUE(doc.m_bearbeitungsstand.GetValue(Zi4Key::kFahrbahnOb2).isEmpty());
}

TEST_F(RilvanViewCommandsTest, ALengthScaleGoesBackToPageOneAndPlacesTheExceedances) {
  // Two exceedances at stations 9000 and 19000 over a run from 0 to 20000.
  LoadStations(doc.m_run, 0, 20000);
  doc.m_ueberschreitungen.Add(9000, 50, 1, 40.0, UEBERSCHREITUNG::kKeineSeite, true);
  doc.m_ueberschreitungen.Add(19000, 50, 1, 40.0, UEBERSCHREITUNG::kKeineSeite, true);
  auto view = MakeView();
  struct Case {
    int id, scale, page1, page2;
  };
  // One page holds three strips of scale x 2.5 dm.
  const Case cases[] = {{Cmd::kScale200, 200, 7, 13},  {Cmd::kScale1000, 1000, 2, 3},
                        {Cmd::kScale100, 100, 13, 26}, {Cmd::kScale100, 100, 13, 26},
                        {Cmd::kScale400, 400, 4, 7},   {Cmd::kScale5000, 5000, 1, 1},
                        {Cmd::kScale2000, 2000, 1, 2}};
  for (const Case& c : cases) {
    // Starting on page 2 each time shows that a scale command returns to page 1.
    view->Diagram().SetCurrentPage(2);
    Run(*view, c.id);
    EXPECT_EQ(view->Diagram().GetCurrentPage(), 1) << c.scale;
    EXPECT_EQ(doc.m_bearbeitungsstand.GetMassstabDerLaenge(), c.scale);
    UEBERSCHREITUNG record;
    ASSERT_TRUE(doc.m_ueberschreitungen.GetAt(0, record));
    EXPECT_EQ(record.seite, c.page1) << c.scale;
    ASSERT_TRUE(doc.m_ueberschreitungen.GetAt(1, record));
    EXPECT_EQ(record.seite, c.page2) << c.scale;
    for (int id :
         {Cmd::kScale100, Cmd::kScale200, Cmd::kScale400, Cmd::kScale1000, Cmd::kScale2000, Cmd::kScale5000})
      EXPECT_EQ(StateOf(*view, id).checked, id == c.id) << c.scale << " " << id;
  }
}

TEST_F(RilvanViewCommandsTest, PagingStopsAtBothEndsWithoutRepainting) {
  auto view = MakeView();  // 4 strips, 2 pages
  ASSERT_EQ(view->Diagram().GetPageCount(), 2);
  struct Step {
    int id;
    int page;
    bool repaint;
  };
  // Paging past either end leaves the page as it is and causes no repaint. The key variants page
  // the same way as the buttons.
  const Step steps[] = {{Cmd::kPagePrev, 1, false},
                        {Cmd::kPageNext, 2, true},
                        {Cmd::kPageNextKey, 2, false},
                        {Cmd::kPagePrevKey, 1, true},
                        {Cmd::kPageNextKey, 2, true}};
  for (const Step& step : steps) {
    const int paints = PaintsAfter(*view, [&] { Run(*view, step.id); });
    EXPECT_EQ(view->Diagram().GetCurrentPage(), step.page) << step.id;
    EXPECT_EQ(paints > 0, step.repaint) << step.id;
  }
}

TEST_F(RilvanViewCommandsTest, TheStripsToggleKeepsTheCurrentPageOnAPage) {
  // Five strips at two per page make three pages, with page 3 current. Three per page make two
  // pages, so the current page drops to 2. Going back to two per page keeps page 2.
  LoadStations(doc.m_run, 0, 4000);  // 5 strips
  auto view = MakeView();
  view->Diagram().SetStripsPerPage(2);
  view->Diagram().CalcPages();
  view->Diagram().SetCurrentPage(3);
  Run(*view, Cmd::kToggleStrips);
  EXPECT_EQ(view->Diagram().GetStripsPerPage(), 3);
  EXPECT_EQ(view->Diagram().GetPageCount(), 2);
  EXPECT_EQ(view->Diagram().GetCurrentPage(), 2);
  Run(*view, Cmd::kToggleStrips);
  EXPECT_EQ(view->Diagram().GetStripsPerPage(), 2);
  EXPECT_EQ(view->Diagram().GetCurrentPage(), 2);
}

TEST_F(RilvanViewCommandsTest, TheStripsToggleWithoutDisplayedPointsStaysOnPageOne) {
  // The run has no data points, so no strips are displayed and the diagram has no pages.
  doc.m_run.LoadFromBytes("IMEXPORT001 FELDTRENNER=;\r\n***\r\n***\r\n");
  auto view = MakeView();
  for (int i = 0; i < 2; ++i) {
    Run(*view, Cmd::kToggleStrips);
    EXPECT_EQ(view->Diagram().GetPageCount(), 0);
    EXPECT_EQ(view->Diagram().GetCurrentPage(), 1);
    // The repaint draws page 1 in the new layout: its empty strips, one per strip of a page.
    view->viewport()->repaint();
    // The title shows page 1 of 0, and the empty page is still drawn with one strip per strip of a
    // page.
    EXPECT_EQ(view->Title(), "fahrt.exp   Seite 1 von 0") << i;
    EXPECT_EQ(view->Diagram().DrawnStrips().size(), view->Diagram().GetStripsPerPage()) << i;
  }
}

TEST_F(RilvanViewCommandsTest, TheGridToggleIsChecked) {
  auto view = MakeView();
  EXPECT_FALSE(StateOf(*view, Cmd::kToggleGrid).checked);
  // Toggling the grid repaints the view.
  EXPECT_GT(PaintsAfter(*view, [&] { Run(*view, Cmd::kToggleGrid); }), 0);
  EXPECT_TRUE(view->Diagram().IsGridShown());
  EXPECT_TRUE(StateOf(*view, Cmd::kToggleGrid).checked);
  Run(*view, Cmd::kToggleGrid);
  EXPECT_FALSE(StateOf(*view, Cmd::kToggleGrid).checked);
}

TEST_F(RilvanViewCommandsTest, TheEditingStateFileGoesToTheOpenerAsItIs) {
  QTemporaryDir dir;
  // Names with spaces, quotes and a leading dash must reach the opener unchanged as one path.
  for (const QString& name :
       {QStringLiteral("fahrt.exp.zi4"), QStringLiteral("mit Leer; zeichen & \"x\".zi4"),
        QStringLiteral("-n fahrt.zi4")}) {
    opened.clear();
    const QString path = dir.filePath(name);
    doc.m_bearbeitungsstand.Load(path);
    // Writing after Load gives the state a file on disk, which the view hands on as it is.
    WriteBytes(path, "von Hand");
    auto view = MakeView();
    Run(*view, Cmd::kOpenEditStateFile);
    EXPECT_EQ(opened, QStringList{path});
  }
  // Nothing to open before the state has a file.
  opened.clear();
  // A fresh fixture whose state was never loaded has no file, so the opener is not called.
  ViewFixture fresh;
  CRilvanView view(fresh.doc, fresh.services);
  view.SetFileOpener([this](const QString& path) { opened.append(path); });
  view.OnCommand(Cmd::kOpenEditStateFile);
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RilvanViewCommandsTest, ARunOpenedForTheFirstTimeHasItsEditingStateWrittenBeforeItIsOpened) {
  QTemporaryDir dir;
  const QString runPath = dir.filePath("erstmals.exp");
  // A run with two points whose state file does not exist yet.
  WriteBytes(runPath, "IMEXPORT001 FELDTRENNER=;\r\n***\r\n1;0,0000;3;\r\n2;0,0010;3;\r\n***\r\n");
  CRilvanDoc erstmals(services, ui);
  ASSERT_TRUE(erstmals.OnOpenDocument(runPath));
  const QString zi4 = runPath + ".zi4";
  ASSERT_FALSE(QFile::exists(zi4));
  CRilvanView view(erstmals, services);
  QList<bool> existed;
  // Records, at the moment of opening, whether the file already exists. This shows it was written
  // first.
  view.SetFileOpener([&](const QString& path) {
    opened.append(path);
    existed.append(QFile::exists(path));
  });
  Run(view, Cmd::kOpenEditStateFile);
  EXPECT_EQ(opened, QStringList{zi4});
  EXPECT_EQ(existed, QList<bool>{true});
  // The freshly written state holds the line the test looks for.
  EXPECT_TRUE(ReadBytes(zi4).contains("MANUVONBIS=0;11\r\n"));
  // A file that is there goes to the opener as it is.
  WriteBytes(zi4, "von Hand");
  Run(view, Cmd::kOpenEditStateFile);
  // When the file exists, a second press does not write it again.
  EXPECT_EQ(ReadBytes(zi4), "von Hand");
}

TEST_F(RilvanViewCommandsTest, AnEditingStateThatNoFileCanHoldIsToldInsteadOfOpened) {
  QTemporaryDir dir;
  // Room for the run's name, none for its ".zi4".
  const QString runPath = dir.filePath(QString(252 - 4, u'n') + QStringLiteral(".exp"));
  WriteBytes(runPath, "IMEXPORT001 FELDTRENNER=;\r\n***\r\n1;0,0000;3;\r\n2;0,0010;3;\r\n***\r\n");
  CRilvanDoc lang(services, ui);
  ASSERT_TRUE(lang.OnOpenDocument(runPath));
  ASSERT_TRUE(lang.m_bearbeitungsstand.IsNameTooLong());
  messages.shown.clear();
  CRilvanView view(lang, services);
  view.SetFileOpener([&](const QString& path) { opened.append(path); });

  Run(view, Cmd::kOpenEditStateFile);
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].text, CBearbeitungsstand::NameTooLongWarningText(runPath + ".zi4"));
  EXPECT_TRUE(
      messages.shown[0].text.contains(QStringLiteral("Der Dateiname ist zu lang für das Dateisystem.")));
  EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Exclamation);
  // Only the run file is in the folder, so no state file was created.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(runPath).fileName()});
}

namespace {

// A run of the user's in a folder that is sticky and writable by all, as /tmp is, and a private
// file of theirs elsewhere, which another user's link would have the editor open and write.
struct SharedRunPlaces {
  // The shared folder sits below dir; the private folder "eigen" holds a secret file.
  explicit SharedRunPlaces(const QString& dir)
      : shared(dir + "/tmp"),
        run(shared + "/fahrt.exp"),
        zi4(run + ".zi4"),
        own(dir + "/eigen"),
        secret(own + "/geheim.txt") {}
  QString shared, run, zi4, own, secret;
};

}  // namespace

// Scroll Lock hands the editor only the file that the program holds under its rule for links, by
// its path without links, as a walk finds it right before. Another user's link in a shared
// folder, in the place of the editing state when the run was opened or on the way to it now,
// leads the editor nowhere, and the user is told why.
TEST_F(RilvanViewCommandsTest, ScrollLockNeverHandsTheEditorAnotherUsersLink) {
  // Files owned by another user can only be planted as the superuser, so the test skips otherwise.
  if (!IsSuperuser()) GTEST_SKIP() << "another user's links take the superuser to make";
  const std::optional<UnprivilegedUser> nobody = Nobody();
  // The run is opened as the unprivileged nobody user when one exists. Otherwise it uses the
  // process's own ids.
  const UnprivilegedUser user = nobody.value_or(UnprivilegedUser{::geteuid(), ::getegid()});
  const UnprivilegedUser stranger{kStrangerUid, kStrangerUid};
  using Step = std::function<bool(const SharedRunPlaces&)>;
  const Step nothing = [](const SharedRunPlaces&) { return true; };
  struct Case {
    const char* what;
    Step before;  // by the superuser, before the run is opened
    Step after;   // by the user, after the run was opened
    // The file the editor gets, as planted; empty for none.
    std::function<QString(const SharedRunPlaces&)> opened;
    SaveRefusal told;
  };
  const auto none = [](const SharedRunPlaces&) { return QString(); };
  // The first two cases plant another user's link: at the state's place, or on the way to it. Both
  // must be refused with the matching reason. The other three must open a file.
  const Case cases[] = {
      {"another user's link in its place when the run is opened",
       [&](const SharedRunPlaces& at) { return PlantLink(at.secret, at.zi4, stranger); }, nothing, none,
       SaveRefusal::OtherUsersLink},
      {"a link of the user's, made after the opening, that leads through another user's link",
       [&](const SharedRunPlaces& at) { return PlantLink(at.own, at.shared + "/fremd", stranger); },
       [](const SharedRunPlaces& at) { return QFile::link("fremd/geheim.txt", at.zi4); }, none,
       SaveRefusal::LinkOnTheWay},
      {"a link of the user's own to a file of theirs",
       [&](const SharedRunPlaces& at) { return PlantLink(at.secret, at.zi4, user); }, nothing,
       [](const SharedRunPlaces& at) { return at.secret; }, SaveRefusal::None},
      {"the user's own file", nothing,
       [](const SharedRunPlaces& at) {
         QFile file(at.zi4);
         return file.open(QIODevice::WriteOnly) && file.write("von Hand") == 8;
       },
       [](const SharedRunPlaces& at) { return at.zi4; }, SaveRefusal::None},
      {"none yet, written first", nothing, nothing, [](const SharedRunPlaces& at) { return at.zi4; },
       SaveRefusal::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(SetMode(dir.path(), 0755));
    const SharedRunPlaces at(dir.path());
    ASSERT_TRUE(MakeSharedFolder(at.shared));
    ASSERT_TRUE(MakeFolder(at.own, 0700, user.uid, user.gid));
    ASSERT_TRUE(PlantFile(at.secret, "geheim", user.uid, user.gid, 0600));
    ASSERT_TRUE(PlantFile(at.run, "IMEXPORT001 FELDTRENNER=;\r\n***\r\n1;0,0000;3;\r\n2;0,0010;3;\r\n***\r\n",
                          user.uid, user.gid, 0644));
    ASSERT_TRUE(c.before(at));
    // The path is worked out before the run is opened. Its canonical form is computed next.
    const QString planted = c.opened(at);
    // The editor gets the path the link leads to, which the test's folders hold without links.
    const QString expectedOpened =
        planted.isEmpty() ? QString() : QDir(dir.path()).canonicalPath() + planted.mid(dir.path().size());
    const QString expectedTold =
        c.told == SaveRefusal::None ? QString() : NotOpenedInEditorText(at.zi4, c.told);
    // Returns 0 when the opened paths and messages match. It returns 1 after printing both when
    // they differ, and 2 when opening or the later step fails.
    const auto pressScrollLock = [&] {
      CRilvanDoc fahrt(services, ui);
      if (!fahrt.OnOpenDocument(at.run) || !c.after(at)) return 2;
      messages.shown.clear();
      QStringList opened;
      CRilvanView view(fahrt, services);
      view.SetFileOpener([&opened](const QString& path) { opened.append(path); });
      view.OnCommand(Cmd::kOpenEditStateFile);
      QStringList told;
      for (const RecordingUserMessages::Message& message : messages.shown) told.append(message.text);
      const QStringList expectedTexts = expectedTold.isEmpty() ? QStringList() : QStringList{expectedTold};
      const QStringList expectedPaths =
          expectedOpened.isEmpty() ? QStringList() : QStringList{expectedOpened};
      if (opened == expectedPaths && told == expectedTexts) return 0;
      std::fprintf(stderr, "opened: [%s]\ntold: [%s]\n", opened.join(u'|').toUtf8().constData(),
                   told.join(u'|').toUtf8().constData());
      return 1;
    };
    // With nobody available, the check runs as that user through RunAs, and its result must be 0.
    EXPECT_EQ(nobody ? RunAs(*nobody, pressScrollLock) : pressScrollLock(), 0);
    if (c.told != SaveRefusal::None) {
      // After a refusal, the secret file still holds its original contents.
      EXPECT_EQ(ReadBytes(at.secret), "geheim");
    }
  }
}

namespace {

// The texts of every report page the view prints.
QStringList ReportTexts(CRilvanView& view) {
  // Each page is printed into its own canvas over the same sheet that the report page test uses,
  // and then printing is ended.
  DiagramView& diagram = view.Diagram();
  diagram.SetPrintMode(PrintMode::Report);
  PrintInfo info;
  EXPECT_TRUE(diagram.PreparePrinting(info));
  info.drawRect = {0, 0, 20000, -28700};
  QStringList texts;
  for (int page = 1; page <= info.maxPage; ++page) {
    RecordingCanvas canvas;
    info.currentPage = page;
    diagram.PrintPage(canvas, info);
    texts << canvas.Texts();
  }
  diagram.EndPrinting();
  return texts;
}

}  // namespace

TEST_F(RilvanViewCommandsTest, TheRunsOwnCurrencyReachesItsDeductionsAndStays) {
  QTemporaryDir dir;
  const QString runPath = dir.filePath("waehrung.exp");
  QByteArray run = "IMEXPORT001 FELDTRENNER=;\r\n***\r\n";
  // Points every 10 from 0 to 1000, each station written in km with four decimals.
  for (int dm = 0; dm <= 1000; dm += 10) run += "1;" + QByteArray::number(dm / 10000.0, 'f', 4) + ";3,5;\r\n";
  WriteBytes(runPath, run + "***\r\n");
  const QString sum = QString::fromUtf8("∑ p² [mm]: 25       ∑ Abzüge [%1]: 525.00       ");
  {
    CRilvanDoc fahrt(services, ui);
    ASSERT_TRUE(fahrt.OnOpenDocument(runPath));
    // Two counted exceedances of 3 and 4 mm in a 350-cm lane with k 0.6 and 10.00 a m².
    fahrt.SetAbschnitte("[0|350|40|0|0.6|10.0|1|Beton|60.0|2.0|3.3]");
    fahrt.m_ueberschreitungen.Add(300, 70, 3, 40.0, 1, true);
    fahrt.m_ueberschreitungen.Add(600, 80, 4, 40.0, 1, true);
    CRilvanView view(fahrt, services);
    EXPECT_TRUE(ReportTexts(view).contains(sum.arg("EUR")));
    // The timer runs inside the modal dialog's event loop. It picks the second currency and
    // accepts, so Run returns with the setting applied.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* waehrung = dialog->findChild<QComboBox*>("IDC_WAERUNG");
      ASSERT_NE(waehrung, nullptr);
      waehrung->setCurrentIndex(1);
      dialog->accept();
    });
    Run(view, Cmd::kRunSettings);
    const QStringList texts = ReportTexts(view);
    EXPECT_TRUE(texts.contains("Abzug [CHF]: "));
    EXPECT_TRUE(texts.contains(sum.arg("CHF")));
    // After the change, no page text keeps the old currency.
    EXPECT_FALSE(texts.join(u'|').contains("EUR"));
  }
  // The reopened run reads the currency back from its saved state and prints with it.
  CRilvanDoc wieder(services, ui);
  ASSERT_TRUE(wieder.OnOpenDocument(runPath));
  EXPECT_EQ(wieder.m_ueberschreitungen.GetWaehrungseinheit(), "CHF");
  CRilvanView view(wieder, services);
  const QStringList texts = ReportTexts(view);
  EXPECT_TRUE(texts.contains("Abzug [CHF]: "));
  EXPECT_TRUE(texts.contains(sum.arg("CHF")));
}

TEST_F(RilvanViewCommandsTest, ResettingTheWindowLayoutDeletesTheColumnWidths) {
  // Only the Spaltenbreiten entries are removed. The other section's value and the message list
  // stay untouched.
  profile.WriteInt("Spaltenbreiten", "Liste1", 120);
  profile.WriteString("Spaltenbreiten", "Liste2", "1,2,3");
  profile.WriteInt("Sonstiges", "DiagrammeProSeite", 2);
  auto view = MakeView();
  Run(*view, Cmd::kResetWindowLayout);
  EXPECT_EQ(profile.GetInt("Spaltenbreiten", "Liste1", -1), -1);
  EXPECT_EQ(profile.GetString("Spaltenbreiten", "Liste2", "weg"), "weg");
  EXPECT_EQ(profile.GetInt("Sonstiges", "DiagrammeProSeite", 0), 2);
  EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(RilvanViewCommandsTest, TheResetQuestionOnNoLeavesTheStateAlone) {
  auto view = MakeView();
  // No and Cancel both leave the state unreset. Each of the three presses shows one question.
  for (UserMessages::Answer answer : {UserMessages::Answer::No, UserMessages::Answer::Cancel}) {
    messages.answers = {answer};
    Run(*view, Cmd::kResetEditState);
    EXPECT_FALSE(DocumentTestAccess::IsReset(doc));
  }
  messages.answers = {UserMessages::Answer::Yes};
  Run(*view, Cmd::kResetEditState);
  EXPECT_TRUE(DocumentTestAccess::IsReset(doc));
  ASSERT_EQ(messages.shown.size(), 3);
  EXPECT_EQ(messages.shown[0].buttons, UserMessages::Buttons::YesNoCancel);
  EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Exclamation);
}

TEST(ViewCommandRules, CommandIdsTurnIntoScalesAndSurfaces) {
  // Scale commands map to their scale, and any other command maps to 0.
  EXPECT_EQ(LengthScaleOfCommand(Cmd::kScale100), 100);
  EXPECT_EQ(LengthScaleOfCommand(Cmd::kScale5000), 5000);
  EXPECT_EQ(LengthScaleOfCommand(Cmd::kZoom), 0);
  // Ids 1500 to 1560 map to surfaces 0 to 60; ids outside that range give -1.
  EXPECT_EQ(SurfaceIndexOfCommand(1500), 0);
  EXPECT_EQ(SurfaceIndexOfCommand(1560), 60);
  EXPECT_EQ(SurfaceIndexOfCommand(1561), -1);
  EXPECT_EQ(SurfaceIndexOfCommand(1499), -1);
}

// The window offers header data, correction and export by the same rules the core answers.
TEST_F(RilvanViewCommandsTest, HeaderDataCorrectionAndExportFollowTheRunFormat) {
  auto view = MakeView();
  struct Case {
    const char* fixture;  // none: the fixture's IMEXPORT001 run
    bool headerData;
    bool binaryRecords;
  };
  // Header data needs an editable header; correction and export need binary records. Some run
  // formats have neither.
  const Case cases[] = {{nullptr, true, true},
                        {"pm01bs01.txt", true, false},
                        {"datum_spalten.csv", true, false},
                        {"planograph.csv", false, false},
                        {"strasse_startkm.txt", false, false}};
  for (const Case& c : cases) {
    const std::string name = c.fixture ? c.fixture : "IMEXPORT001";
    if (c.fixture) {
      doc.m_run.LoadFromBytes(ReadFixture(c.fixture));
      ASSERT_TRUE(doc.m_run.IsLoaded()) << name;
    }
    EXPECT_EQ(HasEditableHeaderData(doc), c.headerData) << name;
    EXPECT_EQ(HasBinaryRecords(doc), c.binaryRecords) << name;
    EXPECT_EQ(StateOf(*view, Cmd::kEditHeaderData).enabled, c.headerData) << name;
    EXPECT_EQ(StateOf(*view, Cmd::kCorrection).enabled, c.binaryRecords) << name;
    EXPECT_EQ(StateOf(*view, Cmd::kExportData).enabled, c.binaryRecords) << name;
  }
}

// Cancel comes first: the state file must not exist afterwards. Only after OK is it written at
// once.
TEST_F(RilvanViewCommandsTest, RunSettingsAreSavedAtOnceAfterOkAndNotAfterCancel) {
  QTemporaryDir dir;
  const QString path = dir.filePath("fahrt.exp.zi4");
  doc.m_bearbeitungsstand.Load(path);
  DocumentTestAccess::SetRunLoaded(doc);
  auto view = MakeView();
  for (bool accept : {false, true}) {
    // The timer fires inside the dialog's modal loop and closes it with the case's answer.
    QTimer::singleShot(0, [accept] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    });
    Run(*view, Cmd::kRunSettings);
    EXPECT_EQ(QFile::exists(path), accept) << accept;
  }
}
