/*
 * Tests the header that DiagramPageHeader draws on each diagram print page, and the product
 * footer. Both are drawn onto a RecordingCanvas that keeps every text with its point, font and
 * alignment. Positions are logical units on a 28000 by 19000 landscape sheet whose y axis runs
 * negative downward. The fixture's Draw clears the recording, draws one page from a
 * DiagramPageInput that each test adjusts, and checks that the canvas state comes back unchanged.
 * The recording canvas measures each character as half its font's height wide, so the widths in
 * the cases follow from text length.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>
#include <vector>

#include "RecordingCanvas.h"
#include "TestSupport.h"
#include "app/PlotPageTexts.h"
#include "run/MessFahrtDaten.h"
#include "view/DiagramPrintPage.h"
#include "view/PageItems.h"

namespace {

// Literals hold UTF-8, so umlauts and the ellipsis compare equal to what the header draws.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Only the limit, in tenths, and the evaluate flag are set; the header reads these two.
ABSCHNITT Section(int grenzwert, bool auswerten = true) {
  ABSCHNITT s;
  s.grenzwert = grenzwert;
  s.auswerten = auswerten;
  return s;
}

// Keeps each logo rectangle so a test can check where the logo goes without drawing one; product
// lines are ignored.
struct RecordingPainter : PageItemPainter {
  QList<LogicalRect> logos;
  void DrawLogo(Canvas&, const LogicalRect& rect) override { logos.append(rect); }
  void DrawProductLine(Canvas&, int, int, int) override {}
};

// A landscape sheet 28000 wide and 19000 high.
constexpr LogicalRect kSheet{0, 0, 28000, -19000};

class DiagramPrintPageTest : public ::testing::Test {
 protected:
  // The canvas holds what the last call drew.
  const RecordingCanvas& Draw(int page, int maxPage) {
    // Cleared first so FindText sees only this page's texts.
    canvas.ops.clear();
    DiagramPageHeader(input, texts, painter).Draw(canvas, page, maxPage, kSheet);
    EXPECT_EQ(canvas.State(), CanvasState()) << "the canvas is left as it was";
    return canvas;
  }
  static QPoint At(const RecordingCanvas& canvas, const char* utf8) {
    const RecordedOp* op = canvas.FindText(U(utf8));
    EXPECT_NE(op, nullptr) << utf8;
    // A point off the sheet when the text is missing, so a failed lookup does not stop the test.
    return op ? op->points[0] : QPoint(-1, -1);
  }

  RecordingCanvas canvas;
  PlotPageTexts texts;
  RecordingPainter painter;
  DiagramPageInput input = [] {
    DiagramPageInput in;
    // The third heading is empty.
    in.ueberschriften = {QStringLiteral("B 27"), QStringLiteral("Los 3"), QString()};
    in.formatCode = CMessFahrtDaten::kDruckprotokoll;
    in.abschnitte = {Section(40)};
    in.fileName = QStringLiteral("fahrt.txt");
    in.druckdatum = QStringLiteral("05.01.2026");
    return in;
  }();
};

}  // namespace

TEST(DiagramPrintPage, LimitList) {
  QString text;
  // Limits 40 and 5 print as 4 and 0.5, and a section not evaluated prints as "-". The return
  // value counts every section.
  EXPECT_EQ(DiagramPageHeader::FormatLimitList({Section(40), Section(5), Section(0, false)}, text), 3);
  EXPECT_EQ(text, QStringLiteral("4;0.5;-"));
  // An empty list clears the text and returns 0.
  EXPECT_EQ(DiagramPageHeader::FormatLimitList({}, text), 0);
  EXPECT_EQ(text, QString());
}

TEST_F(DiagramPrintPageTest, HeadlineAndHeadingsAreCentredInTheirBox) {
  Draw(1, 1);
  // The headline box is the right 14000 of the sheet, so its centre lies 7000 from the edge.
  const int centre = 28000 - 7000;
  const RecordedOp* headline = canvas.FindText(U("Diagramm der Ebenheitsmessung mit dem Planografen"));
  ASSERT_NE(headline, nullptr);
  EXPECT_EQ(headline->points[0], QPoint(centre, -1600));
  EXPECT_EQ(headline->state.font.height, 520);
  EXPECT_EQ(headline->state.align, (TextAlign{HAlign::Center, VAlign::Top}));
  // The headings stand 400 apart below the headline at -1600, in a smaller font.
  EXPECT_EQ(At(canvas, "B 27"), QPoint(centre, -2300));
  EXPECT_EQ(At(canvas, "Los 3"), QPoint(centre, -2700));
  EXPECT_EQ(canvas.FindText(QStringLiteral("B 27"))->state.font.height, 420);
}

// The headline box is 14000 wide. A heading wider than that is drawn in the largest font that
// fits, at the same point, but not smaller than the station labels (300); what is still too wide
// at that size is cut with an ellipsis. The recording canvas's characters are half the font's
// height wide.
TEST_F(DiagramPrintPageTest, AHeadingTooWideForItsBoxIsDrawnSmallerThenCut) {
  const QString ellipsis = U("…");
  const struct {
    int length;
    int height;
    QString drawn;
  } cases[] = {
      {66, 420, QString(66, u'x')},                  // 66 * 210 = 13860
      {67, 420 * 14000 / 14070, QString(67, u'x')},  // 417: 67 * 208 = 13936
      {93, 420 * 14000 / 19530, QString(93, u'x')},  // 301: 93 * 150 = 13950
      {94, 300, QString(92, u'x') + ellipsis},       // 94 * 150 = 14100; 93 * 150 = 13950
      {100, 300, QString(92, u'x') + ellipsis},      // at 280 it would fit whole
      {200, 300, QString(92, u'x') + ellipsis},
      {349, 300, QString(92, u'x') + ellipsis},
  };
  for (const auto& c : cases) {
    const QString heading(c.length, u'x');
    // The long heading takes the first and third slots around a short second heading, which must
    // keep its size.
    input.ueberschriften = {heading, QStringLiteral("Los 3"), heading};
    Draw(1, 1);
    const int centre = 28000 - 7000;
    int drawn = 0;
    for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Text)) {
      // Only the two long headings start with 'x'.
      if (!op.text.startsWith(u'x')) continue;
      EXPECT_EQ(op.text, c.drawn) << c.length;
      EXPECT_EQ(op.state.font.height, c.height) << c.length;
      EXPECT_LE(op.text.size() * (op.state.font.height / 2), 14000) << c.length;
      EXPECT_EQ(op.state.align, (TextAlign{HAlign::Center, VAlign::Top}));
      // Shrinking keeps the point: the third slot stands two 400 steps below the first.
      EXPECT_EQ(op.points[0], QPoint(centre, drawn == 0 ? -2300 : -3100)) << c.length;
      ++drawn;
    }
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(canvas.FindText(QStringLiteral("Los 3"))->state.font.height, 420)
        << "a heading that fits stays";
    EXPECT_EQ(canvas.FindText(U("Diagramm der Ebenheitsmessung mit dem Planografen"))->state.font.height,
              520);
  }
}

TEST_F(DiagramPrintPageTest, HeaderBoxOnFollowingPagesOnlyWhenSwitchedOn) {
  // The first page carries the header box whatever the switch; later pages carry it only with the
  // switch on.
  EXPECT_NE(Draw(1, 2).FindText(U("Messungs-Nr. :")), nullptr);
  EXPECT_EQ(Draw(2, 2).FindText(U("Messungs-Nr. :")), nullptr);
  input.metadatenAufFolgeseiten = true;
  EXPECT_NE(Draw(2, 2).FindText(U("Messungs-Nr. :")), nullptr);
}

TEST_F(DiagramPrintPageTest, ProtocolBox) {
  input.protokollTexte = {"M1", "M2", "M3", "M4", "M5", "M6", "M7"};
  Draw(1, 1);
  // The box's top row is 2200 above the sheet's bottom, at -16800, and rows follow 370 apart.
  const int x = 5000, y = -19000 + 2200;
  EXPECT_EQ(At(canvas, "Messungs-Nr. :"), QPoint(x, y));
  // Five texts fill the first value column from the top; the sixth and seventh start the second
  // value column at x + 8800.
  EXPECT_EQ(At(canvas, "M1"), QPoint(x + 2400, y));
  EXPECT_EQ(canvas.FindText(QStringLiteral("M1"))->state.font.face, QStringLiteral("Courier New"));
  EXPECT_EQ(At(canvas, "M5"), QPoint(x + 2400, y - 4 * 370));
  EXPECT_EQ(At(canvas, "M7"), QPoint(x + 8800, y - 370));
  EXPECT_EQ(At(canvas, "Grenzwert :"), QPoint(x + 6200, y - 740));
  // The single section's limit 40 stands in the second column's third row.
  EXPECT_EQ(At(canvas, "4"), QPoint(x + 8800, y - 740));
  EXPECT_EQ(At(canvas, "1:400"), QPoint(x + 8800, y - 4 * 370));
  EXPECT_EQ(At(canvas, "05.01.2026"), QPoint(x + 15600, y));
  // The last column's third row shows the file name with ".zi4" added.
  EXPECT_EQ(At(canvas, "fahrt.txt.zi4"), QPoint(x + 15600, y - 740));
  input.abschnitte = {Section(40), Section(40)};
  // Two sections make the label plural even when their limits are equal.
  EXPECT_NE(Draw(1, 1).FindText(U("Grenzwerte :")), nullptr) << "also when the limits are equal";
}

// The protocol box's office stands at 5000 + 2400 and "Grenzwert :" at 5000 + 6200: a value
// stops 100 short of the next column, cut after the last character that fits with an ellipsis.
// The recording canvas's characters of the 350 font are 175 wide, so 21 fit.
TEST_F(DiagramPrintPageTest, AValueTooLongForItsColumnEndsWithAnEllipsisInsideIt) {
  const struct {
    QString value;
    QString drawn;
  } cases[] = {
      {QStringLiteral("Nord"), QStringLiteral("Nord")},
      {QString(21, u'v'), QString(21, u'v')},  // 21 * 175 = 3675 of 3700
      {QString(22, u'v'), QString(20, u'v') + U("…")},
      {QStringLiteral("Strassenbauamt Nordstadt"), U("Strassenbauamt Nords…")},
      {QStringLiteral("Strassenbauamt       Nordstadt"), U("Strassenbauamt…")},
  };
  for (const auto& c : cases) {
    // The third text is the office row, two steps below the top.
    input.protokollTexte[2] = c.value;
    Draw(1, 1);
    const RecordedOp* op = canvas.FindText(c.drawn);
    ASSERT_NE(op, nullptr) << c.value.toStdString() << " drawn as " << canvas.Texts().join('|').toStdString();
    EXPECT_EQ(op->points[0], QPoint(5000 + 2400, -16800 - 2 * 370));
    EXPECT_EQ(op->state.font.face, QStringLiteral("Courier New"));
    // From 7400 the value must end by 11100, which leaves 3700, or 21 characters of 175.
    // "Strassenbauamt Nordstadt" keeps 20 characters and the ellipsis. In the spaced case the 20
    // characters kept end in blanks, which are dropped before the ellipsis.
    EXPECT_LE(5000 + 2400 + c.drawn.size() * 175, 5000 + 6200 - 100);
  }
}

// Every box kind, with every value longer than its column: in each row, no value reaches the text
// after it, and none the enclosure label, which runs up at 28000 - 500 with its 400 font to the
// left of that.
TEST_F(DiagramPrintPageTest, NoValueOfAHeaderBoxRunsIntoTheNextColumn) {
  const QString longValue = QStringLiteral("Strassenbauamt Nordstadt, Abteilung Unterhaltung");
  // Every value is longer than any column, so each one drawn must be cut.
  input.protokollTexte.fill(longValue);
  input.kopfdatenText = longValue.repeated(4);
  // Six header fields joined by "¿", the separator at which the header splits them.
  input.kopfdaten = QStringList(6, longValue).join(U("¿"));
  input.fileName = longValue.repeated(2) + QStringLiteral(".txt");
  // Thirty limits of 4.5 make the limit list too long for its column.
  input.abschnitte.assign(30, Section(45));
  const struct {
    int format;
    int rows;
    // For the protocol box these are the seven texts, the limit list and the two file lines.
    int cut;  // the long values: header texts, limit list, file names
  } cases[] = {
      {CMessFahrtDaten::kDruckprotokoll, 5, 7 + 1 + 2},
      {CMessFahrtDaten::kDatiertVierspaltig, 3, 1 + 1 + 2},
      {CMessFahrtDaten::kPm01bs01, 5, 6 + 1 + 2},
      {CMessFahrtDaten::kGrenzwertDatei, 3, 1 + 2},
  };
  for (const auto& [format, rowCount, cutCount] : cases) {
    input.formatCode = format;
    Draw(1, 1);
    // Kept while the rows point into it.
    const QList<RecordedOp> texts = canvas.OpsOfKind(RecordedOp::Kind::Text);
    QMap<int, QList<const RecordedOp*>> rows;
    for (const RecordedOp& op : texts) {
      // Header rows start at -16800 and go down. Only unrotated texts count, which leaves out the
      // enclosure label running upward.
      if (op.points[0].y() <= -16800 && op.state.font.escapement == 0) rows[op.points[0].y()].append(&op);
    }
    EXPECT_EQ(rows.size(), rowCount) << format;
    int cut = 0;
    for (QList<const RecordedOp*>& row : rows) {
      std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->points[0].x() < b->points[0].x(); });
      for (qsizetype i = 0; i < row.size(); ++i) {
        const RecordedOp& op = *row[i];
        // Labels end in a colon and are not measured; only values must stop short of the next
        // text.
        if (op.text.endsWith(u':')) continue;  // a label
        const int end = op.points[0].x() + int(op.text.size()) * (op.state.font.height / 2);
        // The rightmost value is bounded by the enclosure label's left edge at 27100.
        const int limit = i + 1 < row.size() ? row[i + 1]->points[0].x() : 28000 - 500 - 400;
        EXPECT_LE(end, limit) << format << ": " << op.text.toStdString();
        if (op.text.endsWith(U("…"))) ++cut;
      }
    }
    EXPECT_EQ(cut, cutCount) << format;
  }
}

TEST_F(DiagramPrintPageTest, BoxByFormatCode) {
  const struct {
    int format;
    const char* marker;
    QPoint at;
  } cases[] = {
      {CMessFahrtDaten::kDatiertVierspaltig, "Kopfdaten:", {5000, -16800}},
      {CMessFahrtDaten::kPositionAbweichungBreite, "Grenzwert:", {5000, -16800 - 3 * 370}},
      {CMessFahrtDaten::kGrenzwertDatei, "Grenzwert :", {400 + 4000, -16800}},
      {CMessFahrtDaten::kPm01bs02, "Messung vom :", {400, -16800}},
      {CMessFahrtDaten::kDatumSpalten, "Bearbeitungsstand :", {400 + 17400, -16800}},
  };
  // Each format picks its box, found by a label only that box draws and by where it stands. The
  // text box starts at 5000 and the plain box at 4400. The fields boxes start at 400, with
  // "Bearbeitungsstand :" at 17800.
  for (const auto& c : cases) {
    input.formatCode = c.format;
    EXPECT_EQ(At(Draw(1, 1), c.marker), c.at) << c.format;
  }
  // These formats draw no text equal to the bare file name.
  for (int format : {int(CMessFahrtDaten::kPlanograph), int(CMessFahrtDaten::kStrasseStartKm)}) {
    input.formatCode = format;
    EXPECT_EQ(Draw(1, 1).FindText(QStringLiteral("fahrt.txt")), nullptr) << format;
  }
}

TEST_F(DiagramPrintPageTest, FieldsBoxTakesTheLabelsOfLabelledHeaderData) {
  input.formatCode = CMessFahrtDaten::kPm01bs01;
  // Each field is split at its first colon, so "Zeit:" becomes the label and "12:00" the value,
  // later colon included.
  input.kopfdaten = U("Zeit:12:00¿Amt:Nord¿Abt:3¿Wer:Ich¿Typ:B¿Nr:27");
  Draw(1, 1);
  const int x = 400, y = -16800;
  // Four fields run down the left column, and the fifth and sixth start again at x + 10600.
  EXPECT_EQ(At(canvas, "Zeit:"), QPoint(x, y));
  EXPECT_EQ(At(canvas, "12:00"), QPoint(x + 2600, y));
  EXPECT_EQ(At(canvas, "Typ:"), QPoint(x + 10600, y));
  EXPECT_EQ(At(canvas, "27"), QPoint(x + 13200, y - 370));
  EXPECT_EQ(At(canvas, "Grenzwert :"), QPoint(x + 10600, y - 740));
  const RecordedOp* date = canvas.FindText(QStringLiteral("05.01.2026"));
  ASSERT_NE(date, nullptr);
  // The date column starts at x + 20400.
  EXPECT_EQ(date->points[0], QPoint(x + 20400, y));
  EXPECT_EQ(date->state.font.face, QStringLiteral("Arial")) << "values of this box stand in the label font";
}

TEST_F(DiagramPrintPageTest, EnclosureLabelRunsUpward) {
  const RecordingCanvas& one = Draw(1, 1);
  const RecordedOp* label = one.FindText(QStringLiteral("Anlage 2"));
  ASSERT_NE(label, nullptr);
  // The label stands 500 from the right edge and 2800 above the bottom; escapement 900 turns it to
  // run upward.
  EXPECT_EQ(label->points[0], QPoint(28000 - 500, -19000 + 2800));
  EXPECT_EQ(label->state.font.escapement, 900);
  EXPECT_EQ(label->state.align, (TextAlign{HAlign::Right, VAlign::Bottom}));
  // With four pages, page 3 carries its number after the enclosure number.
  EXPECT_NE(Draw(3, 4).FindText(QStringLiteral("Anlage 2.3")), nullptr);
}

TEST_F(DiagramPrintPageTest, LogoTakesTheLetterheadBox) {
  input.briefkopf = {QStringLiteral("Ingenieurbüro")};
  // Without a logo the letterhead lines are drawn as text and the painter is not called.
  EXPECT_NE(Draw(1, 1).FindText(U("Ingenieurbüro")), nullptr);
  EXPECT_TRUE(painter.logos.isEmpty());
  input.logo = true;
  Draw(1, 1);
  // With the logo on, the lines give way to it.
  EXPECT_EQ(canvas.FindText(U("Ingenieurbüro")), nullptr);
  ASSERT_EQ(painter.logos.size(), 1);
  // The rectangle runs from 900 to 14700 across. Vertically it runs from 250 above the
  // letterhead's top at -1600 to 2050 below it.
  EXPECT_EQ(painter.logos[0], (LogicalRect{900, -1600 + 250, 14700, -1600 - 2050}));
}

TEST_F(DiagramPrintPageTest, LetterheadLinesStayInTheirBox) {
  input.briefkopf = {"Zeile 1", "Zeile 2", "", "Zeile 4", "Zeile 5", "Zeile 6", "Zeile 7"};
  Draw(1, 1);
  // The empty third line keeps its slot, so "Zeile 4" stands at -2800.
  for (int k : {0, 1, 3, 4}) {
    const QString line = QStringLiteral("Zeile %1").arg(k + 1);
    const RecordedOp* op = canvas.FindText(line);
    ASSERT_NE(op, nullptr) << line.toStdString();
    EXPECT_EQ(op->points[0], QPoint(900, -1600 - k * 400)) << line.toStdString();
    EXPECT_EQ(op->state.font.height, 350);
    EXPECT_EQ(op->state.align, (TextAlign{HAlign::Left, VAlign::Top}));
  }
  // The box ends at -3600, where the strips begin.
  EXPECT_EQ(canvas.FindText(QStringLiteral("Zeile 6")), nullptr);
  EXPECT_EQ(canvas.FindText(QStringLiteral("Zeile 7")), nullptr);
}

// The letterhead box ends at 28000 - 14000, where the headline box begins: a line that would run
// on under the headline stops there, cut after the last character that fits with an ellipsis.
// Its lines start at 900; the recording canvas's characters of the 350 font are 175 wide.
TEST_F(DiagramPrintPageTest, ALetterheadLineStopsAtItsBoxsEdge) {
  const QString ellipsis(u'…');
  const struct {
    QString line;
    QString drawn;
  } cases[] = {
      {QString(74, u'a'), QString(74, u'a')},  // 74 * 175 = 12950 of 13100
      {QString(75, u'a'), QString(73, u'a') + ellipsis},
      {QString(72, u'a') + QStringLiteral("  bbb"), QString(72, u'a') + ellipsis},
      {QStringLiteral("Musterstraße 12, 12345 Musterstadt, ").repeated(5),
       QStringLiteral("Musterstraße 12, 12345 Musterstadt, ").repeated(2) + u'M' + ellipsis},
  };
  for (const auto& c : cases) {
    // The long line is second, one 400 step below the first at -2000, and the first must still be
    // drawn.
    input.briefkopf = {QStringLiteral("Ingenieurbüro"), c.line};
    Draw(1, 1);
    const RecordedOp* op = canvas.FindText(c.drawn);
    ASSERT_NE(op, nullptr) << c.line.toStdString() << " drawn as " << canvas.Texts().join('|').toStdString();
    EXPECT_EQ(op->points[0], QPoint(900, -2000));
    // The 13100 from 900 to 14000 hold 74 characters. A 75-character line keeps 73 and the
    // ellipsis. A cut that ends in blanks drops them before the ellipsis.
    EXPECT_LE(900 + c.drawn.size() * 175, 14000);
    EXPECT_NE(canvas.FindText(QStringLiteral("Ingenieurbüro")), nullptr);
  }
}

TEST(DiagramPrintPage, ProductLineByDirection) {
  RecordingCanvas canvas;
  // The third argument picks the layout: 3 draws from 60 left of the given point, left aligned,
  // and 1 centres on it; both run upward. An empty version still draws one text.
  DrawProductFooter(canvas, 2000, -28000, 3, QStringLiteral("4.5.49.0"));
  DrawProductFooter(canvas, 500, -300, 1, QString());
  // Each call draws a single text and nothing else.
  ASSERT_EQ(canvas.ops.size(), 2);
  EXPECT_EQ(canvas.ops[0].text, QStringLiteral("Rilvan Version 4.5.49.0"));
  EXPECT_EQ(canvas.ops[0].points[0], QPoint(1940, -28000));
  EXPECT_EQ(canvas.ops[0].state.font.escapement, 900) << "runs up from the point";
  EXPECT_EQ(canvas.ops[0].state.align, (TextAlign{HAlign::Left, VAlign::Baseline}));
  EXPECT_EQ(canvas.ops[0].state.font.face, QStringLiteral("Courier New"));
  EXPECT_EQ(canvas.ops[0].state.font.height, 200);
  EXPECT_EQ(canvas.ops[1].state.font.escapement, 900);
  EXPECT_EQ(canvas.ops[1].state.align, (TextAlign{HAlign::Center, VAlign::Baseline}));
  EXPECT_EQ(canvas.State(), CanvasState());
}

namespace {

// Which of the two header fonts a text uses.
enum class PinFont { kLabel, kValue };

// One text of a header box as the box draws it.
struct PinnedText {
  const char* text;
  int x;
  int y;
  PinFont font;
};

// When labelledKopfdaten is set, each header field carries its own label, FeldA: to FeldF:, which
// the box shows instead of its fixed labels.
struct PinnedBox {
  const char* name;
  int format;
  bool labelledKopfdaten;
  std::vector<PinnedText> texts;
};

// Every text of a header box is drawn black, left and top aligned, with no background box.
CanvasState PinnedState(PinFont font) {
  CanvasState state;
  state.bkMode = BkMode::Transparent;
  state.textColor = RgbColor(0, 0, 0);
  state.align = TextAlign{HAlign::Left, VAlign::Top};
  state.font = font == PinFont::kLabel ? ViewResources::HeaderLabelFont() : ViewResources::HeaderValueFont();
  return state;
}

QString Describe(const RecordedOp& op) {
  // L for the label font, V for the value font, ? for any other.
  const char* font = op.state.font == ViewResources::HeaderLabelFont()   ? "L"
                     : op.state.font == ViewResources::HeaderValueFont() ? "V"
                                                                         : "?";
  // Prints an op in the same form as a PinnedText entry, so a box that draws other texts lists
  // what it drew, ready to compare with the table.
  return QStringLiteral("{\"%1\", %2, %3, %4},")
      .arg(op.text)
      .arg(op.points[0].x())
      .arg(op.points[0].y())
      .arg(font);
}

}  // namespace

// Each kind of header box, with every value longer than its column, draws exactly these texts
// in this order: the column layout of the boxes is kept as the printed pages have it.
TEST_F(DiagramPrintPageTest, EachHeaderBoxDrawsItsTextsWhereThePrintedPagesHaveThem) {
  constexpr PinFont L = PinFont::kLabel;
  constexpr PinFont V = PinFont::kValue;
  // In the fields boxes the limits, scales, date and file lines stand in the label font, while the
  // protocol, text and plain boxes use the value font for every value.
  const std::vector<PinnedBox> boxes = {
      {"protocol",
       CMessFahrtDaten::kDruckprotokoll,
       false,
       {
           {"Messungs-Nr. :", 5000, -16800, L},
           {"P0 Strassenbauamt No…", 7400, -16800, V},
           {"Messung vom :", 5000, -17170, L},
           {"P1 Strassenbauamt No…", 7400, -17170, V},
           {"Dienststelle :", 5000, -17540, L},
           {"P2 Strassenbauamt No…", 7400, -17540, V},
           {"Abteilung :", 5000, -17910, L},
           {"P3 Strassenbauamt No…", 7400, -17910, V},
           {"Prüfer :", 5000, -18280, L},
           {"P4 Strassenbauamt No…", 7400, -18280, V},
           {"Str.-Typ :", 11200, -16800, L},
           {"P5 Strassenbauamt No…", 13800, -16800, V},
           {"Str.-Nr. :", 11200, -17170, L},
           {"P6 Strassenbauamt No…", 13800, -17170, V},
           {"Grenzwerte :", 11200, -17540, L},
           {"4.5;4.5;4.5;4.5;4.5;…", 13800, -17540, V},
           {"Maßstab Höhe :", 11200, -17910, L},
           {"1:1", 13800, -17910, V},
           {"Maßstab Länge :", 11200, -18280, L},
           {"1:400", 13800, -18280, V},
           {"Bearbeitungsstand :", 17600, -16800, L},
           {"05.01.2026 Strassenbauamt Nordstadt…", 20600, -16800, V},
           {"Dateien :", 17600, -17170, L},
           {"Datei Strassenbauamt Nordstadt, Abt…", 20600, -17170, V},
           {"Datei Strassenbauamt Nordstadt, Abt…", 20600, -17540, V},
       }},
      {"text",
       CMessFahrtDaten::kDatiertVierspaltig,
       false,
       {
           {"Kopfdaten:", 5000, -16800, L},
           {"Kopf Strassenbauamt Nordstadt, Abteilung Unterhaltung Strassenbauamt Nordstadt, Abteilung "
            "Unterhaltung Strassen…",
            7400, -16800, V},
           {"Grenzwerte:", 5000, -17910, L},
           {"4.5;4.5;4.5;4.5;4.5;…", 7400, -17910, V},
           {"Maßstab Höhe:", 11200, -17910, L},
           {"1:1", 13800, -17910, V},
           {"Dateien:", 17600, -17910, L},
           {"Datei Strassenbauamt Nordstadt, Abt…", 20600, -17910, V},
           {"Maßstab Länge:", 11200, -18280, L},
           {"1:400", 13800, -18280, V},
           {"Datei Strassenbauamt Nordstadt, Abt…", 20600, -18280, V},
       }},
      {"fields",
       CMessFahrtDaten::kPm01bs01,
       false,
       {
           {"Messung vom :", 400, -16800, L},
           {"K0 Strassenbauamt Nordstadt, Abteilung Unter…", 3000, -16800, V},
           {"Dienststelle :", 400, -17170, L},
           {"K1 Strassenbauamt Nordstadt, Abteilung Unter…", 3000, -17170, V},
           {"Abteilung :", 400, -17540, L},
           {"K2 Strassenbauamt Nordstadt, Abteilung Unter…", 3000, -17540, V},
           {"Prüfer :", 400, -17910, L},
           {"K3 Strassenbauamt Nordstadt, Abteilung Unter…", 3000, -17910, V},
           {"Str.-Typ :", 11000, -16800, L},
           {"K4 Strassenbauamt Nord…", 13600, -16800, V},
           {"Str.-Nr. :", 11000, -17170, L},
           {"K5 Strassenbauamt Nord…", 13600, -17170, V},
           {"Grenzwerte :", 11000, -17540, L},
           {"Maßstab Höhe :", 11000, -17910, L},
           {"Maßstab Länge :", 11000, -18280, L},
           {"Bearbeitungsstand :", 17800, -16800, L},
           {"Dateien :", 17800, -17170, L},
           {"4.5;4.5;4.5;4.5;4.5;4.…", 13600, -17540, L},
           {"1:1", 13600, -17910, L},
           {"1:400", 13600, -18280, L},
           {"05.01.2026 Strassenbauamt Nordstad…", 20800, -16800, L},
           {"Datei Strassenbauamt Nordstadt, Ab…", 20800, -17170, L},
           {"Datei Strassenbauamt Nordstadt, Ab…", 20800, -17540, L},
       }},
      {"labelled fields",
       CMessFahrtDaten::kPm01bs02,
       true,
       {
           {"FeldA:", 400, -16800, L},
           {"K0 Strassenbauamt Nordstadt, Abteilung Unter…", 3000, -16800, V},
           {"FeldB:", 400, -17170, L},
           {"K1 Strassenbauamt Nordstadt, Abteilung Unter…", 3000, -17170, V},
           {"FeldC:", 400, -17540, L},
           {"K2 Strassenbauamt Nordstadt, Abteilung Unter…", 3000, -17540, V},
           {"FeldD:", 400, -17910, L},
           {"K3 Strassenbauamt Nordstadt, Abteilung Unter…", 3000, -17910, V},
           {"FeldE:", 11000, -16800, L},
           {"K4 Strassenbauamt Nord…", 13600, -16800, V},
           {"FeldF:", 11000, -17170, L},
           {"K5 Strassenbauamt Nord…", 13600, -17170, V},
           {"Grenzwerte :", 11000, -17540, L},
           {"Maßstab Höhe :", 11000, -17910, L},
           {"Maßstab Länge :", 11000, -18280, L},
           {"Bearbeitungsstand :", 17800, -16800, L},
           {"Dateien :", 17800, -17170, L},
           {"4.5;4.5;4.5;4.5;4.5;4.…", 13600, -17540, L},
           {"1:1", 13600, -17910, L},
           {"1:400", 13600, -18280, L},
           {"05.01.2026 Strassenbauamt Nordstad…", 20800, -16800, L},
           {"Datei Strassenbauamt Nordstadt, Ab…", 20800, -17170, L},
           {"Datei Strassenbauamt Nordstadt, Ab…", 20800, -17540, L},
       }},
      {"plain",
       CMessFahrtDaten::kGrenzwertDatei,
       false,
       {
           {"Grenzwerte :", 4400, -16800, L},
           {"Maßstab Höhe :", 4400, -17170, L},
           {"Maßstab Länge :", 4400, -17540, L},
           {"4.5;4.5;4.5;4.5;4.5;4.5;4.5;4…", 7800, -16800, V},
           {"1:1", 7800, -17170, V},
           {"1:400", 7800, -17540, V},
           {"Bearbeitungsstand :", 13300, -16800, L},
           {"Dateien :", 13300, -17170, L},
           {"05.01.2026 Strassenbauamt Nordstadt, Abteilung Unterhalt…", 16900, -16800, V},
           {"Datei Strassenbauamt Nordstadt, Abteilung Unterhaltung S…", 16900, -17170, V},
           {"Datei Strassenbauamt Nordstadt, Abteilung Unterhaltung S…", 16900, -17540, V},
       }},
  };
  // The leading blank separates each prefix from the shared long text.
  const QString longValue = QStringLiteral(" Strassenbauamt Nordstadt, Abteilung Unterhaltung");
  // The prefixes P0 to P6, K0 to K5, "Kopf" and "Datei" tell which input each drawn text comes
  // from.
  for (int k = 0; k < 7; ++k) input.protokollTexte[k] = QStringLiteral("P%1").arg(k) + longValue;
  input.kopfdatenText = QStringLiteral("Kopf") + longValue.repeated(4);
  input.fileName = QStringLiteral("Datei") + longValue.repeated(2) + QStringLiteral(".txt");
  input.abschnitte.assign(30, Section(45));
  input.druckdatum = QStringLiteral("05.01.2026") + longValue;
  for (const PinnedBox& box : boxes) {
    QStringList fields;
    for (int k = 0; k < 6; ++k) {
      // Six fields, one for each header-data slot the fields boxes show, labelled only for the
      // labelled box.
      fields << (box.labelledKopfdaten ? QStringLiteral("Feld") + QChar(u'A' + k) + u':' : QString()) +
                    QStringLiteral("K%1").arg(k) + longValue;
    }
    input.kopfdaten = fields.join(U("¿"));
    input.formatCode = box.format;
    Draw(1, 1);
    QList<RecordedOp> drawn;
    for (const RecordedOp& op : canvas.OpsOfKind(RecordedOp::Kind::Text)) {
      // The same row filter as in the column test: header rows, unrotated texts only.
      if (op.points[0].y() <= -16800 && op.state.font.escapement == 0) drawn.append(op);
    }
    QStringList described;
    for (const RecordedOp& op : drawn) described << Describe(op);
    // With the wrong count the texts would not line up by index, so the box's drawn texts are
    // reported and the comparison is skipped.
    if (drawn.size() != qsizetype(box.texts.size())) {
      ADD_FAILURE() << box.name << " draws " << drawn.size() << " texts:\n"
                    << described.join('\n').toStdString();
      continue;
    }
    for (qsizetype i = 0; i < drawn.size(); ++i) {
      const PinnedText& pinned = box.texts[i];
      EXPECT_EQ(drawn[i].text, U(pinned.text)) << box.name << " #" << i;
      EXPECT_EQ(drawn[i].points[0], QPoint(pinned.x, pinned.y)) << box.name << " #" << i;
      // The whole state is compared, so colour, background mode, alignment and font must all
      // match.
      EXPECT_EQ(drawn[i].state, PinnedState(pinned.font)) << box.name << " #" << i;
    }
  }
}
