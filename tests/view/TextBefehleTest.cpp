// Inserting free and range texts at the clicked stations, and the run window's commands on
// the annotation lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "PaintCounter.h"
#include "RecordingCanvas.h"
#include "ViewFixture.h"
#include "app/Commands.h"
#include "evaluation/TextListenWerte.h"
#include "evaluation/ui/XxTexteDlg.h"
#include "view/DiagramView.h"
#include "view/TextBefehle.h"
#include "view/ui/RilvanView.h"

namespace {

// Stands in for an insert dialog: records what it was shown and answers with the user's edits.
struct ScriptedDialog {
  // Copies of the values as each call received them, in call order, taken before any edit.
  QList<NeuerTextWerte> shown;
  // False makes every call return false, like a cancel, and skips the edit.
  bool accept = true;
  std::function<void(NeuerTextWerte&)> edit;

  // The callable captures this, so the ScriptedDialog must outlive each insert call that uses it.
  NeuerTextDialog Get() {
    return [this](NeuerTextWerte& werte) {
      shown.append(werte);
      if (accept && edit) edit(werte);
      return accept;
    };
  }
};

class TextBefehleTest : public ::testing::Test, public ViewFixture {
 protected:
  // Pushes the station as decimal text onto doc.m_klicks, where the insert commands read their
  // positions.
  void Click(int station) { doc.m_klicks.Push(QString::number(station)); }

  ScriptedDialog dialog;
};

}  // namespace

TEST_F(TextBefehleTest, WithoutTheNeededClicksTheUserIsToldToClickFirst) {
  // No click yet: a free text needs one.
  EXPECT_FALSE(InsertFreierText(doc, messages, dialog.Get()));
  Click(1000);
  // One click only, but a range text needs two.
  EXPECT_FALSE(InsertBereichstext(doc, messages, dialog.Get()));
  ASSERT_EQ(messages.shown.size(), 2);
  EXPECT_EQ(messages.shown[0].text,
            QStringLiteral("Wählen Sie zuerst durch Mausklick in einem Diagramm die\ngewünschte "
                           "Position für die Textbox!"));
  EXPECT_EQ(messages.shown[1].text,
            QStringLiteral("Wählen Sie zuerst durch 2 Mausklicks den Bereich,\nder mit einer Textbox "
                           "versehen werden soll!"));
  for (const auto& shown : messages.shown) {
    EXPECT_EQ(shown.icon, UserMessages::Icon::None);
    EXPECT_EQ(shown.buttons, UserMessages::Buttons::Ok);
  }
  EXPECT_TRUE(dialog.shown.isEmpty());
  EXPECT_TRUE(doc.m_freieTexte.isEmpty());
  EXPECT_TRUE(doc.m_bereichstexte.isEmpty());
}

