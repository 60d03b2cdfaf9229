#pragma once

#include <QFontMetricsF>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QPaintDevice>
#include <QString>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/IPrintable.h"
#include "platform/ui/QPainterCanvas.h"

// The words of printed pages with the boxes the printer's fonts give them, so a test can find
// words that stand on each other or on a frame.

// A box in logical units, y growing upward.
struct WordBox {
  double left = 0.0;
  double bottom = 0.0;
  double right = 0.0;
  double top = 0.0;

  // More than a hundredth of a millimetre shared in both directions: the widths the layout
  // works with are whole logical units, the printer's are not.
  bool Overlaps(const WordBox& other, double tolerance = 1.0) const {
    return std::min(right, other.right) - std::max(left, other.left) > tolerance &&
           std::min(top, other.top) - std::max(bottom, other.bottom) > tolerance;
  }
  bool Inside(const WordBox& other, double tolerance = 1.0) const {
    return left >= other.left - tolerance && right <= other.right + tolerance &&
           bottom >= other.bottom - tolerance && top <= other.top + tolerance;
  }
  static WordBox Of(const LogicalRect& rect) {
    return {double(std::min(rect.left, rect.right)), double(std::min(rect.top, rect.bottom)),
            double(std::max(rect.left, rect.right)), double(std::max(rect.top, rect.bottom))};
  }
};

struct PrintedWord {
  QString word;
  QString text;  // the whole text the word was drawn in
  WordBox box;
  int order = 0;  // the words of one text share it; see PrintedPage::drawn
};

struct PrintedLine {
  QPoint from;
  QPoint to;
  CanvasPen pen;
  int order = 0;
};

struct PrintedPage {
  LogicalRect drawRect;
  QList<PrintedWord> words;
  QList<PrintedLine> lines;
  QList<LogicalRect> outlines;  // rectangles drawn without a fill
  QList<LogicalRect> filled;    // rectangles drawn with a fill
  // Texts and lines are numbered in the order they are drawn, so a test can tell what was drawn
  // together: an exceedance marker's line comes right before its label.
  int drawn = 0;
};

// A canvas that draws nothing and keeps the box of every word it is given, measured with the
// fonts the device canvas would draw in, at the device's resolution. Text extents asked for
// while drawing are those of the device canvas.
class WordBoxCanvas : public Canvas {
 public:
  WordBoxCanvas(QPainterCanvas& device, const QPaintDevice& paintDevice, double scale, PrintedPage& page)
      : device_(device), paintDevice_(paintDevice), scale_(scale), page_(page) {}

  QSize TextExtent(const QString& text) const override {
    device_.Save();
    device_.SetFont(State().font);
    const QSize extent = device_.TextExtent(text);
    device_.Restore();
    return extent;
  }
  double DevicePixelSize() const override { return device_.DevicePixelSize(); }

 protected:
  void DrawLine(QPoint from, QPoint to) override {
    page_.lines.append({from, to, State().pen, page_.drawn++});
  }
  void DrawRectangle(const LogicalRect& rect) override {
    (State().brush.style == BrushStyle::Null ? page_.outlines : page_.filled).append(rect);
  }
  void DrawPolygon(const QList<QPoint>&) override {}
  void DrawPolyline(const QList<QPoint>&) override {}
  void DrawImage(const LogicalRect&, const QByteArray&) override {}

