// The samples' diagram pages printed with the left-margin corrections a user may set, read word
// by word with the printer's fonts: no text leaves the printable area, and the texts beside and
// around the strips stand on no other.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <optional>

#include "PrintedWords.h"
#include "RecordingCanvas.h"
#include "SampleDocument.h"
#include "platform/ui/PrintJob.h"
#include "view/DiagramView.h"
#include "view/Recognition.h"

namespace {

// A correction below 0 is one a hand-edited file may hold.
constexpr int kCorrections[] = {-500, 0, 250, 1000, 1200, 1500, 2000, 3500, 5000};

// A remark as long as a diagram shows one.
const QString kRemark = QString::fromUtf8("Querriss über g");

// Hands the diagram pages to a print job, but draws them only onto a word-box canvas with the
// printer's fonts: the sheet is the one a PDF printout gets.
class MeasuredPages : public IPrintable {
 public:
  MeasuredPages(DiagramView& view, const QPaintDevice& printer) : view_(view), printer_(printer) {}

  QList<PrintedPage> pages;

  bool PreparePrinting(PrintInfo& info) override { return view_.PreparePrinting(info); }
  void PrintPage(Canvas& canvas, const PrintInfo& info) override {
    auto* device = dynamic_cast<QPainterCanvas*>(&canvas);
    if (!device) return;
    PrintedPage& page = pages.emplace_back();
    page.drawRect = info.drawRect;
    WordBoxCanvas words(*device, printer_, 1.0 / device->DevicePixelSize(), page);
    view_.PrintPage(words, info);
  }
  void EndPrinting() override { view_.EndPrinting(); }

 private:
  DiagramView& view_;
  const QPaintDevice& printer_;
};

// The sample runs; a ".PGC" file is the companion of a run, no run of its own.
QFileInfoList RunSamples() {
  QFileInfoList samples = QDir(QStringLiteral(RILVAN_SAMPLES)).entryInfoList(QDir::Files);
  samples.removeIf([](const QFileInfo& sample) {
    return sample.suffix().compare(QLatin1String("PGC"), Qt::CaseInsensitive) == 0;
  });
  return samples;
}

QList<PrintedPage> PrintAll(DiagramView& view, const QString& pdf) {
  QPrinter printer(QPrinter::HighResolution);
  MeasuredPages measured(view, printer);
  PrintJob job(printer, measured);
  EXPECT_TRUE(job.PrintToPdf(pdf));
  return measured.pages;
}

// The exceedance nearest to the end of each strip gets a remark printed beside its marker.
void RemarkAtEveryStripEnd(CRilvanDoc& doc, const DiagramView& view) {
  CUeberschreitungsListe& list = doc.m_ueberschreitungen;
  const int first = view.Pages().StripStart(0);
  const long long length = view.Pages().GetStripLength();
  QMap<long long, int> lastOfStrip;
  UEBERSCHREITUNG record;
  for (int i = 0; list.GetAt(i, record); ++i) {
    const long long offset = std::llabs(static_cast<long long>(record.station) - first);
    const long long strip = offset / length;
    if (!lastOfStrip.contains(strip) ||
        offset > std::llabs(static_cast<long long>(lastOfStrip[strip]) - first))
      lastOfStrip[strip] = record.station;
  }
  for (const int station : lastOfStrip)
    list.SetBemerkung(CUeberschreitungsListe::StationKey(station),
                      CUeberschreitungsListe::BuildBemerkung(kRemark, QStringLiteral("1"), false));
}

// A copy of a sample, at its own scale or another, with the exceedances the recognition finds
// and remarks on some of them, ready to print.
struct SampleWithRemarks {
  SampleWithRemarks(const QFileInfo& sample, std::optional<int> scale,
                    void (*remarks)(CRilvanDoc&, const DiagramView&))
      : run(sample.absoluteFilePath()), name(sample.fileName().toStdString()) {
    if (!run.opened) return;
    if (scale) run.doc.m_bearbeitungsstand.SetMassstabDerLaenge(*scale);
    view.CalcPages();
    RecognizeExceedances(run.doc, view, 1, QStringLiteral("0.5"));
    remarks(run.doc, view);
  }

