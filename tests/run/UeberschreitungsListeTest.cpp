#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "TestSupport.h"
#include "app/GroupReader.h"
#include "app/TextHelpers.h"
#include "run/Berichtszeilen.h"
#include "run/UeberschreitungsListe.h"

namespace {

const QString kMark = W("\xBF");  // '¿'

std::vector<int> Stations(CUeberschreitungsListe& list) {
  std::vector<int> stations;
  UEBERSCHREITUNG record;
  for (int i = 0; list.GetAt(i, record); ++i) stations.push_back(record.station);
  return stations;
}

UEBERSCHREITUNG At(CUeberschreitungsListe& list, int i) {
  UEBERSCHREITUNG record;
  list.GetAt(i, record);
  return record;
}

}  // namespace

TEST(UeberschreitungsListe, AddComputesPSquared) {
  CUeberschreitungsListe list;
  list.Add(500, 73, 3, 45.5, 2, true);
  list.Add(600, 0, -4, -1.0, 2, true);
  list.Add(700, 0, 50000, -1.0, 2, true);  // p² beyond the int range saturates
  // Without a read the running number is still 0.
  EXPECT_EQ(list.SaveRecords(),
            "[500;73;3;0;2;1;;45.5;;][600;0;-4;0;2;1;;-1.0;;][700;0;50000;0;2;1;;-1.0;;]");
  const UEBERSCHREITUNG first = At(list, 0);
  EXPECT_EQ(first.pQuadrat, 9);
  EXPECT_EQ(first.laufendeNummer, 1);
  EXPECT_EQ(first.wert, 73);
  EXPECT_EQ(first.seite, 2);
  EXPECT_DOUBLE_EQ(first.geschwindigkeit, 45.5);
  EXPECT_EQ(At(list, 1).pQuadrat, 16);
  EXPECT_EQ(At(list, 2).pQuadrat, std::numeric_limits<int>::max());
}

