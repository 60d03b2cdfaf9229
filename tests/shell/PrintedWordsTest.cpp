// Printed pages read word by word, with the boxes the printer's fonts give the words: no word
// stands on another, none runs off the sheet, and none of the report crosses its frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <array>

#include "PdfFiles.h"
#include "PrintedWords.h"
#include "SampleDocument.h"
#include "TestSupport.h"
#include "shell/ui/CommandLinePrint.h"
#include "view/ui/RilvanView.h"

namespace {

// A sample of the samples folder, printed as a user prints it.
struct SampleRun : SampleDocument {
  explicit SampleRun(const char* sample) : SampleDocument(QStringLiteral(RILVAN_SAMPLES "/") + sample) {}

  // Page 1 printed without a printer, as "/p" prints: into the PDF beside the run file.
  PrintedPage PrintPageOne(PrintMode mode) {
    CRilvanView view(doc, services);
    view.Diagram().SetPrintMode(mode);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    WordMeasuringPrintable measuring(view, printer, {1});
    const DirectPrintResult result = PrintDirectOrToPdf(printer, measuring, path, QString(), false);
    EXPECT_TRUE(result.printed);
    EXPECT_GE(PdfPageCount(ReadBytes(result.pdfPath)), 1);
    EXPECT_TRUE(measuring.pages.contains(1));
    return measuring.pages.value(1);
  }
};

void ExpectNone(const QList<std::string>& found, const char* what) {
  std::string lines;
  for (const std::string& line : found) lines += "\n  " + line;
  EXPECT_TRUE(found.isEmpty()) << found.size() << " " << what << ":" << lines;
}

// The first text drawn on the page that begins with the start; empty when there is none.
QString DrawnText(const PrintedPage& page, const QString& start) {
  for (const PrintedWord& word : page.words)
    if (word.text.startsWith(start)) return word.text;
  return QString();
}

QString Repeated(const QString& piece, int length) {
  QString text;
  while (text.size() < length) text += piece;
  return text.left(length).trimmed();
}

// The box around every word drawn as part of the text.
WordBox BoxOfText(const PrintedPage& page, const QString& text) {
  WordBox box{1e300, 1e300, -1e300, -1e300};
  for (const PrintedWord& word : page.words) {
    if (word.text != text) continue;
    box.left = std::min(box.left, word.box.left);
    box.bottom = std::min(box.bottom, word.box.bottom);
    box.right = std::max(box.right, word.box.right);
    box.top = std::max(box.top, word.box.top);
  }
  return box;
}

}  // namespace

// A run with header data and speed, the longest headings, a long letterhead line, a section
// with a deduction and three exceedances: the first diagram page and the first report page.
TEST(PrintedWords, NoWordStandsOnAnotherOnTheFirstPages) {
  const struct { const char* preis; } cases[] = {{"125.00"}, {"99999.99"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preis);
    SampleRun run("B27_Spalten.csv");
    ASSERT_TRUE(run.opened);
    CRilvanDoc& doc = run.doc;
    CBearbeitungsstand& stand = doc.m_bearbeitungsstand;
    ASSERT_TRUE(doc.m_run.HasSpeedData());
    stand.GetEinstellungen().DisplaySpeed = 1;
    const std::array<QString, 3> headings = {Repeated(QStringLiteral("Ortsdurchfahrt Nordstadt, "), 120),
                                             Repeated(QStringLiteral("Deckenerneuerung Los 3 "), 160),
                                             Repeated(QStringLiteral("Fahrstreifen Richtung Süd "), 200)};
    stand.SetUeberschriftZeile1(headings[0]);
    stand.SetUeberschriftZeile2(headings[1]);
    stand.SetUeberschriftZeile3(headings[2]);
    const QString letterhead = Repeated(QStringLiteral("Musterstraße 12, 12345 Musterstadt, "), 180);
    run.services.briefkopf = {QStringLiteral("Ingenieurbüro Muster"), letterhead};
    stand.SetAbschnitte(QStringLiteral("[0|350|40|0|0.6|%1|1|Asphalt|50.0|2.0|4.0]").arg(c.preis));
    doc.m_ueberschreitungen.Add(1500, 62, 2, 50.0, 1, true);
    doc.m_ueberschreitungen.Add(5500, 71, 3, 48.5, 1, true);
    doc.m_ueberschreitungen.Add(9500, 55, 1, 51.0, 1, false);

    const PrintedPage diagram = run.PrintPageOne(PrintMode::Diagram);
    // Too long to be read whole at any size that can be read, they are cut.
    for (const QString& heading : headings) {
      const QString drawn = DrawnText(diagram, heading.left(20));
      EXPECT_TRUE(drawn.endsWith(u'…')) << drawn.toStdString();
      EXPECT_TRUE(heading.startsWith(drawn.chopped(1))) << drawn.toStdString();
    }
    EXPECT_TRUE(DrawnText(diagram, letterhead.left(20)).endsWith(u'…'));
    for (const char* piece :
         {"Geschwindigkeit [km/h]", "Abweichung [mm]", "Rilvan Version", "Bearbeitungsstand"})
      EXPECT_FALSE(DrawnText(diagram, QString::fromLatin1(piece)).isEmpty()) << piece;
    ExpectNone(OverlappingWords(diagram), "pairs of words on the diagram page");
    ExpectNone(WordsOffTheSheet(diagram), "words off the diagram sheet");

    const PrintedPage report = run.PrintPageOne(PrintMode::Report);
    EXPECT_EQ(DrawnText(report, QString::fromLatin1(c.preis)), QString::fromLatin1(c.preis) + " EUR/m²");
    ExpectNone(OverlappingWords(report), "pairs of words on the report page");
    ExpectNone(WordsCrossingFrames(report), "words crossing the report's frame");
    ExpectNone(WordsOffTheSheet(report), "words off the report sheet");
  }
}