  SampleDocument run;
  DiagramView view{run.doc, run.services.pageTexts};
  std::string name;
};

enum class TextKind {
  Other,
  ProductLine,
  SpeedTitle,
  Enclosure,
  Separator,
  Remark,
  StationLabel,
  Marker,
  StationTitle
};

TextKind KindOf(const QString& text, const PlotPageTexts& texts) {
  static const QRegularExpression stationLabel(QStringLiteral("^-?[0-9]+,[0-9]{4}$"));
  static const QRegularExpression marker(QStringLiteral("^\\(?[0-9]+(: .*)?\\)?$"));
  if (text.startsWith(QStringLiteral("Rilvan"))) return TextKind::ProductLine;
  if (text == QStringLiteral("Geschwindigkeit [km/h]")) return TextKind::SpeedTitle;
  if (text.startsWith(texts.Get(QStringLiteral("PLOTPAGE_ENCLOSURE"), false) + u' '))
    return TextKind::Enclosure;
  // A separator's text cut short may keep no more than its label.
  for (const char* key :
       {"PLOTPAGE_REQUIREMENT_SECTION_SEPARATOR", "PLOTPAGE_LANE_WIDTH_SECTION_SEPARATOR"}) {
    const QString label = texts.Get(QLatin1String(key), false);
    if (text.startsWith(label + u' ') || text == label + u'…') return TextKind::Separator;
  }
  if (text.contains(kRemark)) return TextKind::Remark;
  if (stationLabel.match(text).hasMatch()) return TextKind::StationLabel;
  if (marker.match(text).hasMatch()) return TextKind::Marker;
  if (text == QStringLiteral("Station [km]")) return TextKind::StationTitle;
  return TextKind::Other;
}

bool Watched(TextKind kind) {
  return kind == TextKind::ProductLine || kind == TextKind::SpeedTitle || kind == TextKind::Enclosure ||
         kind == TextKind::Separator || kind == TextKind::Remark;
}

// Crowds this printout leaves as they are: separators on the station labels above them, marker
// numbers among themselves and beside the station axis's title.
bool LeftAlone(TextKind a, TextKind b) {
  const auto pair = [&](TextKind x, TextKind y) { return (a == x && b == y) || (a == y && b == x); };
  return pair(TextKind::Separator, TextKind::StationLabel) || pair(TextKind::Marker, TextKind::Marker) ||
         pair(TextKind::Remark, TextKind::Marker) || pair(TextKind::Marker, TextKind::StationTitle) ||
         pair(TextKind::Remark, TextKind::StationTitle);
}

// A separator's limit and lane width stand a row apart, closer than their cells are high: the
// space inside the upper cell below its letters keeps them apart on paper.
bool RowsOfOneSeparator(const PrintedWord& a, const PrintedWord& b) {
  return std::abs(a.box.top - b.box.top) > 150.0;
}

// Every pair of words of the page, one of them of the texts watched here, that stand on each other.
QList<std::string> WatchedOverlaps(const PrintedPage& page, const PlotPageTexts& texts) {
  QList<std::string> found;
  QList<TextKind> kinds;
  for (const PrintedWord& word : page.words) kinds.append(KindOf(word.text, texts));
  for (qsizetype i = 0; i < page.words.size(); ++i) {
    for (qsizetype j = i + 1; j < page.words.size(); ++j) {
      if (!Watched(kinds[i]) && !Watched(kinds[j])) continue;
      if (LeftAlone(kinds[i], kinds[j])) continue;
      if (kinds[i] == TextKind::Separator && kinds[j] == TextKind::Separator &&
          RowsOfOneSeparator(page.words[i], page.words[j]))
        continue;
      if (page.words[i].box.Overlaps(page.words[j].box))
        found.append(Describe(page.words[i]) + " and " + Describe(page.words[j]));
    }
  }
  return found;
}

void ExpectNone(const QList<std::string>& found, const std::string& what) {
  std::string lines;
  for (qsizetype i = 0; i < std::min<qsizetype>(found.size(), 10); ++i) lines += "\n  " + found[i];
  EXPECT_TRUE(found.isEmpty()) << found.size() << " " << what << ":" << lines;
}

}  // namespace