  void DrawText(QPoint point, const QString& text) override {
    const QFontMetricsF metrics(device_.DeviceFont(State().font), &paintDevice_);
    const double width = metrics.horizontalAdvance(text);
    double x = 0.0;
    if (State().align.horizontal == HAlign::Center) x = -width / 2.0;
    if (State().align.horizontal == HAlign::Right) x = -width;
    double baseline = 0.0;
    if (State().align.vertical == VAlign::Top) baseline = metrics.ascent();
    if (State().align.vertical == VAlign::Bottom) baseline = -metrics.descent();
    // As the device canvas draws: turned about the reference point, a tenth of a degree is upright.
    const int escapement = State().font.escapement;
    const double angle = std::abs(escapement) <= 1 ? 0.0 : qDegreesToRadians(-escapement / 10.0);
    AddWords(QPointF(point), text, metrics, x, baseline, angle);
  }
  void DrawTextInRect(const LogicalRect& rect, const QString& text) override {
    const QFontMetricsF metrics(device_.DeviceFont(State().font), &paintDevice_);
    const QPointF centre((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0);
    const double cell = metrics.ascent() + metrics.descent();
    AddWords(centre, text, metrics, -metrics.horizontalAdvance(text) / 2.0, metrics.ascent() - cell / 2.0,
             0.0);
  }

 private:
  // x and baseline: where the text starts and its baseline lies, in device units from the
  // reference point, y down, before the turn.
  void AddWords(QPointF reference, const QString& text, const QFontMetricsF& metrics, double x,
                double baseline, double angle) {
    const double top = baseline - metrics.ascent();
    const double bottom = baseline + metrics.descent();
    const int order = page_.drawn++;
    qsizetype start = 0;
    while (start < text.size()) {
      if (text[start] == u' ') {
        ++start;
        continue;
      }
      qsizetype end = text.indexOf(u' ', start);
      if (end < 0) end = text.size();
      const double left = x + metrics.horizontalAdvance(text.left(start));
      const double right = left + metrics.horizontalAdvance(text.mid(start, end - start));
      WordBox box{1e300, 1e300, -1e300, -1e300};
      for (const QPointF corner :
           {QPointF(left, top), QPointF(right, top), QPointF(left, bottom), QPointF(right, bottom)}) {
        const QPointF turned(corner.x() * std::cos(angle) - corner.y() * std::sin(angle),
                             corner.x() * std::sin(angle) + corner.y() * std::cos(angle));
        const QPointF logical = reference + QPointF(turned.x() / scale_, -turned.y() / scale_);
        box.left = std::min(box.left, logical.x());
        box.right = std::max(box.right, logical.x());
        box.bottom = std::min(box.bottom, logical.y());
        box.top = std::max(box.top, logical.y());
      }
      page_.words.append({text.mid(start, end - start), text, box, order});
      start = end;
    }
  }

  QPainterCanvas& device_;
  const QPaintDevice& paintDevice_;
  double scale_;
  PrintedPage& page_;
};

// Stands between a print job and what it prints: every page is drawn as it would be, and the
// pages asked for are also drawn onto a word-box canvas with the printer's fonts.
class WordMeasuringPrintable : public IPrintable {
 public:
  WordMeasuringPrintable(IPrintable& printable, const QPaintDevice& printer, QList<int> pages)
      : printable_(printable), printer_(printer), pagesWanted_(std::move(pages)) {}

  QMap<int, PrintedPage> pages;

  bool PreparePrinting(PrintInfo& info) override { return printable_.PreparePrinting(info); }
  void PrintPage(Canvas& canvas, const PrintInfo& info) override {
    auto* device = dynamic_cast<QPainterCanvas*>(&canvas);
    if (device && pagesWanted_.contains(info.currentPage)) {
      PrintedPage& page = pages[info.currentPage];
      page.drawRect = info.drawRect;
      WordBoxCanvas words(*device, printer_, 1.0 / device->DevicePixelSize(), page);
      printable_.PrintPage(words, info);
    }
    printable_.PrintPage(canvas, info);
  }
  void EndPrinting() override { printable_.EndPrinting(); }

 private:
  IPrintable& printable_;
  const QPaintDevice& printer_;
  QList<int> pagesWanted_;
};

inline std::string Describe(const PrintedWord& word) {
  constexpr int kShown = 40;
  const QString text = word.text.size() > kShown ? word.text.left(kShown) + QStringLiteral("...") : word.text;
  return QStringLiteral("\"%1\" (of \"%2\") at x %3..%4, y %5..%6")
      .arg(word.word, text)
      .arg(word.box.left, 0, 'f', 0)
      .arg(word.box.right, 0, 'f', 0)
      .arg(word.box.bottom, 0, 'f', 0)
      .arg(word.box.top, 0, 'f', 0)
      .toStdString();
}

// Every pair of words of the page whose boxes overlap, one line each. A macron stands over the
// v of a mean speed on purpose.
inline QList<std::string> OverlappingWords(const PrintedPage& page) {
  QList<std::string> pairs;
  const auto isMacron = [](const PrintedWord& word) { return word.text == QStringLiteral("¯"); };
  for (qsizetype i = 0; i < page.words.size(); ++i) {
    if (isMacron(page.words[i])) continue;
    for (qsizetype j = i + 1; j < page.words.size(); ++j) {
      if (isMacron(page.words[j])) continue;
      if (page.words[i].box.Overlaps(page.words[j].box))
        pairs.append(Describe(page.words[i]) + " and " + Describe(page.words[j]));
    }
  }
  return pairs;
}

// Every word that reaches beyond the printable area of its sheet.
inline QList<std::string> WordsOffTheSheet(const PrintedPage& page) {
  QList<std::string> off;
  const WordBox sheet = WordBox::Of(page.drawRect);
  for (const PrintedWord& word : page.words)
    if (!word.box.Inside(sheet)) off.append(Describe(word));
  return off;
}

// Every word that crosses a frame: the edge of an outlined rectangle, or a filled bar.
inline QList<std::string> WordsCrossingFrames(const PrintedPage& page) {
  QList<std::string> crossing;
  for (const PrintedWord& word : page.words) {
    for (const LogicalRect& rect : page.outlines) {
      const WordBox frame = WordBox::Of(rect);
      if (word.box.Overlaps(frame) && !word.box.Inside(frame))
        crossing.append(Describe(word) + " over a frame");
    }
    for (const LogicalRect& rect : page.filled) {
      if (word.box.Overlaps(WordBox::Of(rect))) crossing.append(Describe(word) + " over a frame bar");
    }
  }
  return crossing;
}