TEST(UeberschreitungsListe, SortingAndRunningNumbers) {
  CUeberschreitungsListe list;
  list.Add(500, 1, 1, 0, 0, true);
  list.Add(100, 1, 1, 0, 0, true);
  list.Add(300, 1, 1, 0, 0, true);
  EXPECT_EQ(Stations(list), (std::vector<int>{100, 300, 500}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(list, i).laufendeNummer, i + 1);

  // Changing the order alone does not sort; the next addition does.
  list.SetAufsteigend(false);
  EXPECT_EQ(Stations(list), (std::vector<int>{100, 300, 500}));
  list.Add(200, 1, 1, 0, 0, true);
  EXPECT_EQ(Stations(list), (std::vector<int>{500, 300, 200, 100}));
  EXPECT_EQ(At(list, 3).laufendeNummer, 4);

  // Equal stations keep the order in which they were added.
  CUeberschreitungsListe equal;
  equal.Add(100, 1, 0, 0, 0, true);
  equal.Add(50, 0, 0, 0, 0, true);
  equal.Add(100, 2, 0, 0, 0, true);
  EXPECT_EQ(At(equal, 1).wert, 1);
  EXPECT_EQ(At(equal, 2).wert, 2);
}

TEST(UeberschreitungsListe, OutOfRangeGivesAZeroedRecord) {
  CUeberschreitungsListe list;
  list.Add(100, 5, 2, 50.0, 7, true);
  UEBERSCHREITUNG record;
  EXPECT_FALSE(list.GetAt(1, record));
  EXPECT_EQ(record.station, 0);
  EXPECT_EQ(record.seite, 0);
  EXPECT_FALSE(record.beruecksichtigt);
  EXPECT_DOUBLE_EQ(record.geschwindigkeit, 0.0);
  EXPECT_FALSE(list.GetAt(-1, record));
  list.SetSeite(5, 3);  // outside: nothing happens
  list.SetSeite(-1, 3);
  list.SetSeite(0, 4);
  EXPECT_EQ(At(list, 0).seite, 4);
}

TEST(UeberschreitungsListe, ReadingStoredRecords) {
  struct Case {
    const char* group;
    int station, wert, p;
    bool considered;
    double speed;
  };
  const Case cases[] = {
      {"[100;45;2;1;3;0;;50.5;;]", 100, 45, 2, false, 50.5},
      {"[100;45;2;1;3;;;50.5;;]", 100, 45, 2, true, 50.5},
      {"[100;45;2;1;3;1;;50,5;;]", 100, 45, 2, true, 50.5},
      {"[100;45;2;1;3;x;;-1.0;;]", 100, 45, 2, true, -1.0},
      {"[100;45;2]", 100, 45, 2, true, 0.0},
      {"[abc;;7x]", 0, 0, 7, true, 0.0},
      {"[99999999999;-99999999999;3]", std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 3,
       true, 0},
  };
  for (const Case& c : cases) {
    CUeberschreitungsListe list;
    list.LoadRecords(c.group);
    ASSERT_EQ(list.GetCount(), 1) << c.group;
    const UEBERSCHREITUNG record = At(list, 0);
    EXPECT_EQ(record.station, c.station) << c.group;
    EXPECT_EQ(record.wert, c.wert) << c.group;
    EXPECT_EQ(record.p, c.p) << c.group;
    EXPECT_EQ(record.pQuadrat, c.p * c.p) << c.group;
    EXPECT_EQ(record.beruecksichtigt, c.considered) << c.group;
    EXPECT_DOUBLE_EQ(record.geschwindigkeit, c.speed) << c.group;
    EXPECT_EQ(record.seite, UEBERSCHREITUNG::kKeineSeite) << c.group;  // whatever was stored
    EXPECT_EQ(record.laufendeNummer, 1) << c.group;
  }

  CUeberschreitungsListe list;
  list.LoadRecords("[1;1;1][2;2;2][][3;3;3]");  // an empty group ends the records
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(UeberschreitungsListe, RecordsRoundTrip) {
  CUeberschreitungsListe list;
  list.Add(300, 45, 2, -1.0, 1, false);
  list.Add(100, 61, 4, 48.25, 1, true);
  list.Add(200, -3, 0, 0.0, 1, true);
  At(list, 0);  // sorted and numbered, as the document stores it
  const QString text = list.SaveRecords();
  EXPECT_EQ(text, "[100;61;4;1;1;1;;48.2;;][200;-3;0;2;1;1;;0.0;;][300;45;2;3;1;0;;-1.0;;]");

  CUeberschreitungsListe back;
  back.LoadRecords(text);
  ASSERT_EQ(back.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const UEBERSCHREITUNG a = At(list, i);
    const UEBERSCHREITUNG b = At(back, i);
    EXPECT_EQ(b.station, a.station);
    EXPECT_EQ(b.wert, a.wert);
    EXPECT_EQ(b.p, a.p);
    EXPECT_EQ(b.beruecksichtigt, a.beruecksichtigt);
    EXPECT_EQ(b.laufendeNummer, a.laufendeNummer);
  }
  EXPECT_DOUBLE_EQ(At(back, 2).geschwindigkeit, -1.0);
  EXPECT_EQ(back.SaveRecords().replace("-999", "1"), text);
  EXPECT_EQ(CUeberschreitungsListe().SaveRecords(), "");
}

TEST(UeberschreitungsListe, ASpeedBeyondTheRangeOfNumbersIsStoredAsZero) {
  CUeberschreitungsListe list;
  list.LoadRecords("[125100;45;1;1;1;1;;1e999;;][125200;45;1;2;1;1;;-1E1111;;]");
  const QString saved = list.SaveRecords();
  EXPECT_EQ(saved, "[125100;45;1;0;-999;1;;0.0;;][125200;45;1;0;-999;1;;0.0;;]");
  CUeberschreitungsListe back;
  back.LoadRecords(saved);
  EXPECT_EQ(back.SaveRecords(), saved);
}

TEST(UeberschreitungsListe, ConsideredFlagByStation) {
  CUeberschreitungsListe list;
  list.Add(500, 1, 1, 0, 0, true);
  list.Add(100, 1, 1, 0, 0, true);
  list.Add(100, 2, 1, 0, 0, true);
  list.SetBeruecksichtigt(100, false);  // the first record at that station, in the present order
  list.SetBeruecksichtigt(999, false);  // no such station: nothing
  EXPECT_FALSE(At(list, 0).beruecksichtigt);
  EXPECT_TRUE(At(list, 1).beruecksichtigt);
  EXPECT_TRUE(At(list, 2).beruecksichtigt);

  // After sorting the other way the first record at 100 is the other one.
  list.SetAufsteigend(false);
  list.Sort();
  list.SetBeruecksichtigt(100, true);
  list.SetBeruecksichtigt(500, false);
  EXPECT_FALSE(At(list, 0).beruecksichtigt);
  EXPECT_EQ(At(list, 1).wert, 1);
  EXPECT_TRUE(At(list, 1).beruecksichtigt);
}

TEST(UeberschreitungsListe, RemoveOutsideRanges) {
  const auto filled = [] {
    CUeberschreitungsListe list;
    for (int station : {199, 200, 250, 301, 450, 500}) list.Add(station, 1, 1, 0, 0, true);
    return list;
  };
  CUeberschreitungsListe none = filled();
  none.RemoveOutsideRanges({});
  EXPECT_EQ(none.GetCount(), 0);

  CUeberschreitungsListe one = filled();
  BEREICH_OHNE_ERKENNUNG_DATEN range;
  range.von = 300;
  range.bis = 200;
  one.RemoveOutsideRanges({range});
  EXPECT_EQ(Stations(one), (std::vector<int>{200, 250}));
  EXPECT_FALSE(At(one, 0).beruecksichtigt);
  EXPECT_FALSE(At(one, 1).beruecksichtigt);

  CUeberschreitungsListe overlapping = filled();
  BEREICH_OHNE_ERKENNUNG_DATEN wide, inner, far;
  wide.von = 190;
  wide.bis = 260;
  inner.von = 200;
  inner.bis = 210;
  far.von = 500;
  far.bis = 450;
  overlapping.RemoveOutsideRanges({inner, far, wide});
  EXPECT_EQ(Stations(overlapping), (std::vector<int>{199, 200, 250, 450, 500}));
}

TEST(UeberschreitungsListe, DeductionParameters) {
  CUeberschreitungsListe list;
  EXPECT_EQ(list.GetAbzugsParameter(), "");
  list.SetAbzugsParameter("", 0);
  EXPECT_EQ(list.GetAbzugsParameter(), "0.0;1.0;0.60;;;EUR;;;;;;;;;;;;");
  EXPECT_EQ(list.GetWaehrungseinheit(), "EUR");
  EXPECT_EQ(list.GetTrennwert(), 0);
  list.SetAbzugsParameter("", 1);
  EXPECT_EQ(list.GetAbzugsParameter(), "0.0;1.0;0.60;;;CHF;;;;;;;;;;;;");
  EXPECT_EQ(list.GetWaehrungseinheit(), "CHF");
  EXPECT_EQ(CUeberschreitungsListe::DefaultAbzugsParameter(2), "0.0;1.0;0.60;;;EUR;;;;;;;;;;;;");
  list.SetAbzugsParameter("a;b;c;d;e;EUR;25mm;x", 1);
  EXPECT_EQ(list.GetParameterFeld6(), "25mm");
  EXPECT_EQ(list.GetTrennwert(), 25);
}

TEST(UeberschreitungsListe, RemarksRoundTrip) {
  CUeberschreitungsListe list;
  list.SetBemerkung("500", "Riss" + kMark + "1" + kMark);
  EXPECT_EQ(list.SaveBemerkungen(), "[500" + kMark + "Riss" + kMark + "1" + kMark + "]");

  CUeberschreitungsListe back;
  back.LoadBemerkungen(list.SaveBemerkungen());
  EXPECT_EQ(back.GetBemerkung("500"), "Riss" + kMark + "1");

  // Several remarks, with line breaks and an empty token.
  list.SetBemerkung("70", "Zeile 1{{CRLF}}Zeile 2" + kMark + kMark);
  list.SetBemerkung("-20", "x" + kMark + "1");
  CUeberschreitungsListe many;
  many.LoadBemerkungen(list.SaveBemerkungen());
  EXPECT_EQ(many.GetBemerkung("70"), "Zeile 1{{CRLF}}Zeile 2" + kMark);
  EXPECT_EQ(many.GetBemerkung("-20"), "x" + kMark + "1");
  EXPECT_EQ(many.GetBemerkung("500"), "Riss" + kMark + "1");
  EXPECT_EQ(many.GetBemerkung("1"), "");

  // Reading keeps the first three fields; an empty group ends the remarks.
  CUeberschreitungsListe odd;
  odd.LoadBemerkungen("[1" + kMark + "a" + kMark + "b" + kMark + "c][][2" + kMark + "z]");
  EXPECT_EQ(odd.GetBemerkung("1"), "a" + kMark + "b");
  EXPECT_EQ(odd.GetBemerkung("2"), "");
  odd.LoadBemerkungen("");
  EXPECT_EQ(odd.SaveBemerkungen(), "[1" + kMark + "a" + kMark + "b]");
}

// Brackets read from a damaged file are written as parentheses: written as they were, they
// would split the group and add a remark at every reading.
TEST(UeberschreitungsListe, BracketsInReadRemarksDoNotSplitTheirGroup) {
  struct Case {
    QString stored;
    QString saved;
  };
  const Case cases[] = {
      {"M[[]", "[(" + kMark + kMark + "]"},
      // Read, the three opening brackets begin three groups.
      {"[7[" + kMark + "a[b" + kMark + "1]",
       "[" + kMark + "a(b" + kMark + "1][7(" + kMark + "a(b" + kMark + "1][b" + kMark + "1" + kMark + "]"},
  };
  for (const Case& c : cases) {
    CUeberschreitungsListe list;
    list.LoadBemerkungen(c.stored);
    EXPECT_EQ(list.SaveBemerkungen(), c.saved) << c.stored.toStdString();
    CUeberschreitungsListe back;
    back.LoadBemerkungen(list.SaveBemerkungen());
    EXPECT_EQ(back.SaveBemerkungen(), c.saved) << c.stored.toStdString();
  }
}

TEST(UeberschreitungsListe, SettingAndRemovingRemarks) {
  CUeberschreitungsListe list;
  list.SetBemerkung("100", "Text" + kMark + "1" + kMark + "  \t");
  EXPECT_EQ(list.GetBemerkung("100"), "Text" + kMark + "1" + kMark);
  list.SetBemerkung("100", "   ");  // blanks remove the entry
  EXPECT_EQ(list.GetBemerkung("100"), "");
  EXPECT_EQ(list.SaveBemerkungen(), "");
  // A remark stays when its exceedance goes and belongs to a later one at that station.
  list.Add(100, 1, 1, 0, 0, true);
  list.SetBemerkung("100", "A" + kMark);
  list.RemoveOutsideRanges({});
  list.Add(100, 1, 1, 0, 0, true);
  QStringList rows;
  list.GetBerichtszeilen(rows);
  EXPECT_EQ(rows, QStringList{"<<<100|1|1|A" + kMark + "|1||0.0>>>"});
}

// Brackets typed into a remark used to cut it short when read back, and a typed "¿"
// shifted the print token; both now survive the stored form.
TEST(UeberschreitungsListe, TypedRemarksCannotBreakTheStoredForm) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"Riss [2 cm] im Belag", "Riss (2 cm) im Belag"},
      {"Wert ]x[", "Wert )x("},
      {"Frage\xBF"
       "1",
       "Frage?1"},
      {"zwei\r\nZeilen\nund\rmehr", "zwei{{CRLF}}Zeilen{{CRLF}}und{{CRLF}}mehr"},
  };
  for (const Case& c : cases) {
    const QString remark = CUeberschreitungsListe::BuildBemerkung(W(c.typed), "", true);
    EXPECT_EQ(remark, W(c.stored) + kMark + kMark) << c.typed;
    CUeberschreitungsListe list;
    list.SetBemerkung("100", remark);
    CUeberschreitungsListe back;
    back.LoadBemerkungen(list.SaveBemerkungen());
    EXPECT_EQ(back.GetBemerkung("100"), W(c.stored) + kMark) << c.typed;
  }
  EXPECT_EQ(CUeberschreitungsListe::BuildBemerkung("a", "1", false), "a" + kMark + "1");

  // Brackets and line breaks that reach SetBemerkung directly are made safe there.
  CUeberschreitungsListe direct;
  direct.SetBemerkung("[7]", "a]b\nc" + kMark + "1");
  CUeberschreitungsListe back;
  back.LoadBemerkungen(direct.SaveBemerkungen());
  EXPECT_EQ(back.GetBemerkung("(7)"), "a)b{{CRLF}}c" + kMark + "1");
}

