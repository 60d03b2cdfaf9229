/*
 * Checks how CBearbeitungsstand turns the ABSCHNITTE key into section records and answers station
 * queries on them. Each group in brackets becomes one record. The outer ends of the run come from
 * the MANUVONBIS range, and the inner boundaries come from the stored starts of the later groups.
 * The fixture's Use sets both keys. The helpers preset every output to -9, so a test can see which
 * outputs a query leaves untouched.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <climits>

#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "run/Bearbeitungsstand.h"

namespace {

class AbschnitteTest : public ::testing::Test {
 protected:
  // Sets the sections first and then the range. AnswersFollowTheKeys shows that the answers match
  // a fresh parse after either key changes, so the order of these two calls does not matter.
  void Use(const QString& abschnitte, int von, int bis) {
    store.SetAbschnitte(abschnitte);
    store.SetManuVonBis(von, bis);
  }

  RecordingUserMessages messages;
  EINSTELLUNGEN global = EINSTELLUNGEN::Defaults();
  // Each test gets a new store built on the recording message sink and default global settings, so
  // no dialog is shown.
  CBearbeitungsstand store{messages, global, CDateiVersion(4, 1, 2, 3)};
};

// A group with start, width, limit and evaluate flag; the other tokens fixed.
QString Group(int start, int breite, int grenzwert, const char* bewerten = "1") {
  // The tokens are, in order: start, width, limit, reserve, k, price, evaluate flag, surface, mean
  // speed, standard deviation and var K. ParsingTakesTheStretchFromTheDisplayedRange checks each
  // position.
  return QString("[%1|%2|%3|0|1.0|10.0|%4|Beton|60.0|2.0|3.3]")
      .arg(start)
      .arg(breite)
      .arg(grenzwert)
      .arg(bewerten);
}

struct At {
  bool found;
  int index, breite, grenzwert;
};

At AbschnittAt(const CBearbeitungsstand& store, int station) {
  // The -9 sentinels stay where GetAbschnittAt writes nothing, which shows whether a query reached
  // a record.
  At at{false, -9, -9, -9};
  double k = -9, preis = -9;
  bool auswerten = false;
  // k, price and the evaluate flag are read into locals and dropped. Only the found flag, index,
  // width and limit are compared.
  at.found = store.GetAbschnittAt(station, at.index, at.breite, at.grenzwert, k, preis, auswerten);
  return at;
}

std::pair<int, int> Find(const CBearbeitungsstand& store, int station) {
  int nummer = -9, breite = -9;
  // FindAbschnitt returns nothing and reports a 1-based section number and the width through its
  // outputs.
  store.FindAbschnitt(station, nummer, breite);
  return {nummer, breite};
}

}  // namespace

TEST_F(AbschnitteTest, NoSectionsGiveNoRecordsAndReadNothingBeyond) {
  // Adjacent literals join into "[][0|350|40]". That still gives no records, so a leading empty
  // group stops the parse before the real group.
  for (const char* text : {"", "[]", "kein Abschnitt",
                           "[]"
                           "[0|350|40]"}) {
    Use(text, 100, 600);
    EXPECT_EQ(store.GetAbschnittCount(), 0) << text;
    EXPECT_FALSE(store.HasMarkierterAbschnitt()) << text;
    EXPECT_EQ(store.GetAbschnittZeichenliste(0, 1000), "") << text;
    // Without records, FindAbschnitt still answers number 1 with width 0.
    EXPECT_EQ(Find(store, 300), std::make_pair(1, 0)) << text;
    const At at = AbschnittAt(store, 300);
    EXPECT_FALSE(at.found);
    EXPECT_EQ(at.grenzwert, -9);  // untouched without records
    // An index with no record gives a default record with start 0 and no surface.
    const ABSCHNITT empty = store.GetAbschnitt(0);
    EXPECT_EQ(empty.start, 0);
    EXPECT_EQ(empty.fahrbahn, "");
  }
}

TEST_F(AbschnitteTest, ParsingTakesTheStretchFromTheDisplayedRange) {
  // The stored start 999 is ignored, and the stretch becomes the range 100..600. The price "2,5"
  // shows that a comma is read as the decimal point.
  Use("[999|350|40|7|1.5|2,5|1|SMA 8 S|61.2|3.4|5.6]", 100, 600);
  ASSERT_EQ(store.GetAbschnittCount(), 1);
  const ABSCHNITT r = store.GetAbschnitt(0);
  EXPECT_EQ(r.start, 100);
  EXPECT_EQ(r.ende, 600);
  EXPECT_EQ(r.breite, 350);
  EXPECT_EQ(r.grenzwert, 40);
  EXPECT_EQ(r.reserve, 7);
  EXPECT_DOUBLE_EQ(r.k, 1.5);
  EXPECT_DOUBLE_EQ(r.preis, 2.5);
  EXPECT_TRUE(r.auswerten);
  EXPECT_EQ(r.fahrbahn, "SMA 8 S");
  EXPECT_EQ(r.vMittel, "61.2");
  EXPECT_EQ(r.vStdAbw, "3.4");
  EXPECT_EQ(r.varK, "5.6");
  EXPECT_TRUE(store.HasMarkierterAbschnitt());
  // Out of range: an empty record.
  EXPECT_EQ(store.GetAbschnitt(1).breite, 0);
  // A negative index is treated like an index past the end.
  EXPECT_EQ(store.GetAbschnitt(-1).breite, 0);
}

TEST_F(AbschnitteTest, TokenConversions) {
  struct Case {
    const char* group;
    int grenzwert;
    bool auswerten;
    double k, preis;
  };
  // Only an exact "1" evaluates a section: "0", empty, "2" and " 1" all clear the flag, and a
  // section that is not evaluated reads with limit 0. k stops at a comma ("1,5" gives 1.0), while
  // the price accepts it. Missing or non-numeric tokens give 0. A limit of 99999999999 clamps to
  // INT_MAX, and "1e3" reads as 1000.
  const Case cases[] = {
      {"[0|350|40|0|1,5|1,5|1]", 40, true, 1.0, 1.5},
      {"[0|350|40|0|1.5|1.5|0]", 0, false, 1.5, 1.5},
      {"[0|350|40|0|1.5|1.5|]", 0, false, 1.5, 1.5},
      {"[0|350|40|0|1.5|1.5|2]", 0, false, 1.5, 1.5},
      {"[0|350|40|0|1.5|1.5| 1]", 0, false, 1.5, 1.5},
      {"[0|350|40]", 0, false, 0.0, 0.0},
      {"[0|350|abc|0|x|y|1]", 0, true, 0.0, 0.0},
      {"[0|350|99999999999|0|1e3|1e3|1]", INT_MAX, true, 1000.0, 1000.0},
  };
  for (const Case& c : cases) {
    Use(c.group, 0, 1000);
    const ABSCHNITT r = store.GetAbschnitt(0);
    EXPECT_EQ(r.grenzwert, c.grenzwert) << c.group;
    EXPECT_EQ(r.auswerten, c.auswerten) << c.group;
    EXPECT_DOUBLE_EQ(r.k, c.k) << c.group;
    EXPECT_DOUBLE_EQ(r.preis, c.preis) << c.group;
  }

  // Without the zero-limit flag a section that is not evaluated keeps its limit; the
  // queries themselves always parse with it.
  Use(Group(0, 350, 40, "0"), 0, 1000);
  // Parsing again with the flag false keeps limit 40 for the section that is not evaluated.
  store.ParseAbschnitte(false);
  EXPECT_EQ(store.GetAbschnitt(0).grenzwert, 40);
  // The query parses again with the zero-limit flag and replaces the records, so afterwards
  // GetAbschnitt also reports 0.
  EXPECT_EQ(AbschnittAt(store, 10).grenzwert, 0);
  EXPECT_EQ(store.GetAbschnitt(0).grenzwert, 0);
}

TEST_F(AbschnitteTest, SectionAtAStation) {
  // With range 100..600 the stretches are 100..300, 300..450 and 450..600. The middle group has
  // evaluate flag "0", so its limit reads as 0.
  Use(Group(0, 350, 40) + Group(300, 375, 50, "0") + Group(450, 400, 60), 100, 600);
  struct Case {
    int station;
    At expected;
  };
  // A boundary station belongs to the earlier section: 300 gives index 0 and 301 gives index 1.
  // Outside the range, found is false and index and width are left untouched, yet the limit is
  // overwritten with 60, the last section's value.
  const Case cases[] = {
      {100, {true, 0, 350, 40}}, {300, {true, 0, 350, 40}},  {301, {true, 1, 375, 0}},
      {450, {true, 1, 375, 0}},  {451, {true, 2, 400, 60}},  {600, {true, 2, 400, 60}},
      {99, {false, -9, -9, 60}}, {601, {false, -9, -9, 60}},
  };
  for (const Case& c : cases) {
    const At at = AbschnittAt(store, c.station);
    EXPECT_EQ(at.found, c.expected.found) << c.station;
    EXPECT_EQ(at.index, c.expected.index) << c.station;
    EXPECT_EQ(at.breite, c.expected.breite) << c.station;
    EXPECT_EQ(at.grenzwert, c.expected.grenzwert) << c.station;
  }
}

TEST_F(AbschnitteTest, NumberAndWidthOfAStation) {
  // Numbers are 1-based. A station before the first start still gives 1, and one past the range
  // end stays with the last section.
  const std::pair<int, std::pair<int, int>> rising[] = {
      {50, {1, 350}}, {100, {1, 350}}, {300, {1, 350}}, {301, {2, 375}}, {599, {2, 375}}, {700, {2, 375}},
  };
  Use(Group(100, 350, 40) + Group(300, 375, 40), 100, 600);
  for (const auto& [station, expected] : rising) EXPECT_EQ(Find(store, station), expected) << station;

  // Falling run: starts 600 and 300.
  const std::pair<int, std::pair<int, int>> falling[] = {
      {700, {1, 350}}, {450, {1, 350}}, {300, {1, 350}}, {299, {2, 375}}, {0, {2, 375}},
  };
  // In a falling run (range 600 to 100), the boundary 300 again belongs to the first section, and
  // the section ends run downwards: 600→300, 300→100.
  Use(Group(600, 350, 40) + Group(300, 375, 40), 600, 100);
  for (const auto& [station, expected] : falling) EXPECT_EQ(Find(store, station), expected) << station;
  EXPECT_EQ(AbschnittAt(store, 300).index, 0);
  EXPECT_EQ(AbschnittAt(store, 299).index, 1);
  EXPECT_EQ(store.GetAbschnitt(0).start, 600);
  EXPECT_EQ(store.GetAbschnitt(0).ende, 300);
  EXPECT_EQ(store.GetAbschnitt(1).ende, 100);

  // The stored start of the first section is never compared.
  Use(Group(99999, 350, 40), 100, 600);
  EXPECT_EQ(Find(store, 300), std::make_pair(1, 350));
}

TEST_F(AbschnitteTest, DrawingList) {
  struct Case {
    QString abschnitte;
    int von, bis, a, b;
    const char* expected;
  };
  // Each section that meets the stretch gives a "g" entry with the clipped ends and the limit. An
  // evaluated section also gives an "r" entry, and each inner boundary inside the stretch gives a
  // "w" entry. The case with evaluate flag "0" shows only the "g" entry with limit 0.
  const Case cases[] = {
      {Group(100, 350, 40), 100, 600, 150, 450, "[g;150;450;40][r;150;450;10;1]"},
      {Group(100, 350, 40) + Group(300, 350, 40), 100, 600, 150, 450,
       "[g;150;300;40][r;150;300;10;1][g;300;450;40][r;300;450;0;0][w;300]"},
      // Either order of the stretch gives the same stretch; the phase is measured from
      // the other end when it is given falling.
      {Group(100, 350, 40), 100, 600, 450, 150, "[g;150;450;40][r;150;450;10;1]"},
      {Group(100, 350, 40), 100, 600, 455, 165, "[g;165;455;40][r;165;455;5;0]"},
      {Group(100, 350, 40, "0"), 100, 600, 150, 450, "[g;150;450;0]"},
      // Falling run, stretches given both ways.
      {Group(600, 350, 40) + Group(300, 350, 50), 600, 100, 450, 150,
       "[g;300;450;40][r;300;450;10;0][g;150;300;50][r;150;300;0;1][w;300]"},
      {Group(600, 350, 40) + Group(300, 350, 50), 600, 100, 150, 450,
       "[g;300;450;40][r;300;450;0;0][g;150;300;50][r;150;300;10;1][w;300]"},
      // A boundary at the upper end of the stretch is not drawn; one at the lower end is.
      {Group(100, 350, 40) + Group(300, 350, 40), 100, 600, 100, 300,
       "[g;100;300;40][r;100;300;0;0][g;300;300;40][r;300;300;0;0]"},
      {Group(100, 350, 40) + Group(300, 350, 40), 100, 600, 300, 500,
       "[g;300;300;40][r;300;300;0;0][g;300;500;40][r;300;500;0;0][w;300]"},
      // Outside every section.
      {Group(100, 350, 40), 100, 600, 700, 900, ""},
  };
  for (const Case& c : cases) {
    Use(c.abschnitte, c.von, c.bis);
    // The stretch is passed as a,b in either order. The expected phase values show that the order
    // matters only when the run itself falls.
    EXPECT_EQ(store.GetAbschnittZeichenliste(c.a, c.b), c.expected) << c.a << " " << c.b;
  }
}

TEST_F(AbschnitteTest, StationsAtTheEndsOfTheIntRange) {
  // Two groups that both start at 0 put a boundary at 0 between the extreme stations, and no
  // overflow may occur.
  Use(Group(0, 350, 40) + Group(0, 350, 40), INT_MIN, INT_MAX);
  const QString whole =
      QString("[g;%1;0;40][r;%1;0;0;0][g;0;%2;40][r;0;%2;0;0][w;0]").arg(INT_MIN).arg(INT_MAX);
  EXPECT_EQ(store.GetAbschnittZeichenliste(INT_MIN, INT_MAX), whole);
  EXPECT_EQ(store.GetAbschnittZeichenliste(INT_MAX, INT_MIN), whole);
  store.SetAbschnitte(Group(0, 350, 40));
  store.SetManuVonBis(INT_MAX, INT_MIN);
  // INT_MIN is widened to long long before it is negated, because -INT_MIN overflows int.
  EXPECT_EQ(store.GetAbschnittZeichenliste(0, INT_MAX), QString("[g;0;%1;40][r;0;%2;%3;%4]")
                                                            .arg(INT_MAX)
                                                            .arg(INT_MAX)
                                                            .arg((-(long long)INT_MIN) % 20)
                                                            .arg((INT_MAX % 20) / 10));
}

// Every query answers as a fresh parse of the current keys would.
TEST_F(AbschnitteTest, AnswersFollowTheKeys) {
  // Builds a second store from the current keys only, read back through the getters, so any parse
  // state cached in store cannot affect the comparison.
  const auto fresh = [&](int a, int b) {
    CBearbeitungsstand other(messages, global, CDateiVersion(4, 1, 2, 3));
    other.SetAbschnitte(store.GetAbschnitte());
    other.SetManuVonBis(store.GetManuVon(), store.GetManuBis());
    return other.GetAbschnittZeichenliste(a, b);
  };
  Use(Group(100, 350, 40), 100, 600);
  EXPECT_EQ(store.GetAbschnittCount(), 1);
  EXPECT_EQ(store.GetAbschnittZeichenliste(0, 1000), fresh(0, 1000));

  // Only ABSCHNITTE changes here. The count and limits must follow without calling SetManuVonBis
  // again.
  store.SetAbschnitte(Group(100, 350, 40) + Group(400, 300, 30));
  EXPECT_EQ(store.GetAbschnittCount(), 2);
  EXPECT_EQ(store.GetAbschnitt(1).grenzwert, 30);
  EXPECT_EQ(store.GetAbschnittZeichenliste(0, 1000), fresh(0, 1000));

  // A new range moves only the outer ends: the first start becomes 50 and the last end becomes
  // 900.
  store.SetManuVonBis(50, 900);
  EXPECT_EQ(store.GetAbschnitt(0).start, 50);
  EXPECT_EQ(store.GetAbschnitt(1).ende, 900);
  EXPECT_EQ(store.GetAbschnittZeichenliste(0, 1000), fresh(0, 1000));

  // Reading a file replaces the sections too.
  QTemporaryDir dir;
  const QString path = dir.filePath("f.zi4");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The keys are written as CR LF lines. The single group has evaluate flag "0", so no section is
  // marked, and its end 20 comes from MANUVONBIS.
  file.write("ABSCHNITTE=" + Group(0, 200, 20, "0").toLatin1() + "\r\nMANUVONBIS=10;20\r\n");
  file.close();
  store.Load(path);
  EXPECT_EQ(store.GetAbschnittCount(), 1);
  EXPECT_FALSE(store.HasMarkierterAbschnitt());
  EXPECT_EQ(store.GetAbschnitt(0).ende, 20);

  // Loading a file that does not exist clears the sections from the earlier load.
  store.Load(dir.filePath("fehlt.zi4"));
  EXPECT_EQ(store.GetAbschnittCount(), 0);
}
