// The run window's commands for sections and exceedances, with their dialogs worked from a timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "TestSupport.h"
#include "ViewFixture.h"
#include "app/Commands.h"
#include "evaluation/ui/AuswertungDlg.h"
#include "evaluation/ui/BreitenaendernDlg.h"
#include "view/ui/RilvanView.h"

namespace {

class AbschnittCommandsTest : public ::testing::Test, public ViewFixture {
 public:
  // Two sections, at 0 and 2000. A position entered as "100.0" is stored as von 1000, so 2000
  // corresponds to "200.0".
  AbschnittCommandsTest() : ViewFixture(0, 5000) {
    doc.m_bearbeitungsstand.SetManuVonBis(0, 5000);
    doc.m_bearbeitungsstand.SetAbschnitte("[0|350|40|10|||1||||][2000|300|40|10|||1||||]");
  }

  // Sized so the view lays out as a shown window would.
  std::unique_ptr<CRilvanView> MakeView() {
    auto view = std::make_unique<CRilvanView>(doc, services);
    view->resize(800, 600);
    return view;
  }

  // Runs the command; the action works the modal dialog it opens.
  template <typename Dialog>
  static void RunWith(CRilvanView& view, int id, std::function<void(Dialog&)> action) {
    // State starts disabled, so the next assertion shows that UpdateCommand itself enabled the
    // command.
    CommandTarget::State state{false, false};
    ASSERT_TRUE(view.UpdateCommand(id, state));
    ASSERT_TRUE(state.enabled);
    bool reached = false;
    // The timer is queued before OnCommand because OnCommand blocks in the dialog's modal loop.
    // The timer fires inside that loop, while the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      reached = true;
      action(*dialog);
    });
    view.OnCommand(id);
    // An ASSERT inside the lambda only leaves the lambda, so reached is what reveals that no modal
    // dialog was open.
    EXPECT_TRUE(reached);
  }
};

