// The run window's commands for sections and exceedances, with their dialogs worked from a timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "ViewFixture.h"
#include "app/Commands.h"
#include "evaluation/ui/BreitenaendernDlg.h"
#include "view/ui/RilvanView.h"

namespace {

class AbschnittCommandsTest : public ::testing::Test, public ViewFixture {
 protected:
  AbschnittCommandsTest() : ViewFixture(0, 5000) {
    doc.m_bearbeitungsstand.SetManuVonBis(0, 5000);
    doc.m_bearbeitungsstand.SetAbschnitte("[0|350|40|10|||1||||][2000|300|40|10|||1||||]");
  }

  std::unique_ptr<CRilvanView> MakeView() {
    auto view = std::make_unique<CRilvanView>(doc, services);
    view->resize(800, 600);
    return view;
  }

  // Runs the command; the action works the modal dialog it opens.
  template <typename Dialog>
  static void RunWith(CRilvanView& view, int id, std::function<void(Dialog&)> action) {
    CommandTarget::State state{false, false};
    ASSERT_TRUE(view.UpdateCommand(id, state));
    ASSERT_TRUE(state.enabled);
    bool reached = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      reached = true;
      action(*dialog);
    });
    view.OnCommand(id);
    EXPECT_TRUE(reached);
  }
};

TEST_F(AbschnittCommandsTest, TheSectionEditorStoresTheSectionsAfterOkOnly) {
  auto view = MakeView();
  const QString before = doc.m_bearbeitungsstand.GetAbschnitte();
  const auto addAt = [](const QString& position, bool ok) {
    return [position, ok](CBreitenaendernDlg& dialog) {
      dialog.SetAbschnittDialog([position](AbschnittWerte& werte) {
        AbschnittWerteAusText(werte, QString());
        werte.position = position;
        werte.abschnittText = AbschnittWerteZuText(werte);
        return true;
      });
      dialog.OnNew();
      if (ok)
        dialog.accept();
      else
        dialog.reject();
    };
  };
  RunWith<CBreitenaendernDlg>(*view, Cmd::kEditSections, addAt("100.0", false));
  EXPECT_EQ(doc.m_bearbeitungsstand.GetAbschnitte(), before);
  RunWith<CBreitenaendernDlg>(*view, Cmd::kEditSections, addAt("100.0", true));
  AbschnittListe stored;
  stored.FromString(doc.m_bearbeitungsstand.GetAbschnitte(), 0, 5000);
  ASSERT_EQ(stored.GetCount(), 3);
  EXPECT_EQ(stored.GetAt(1).von, 1000);
  EXPECT_EQ(stored.GetAt(1).breite, 350);
  EXPECT_EQ(doc.m_bearbeitungsstand.GetAbschnittCount(), 3);
}

}  // namespace