// Each sample with the exceedances the recognition finds and a remark near every strip's end,
// two and three strips to a page, every page at each correction from none to the largest a
// user may set.
TEST(PrintedMargin, EveryTextStaysOnTheSheetAndTheTextsBesideTheStripsStandClear) {
  QMap<TextKind, int> seen;
  for (const QFileInfo& sample : RunSamples()) {
    SampleWithRemarks printed(sample, std::nullopt, RemarkAtEveryStripEnd);
    ASSERT_TRUE(printed.run.opened) << printed.name;
    SampleDocument& run = printed.run;
    DiagramView& view = printed.view;
    for (const int strips : {2, 3}) {
      view.SetStripsPerPage(strips);
      for (const int correction : kCorrections) {
        run.doc.m_bearbeitungsstand.GetEinstellungen().linkerRand = correction;
        const std::string printout = sample.fileName().toStdString() + ", " + std::to_string(strips) +
                                     " strips a page, correction " + std::to_string(correction);
        const QList<PrintedPage> pages = PrintAll(view, run.dir.filePath(QStringLiteral("diagramm.pdf")));
        ASSERT_EQ(pages.size(), view.GetPageCount()) << printout;
        for (qsizetype p = 0; p < pages.size(); ++p) {
          const std::string where = printout + ", page " + std::to_string(p + 1);
          ExpectNone(WordsOffTheSheet(pages[p]), "words off the sheet, " + where);
          ExpectNone(WatchedOverlaps(pages[p], run.services.pageTexts),
                     "pairs of words on each other, " + where);
          for (const PrintedWord& word : pages[p].words) ++seen[KindOf(word.text, run.services.pageTexts)];
        }
      }
    }
  }
  for (const TextKind kind : {TextKind::ProductLine, TextKind::SpeedTitle, TextKind::Enclosure,
                              TextKind::Separator, TextKind::Remark})
    EXPECT_GT(seen.value(kind), 0) << "the printouts show every text watched, kind " << int(kind);
}

// A ".zi4" edited by hand to a correction below 0 prints as with none.
TEST(PrintedMargin, ACorrectionBelowZeroFromTheEditingStatePrintsAsNone) {
  SampleDocument run(QStringLiteral(RILVAN_SAMPLES "/B27_Spalten.csv"));
  ASSERT_TRUE(run.opened);
  const auto stripsLeft = [&run](CRilvanDoc& doc) {
    DiagramView view(doc, run.services.pageTexts);
    view.CalcPages();
    const QList<PrintedPage> pages = PrintAll(view, run.dir.filePath(QStringLiteral("diagramm.pdf")));
    EXPECT_FALSE(pages.isEmpty());
    for (const PrintedPage& page : pages) ExpectNone(WordsOffTheSheet(page), "words off the sheet");
    return view.DrawnStrips().value(0).left;
  };
  const int withNone = stripsLeft(run.doc);
  ASSERT_TRUE(run.doc.SaveBearbeitungsstand());
  QFile zi4(run.path + QStringLiteral(".zi4"));
  ASSERT_TRUE(zi4.open(QIODevice::Append));
  zi4.write("Druck_linkerRand=-500\r\n");
  zi4.close();

  CRilvanDoc edited{run.services, run.ui};
  ASSERT_TRUE(edited.OnOpenDocument(run.path));
  ASSERT_EQ(edited.m_bearbeitungsstand.GetEinstellungen().linkerRand, -500);
  EXPECT_EQ(stripsLeft(edited), withNone);
}