TEST_F(AbschnittCommandsTest, TheSectionEditorStoresTheSectionsAfterOkOnly) {
  auto view = MakeView();
  const QString before = doc.m_bearbeitungsstand.GetAbschnitte();
  const auto addAt = [](const QString& position, bool ok) {
    return [position, ok](CBreitenaendernDlg& dialog) {
      // The section dialog is replaced by a callback that fills values from empty text, sets the
      // position and rebuilds the section text. Returning true counts as OK.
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
  // Cancelling the editor drops the added section, and the stored text stays as before.
  RunWith<CBreitenaendernDlg>(*view, Cmd::kEditSections, addAt("100.0", false));
  EXPECT_EQ(doc.m_bearbeitungsstand.GetAbschnitte(), before);
  // After OK there are three sections, the new one second: position "100.0" gives von 1000, and
  // its width is 350.
  RunWith<CBreitenaendernDlg>(*view, Cmd::kEditSections, addAt("100.0", true));
  AbschnittListe stored;
  stored.FromString(doc.m_bearbeitungsstand.GetAbschnitte(), 0, 5000);
  ASSERT_EQ(stored.GetCount(), 3);
  EXPECT_EQ(stored.GetAt(1).von, 1000);
  EXPECT_EQ(stored.GetAt(1).breite, 350);
  EXPECT_EQ(doc.m_bearbeitungsstand.GetAbschnittCount(), 3);
}

TEST_F(AbschnittCommandsTest, AfterTheLayoutResetBothListsShowTheirDefaults) {
  auto view = MakeView();
  doc.m_ueberschreitungen.Add(100, 50, 1, 60.0, -999, true);
  const auto widen = [](QTreeView& list) { list.setColumnWidth(0, 222); };
  // Widening the first column and then cancelling still stores the width, as the profile texts
  // starting "222;" show below.
  RunWith<CBreitenaendernDlg>(*view, Cmd::kEditSections, [&](CBreitenaendernDlg& dialog) {
    widen(dialog.Liste());
    dialog.reject();
  });
  RunWith<CAuswertungDlg>(*view, Cmd::kShowEvaluation, [&](CAuswertungDlg& dialog) {
    widen(dialog.Liste());
    dialog.reject();
  });
  EXPECT_TRUE(profile.GetString("Spaltenbreiten", "BreitenaendernDlg", "").startsWith("222;"));
  EXPECT_TRUE(profile.GetString("Spaltenbreiten", "AuswertungDlg", "").startsWith("222;"));
  // After the layout reset, both dialogs open with their defaults: equal station columns in one,
  // 40 in the other.
  view->OnCommand(Cmd::kResetWindowLayout);
  RunWith<CBreitenaendernDlg>(*view, Cmd::kEditSections, [](CBreitenaendernDlg& dialog) {
    EXPECT_EQ(dialog.Liste().columnWidth(0), dialog.Liste().columnWidth(1)) << "the station columns' default";
    dialog.reject();
  });
  RunWith<CAuswertungDlg>(*view, Cmd::kShowEvaluation, [](CAuswertungDlg& dialog) {
    EXPECT_EQ(dialog.Liste().columnWidth(0), 40);
    dialog.reject();
  });
}

// A run file of 0 to 500 m, opened as the program opens it, so that its ".zi4" is written and read.
class RoundTripTest : public ::testing::Test {
 protected:
  RoundTripTest() {
    QByteArray text = "IMEXPORT001 FELDTRENNER=;\r\n***\r\n";
    // One line every 10 dm from 0 to 5000, written as kilometres with four decimals: dm 10 becomes
    // 0.0010, and dm 5000 becomes 0.5000.
    for (int dm = 0; dm <= 5000; dm += 10)
      text += "1;" + QByteArray::number(dm / 10000.0, 'f', 4) + ";3,5;\r\n";
    path = dir.filePath("fahrt.exp");
    WriteBytes(path, text + "***\r\n");
  }

  // Each call makes a new document from path. The test's inner block ends the first document
  // before the second opens, so the reopened one reads what was saved.
  std::unique_ptr<CRilvanDoc> Open() {
    auto doc = std::make_unique<CRilvanDoc>(services, ui);
    EXPECT_TRUE(doc->OnOpenDocument(path));
    return doc;
  }

  QTemporaryDir dir;
  QString path;
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
  QuietDocumentUi ui{messages};
};

TEST_F(RoundTripTest, SectionsAndRemarksComeBackAfterReopening) {
  // sep is the text that stored remarks carry between the remark and its print flag.
  const QString sep = W("\xBF");
  {
    auto doc = Open();
    for (int station : {500, 1500, 3500}) doc->m_ueberschreitungen.Add(station, 50, 1, 60.0, -999, true);
    doc->m_bereicheOhneErkennung.append({2000, 2100, "Baustelle"});
    CRilvanView view(*doc, services);
    AbschnittCommandsTest::RunWith<CBreitenaendernDlg>(view, Cmd::kEditSections,
                                                       [](CBreitenaendernDlg& dialog) {
                                                         dialog.SetAbschnittDialog([](AbschnittWerte& werte) {
                                                           AbschnittWerteAusText(werte, QString());
                                                           werte.position = "300.0";
                                                           werte.breite = "300";
                                                           werte.abschnittText = AbschnittWerteZuText(werte);
                                                           return true;
                                                         });
                                                         dialog.OnNew();
                                                         dialog.accept();
                                                       });
    // In the row list from the existing comment, index 4 is E3500 and index 1 is E1500, matching
    // the checks after reopening.
    AbschnittCommandsTest::RunWith<CAuswertungDlg>(view, Cmd::kShowEvaluation, [&](CAuswertungDlg& dialog) {
      // E500 E1500 B0 - E3500 -
      ASSERT_EQ(dialog.Zeilen().size(), 6u);
      dialog.SetUeberschreitungEditor([](const QString&, QString& bemerkung, bool& druck) {
        bemerkung = "Riss [links]";
        druck = true;
        return true;
      });
      dialog.SelectRow(4);
      dialog.EditSelectedRow();
      dialog.SelectRow(1);
      dialog.SetUeberschreitungEditor([](const QString&, QString& bemerkung, bool& druck) {
        bemerkung = "Naht";
        druck = false;
        return true;
      });
      dialog.EditSelectedRow();
      dialog.accept();  // "Schließen" stores the remarks
    });
  }
  auto doc = Open();
  AbschnittListe sections;
  sections.FromString(doc->m_bearbeitungsstand.GetAbschnitte(), 0, 5000);
  // Two sections come back: the starting one, and the one added at "300.0", stored as von 3000
  // with width 300.
  ASSERT_EQ(sections.GetCount(), 2);
  EXPECT_EQ(sections.GetAt(1).von, 3000);
  EXPECT_EQ(sections.GetAt(1).breite, 300);
  EXPECT_EQ(doc->m_ueberschreitungen.GetCount(), 3);
  // Brackets come back as parentheses. druck true is stored as 1 after sep, and false as nothing.
  EXPECT_EQ(doc->m_ueberschreitungen.GetBemerkung("3500"), "Riss (links)" + sep + "1");
  EXPECT_EQ(doc->m_ueberschreitungen.GetBemerkung("1500"), "Naht" + sep);
  // There is no exceedance at 2000, so no remark is stored there. The area without recognition
  // keeps its own remark.
  EXPECT_EQ(doc->m_ueberschreitungen.GetBemerkung("2000"), "");
  ASSERT_EQ(doc->m_bereicheOhneErkennung.size(), 1);
  EXPECT_EQ(doc->m_bereicheOhneErkennung[0].bemerkung, "Baustelle");
}

}  // namespace
