// Two windows on one run ("Neues Fenster"): a change to the run made in either shows in both; a
// window's own page, grid, strips and zoom stay its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QTimer>
#include <memory>

#include "PaintCounter.h"
#include "ViewFixture.h"
#include "app/Commands.h"
#include "view/ui/RilvanView.h"

namespace {

class ViewsOfOneRunTest : public ::testing::Test, public ViewFixture {
 protected:
  // Long enough for several pages at the default scale.
  ViewsOfOneRunTest() : ViewFixture(0, 30000) {}

  std::unique_ptr<CRilvanView> MakeView() {
    auto view = std::make_unique<CRilvanView>(doc, services);
    view->resize(800, 600);
    view->SetBereichDialog([](BereichOhneErkennungWerte& werte) {
      werte.bemerkung = "neu";
      return true;
    });
    view->show();
    view->viewport()->repaint();
    QCoreApplication::processEvents();
    return view;
  }

  // A point of the viewport in the first strip of the page shown, some way right of its start.
  static QPointF InFirstStrip(const CRilvanView& view) {
    const DiagramView& d = view.Diagram();
    const int x = d.ScaleByZoom(DiagramView::kStripLeft) + 3000;
    const int y = DiagramView::kScreenPageY - d.ScaleByZoom(DiagramView::kStripTop) - 1000;
    const double scale = view.ScreenScale();
    return QPointF(x * scale - view.horizontalScrollBar()->value(),
                   -y * scale - view.verticalScrollBar()->value());
  }

  // Paints of the window while the action runs and the events after it are handled.
  static int PaintsOf(CRilvanView& window, const std::function<void()>& action) {
    QCoreApplication::processEvents();
    PaintCounter counter(window.viewport());
    action();
    QCoreApplication::processEvents();
    return counter.paints;
  }
};

// Closes the next modal dialog, as Cancel does.
void CancelNextDialog() {
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
}

}  // namespace

TEST_F(ViewsOfOneRunTest, ACommandInOneWindowRepaintsTheOtherWhenItChangesTheRun) {
  auto first = MakeView();
  auto second = MakeView();
  doc.m_klicks.Push("1000");
  doc.m_klicks.Push("1500");
  {
    // A window that has closed is told nothing any more.
    auto closed = MakeView();
  }
  ASSERT_GE(first->Diagram().GetPageCount(), 2);

  struct Case {
    const char* what;
    int id;
    bool dialog;
    bool otherRepaints;
  };
  const Case cases[] = {
      {"excluded range", Cmd::kInsertExclusion, false, true},
      {"length scale", Cmd::kScale200, false, true},
      {"sections (cancelled, repaints anyway)", Cmd::kEditSections, true, true},
      {"evaluation", Cmd::kShowEvaluation, true, true},
      {"page forward", Cmd::kPageNext, false, false},
      {"page back", Cmd::kPagePrev, false, false},
      {"2-m grid", Cmd::kToggleGrid, false, false},
      {"2 or 3 strips", Cmd::kToggleStrips, false, false},
      {"zoom", Cmd::kZoom, false, false},
  };
  for (const Case& c : cases) {
    const int paints = PaintsOf(*second, [&] {
      if (c.dialog) CancelNextDialog();
      EXPECT_TRUE(first->OnCommand(c.id)) << c.what;
    });
    EXPECT_EQ(paints > 0, c.otherRepaints) << c.what;
  }
  EXPECT_EQ(doc.m_bereicheOhneErkennung.size(), 1);
  EXPECT_NE(first->Diagram().IsGridShown(), second->Diagram().IsGridShown());

  // And the other way round: a click in the second window shows in the first.
  EXPECT_GT(PaintsOf(*first, [&] { second->OnLButtonDown(Qt::NoModifier, InFirstStrip(*second)); }), 0);
  EXPECT_NE(doc.m_klicks.Get(0), "1500") << "the click found a station";
}

// A larger length scale chosen in one window leaves the run fewer pages: the other window, on a
// page further on, shows the last page there is when it paints, not one beyond the run.
TEST_F(ViewsOfOneRunTest, AWindowOnAPageBeyondTheRunAfterAScaleChangeElsewhereShowsItsLastPage) {
  auto first = MakeView();
  auto second = MakeView();
  ASSERT_TRUE(first->OnCommand(Cmd::kScale100));
  QCoreApplication::processEvents();
  while (second->Diagram().GetCurrentPage() < second->Diagram().GetPageCount())
    ASSERT_TRUE(second->OnCommand(Cmd::kPageNext));
  const int pagesBefore = second->Diagram().GetPageCount();
  ASSERT_GE(pagesBefore, 4);

  EXPECT_GT(PaintsOf(*second, [&] { EXPECT_TRUE(first->OnCommand(Cmd::kScale2000)); }), 0);
  const DiagramView& shown = second->Diagram();
  const int pages = shown.GetPageCount();
  ASSERT_LT(pages, pagesBefore);
  EXPECT_EQ(shown.GetCurrentPage(), pages);
  EXPECT_EQ(shown.GetTitle(), DiagramView::PageTitle("fahrt.exp", pages, pages));
  EXPECT_LE(shown.Pages().PageStartStation(shown.GetCurrentPage()), 30000)
      << "the page holds some of the run";

  // The page steps go on from the page shown.
  EXPECT_TRUE(second->OnCommand(Cmd::kPagePrev));
  EXPECT_EQ(shown.GetCurrentPage(), pages - 1);
}