namespace {

// One text as it was drawn, its words' boxes joined.
struct DrawnText {
  QString text;
  WordBox box;
  int order = 0;
};

QList<DrawnText> DrawnTexts(const PrintedPage& page) {
  QList<DrawnText> texts;
  for (const PrintedWord& word : page.words) {
    if (texts.isEmpty() || texts.last().order != word.order) {
      texts.append({word.text, word.box, word.order});
      continue;
    }
    WordBox& box = texts.last().box;
    box = {std::min(box.left, word.box.left), std::min(box.bottom, word.box.bottom),
           std::max(box.right, word.box.right), std::max(box.top, word.box.top)};
  }
  return texts;
}

std::string Describe(const DrawnText& text) {
  return QStringLiteral("\"%1\" at x %2..%3, y %4..%5")
      .arg(text.text)
      .arg(text.box.left, 0, 'f', 0)
      .arg(text.box.right, 0, 'f', 0)
      .arg(text.box.bottom, 0, 'f', 0)
      .arg(text.box.top, 0, 'f', 0)
      .toStdString();
}

bool Vertical(const PrintedLine& line) {
  return line.from.x() == line.to.x() && line.from.y() != line.to.y();
}

// How far a vertical line and a box share their heights.
double SharedHeight(const PrintedLine& line, const WordBox& box) {
  return std::min<double>(std::max(line.from.y(), line.to.y()), box.top) -
         std::max<double>(std::min(line.from.y(), line.to.y()), box.bottom);
}

// Two words stand on each other when they share more than a tenth of a millimetre across and
// more than half a millimetre in height: the two rows of marker labels are closer than their
// cells are high, and the space below the upper row's letters keeps them apart on paper.
bool StandOnEachOther(const WordBox& a, const WordBox& b) {
  return std::min(a.right, b.right) - std::max(a.left, b.left) > 1.0 &&
         std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > 50.0;
}

// A remark printed beside its exceedance marker's line starts this far left of it.
constexpr int kRemarkShift = 80;
// Between a separator's line and its texts.
constexpr int kSeparatorGap = 100;

struct LabelFindings {
  int movedRemarks = 0;
  int separatorTextsAtTheEdge = 0;  // of separators at a strip's first station
  QList<std::string> faults;
};

// The remarks moved away from where they stand beside their lines, and the separators' texts:
// what stands on them and what runs through them.
void FindLabelFaults(const PrintedPage& page, const PlotPageTexts& texts, LabelFindings& findings) {
  static const QRegularExpression markerLabel(QStringLiteral("^\\(?[0-9]+(: .*)?\\)?$"));
  static const QRegularExpression remarkLabel(QStringLiteral("^\\(?[0-9]+: "));
  const QList<DrawnText> drawn = DrawnTexts(page);
  QMap<int, PrintedLine> lineOfOrder;
  for (const PrintedLine& line : page.lines) lineOfOrder.insert(line.order, line);
  // Every marker's line is drawn right before its label.
  QMap<int, PrintedLine> markerLines;
  for (const DrawnText& text : drawn) {
    if (!markerLabel.match(text.text).hasMatch() || !lineOfOrder.contains(text.order - 1)) continue;
    const PrintedLine line = lineOfOrder.value(text.order - 1);
    if (Vertical(line)) markerLines.insert(line.order, line);
  }
  for (const DrawnText& label : drawn) {
    if (!remarkLabel.match(label.text).hasMatch() || !markerLines.contains(label.order - 1)) continue;
    const int own = label.order - 1;
    const bool movedLeft = label.box.left < markerLines.value(own).from.x() - kRemarkShift - 2.0;
    if (!movedLeft && !label.text.contains(u'…')) continue;
    ++findings.movedRemarks;
    for (const PrintedWord& word : page.words) {
      // A remark cut where it stands beside its line is no closer to the station axis's title
      // than it was whole.
      if (!movedLeft && KindOf(word.text, texts) == TextKind::StationTitle) continue;
      if (word.order != label.order && StandOnEachOther(word.box, label.box))
        findings.faults.append(Describe(label) + " stands on " + ::Describe(word));
    }
    for (const PrintedLine& line : markerLines) {
      const double half = line.pen.width / 2.0;
      if (line.order != own && line.from.x() + half > label.box.left + 1.0 &&
          line.from.x() - half < label.box.right - 1.0 && SharedHeight(line, label.box) > 1.0)
        findings.faults.append(Describe(label) + " is crossed by the marker line at x " +
                               std::to_string(line.from.x()));
    }
  }
  for (const PrintedWord& word : page.words) {
    if (KindOf(word.text, texts) != TextKind::Separator) continue;
    if (word.box.left < page.drawRect.left + DiagramView::kStripLeft) ++findings.separatorTextsAtTheEdge;
    for (const PrintedLine& line : page.lines) {
      if (line.pen.color != RgbColor(255, 0, 255) || !Vertical(line) || SharedHeight(line, word.box) <= 1.0)
        continue;
      if (line.from.x() > word.box.left - kSeparatorGap + 1.0 &&
          line.from.x() < word.box.right + kSeparatorGap - 1.0)
        findings.faults.append(::Describe(word) + " within 1 mm of the separator line at x " +
                               std::to_string(line.from.x()));
    }
  }
}

// On each strip, a remark on the first and the last exceedance, and a shorter one on the last
// but one, so that the remark near the strip's end has neighbours.
void RemarksOnEveryStrip(CRilvanDoc& doc, const DiagramView& view) {
  CUeberschreitungsListe& list = doc.m_ueberschreitungen;
  const int first = view.Pages().StripStart(0);
  const long long length = view.Pages().GetStripLength();
  QMap<long long, QList<int>> stationsOfStrip;
  UEBERSCHREITUNG record;
  for (int i = 0; list.GetAt(i, record); ++i)
    stationsOfStrip[std::llabs(static_cast<long long>(record.station) - first) / length].append(
        record.station);
  const auto remark = [&list](int station, const QString& text) {
    list.SetBemerkung(CUeberschreitungsListe::StationKey(station),
                      CUeberschreitungsListe::BuildBemerkung(text, QStringLiteral("1"), false));
  };
  for (QList<int> stations : stationsOfStrip) {
    std::sort(stations.begin(), stations.end(), [first](int a, int b) {
      return std::llabs(static_cast<long long>(a) - first) < std::llabs(static_cast<long long>(b) - first);
    });
    remark(stations.first(), kRemark);
    remark(stations.last(), kRemark);
    if (stations.size() > 2) remark(stations[stations.size() - 2], QStringLiteral("Flickstelle"));
  }
}

}  // namespace