// The texts land in run order whatever order the clicks came in.
TEST_F(TextBefehleTest, TextsFromTwoClicksAreStoredInRunOrderOnRisingAndFallingRuns) {
  struct Case {
    int first, last;   // the run's displayed range
    int von, bis;      // the stored range text
    QList<int> freie;  // stations of the free texts, in list order
  };
  // A rising run 0 to 3000 and a falling run 3000 to 0. The free texts are clicked in the order
  // 1234, 500, 1000.
  const Case cases[] = {{0, 3000, 1000, 1234, {500, 1000, 1234}}, {3000, 0, 1234, 1000, {1234, 1000, 500}}};
  for (const Case& c : cases) {
    LoadStations(doc.m_run, c.first, c.last);
    doc.m_freieTexte.clear();
    // The old entries are given in falling order. The loop below still finds the whole list in run
    // order, so on a rising run they end up at both ends.
    doc.m_bereichstexte = {{2000, 2100, "alt", 0}, {200, 300, "alt", 0}};
    for (const int clicks : {0, 1}) {
      // Either order of the two clicks gives the same range.
      Click(clicks == 0 ? 1000 : 1234);
      Click(clicks == 0 ? 1234 : 1000);
      ASSERT_TRUE(InsertBereichstext(doc, messages, dialog.Get()));
    }
    ASSERT_EQ(doc.m_bereichstexte.size(), 4);
    // After two identical inserts the new entries take two neighbouring places: indices 1 and 2 on
    // either run.
    const BEREICHSTEXTDATEN& inserted = doc.m_bereichstexte[c.first < c.last ? 1 : 2];
    EXPECT_EQ(inserted.von, c.von) << c.first;
    EXPECT_EQ(inserted.bis, c.bis) << c.first;
    EXPECT_EQ(inserted.text, "???");
    EXPECT_EQ(inserted.gruppe, 0);
    // Every neighbouring pair must follow the run's direction.
    for (int k = 0; k + 1 < doc.m_bereichstexte.size(); ++k) {
      const int a = doc.m_bereichstexte[k].von, b = doc.m_bereichstexte[k + 1].von;
      EXPECT_TRUE(c.first < c.last ? a <= b : a >= b) << c.first << " at " << k;
    }
    for (const int station : {1234, 500, 1000}) {
      Click(station);
      ASSERT_TRUE(InsertFreierText(doc, messages, dialog.Get()));
    }
    QList<int> stations;
    for (const TEXTDATEN& text : doc.m_freieTexte) stations.append(text.station);
    EXPECT_EQ(stations, c.freie) << c.first;
  }
}

TEST_F(TextBefehleTest, TheDialogShowsBothStationsAndItsEditsAreStored) {
  LoadStations(doc.m_run, 0, 3000);
  Click(1000);
  Click(1000);
  dialog.edit = [](NeuerTextWerte& werte) {
    werte.von.angepasst = "12,5";
    werte.text = "";
  };
  ASSERT_TRUE(InsertFreierText(doc, messages, dialog.Get()));
  ASSERT_EQ(dialog.shown.size(), 1);
  EXPECT_EQ(dialog.shown[0].von.angepasst, "100.0");
  EXPECT_EQ(dialog.shown[0].von.messfahrt, "100.0") << "no offset";
  EXPECT_EQ(dialog.shown[0].text, "???");
  ASSERT_EQ(doc.m_freieTexte.size(), 1);
  EXPECT_EQ(doc.m_freieTexte[0].station, 125);
  EXPECT_EQ(doc.m_freieTexte[0].text, "");

  // "100,0" is 1000 again, so both ends of the range are the same station.
  dialog.edit = [](NeuerTextWerte& werte) { werte.bis.angepasst = "100,0"; };
  ASSERT_TRUE(InsertBereichstext(doc, messages, dialog.Get())) << "both clicks at one station";
  EXPECT_EQ(doc.m_bereichstexte[0].von, 1000);
  EXPECT_EQ(doc.m_bereichstexte[0].bis, 1000);

  // Cancelling returns false for both commands and leaves both lists at their earlier sizes.
  dialog.accept = false;
  EXPECT_FALSE(InsertFreierText(doc, messages, dialog.Get()));
  EXPECT_FALSE(InsertBereichstext(doc, messages, dialog.Get()));
  EXPECT_EQ(doc.m_freieTexte.size(), 1);
  EXPECT_EQ(doc.m_bereichstexte.size(), 1);
}

