/*
 * Tests the commands that add, edit and delete ranges excluded from evaluation in the document's
 * list m_bereicheOhneErkennung, with a scripted callback in place of the dialog. An insert takes
 * the two newest station clicks from m_klicks and fills a value set for a new range. When that set
 * is accepted, the insert stores the range and orders the list by from-station. Edits find a range
 * by station or by index, fill the set from it, and then write the set back or delete the range.
 * Stations are held as integers in tenths and shown with one decimal, so 1234 appears as "123.4".
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "view/BereichOhneErkennungBefehle.h"

namespace {

// Stands in for the dialog: records what it was shown and answers with the user's edits.
struct ScriptedDialog {
  // Each value set as the command filled it, copied before any edit is applied, so tests see the
  // pre-filled values.
  QList<BereichOhneErkennungWerte> shown;
  // When false the callback applies no edit and reports a cancel to the command.
  bool accept = true;
  std::function<void(BereichOhneErkennungWerte&)> edit;

  // The returned callback keeps a pointer to this object and reads accept and edit when called, so
  // later changes to them still apply and the object must outlive the call.
  BereichDialog Get() {
    return [this](BereichOhneErkennungWerte& werte) {
      shown.append(werte);
      if (accept && edit) edit(werte);
      return accept;
    };
  }
};

class BereichOhneErkennungBefehleTest : public ::testing::Test, public ViewFixture {
 protected:
  // Each call is one click; the last one pushed is the newest.
  void Click(const char* station) { doc.m_klicks.Push(QString::fromLatin1(station)); }

  ScriptedDialog dialog;
};

}  // namespace

TEST_F(BereichOhneErkennungBefehleTest, WithoutASecondClickTheUserIsToldToClickTwice) {
  // One pass with no clicks and one with a single click: both fall short of the two the command
  // needs, and each adds exactly one message.
  for (int clicks = 0; clicks < 2; ++clicks) {
    if (clicks == 1) Click("1000");
    EXPECT_FALSE(InsertBereichOhneErkennung(doc, messages, dialog.Get()));
    ASSERT_EQ(messages.shown.size(), clicks + 1);
    EXPECT_EQ(messages.shown.last().text,
              "Wählen Sie zuerst durch 2 Mausklicks den Bereich,\nder aus der Auswertung herausgenommen "
              "werden soll!");
    EXPECT_EQ(messages.shown.last().icon, UserMessages::Icon::Exclamation);
    EXPECT_EQ(messages.shown.last().buttons, UserMessages::Buttons::Ok);
  }
  EXPECT_TRUE(dialog.shown.isEmpty());
  EXPECT_TRUE(doc.m_bereicheOhneErkennung.isEmpty());
}

TEST_F(BereichOhneErkennungBefehleTest, ANewRangeSpansTheTwoNewestClicksInRunOrder) {
  struct Case {
    int first, last;  // the run's displayed range
    int von, bis;     // stored
  };
  // The same clicks in an ascending and a descending run: the dialog shows the newest click as
  // from-station in both, but what is stored follows the run, 1000 to 1234 going up and 1234 to
  // 1000 going down.
  const Case cases[] = {{0, 3000, 1000, 1234}, {3000, 0, 1234, 1000}};
  for (const Case& c : cases) {
    LoadStations(doc.m_run, c.first, c.last);
    // Cleared per case because each accepted insert adds to the list.
    doc.m_bereicheOhneErkennung.clear();
    dialog.shown.clear();
    Click("1000");
    Click("1234");
    dialog.edit = [](BereichOhneErkennungWerte& werte) { werte.bemerkung = "Schacht"; };
    ASSERT_TRUE(InsertBereichOhneErkennung(doc, messages, dialog.Get()));
    ASSERT_EQ(dialog.shown.size(), 1);
    const BereichOhneErkennungWerte& shown = dialog.shown[0];
    EXPECT_EQ(shown.vonText, "123.4") << "the newest click";
    EXPECT_EQ(shown.bisText, "100.0");
    EXPECT_TRUE(shown.neuerBereich);
    EXPECT_TRUE(shown.bemerkung.isEmpty());
    EXPECT_EQ(shown.aufsteigend, c.first < c.last);
    ASSERT_EQ(doc.m_bereicheOhneErkennung.size(), 1);
    EXPECT_EQ(doc.m_bereicheOhneErkennung[0].von, c.von) << c.first;
    EXPECT_EQ(doc.m_bereicheOhneErkennung[0].bis, c.bis) << c.first;
    EXPECT_EQ(doc.m_bereicheOhneErkennung[0].bemerkung, "Schacht");
  }
}

TEST_F(BereichOhneErkennungBefehleTest, ANewRangeTakesItsPlaceByItsFromStationAndCancelAddsNothing) {
  // Deliberately out of order: the cancelled insert leaves the list as it is, while the accepted
  // one orders the whole list by from-station, 100, 300, 500.
  doc.m_bereicheOhneErkennung = {{500, 600, "a"}, {100, 200, "b"}};
  Click("300");
  Click("400");
  dialog.accept = false;
  EXPECT_FALSE(InsertBereichOhneErkennung(doc, messages, dialog.Get()));
  EXPECT_EQ(doc.m_bereicheOhneErkennung.size(), 2);
  dialog.accept = true;
  ASSERT_TRUE(InsertBereichOhneErkennung(doc, messages, dialog.Get()));
  ASSERT_EQ(doc.m_bereicheOhneErkennung.size(), 3);
  EXPECT_EQ(doc.m_bereicheOhneErkennung[0].von, 100);
  EXPECT_EQ(doc.m_bereicheOhneErkennung[1].von, 300);
  EXPECT_EQ(doc.m_bereicheOhneErkennung[2].von, 500);
}

TEST_F(BereichOhneErkennungBefehleTest, EditingOpensTheFirstRangeHoldingTheStation) {
  // Both ranges hold 1100 to 1200. 1000 and 1200 show that both bounds count, 1250 and 1300 reach
  // only the second range, and 999 and 1301 reach neither.
  doc.m_bereicheOhneErkennung = {{1000, 1200, "a{{CRLF}}b"}, {1100, 1300, "c"}};
  struct Case {
    int station;
    const char* shownVon;  // empty: no dialog
  };
  const Case cases[] = {{1000, "100.0"}, {1200, "100.0"}, {1250, "110.0"},
                        {1300, "110.0"}, {999, ""},       {1301, ""}};
  for (const Case& c : cases) {
    dialog.shown.clear();
    // Cancelling makes each call return false and leaves the list unchanged across all cases.
    dialog.accept = false;
    EXPECT_FALSE(EditBereichOhneErkennungAt(doc, c.station, dialog.Get()));
    if (*c.shownVon == '\0') {
      EXPECT_TRUE(dialog.shown.isEmpty()) << c.station;
      continue;
    }
    ASSERT_EQ(dialog.shown.size(), 1) << c.station;
    EXPECT_EQ(dialog.shown[0].vonText, c.shownVon) << c.station;
    EXPECT_FALSE(dialog.shown[0].neuerBereich);
  }
  EXPECT_EQ(doc.m_bereicheOhneErkennung[0].von, 1000) << "cancel changes nothing";
  dialog.shown.clear();
  EditBereichOhneErkennungAt(doc, 1000, dialog.Get());
  EXPECT_EQ(dialog.shown[0].bisText, "120.0");
  // The remark is handed to the dialog exactly as stored.
  EXPECT_EQ(dialog.shown[0].bemerkung, "a{{CRLF}}b");
}

TEST_F(BereichOhneErkennungBefehleTest, AnEditWritesBackWithoutReorderingAndDeleteRemoves) {
  doc.m_bereicheOhneErkennung = {{1000, 1200, "a"}, {1500, 1600, "b"}};
  dialog.edit = [](BereichOhneErkennungWerte& werte) {
    werte.vonText = "170.0";
    // A comma is taken as decimal separator: "165,5" is stored as 1655. The new from-station 1700
    // lies past the second range's 1500, yet the list is not re-sorted.
    werte.bisText = "165,5";
    werte.bemerkung = "neu";
  };
  ASSERT_TRUE(EditBereichOhneErkennungAt(doc, 1100, dialog.Get()));
  EXPECT_EQ(doc.m_bereicheOhneErkennung[0].von, 1700);
  EXPECT_EQ(doc.m_bereicheOhneErkennung[0].bis, 1655);
  EXPECT_EQ(doc.m_bereicheOhneErkennung[0].bemerkung, "neu");
  EXPECT_EQ(doc.m_bereicheOhneErkennung[1].von, 1500) << "the list keeps its order until the next insertion";

  // The deletion flag removes the range found at 1550, the second one, and leaves the edited first
  // range in place.
  dialog.edit = [](BereichOhneErkennungWerte& werte) { werte.loeschen = true; };
  ASSERT_TRUE(EditBereichOhneErkennungAt(doc, 1550, dialog.Get()));
  ASSERT_EQ(doc.m_bereicheOhneErkennung.size(), 1);
  EXPECT_EQ(doc.m_bereicheOhneErkennung[0].bemerkung, "neu");
}

TEST_F(BereichOhneErkennungBefehleTest, EditingByIndexShowsTheSameDialogAndIgnoresIndexesOutside) {
  doc.m_bereicheOhneErkennung = {{1000, 1200, "a"}};
  // -1 and indexes from the list's size upward are refused without opening the dialog.
  for (int index : {-1, 1, 100}) EXPECT_FALSE(EditBereichOhneErkennung(doc, index, dialog.Get())) << index;
  EXPECT_TRUE(dialog.shown.isEmpty());
  dialog.edit = [](BereichOhneErkennungWerte& werte) { werte.bemerkung = "b"; };
  ASSERT_TRUE(EditBereichOhneErkennung(doc, 0, dialog.Get()));
  EXPECT_EQ(dialog.shown[0].vonText, "100.0");
  EXPECT_EQ(doc.m_bereicheOhneErkennung[0].bemerkung, "b");
}