// Each sample with its automatic sections, the exceedances the recognition finds and remarks
// on every strip, at the scales a printout is mostly made in: a remark moved to end at its
// strip's end stands on no other text and no other marker's line runs through it, and no
// separator's line runs through or within a millimetre of a separator's text.
TEST(PrintedMargin, MovedRemarksAndSeparatorTextsStandClear) {
  LabelFindings findings;
  for (const QFileInfo& sample : RunSamples()) {
    for (const int scale : {400, 1000}) {
      SampleWithRemarks printed(sample, scale, RemarksOnEveryStrip);
      ASSERT_TRUE(printed.run.opened) << printed.name;
      SampleDocument& run = printed.run;
      DiagramView& view = printed.view;
      for (const int strips : {2, 3}) {
        view.SetStripsPerPage(strips);
        const std::string printout = sample.fileName().toStdString() + " at 1:" + std::to_string(scale) +
                                     ", " + std::to_string(strips) + " strips a page";
        const QList<PrintedPage> pages = PrintAll(view, run.dir.filePath(QStringLiteral("diagramm.pdf")));
        for (qsizetype p = 0; p < pages.size(); ++p) {
          LabelFindings page;
          FindLabelFaults(pages[p], run.services.pageTexts, page);
          ExpectNone(page.faults, "labels on others, " + printout + ", page " + std::to_string(p + 1));
          findings.movedRemarks += page.movedRemarks;
          findings.separatorTextsAtTheEdge += page.separatorTextsAtTheEdge;
        }
      }
    }
  }
  EXPECT_GT(findings.movedRemarks, 0);
  EXPECT_GT(findings.separatorTextsAtTheEdge, 0);
}