// A sample as it comes, printed from the command line.
TEST(PrintedWords, TheFirstPageOfASampleHasNoWordOnAnother) {
  SampleRun run("B27_Spalten.csv");
  ASSERT_TRUE(run.opened);
  const PrintedPage page = run.PrintPageOne(PrintMode::Diagram);
  EXPECT_GT(page.words.size(), 100);
  ExpectNone(OverlappingWords(page), "pairs of words");
  ExpectNone(WordsOffTheSheet(page), "words off the sheet");
}

// Headings in the headline box, the right 14000 of the sheet: a short one stays as it is, one a
// little too long is drawn whole in a smaller font, and a very long one in the size of the
// station labels, cut with an ellipsis. Heights are those of the words' boxes.
TEST(PrintedWords, AHeadingTooLongShrinksNoSmallerThanTheStationLabelsThenIsCut) {
  SampleRun run("B27_Protokoll.txt");
  ASSERT_TRUE(run.opened);
  const QString shortHeading = QStringLiteral("Ortsdurchfahrt Nordstadt");
  const QString tooLong = Repeated(QStringLiteral("Deckenerneuerung Los 3, "), 90);
  const QString veryLong = Repeated(QStringLiteral("Fahrstreifen Richtung Süd, "), 200);
  CBearbeitungsstand& stand = run.doc.m_bearbeitungsstand;
  stand.SetUeberschriftZeile1(shortHeading);
  stand.SetUeberschriftZeile2(tooLong);
  stand.SetUeberschriftZeile3(veryLong);
  const PrintedPage page = run.PrintPageOne(PrintMode::Diagram);

  const auto height = [&page](const QString& text) {
    for (const PrintedWord& word : page.words)
      if (word.text == text) return word.box.top - word.box.bottom;
    return 0.0;
  };
  const double stationHeight = height(QStringLiteral("Station [km]"));
  ASSERT_GT(stationHeight, 0.0);
  const double headingHeight = height(shortHeading);
  const struct {
    QString heading;
    bool whole;
  } cases[] = {{shortHeading, true}, {tooLong, true}, {veryLong, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading.toStdString());
    const QString drawn = DrawnText(page, c.heading.left(12));
    EXPECT_EQ(drawn == c.heading, c.whole) << drawn.toStdString();
    EXPECT_EQ(drawn.endsWith(QString::fromUtf8("…")), !c.whole) << drawn.toStdString();
    const WordBox box = BoxOfText(page, drawn);
    EXPECT_GE(box.left, page.drawRect.right - 14000 - 1.0);
    EXPECT_LE(box.right, page.drawRect.right + 1.0);
    EXPECT_GE(box.top - box.bottom, stationHeight - 1.0);
    if (c.heading == tooLong) {
      EXPECT_LT(box.top - box.bottom, headingHeight - 1.0) << "drawn smaller";
    }
    if (c.heading == veryLong) {
      EXPECT_NEAR(box.top - box.bottom, stationHeight, 1.0);
    }
  }
}

// The protocol sample as it comes: its office, "Strassenbauamt Nordstadt", is longer than its
// column and stops with an ellipsis before "Grenzwert :".
TEST(PrintedWords, TheProtocolSamplesHeaderBoxKeepsEachValueInItsColumn) {
  SampleRun run("B27_Protokoll.txt");
  ASSERT_TRUE(run.opened);
  const PrintedPage page = run.PrintPageOne(PrintMode::Diagram);
  const QString office = DrawnText(page, QStringLiteral("Strassenbauamt"));
  EXPECT_TRUE(office.endsWith(QString::fromUtf8("…"))) << office.toStdString();
  EXPECT_LT(BoxOfText(page, office).right, BoxOfText(page, QStringLiteral("Grenzwert :")).left);
  ExpectNone(OverlappingWords(page), "pairs of words");
  ExpectNone(WordsOffTheSheet(page), "words off the sheet");
}
