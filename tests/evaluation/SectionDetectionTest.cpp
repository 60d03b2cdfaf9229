#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "Profiles.h"
#include "evaluation/SectionDetection.h"
#include "run/UeberschreitungsListe.h"

namespace {

std::vector<MESSUNG> Points(int from, int to, const std::map<int, int>& values, int background = 0) {
  return Profile(from, to, background, values, 40.0);
}

ABSCHNITT Section(int von, int bis, int grenzwert, bool auswerten = true) {
  ABSCHNITT s;
  s.start = von;
  s.ende = bis;
  s.grenzwert = auswerten ? grenzwert : 0;
  s.auswerten = auswerten;
  return s;
}

using Entry = std::tuple<int, int, int, int, bool>;  // station, value, p, page, considered

std::vector<Entry> Entries(CUeberschreitungsListe& list) {
  std::vector<Entry> entries;
  UEBERSCHREITUNG r;
  for (int i = 0; list.GetAt(i, r); ++i)
    entries.emplace_back(r.station, r.wert, r.p, r.seite, r.beruecksichtigt);
  return entries;
}

}  // namespace

TEST(SectionDetection, EvaluatedSectionsOnly) {
  const auto points = Points(0, 3000, {{500, 60}, {1500, 90}, {2500, 75}, {2600, 20}});
  const std::vector<ABSCHNITT> sections = {Section(0, 1000, 40), Section(1000, 2000, 40, false),
                                           Section(2000, 3000, 50)};
  ErkennungsParameter parameter;
  parameter.variante = 1;
  parameter.seiteVonStation = [](int station) { return station / 1000 + 1; };
  CUeberschreitungsListe list;
  list.Add(10, 1, 1, -1.0, 1, false);  // an entry from before stays
  DetectPeaksInSections(points, sections, parameter, list);
  EXPECT_EQ(Entries(list),
            (std::vector<Entry>{{10, 1, 1, 1, false}, {500, 60, 2, 1, true}, {2500, 75, 3, 3, true}}));
}

// The separation value of variants 0 and 2 is the list's, not the caller's.
TEST(SectionDetection, SeparationValueFromTheList) {
  // Two peaks 2 m apart in neighbouring 2-m cells, with a single point of 10 between them.
  const auto points = Points(0, 100, {{15, 60}, {25, 10}, {35, 50}}, 20);
  ErkennungsParameter parameter;
  parameter.variante = 0;
  parameter.trennwert = 99;  // would separate them; not read
  for (const auto& [text, expected] : std::vector<std::pair<QString, size_t>>{
           {"0.0;1.0;0.60;;;EUR;;;;;;;;;;;;", 1}, {"0.0;1.0;0.60;;;EUR;10;;;;;;;;;;;", 2}}) {
    CUeberschreitungsListe list;
    list.SetAbzugsParameter(text, 0);
    DetectPeaksInSections(points, {Section(0, 100, 40)}, parameter, list);
    EXPECT_EQ(Entries(list).size(), expected) << text.toStdString();
  }
}