namespace {

// A marker's label as the recording canvas drew it, right after its line.
struct DrawnLabel {
  QString text;
  int line = 0;
  int top = 0;
  int left = 0;
  int right = 0;
  int lineFrom = 0;  // where its line starts, 1 mm below the measured point
  int height = 0;
  bool Covers(int from, int to) const { return std::min(right, to) > std::max(left, from); }
};

QList<DrawnLabel> DrawnMarkerLabels(const RecordingCanvas& canvas) {
  static const QRegularExpression marker(QStringLiteral("^\\(?[0-9]+(: .*)?\\)?$"));
  QList<DrawnLabel> labels;
  for (qsizetype i = 1; i < canvas.ops.size(); ++i) {
    const RecordedOp& text = canvas.ops[i];
    const RecordedOp& line = canvas.ops[i - 1];
    if (text.kind != RecordedOp::Kind::Text || line.kind != RecordedOp::Kind::Line ||
        !marker.match(text.text).hasMatch() ||
        line.points[1] != QPoint(line.points[0].x(), text.points[0].y()))
      continue;
    // The recording canvas gives every character half the font's height.
    const int width = int(text.text.size()) * (text.state.font.height / 2);
    const int left =
        text.state.align.horizontal == HAlign::Center ? text.points[0].x() - width / 2 : text.points[0].x();
    labels.append({text.text, line.points[0].x(), text.points[0].y(), left, left + width, line.points[0].y(),
                   text.state.font.height});
  }
  return labels;
}

// The labels of one strip: their upper row is the highest, the lower one 270 below it.
struct StripLabels {
  LogicalRect area;
  QList<DrawnLabel> labels;
  int UpperRow() const {
    int top = INT_MIN;
    for (const DrawnLabel& label : labels) top = std::max(top, label.top);
    return top;
  }
};

QList<StripLabels> LabelsByStrip(const QList<DrawnLabel>& labels, const QList<LogicalRect>& strips) {
  QList<StripLabels> grouped;
  for (const LogicalRect& strip : strips) grouped.append({strip, {}});
  for (const DrawnLabel& label : labels) {
    StripLabels* nearest = nullptr;
    for (StripLabels& strip : grouped) {
      if (strip.area.top >= label.top && (!nearest || strip.area.top < nearest->area.top)) nearest = &strip;
    }
    if (nearest) nearest->labels.append(label);
  }
  return grouped;
}

// The marker labels of every strip of every page of a sample printed, recorded.
QList<QList<StripLabels>> RecordedLabels(SampleWithRemarks& printed) {
  QList<QList<StripLabels>> pages;
  PrintInfo info;
  const bool prepared = printed.run.opened && printed.view.PreparePrinting(info);
  EXPECT_TRUE(prepared) << printed.name;
  if (!prepared) return pages;
  info.drawRect = {0, 0, 29000, -20000};
  for (int page = 1; page <= info.maxPage; ++page) {
    RecordingCanvas canvas;
    info.currentPage = page;
    printed.view.PrintPage(canvas, info);
    pages.append(LabelsByStrip(DrawnMarkerLabels(canvas), printed.view.DrawnStrips()));
  }
  printed.view.EndPrinting();
  return pages;
}

// The whole label of every marker with a remark, by its running number's label without remark.
QMap<QString, QString> WholeRemarkLabels(CUeberschreitungsListe& list) {
  QMap<QString, QString> whole;
  UEBERSCHREITUNG record;
  for (int i = 0; list.GetAt(i, record); ++i) {
    const QString remark = list.GetDiagrammBemerkung(CUeberschreitungsListe::StationKey(record.station));
    if (remark.isEmpty()) continue;
    const QString number = QString::number(record.laufendeNummer);
    if (record.beruecksichtigt)
      whole.insert(number, number + QStringLiteral(": ") + remark);
    else
      whole.insert(u'(' + number + u')', u'(' + number + QStringLiteral(": ") + remark + u')');
  }
  return whole;
}

QString LabelWithoutRemark(const QString& label) {
  const qsizetype colon = label.indexOf(u':');
  if (colon < 0) return label;
  return label.left(colon) + (label.startsWith(u'(') ? QStringLiteral(")") : QString());
}

constexpr int kLabelGap = 100;

// Whether the whole label of a marker had room in a row: beside its line, or moved left to end
// at the strip's end, clear of the other labels of the row, in the upper row of the lines that
// run down to the lower one, and in the lower row with its line crossing no label of the upper.
bool HadRoom(const StripLabels& strip, const DrawnLabel& drawn, int width, int row) {
  int left = drawn.line - 80;
  int right = left + width;
  const int stripEnd = strip.area.right;
  if (right > stripEnd) {
    left -= right - stripEnd;
    right = stripEnd;
  }
  const int upper = strip.UpperRow();
  const int top = upper - row * 270;
  for (const DrawnLabel& other : strip.labels) {
    if (other.line == drawn.line && other.top == drawn.top) continue;
    if (other.top == top && other.Covers(left - kLabelGap, right + kLabelGap)) return false;
    if (row == 0 && other.top == upper - 270 && other.line > left - kLabelGap &&
        other.line < right + kLabelGap)
      return false;
    if (row == 1 && other.top == upper && other.Covers(drawn.line - kLabelGap, drawn.line + kLabelGap))
      return false;
  }
  return true;
}

}  // namespace

