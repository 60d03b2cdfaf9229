/*
 * Builds the pens, brushes and fonts of the diagram view and the printouts as new values on each
 * call; nothing is cached between calls. Diagram fonts come from an eight-entry table of height,
 * escapement and weight, looked up by the FontRole's position, all with one face. Report fonts
 * share one height and differ by face, weight and italics. The remaining page fonts are built
 * directly with designated initializers, so any field they do not name keeps its default.
 */
#include "view/ViewResources.h"

#include <array>

namespace ViewResources {

namespace {

// The table below must hold one entry per FontRole in enum order, because Font uses the role's
// position as the index.
struct FontSpec {
  int height;
  int escapement;
  int weight;
};

// Indexed by FontRole; escapement in tenths of a degree.
constexpr std::array<FontSpec, 8> kFonts{{
    {300, 1, 300},
    {400, 1, 300},
    {450, 1, 300},
    {300, 900, 700},
    {250, 0, 400},
    {400, 0, 400},
    {480, 0, 400},
    {500, 0, 400},
}};

}  // namespace

CanvasPen BlackPen() {
  return CanvasPen::Solid(10, RgbColor(0, 0, 0));
}
CanvasPen NullPen() {
  return CanvasPen::Null();
}
CanvasPen SeparatorPen() {
  return CanvasPen::Solid(50, RgbColor(255, 0, 255));
}

CanvasBrush WhiteBrush() {
  return CanvasBrush::Solid(RgbColor(255, 255, 255));
}
CanvasBrush GridBrush() {
  return CanvasBrush::Solid(RgbColor(0xD1, 0xD1, 0xD1));
}
CanvasBrush HighlightBrush() {
  return CanvasBrush::Solid(0x7FFFFF);
}
CanvasBrush ExclusionBrush() {
  return CanvasBrush::Hatched(HatchStyle::BackwardDiagonal, 0x505050);
}

CanvasFont Font(FontRole role) {
  // FontRole::D is position 3, so it gets height 300, weight 700 and escapement 900, which is text
  // turned by 90 degrees.
  const FontSpec& spec = kFonts[static_cast<size_t>(role)];
  CanvasFont font;
  font.face = QStringLiteral("Arial");
  font.height = spec.height;
  font.weight = spec.weight;
  // Italic is never set here, so every diagram font keeps CanvasFont's default for it.
  font.escapement = spec.escapement;
  return font;
}

CanvasFont ReportFont(ReportFontRole role) {
  CanvasFont font;
  // The height is set before the switch, so all four roles are 350 high; only the two value roles
  // are italic.
  font.height = 350;
  switch (role) {
    case ReportFontRole::Title:
      font.face = QStringLiteral("Times New Roman");
      font.weight = 800;
      break;
    case ReportFontRole::Label:
      font.face = QStringLiteral("Times New Roman");
      font.weight = 500;
      break;
    case ReportFontRole::Value:
      font.face = QStringLiteral("Arial");
      font.weight = 500;
      font.italic = true;
      break;
    case ReportFontRole::BoldValue:
      font.face = QStringLiteral("Arial");
      font.weight = 900;
      font.italic = true;
      break;
  }
  return font;
}

CanvasFont ProductLineFont() {
  return CanvasFont{.face = QStringLiteral("Courier New"), .height = 200, .weight = 400};
}

CanvasFont HeadlineFont() {
  return CanvasFont{.face = QStringLiteral("Arial"), .height = 520, .weight = 400};
}

CanvasFont HeadingFont() {
  return CanvasFont{.face = QStringLiteral("Arial"), .height = 420, .weight = 400};
}

CanvasFont HeaderLabelFont() {
  return CanvasFont{.face = QStringLiteral("Arial"), .height = 350, .weight = 400};
}

CanvasFont HeaderValueFont() {
  return CanvasFont{.face = QStringLiteral("Courier New"), .height = 350, .weight = 400, .italic = true};
}

CanvasFont EnclosureFont() {
  // An escapement of 900 turns the enclosure label by 90 degrees, like the axis titles of
  // FontRole::D.
  return CanvasFont{.face = QStringLiteral("Arial"), .height = 400, .weight = 400, .escapement = 900};
}

}  // namespace ViewResources
