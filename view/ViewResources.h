#pragma once

#include "platform/Canvas.h"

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

}  // namespace ViewResources