// Each sample with its automatic sections, the exceedances the recognition finds and remarks on
// the first and the last exceedances of every strip, printed at the scales a printout is made
// in: no label with a remark stands on another marker's label, and a remark is shortened or
// left out only where neither row had room for it whole.
TEST(PrintedMargin, RemarkLabelsStandOnNoOtherLabelAndAreWholeWhereARowHasRoom) {
  QList<std::string> onOthers, cut;
  int remarks = 0;
  for (const QFileInfo& sample : RunSamples()) {
    for (const int scale : {400, 1000, 2000, 5000}) {
      SampleWithRemarks printed(sample, scale, RemarksOnEveryStrip);
      ASSERT_TRUE(printed.run.opened) << printed.name;
      const QMap<QString, QString> whole = WholeRemarkLabels(printed.run.doc.m_ueberschreitungen);
      const QList<QList<StripLabels>> pages = RecordedLabels(printed);
      for (qsizetype page = 0; page < pages.size(); ++page) {
        const std::string where =
            printed.name + " at 1:" + std::to_string(scale) + ", page " + std::to_string(page + 1);
        for (const StripLabels& strip : pages[page]) {
          for (const DrawnLabel& label : strip.labels) {
            const QString plain = LabelWithoutRemark(label.text);
            if (!whole.contains(plain)) continue;
            ++remarks;
            // A remark marker's number alone is a label like any other.
            for (const DrawnLabel& other : strip.labels) {
              if (label.text == plain) break;
              if (&other != &label && other.top == label.top && other.Covers(label.left, label.right))
                onOthers.append(where + ": \"" + label.text.toStdString() + "\" on \"" +
                                other.text.toStdString() + "\"");
            }
            if (label.text == whole.value(plain)) continue;
            const int width = int(whole.value(plain).size()) * 150;
            for (const int row : {0, 1}) {
              if (HadRoom(strip, label, width, row))
                cut.append(where + ": \"" + label.text.toStdString() + "\" had room in row " +
                           std::to_string(row));
            }
          }
        }
      }
    }
  }
  EXPECT_GT(remarks, 0);
  ExpectNone(onOthers, "remark labels on other labels");
  ExpectNone(cut, "remarks cut where a row had room");
}

