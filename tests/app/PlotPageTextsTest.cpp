/*
 * Tests the lookup of plot-page labels. Get returns the built-in German text, with " :" appended
 * when its second argument is true, and "ERROR" for an unknown key. LoadFile reads a lang.txt
 * whose lines hold braced fields: key, German text, then a third text that replaces the built-in
 * one. A missing file or a pipe leaves the German texts in place.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "app/PlotPageTexts.h"
#include "app/TextHelpers.h"

namespace {

// A key with the text expected before and after a copy of the built-in table is loaded.
struct Label {
  const char* key;
  const char* german;
  const char* english;
};

const Label kLabels[] = {
    {"PLOTPAGE_HEADLINE", "Diagramm der Ebenheitsmessung mit dem Planografen",
     "4-m Straight Edge Testresults"},
    {"PLOTPAGE_Y_AXIS", "Abweichung [mm]", "Difference [mm]"},
    {"PLOTPAGE_DATE", "Messung vom", "Date"},
    {"PLOTPAGE_CLIENT", "Dienststelle", "Client"},
    {"PLOTPAGE_DEPARTMENT", "Abteilung", "Department"},
    {"PLOTPAGE_TESTED_BY",
     "Pr\xFC"
     "fer",
     "Tested by"},
    {"PLOTPAGE_PROJECT", "Str.-Typ", "Project"},
    {"PLOTPAGE_PROJECT_NO", "Str.-Nr.", "Project Number"},
    {"PLOTPAGE_REQUIREMENT", "Grenzwert", "Requirement"},
    {"PLOTPAGE_REQUIREMENTS", "Grenzwerte", "Requirements"},
    {"PLOTPAGE_SCALE_LEVEL", "Ma\xDFstab H\xF6he", "Scale Level"},
    {"PLOTPAGE_SCALE_LENGTH", "Ma\xDFstab L\xE4nge", "Scale Length"},
    {"PLOTPAGE_DOCUMENTATION", "Bearbeitungsstand", "Documentation"},
    {"PLOTPAGE_FILES", "Dateien", "Files"},
    {"PLOTPAGE_PAGE_A_OF_B", "Seite %%A%% von %%B%%", "Page %%A%% of %%B%%"},
    {"PLOTPAGE_ENCLOSURE", "Anlage", "Enclosure"},
    {"PLOTPAGE_REQUIREMENT_SECTION_SEPARATOR", "GW", "req."},
    {"PLOTPAGE_LANE_WIDTH_SECTION_SEPARATOR", "FSB", "width"},
    {"LANGUAGE_NAME", "German", "English"},
    {"KEY", "DE", "EN"},
};

class PlotPageTextsTest : public ::testing::Test {
 protected:
  // Writes the bytes unchanged and returns the path; the QFile closes at return, before LoadFile
  // reads the file.
  QString LangFile(const QByteArray& bytes) {
    const QString path = dir.filePath("lang.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  QTemporaryDir dir;
  // Fresh for each test, so it holds only the built-in texts until LoadFile is called.
  PlotPageTexts texts;
};

}  // namespace

TEST_F(PlotPageTextsTest, BuiltInGermanLabels) {
  for (const Label& label : kLabels) {
    EXPECT_EQ(texts.Get(label.key, false), W(label.german)) << label.key;
    // The flag appends a space and a colon, for example "Messung vom" becomes "Messung vom :".
    EXPECT_EQ(texts.Get(label.key, true), W(label.german) + " :") << label.key;
  }
  EXPECT_EQ(texts.Get("PLOTPAGE_DATE", true), "Messung vom :");
}

TEST_F(PlotPageTextsTest, UnknownKeysPrintError) {
  EXPECT_EQ(texts.Get("PLOTPAGE_NOTHING", false), "ERROR");
  EXPECT_EQ(texts.Get("PLOTPAGE_NOTHING", true), "ERROR :");
  // Lookup is case-sensitive, so a lower-case key is unknown.
  EXPECT_EQ(texts.Get("plotpage_date", false), "ERROR");
  EXPECT_EQ(texts.Get("", false), "ERROR");
}

TEST_F(PlotPageTextsTest, ACopyOfTheTableSwitchesToEnglish) {
  // The built-in table as a Windows file.
  QString table = PlotPageTexts::BuiltInTable();
  // Turns each line ending into CR LF, so the file looks as if written on Windows.
  ReplaceOccurrences(table, "\n", "\r\n", true);
  // Loaded in single-byte form; afterwards every key gives its third column.
  EXPECT_TRUE(texts.LoadFile(LangFile(Cp1252::Encode(table))));
  for (const Label& label : kLabels) EXPECT_EQ(texts.Get(label.key, false), W(label.english)) << label.key;
}

TEST_F(PlotPageTextsTest, LangFileLines) {
  const QString path = LangFile(
      "{PLOTPAGE_FILES}{Dateien}\r\n"
      "{PLOTPAGE_TESTED_BY}{Pr\xFC"
      "fer}{Contr\xF4leur}\n"
      "\r\n"
      "PLOTPAGE_DATE=Datum\r\n"
      "{}{x}{y}\r"
      "{PLOTPAGE_NEW}{}{Neu}\r\n"
      "{PLOTPAGE_ENCLOSURE}{Anlage}{Annexe}");
  EXPECT_TRUE(texts.LoadFile(path));
  // A line with only two fields gives an empty text, and an empty text gets no " :" either.
  EXPECT_EQ(texts.Get("PLOTPAGE_FILES", false), "");
  EXPECT_EQ(texts.Get("PLOTPAGE_FILES", true), "");
  // Three fields, ended by a bare LF, give the third field plus the suffix.
  EXPECT_EQ(texts.Get("PLOTPAGE_TESTED_BY", true), W("Contr\xF4leur :"));
  // A key=value line is not in braced form, so the built-in text stays.
  EXPECT_EQ(texts.Get("PLOTPAGE_DATE", false), "Messung vom");
  // A key not in the built-in table is added by the file.
  EXPECT_EQ(texts.Get("PLOTPAGE_NEW", false), "Neu");
  // The last line is read even without a line ending.
  EXPECT_EQ(texts.Get("PLOTPAGE_ENCLOSURE", false), "Annexe");
  EXPECT_EQ(texts.Get("PLOTPAGE_CLIENT", false), "Dienststelle");
}

TEST_F(PlotPageTextsTest, WithoutLangFileTheGermanTextsStay) {
  // A missing file still counts as success.
  EXPECT_TRUE(texts.LoadFile(dir.filePath("lang.txt")));
  EXPECT_EQ(texts.Get("PLOTPAGE_HEADLINE", false), "Diagramm der Ebenheitsmessung mit dem Planografen");
  // A pipe by that name is passed over, never waited on.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("lang.txt")).constData(), 0600), 0);
  EXPECT_TRUE(texts.LoadFile(dir.filePath("lang.txt")));
  EXPECT_EQ(texts.Get("PLOTPAGE_HEADLINE", false), "Diagramm der Ebenheitsmessung mit dem Planografen");
}