TEST(UeberschreitungsListe, DiagramRemark) {
  CUeberschreitungsListe list;
  list.SetBemerkung("1", "Zwanzig Zeichen Text" + kMark + "1" + kMark);
  list.SetBemerkung("2", "Zwanzig Zeichen Text" + kMark + kMark);
  list.SetBemerkung("3", "kurz{{CRLF}}zweite Zeile" + kMark + "1");
  list.SetBemerkung("4", "ohne Token");
  const std::pair<const char*, const char*> cases[] = {
      {"1", "Zwanzig Zeichen"}, {"2", ""}, {"3", "kurz"}, {"4", ""}, {"5", ""},
  };
  for (const auto& [key, shown] : cases) EXPECT_EQ(list.GetDiagrammBemerkung(key), shown) << key;
}

TEST(UeberschreitungsListe, ReportRows) {
  CUeberschreitungsListe list;
  list.Add(1234, 60, 3, 51.25, 0, true);
  list.Add(-50, 60, 12, -1.0, 0, false);
  list.SetBemerkung("1234", "Riss{{CRLF}}Zeile 2" + kMark + "1" + kMark);
  QStringList rows{"vorher"};
  list.GetBerichtszeilen(rows);  // appended, in the present order
  EXPECT_EQ(rows,
            (QStringList{"vorher", "<<<1234|3|9|Riss{{CRLF}}Zeile 2" + kMark + "1" + kMark + "|1||51.2>>>",
                         "<<<-50|12|144||0||-1.0>>>"}));
}