// A run of 100.0 to 102.0 m moved to start at 50.0 m and mirrored to fall from there: its
// file station 101.0 m is 49.0 m after adjustment.
TEST_F(TextBefehleTest, OnAMirroredRunTheMeasuringRunStationsAreTheRunFilesOwn) {
  LoadStations(doc.m_run, 1000, 1020);
  doc.m_run.SetAnpassung("500;0");
  doc.m_run.ApplyAnpassung();
  doc.m_run.ResetRangeAndRebuild();
  // Point 1 is file station 101.0 m, mirrored about 50.0 m to 49.0 m, i.e. 490.
  ASSERT_EQ(doc.m_run.GetStation(1), 490);
  Click(490);
  dialog.edit = [](NeuerTextWerte& werte) {
    // The station typed as the run file gives it, and the field left.
    werte.von.messfahrt = "101,5";
    MessfahrtVerlassen(werte.von, werte.umrechnung);
  };
  ASSERT_TRUE(InsertFreierText(doc, messages, dialog.Get()));
  EXPECT_EQ(dialog.shown[0].von.angepasst, "49.0");
  EXPECT_EQ(dialog.shown[0].von.messfahrt, "101.0");
  ASSERT_EQ(doc.m_freieTexte.size(), 1);
  // File station 101.5 is 1.5 past the run start 100.0, and mirrored about 50.0 that gives 48.5 m,
  // stored as 485.
  EXPECT_EQ(doc.m_freieTexte[0].station, 485);

  // With 490 and 480 clicked, the dialog shows von at 480 (file 102.0) and bis at 490 (file
  // 101.0). The stored range is in run order: on this falling run von is the higher 490.
  Click(480);
  dialog.edit = nullptr;
  ASSERT_TRUE(InsertBereichstext(doc, messages, dialog.Get()));
  EXPECT_EQ(dialog.shown[1].von.messfahrt, "102.0");
  EXPECT_EQ(dialog.shown[1].bis.messfahrt, "101.0");
  ASSERT_EQ(doc.m_bereichstexte.size(), 1);
  EXPECT_EQ(doc.m_bereichstexte[0].von, 490);
  EXPECT_EQ(doc.m_bereichstexte[0].bis, 480);

  // The list dialog of free texts shows the same station beside the adjusted one.
  const TextListenEintraege eintraege = FreieTexteAlsEintraege(doc.m_freieTexte, doc.GetStationsUmrechnung());
  EXPECT_EQ(eintraege[0].messfahrt, "101.5");
  // The conversion also runs the other way: adjusted 48.0 m is file station 102.0 m.
  EXPECT_EQ(MessfahrtStation("48,0", doc.GetStationsUmrechnung()), "102.0");
}

TEST_F(TextBefehleTest, ANewFreeTextAtTheStationOfAnOlderOneComesAfterIt) {
  // The old text's fields are station, a second value, text and group.
  doc.m_freieTexte = {{1000, 0, "alt", 2}};
  Click(1000);
  ASSERT_TRUE(InsertFreierText(doc, messages, dialog.Get()));
  ASSERT_EQ(doc.m_freieTexte.size(), 2);
  EXPECT_EQ(doc.m_freieTexte[0].text, "alt");
  EXPECT_EQ(doc.m_freieTexte[1].text, "???");
}

TEST_F(TextBefehleTest, InsertedTextsAreDrawnOnTheDiagram) {
  for (const bool falling : {false, true}) {
    // The clicks 400 and 900 lie inside the run in both directions.
    LoadStations(doc.m_run, falling ? 3000 : 0, falling ? 0 : 3000);
    doc.m_freieTexte.clear();
    doc.m_bereichstexte.clear();
    Click(400);
    Click(900);
    dialog.edit = [](NeuerTextWerte& werte) { werte.text = "Bereich neu"; };
    ASSERT_TRUE(InsertBereichstext(doc, messages, dialog.Get()));
    dialog.edit = [](NeuerTextWerte& werte) { werte.text = "Frei neu"; };
    ASSERT_TRUE(InsertFreierText(doc, messages, dialog.Get()));

    DiagramView view{doc, services.pageTexts};
    view.SetZoomLevel(5);
    view.CalcPages();
    RecordingCanvas canvas;
    // Page 1 is drawn into a canvas that records each drawing operation. The loop then looks for a
    // text operation that carries each inserted text.
    view.DrawPageAt(canvas, 1, 0, 0);
    for (const char* text : {"Bereich neu", "Frei neu"}) {
      const bool drawn = std::any_of(canvas.ops.begin(), canvas.ops.end(), [&](const RecordedOp& op) {
        return op.text == QString::fromUtf8(text);
      });
      EXPECT_TRUE(drawn) << text << (falling ? " on a falling run" : " on a rising run");
    }
  }
}