namespace {

// A marker's number as it was drawn: alone, or at the start of its remark label.
struct DrawnNumber {
  QString number;  // "12", "(12)" alone, "(12" before a remark
  int left = 0;
  int right = 0;
  int top = 0;
  bool alone = true;
};

DrawnNumber NumberOf(const DrawnLabel& label) {
  const qsizetype colon = label.text.indexOf(u':');
  if (colon < 0) return {label.text, label.left, label.right, label.top, true};
  return {label.text.left(colon), label.left, label.left + int(colon) * (label.height / 2), label.top, false};
}

void NoRemarks(CRilvanDoc&, const DiagramView&) {}

// The pairs of numbers in one row of a strip that stand on or touch each other.
QSet<QString> TouchingNumbers(const StripLabels& strip) {
  QList<DrawnNumber> numbers;
  for (const DrawnLabel& label : strip.labels) numbers.append(NumberOf(label));
  std::sort(numbers.begin(), numbers.end(),
            [](const DrawnNumber& a, const DrawnNumber& b) { return a.left < b.left; });
  QSet<QString> pairs;
  for (qsizetype i = 0; i < numbers.size(); ++i) {
    for (qsizetype j = i + 1; j < numbers.size() && numbers[j].left <= numbers[i].right; ++j) {
      if (numbers[j].top != numbers[i].top) continue;
      const auto [first, second] = std::minmax(numbers[i].number, numbers[j].number);
      pairs.insert(first + u'/' + second);
    }
  }
  return pairs;
}

// The lines of other markers that run through a remark label's text.
QList<std::string> LinesThrough(const StripLabels& strip, const DrawnLabel& label) {
  QList<std::string> lines;
  for (const DrawnLabel& other : strip.labels) {
    const int lineTop = std::max(other.lineFrom, other.top);
    const int lineBottom = std::min(other.lineFrom, other.top);
    if (&other != &label && other.line > label.left && other.line < label.right &&
        std::min(lineTop, label.top) > std::max(lineBottom, label.top - label.height))
      lines.append("the line of \"" + other.text.toStdString() + "\" at x " + std::to_string(other.line));
  }
  return lines;
}

}  // namespace

// Each sample with its automatic sections and exceedances, printed at the scales a printout is
// made in, once without remarks and once with remarks on the first and the last exceedances of
// every strip: every number without its remark stands where it stood without remarks, no pair
// of numbers stands on or touches each other that did not without remarks, and no other
// marker's line runs through a remark label.
TEST(PrintedMargin, RemarksCostNoMarkerNumberItsPlace) {
  QList<std::string> moved, touching, crossed;
  int remarkLabels = 0;
  for (const QFileInfo& sample : RunSamples()) {
    for (const int scale : {400, 1000, 2000, 5000}) {
      SampleWithRemarks plainRun(sample, scale, NoRemarks);
      SampleWithRemarks remarkedRun(sample, scale, RemarksOnEveryStrip);
      const QList<QList<StripLabels>> without = RecordedLabels(plainRun);
      const QList<QList<StripLabels>> with = RecordedLabels(remarkedRun);
      ASSERT_EQ(with.size(), without.size());
      for (qsizetype page = 0; page < with.size(); ++page) {
        ASSERT_EQ(with[page].size(), without[page].size());
        for (qsizetype s = 0; s < with[page].size(); ++s) {
          const std::string where = sample.fileName().toStdString() + " at 1:" + std::to_string(scale) +
                                    ", page " + std::to_string(page + 1) + ", strip " + std::to_string(s + 1);
          const StripLabels& plain = without[page][s];
          const StripLabels& remarked = with[page][s];
          EXPECT_EQ(remarked.labels.size(), plain.labels.size()) << where;
          QMap<QString, DrawnNumber> before;
          for (const DrawnLabel& label : plain.labels) before.insert(label.text, NumberOf(label));
          for (const DrawnLabel& label : remarked.labels) {
            const DrawnNumber number = NumberOf(label);
            if (!number.alone) {
              ++remarkLabels;
              for (const std::string& line : LinesThrough(remarked, label))
                crossed.append(where + ": " + line + " runs through \"" + label.text.toStdString() + "\"");
              continue;
            }
            const auto was = before.constFind(number.number);
            if (was == before.cend() || was->left != number.left || was->top != number.top)
              moved.append(where + ": \"" + label.text.toStdString() + "\"");
          }
          const QSet<QString> touchingBefore = TouchingNumbers(plain);
          for (const QString& pair : TouchingNumbers(remarked)) {
            if (!touchingBefore.contains(pair)) touching.append(where + ": " + pair.toStdString());
          }
        }
      }
    }
  }
  EXPECT_GT(remarkLabels, 0);
  ExpectNone(moved, "numbers standing elsewhere than without remarks");
  ExpectNone(touching, "pairs of numbers touching only with remarks");
  ExpectNone(crossed, "remark labels crossed by other markers' lines");
}