// A typed "|", "<<<", ">>>" or "{{BOK}}" used to shift a row's fields or turn it into
// another kind of line; the remark is escaped in the row and restored when read.
TEST(UeberschreitungsListe, RemarksCannotShiftTheFieldsOfAReportRow) {
  const char* const remarks[] = {
      "a|b",
      "<<<x>>>",
      "{{BOK}}",
      "{{{BOK}}}",
      "100%",
      "%7C",
      "<|>%",
      "",
      "{{CRLF}}|",
      "FF x",
      "50 % | <",
      "{{BOK}",
      "{{CRLF}}{{BOK}}{{CRLF}}",
  };
  for (const char* typed : remarks) {
    CUeberschreitungsListe list;
    list.Add(100, 50, 2, 40.0, 0, true);
    const QString remark = W(typed) + kMark + "1" + kMark;
    list.SetBemerkung("100", remark);
    QStringList rows;
    list.GetBerichtszeilen(rows);
    ASSERT_EQ(rows.size(), 1);
    const QString group = GetEnclosedText(rows[0], "<<<", ">>>", 0);
    EXPECT_EQ(GetEnclosedText(rows[0], "<<<", ">>>", 1), "") << typed;
    EXPECT_EQ(CountFieldsByChar(group, '|'), 7) << typed;
    EXPECT_FALSE(rows[0].contains("{{BOK}}")) << typed;
    EXPECT_EQ(GetFieldByChar(group, '|', 4), "1") << typed;
    EXPECT_EQ(GetFieldByChar(group, '|', 6), "40.0") << typed;
    const QString field = GetFieldByChar(group, '|', 3);
    EXPECT_EQ(UnescapeBerichtsfeld(field), remark) << typed;
    // Line counting and the cut at "¿" work on the escaped field as on the remark.
    EXPECT_EQ(CountFieldsBySeparator(field, "{{CRLF}}"), CountFieldsBySeparator(remark, "{{CRLF}}")) << typed;
    EXPECT_EQ(UnescapeBerichtsfeld(GetFieldBySeparator(field, kMark, 0)), W(typed));
  }
  // Plain remarks are written as they are.
  EXPECT_EQ(EscapeBerichtsfeld(W("Riss 2 cm \xE4{{CRLF}}x\xBF"
                                 "1")),
            W("Riss 2 cm \xE4{{CRLF}}x\xBF"
              "1"));
  EXPECT_EQ(EscapeBerichtsfeld("a|b<c>d%"), "a%7Cb%3Cc%3Ed%25");
  // A "%" that no escaping wrote stays.
  EXPECT_EQ(UnescapeBerichtsfeld("50%, %G1, %7"), "50%, %G1, %7");
}

// The evaluation dialog sets the flag of every row by station and the document stores
// and reads the whole list; none of it may grow with the square of the count.
TEST(UeberschreitungsListe, ManyExceedances) {
  constexpr int kCount = 100000;
  CUeberschreitungsListe list;
  for (int i = kCount; i > 0; --i) list.Add(i * 10, 50, 2, 40.0, 0, true);
  for (int i = 1; i <= kCount; i += 2) list.SetBeruecksichtigt(i * 10, false);
  EXPECT_FALSE(At(list, 0).beruecksichtigt);
  EXPECT_TRUE(At(list, 1).beruecksichtigt);
  for (int i = 1; i <= kCount; ++i) list.SetBemerkung(QString::number(i * 10), "x" + kMark);
  CUeberschreitungsListe back;
  back.LoadRecords(list.SaveRecords());
  back.LoadBemerkungen(list.SaveBemerkungen());
  EXPECT_EQ(back.GetCount(), kCount);
  EXPECT_EQ(back.SaveBemerkungen(), list.SaveBemerkungen());
  QStringList rows;
  back.GetBerichtszeilen(rows);
  EXPECT_EQ(rows.size(), kCount);
  back.RemoveOutsideRanges({});
  EXPECT_EQ(back.GetCount(), 0);
}
