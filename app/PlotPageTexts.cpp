/*
 * Builds the key-to-text map for the printed pages. The constructor parses the built-in table
 * once, taking its German column. LoadFile or LoadText then lay the third brace group of each
 * keyed line over it, so a language file replaces the texts it names and every other key keeps its
 * German text. Get reads the map with an "ERROR" fallback.
 */
#include "app/PlotPageTexts.h"

#include "app/TextHelpers.h"
#include "platform/TextFile.h"

namespace {

QString Group(const QString& line, int n) {
  return GetEnclosedText(line, QStringLiteral("{"), QStringLiteral("}"), n);
}

}  // namespace

const QString& PlotPageTexts::BuiltInTable() {
  static const QString table = QStringLiteral(
      "{KEY}{DE}{EN}\n"
      "{LANGUAGE_NAME}{German}{English}\n"
      "{PLOTPAGE_HEADLINE}{Diagramm der Ebenheitsmessung mit dem Planografen}{4-m Straight Edge "
      "Testresults}\n"
      "{PLOTPAGE_Y_AXIS}{Abweichung [mm]}{Difference [mm]}\n"
      "{PLOTPAGE_DATE}{Messung vom}{Date}\n"
      "{PLOTPAGE_CLIENT}{Dienststelle}{Client}\n"
      "{PLOTPAGE_DEPARTMENT}{Abteilung}{Department}\n"
      "{PLOTPAGE_TESTED_BY}{Prüfer}{Tested by}\n"
      "{PLOTPAGE_PROJECT}{Str.-Typ}{Project}\n"
      "{PLOTPAGE_PROJECT_NO}{Str.-Nr.}{Project Number}\n"
      "{PLOTPAGE_REQUIREMENT}{Grenzwert}{Requirement}\n"
      "{PLOTPAGE_REQUIREMENTS}{Grenzwerte}{Requirements}\n"
      "{PLOTPAGE_SCALE_LEVEL}{Maßstab Höhe}{Scale Level}\n"
      "{PLOTPAGE_SCALE_LENGTH}{Maßstab Länge}{Scale Length}\n"
      "{PLOTPAGE_DOCUMENTATION}{Bearbeitungsstand}{Documentation}\n"
      "{PLOTPAGE_FILES}{Dateien}{Files}\n"
      "{PLOTPAGE_PAGE_A_OF_B}{Seite %%A%% von %%B%%}{Page %%A%% of %%B%%}\n"
      "{PLOTPAGE_ENCLOSURE}{Anlage}{Enclosure}\n"
      "{PLOTPAGE_REQUIREMENT_SECTION_SEPARATOR}{GW}{req.}\n"
      "{PLOTPAGE_LANE_WIDTH_SECTION_SEPARATOR}{FSB}{width}");
  return table;
}

PlotPageTexts::PlotPageTexts() {
  // Parsed once; every copy shares the map until it is changed.
  static const QMap<QString, QString> builtIn = [] {
    QMap<QString, QString> texts;
    for (const QString& line : BuiltInTable().split(u'\n')) {
      if (line.isEmpty()) break;
      // The second group is the German column. The header line "{KEY}{DE}{EN}" also becomes an
      // entry, under the key "KEY".
      texts.insert(Group(line, 0), Group(line, 1));
    }
    return texts;
  }();
  m_texts = builtIn;
}

bool PlotPageTexts::LoadFile(const QString& fileName) {
  QStringList lines;
  // A few hundred labels; a file far beyond that is not one.
  constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
  // When the lines cannot be read, the texts already held stay as they are and the result is still
  // true.
  if (!ReadTextFileLines(fileName, kMaxFileBytes, lines)) return true;
  TakeLines(lines);
  return true;
}

void PlotPageTexts::LoadText(const QString& text) {
  TakeLines(SplitTextLines(text));
}

void PlotPageTexts::TakeLines(const QStringList& lines) {
  for (const QString& line : lines) {
    const QString key = Group(line, 0);
    // A keyed line replaces that key's text with whatever its third group holds, even an empty
    // one.
    if (!key.isEmpty()) m_texts.insert(key, Group(line, 2));
  }
}

QString PlotPageTexts::Get(const QString& key, bool withColon) const {
  // Example: with the built-in table, Get("PLOTPAGE_DATE", true) gives "Messung vom :", and an
  // unknown key gives "ERROR :".
  QString text = m_texts.value(key, QStringLiteral("ERROR"));
  if (withColon && !text.isEmpty()) text += QStringLiteral(" :");
  return text;
}