// The document keeps the inserted texts in run order in its editing state when the run is closed.
TEST(TextBefehleStateTest, InsertedTextsReachTheEditingStateInRunOrder) {
  QTemporaryDir dir;
  for (const bool falling : {false, true}) {
    // One header line, then records between "***" lines. Each record gives a station in km with
    // four decimals: i = 150 gives 1500 / 10000 = "0.1500". The 301 points span 0 to 3000 one way
    // or the other.
    QByteArray run = "IMEXPORT001 FELDTRENNER=;\r\n***\r\n";
    for (int i = 0; i <= 300; ++i) {
      const int dm = falling ? 3000 - 10 * i : 10 * i;
      run += "1;" + QByteArray::number(dm / 10000.0, 'f', 4) + ";3;\r\n";
    }
    run += "***\r\n";
    const QString path = dir.filePath(falling ? "fallend.exp" : "steigend.exp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(run);
    file.close();

    // A fresh fixture per direction, so no texts carry over from the first pass.
    ViewFixture fixture;
    CRilvanDoc& doc = fixture.doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.m_run.IsAscending(), !falling);
    ScriptedDialog dialog;
    for (const char* station : {"1000", "1234"}) doc.m_klicks.Push(station);
    ASSERT_TRUE(InsertBereichstext(doc, fixture.messages, dialog.Get()));
    for (const char* station : {"1500", "500"}) {
      doc.m_klicks.Push(station);
      ASSERT_TRUE(InsertFreierText(doc, fixture.messages, dialog.Get()));
    }
    doc.DeleteContents();
    EXPECT_EQ(doc.m_bearbeitungsstand.GetBereichstexte(),
              falling ? "1234_1000_\?\?\?<0>_" : "1000_1234_\?\?\?<0>_");
    EXPECT_EQ(doc.m_bearbeitungsstand.GetFreietexte(),
              falling ? "1500_\?\?\?<0>_500_\?\?\?<0>_" : "500_\?\?\?<0>_1500_\?\?\?<0>_");
  }
}

namespace {

class TextCommandsTest : public ::testing::Test, public ViewFixture {
 protected:
  // Showing and repainting the view and draining the events lets later paint counts start from a
  // settled viewport.
  std::unique_ptr<CRilvanView> MakeView() {
    auto view = std::make_unique<CRilvanView>(doc, services);
    view->resize(800, 600);
    view->show();
    view->viewport()->repaint();
    QCoreApplication::processEvents();
    return view;
  }

  // UpdateCommand must report that it handles the id and must leave the command unchecked. The
  // enabled flag it sets is returned.
  static bool Enabled(const CRilvanView& view, int id) {
    CommandTarget::State state{false, true};
    EXPECT_TRUE(view.UpdateCommand(id, state)) << id;
    EXPECT_FALSE(state.checked) << id;
    return state.enabled;
  }

  // Runs the command while the list dialog it opens gets the action, then counts the paints.
  static int RunWithDialog(CRilvanView& view, int id, const std::function<void(CxxTexteDlg&)>& action) {
    QCoreApplication::processEvents();
    PaintCounter counter(view.viewport());
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CxxTexteDlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen = true;
      action(*dialog);
    });
    view.OnCommand(id);
    EXPECT_TRUE(seen) << id;
    QCoreApplication::processEvents();
    return counter.paints;
  }
};

}  // namespace

TEST_F(TextCommandsTest, TheCommandsAreEnabledWhenThereIsSomethingToWorkOn) {
  auto view = MakeView();
  // With no clicks and empty lists, all five commands are disabled.
  for (int id : {Cmd::kInsertFreeText, Cmd::kInsertRangeText, Cmd::kEditFreeTexts, Cmd::kEditRangeTexts,
                 Cmd::kEditComments}) {
    EXPECT_FALSE(Enabled(*view, id)) << id;
  }
  doc.m_klicks.Push("100");
  // One click enables the free text, but the range text still needs a second click.
  EXPECT_TRUE(Enabled(*view, Cmd::kInsertFreeText));
  EXPECT_FALSE(Enabled(*view, Cmd::kInsertRangeText));
  doc.m_klicks.Push("200");
  EXPECT_TRUE(Enabled(*view, Cmd::kInsertRangeText));
  doc.m_freieTexte = {{10, 0, "f", 0}};
  doc.m_bereichstexte = {{10, 20, "b", 0}};
  doc.m_sterntexte = {{10, 10, "s", 0}};
  for (int id : {Cmd::kEditFreeTexts, Cmd::kEditRangeTexts, Cmd::kEditComments}) {
    EXPECT_TRUE(Enabled(*view, id)) << id;
  }
}

