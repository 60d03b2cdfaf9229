#pragma once

#include "platform/Canvas.h"

// The font roles of the printed report: title and labels in a serif face, values in italics.
enum class ReportFontRole { Title, Label, Value, BoldValue };

// The drawing resources of a diagram view: one table that the strips, the text boxes and both
// printers take their pens, brushes and fonts from.
namespace ViewResources {

// Fonts by letter, A to H: value-axis labels (A to C), axis titles (D), text boxes and section
// texts (E to H).
enum class FontRole { A, B, C, D, E, F, G, H };

CanvasPen BlackPen();
CanvasPen NullPen();
CanvasPen SeparatorPen();

CanvasBrush WhiteBrush();
CanvasBrush GridBrush();
CanvasBrush HighlightBrush();
CanvasBrush ExclusionBrush();

CanvasFont Font(FontRole role);

// The printed report; every cell is 350 high, so a row sits inside its 500 pitch.
CanvasFont ReportFont(ReportFontRole role);
// The program's name and version along an edge of a printed page.
CanvasFont ProductLineFont();
// The header band of a printed diagram page: headline, headings, the header-data box
// (labels, values) and the enclosure label.
CanvasFont HeadlineFont();
CanvasFont HeadingFont();
CanvasFont HeaderLabelFont();
CanvasFont HeaderValueFont();
CanvasFont EnclosureFont();

}  // namespace ViewResources