TEST_F(TextCommandsTest, AnEmptyListIsRefusedWithItsMessage) {
  auto view = MakeView();
  const std::pair<int, const char*> cases[] = {
      {Cmd::kEditFreeTexts, "Es wurden noch keine freien Textboxen erzeugt"},
      {Cmd::kEditRangeTexts, "Es wurden noch keine Bereichstextboxen erzeugt"},
      {Cmd::kEditComments, "Es wurden keine Messungskommentare gefunden"},
  };
  for (const auto& [id, text] : cases) {
    messages.shown.clear();
    // With the list empty the command is still handled (true) and shows exactly one message
    // instead of the dialog.
    EXPECT_TRUE(view->OnCommand(id));
    ASSERT_EQ(messages.shown.size(), 1) << id;
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(text));
    EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::None);
  }
}

TEST_F(TextCommandsTest, OkWritesTheListBackAndRepaintsCancelChangesNothing) {
  auto view = MakeView();
  doc.m_freieTexte = {{10, 0, "f", 0}};
  doc.m_bereichstexte = {{10, 20, "b", 0}};
  doc.m_sterntexte = {{10, 10, "s", 0}};
  auto edit = [](bool ok) {
    return [ok](CxxTexteDlg& dialog) {
      // "text_0" is the object name of the first row's line edit, which is changed before the
      // dialog is accepted or rejected.
      dialog.findChild<QLineEdit*>("text_0")->setText("neu");
      if (ok) {
        dialog.accept();
      } else {
        dialog.reject();
      }
    };
  };
  for (int id : {Cmd::kEditFreeTexts, Cmd::kEditRangeTexts, Cmd::kEditComments}) {
    // A rejected dialog causes no repaint and leaves all three lists as they were.
    EXPECT_EQ(RunWithDialog(*view, id, edit(false)), 0) << id;
  }
  EXPECT_EQ(doc.m_freieTexte[0].text, "f");
  EXPECT_EQ(doc.m_bereichstexte[0].text, "b");
  EXPECT_EQ(doc.m_sterntexte[0].text, "s");
  for (int id : {Cmd::kEditFreeTexts, Cmd::kEditRangeTexts, Cmd::kEditComments}) {
    EXPECT_GT(RunWithDialog(*view, id, edit(true)), 0) << id;
  }
  EXPECT_EQ(doc.m_freieTexte[0].text, "neu");
  EXPECT_EQ(doc.m_bereichstexte[0].text, "neu");
  EXPECT_EQ(doc.m_sterntexte[0].text, "neu");
}

TEST_F(TextCommandsTest, InsertingThroughTheCommandAddsTheTextAndRepaints) {
  auto view = MakeView();
  doc.m_klicks.Push("1000");
  doc.m_klicks.Push("500");
  for (int id : {Cmd::kInsertFreeText, Cmd::kInsertRangeText}) {
    QCoreApplication::processEvents();
    PaintCounter counter(view->viewport());
    // Accepts whatever modal dialog the insert command opens, keeping its default values.
    QTimer::singleShot(0, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
    view->OnCommand(id);
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0) << id;
  }
  ASSERT_EQ(doc.m_freieTexte.size(), 1);
  // The free text takes the newest click, 500. The range is stored from 500 to 1000.
  EXPECT_EQ(doc.m_freieTexte[0].station, 500);
  ASSERT_EQ(doc.m_bereichstexte.size(), 1);
  EXPECT_EQ(doc.m_bereichstexte[0].von, 500);
  EXPECT_EQ(doc.m_bereichstexte[0].bis, 1000);
}
