#include "view/DiagramPrintPage.h"

#include <algorithm>

#include "app/Conversions.h"
#include "app/PlotPageTexts.h"
#include "platform/DcZustand.h"
#include "run/KopfdatenSplitter.h"
#include "run/MessFahrtDaten.h"
#include "view/FittedText.h"
#include "view/PageItems.h"
#include "view/ViewResources.h"

namespace {

constexpr int kHeaderRowPitch = 370;
constexpr int kLetterheadPitch = 400;
constexpr int kEnclosureInset = 500;  // from the sheet's right edge to the enclosure label
// A value cut to its column keeps this much clear of the label that follows it.
constexpr int kColumnGap = 100;

QString LengthScale(int massstab) {
  return QStringLiteral("1:") + FormatInt(massstab);
}

void Begin(Canvas& canvas, const CanvasFont& font, HAlign h = HAlign::Left, VAlign v = VAlign::Top) {
  canvas.SetTextColor(RgbColor(0, 0, 0));
  canvas.SetFont(font);
  canvas.SetTextAlign(h, v);
}

}  // namespace

int DiagramPageHeader::FormatLimitList(const std::vector<ABSCHNITT>& sections, QString& text) {
  QStringList entries;
  for (const ABSCHNITT& section : sections) {
    if (!section.auswerten) {
      entries << QStringLiteral("-");
      continue;
    }
    QString limit = FormatFixed(section.grenzwert / 10.0, 1);
    limit.replace(QStringLiteral(".0"), QString());
    entries << limit;
  }
  text = entries.join(u';');
  return static_cast<int>(sections.size());
}

QString DiagramPageHeader::Label(const char* key) const {
  return m_texts.Get(QLatin1String(key), true);
}

void DiagramPageHeader::LabelAt(Canvas& canvas, int x, int y, const QString& text) {
  canvas.SetFont(ViewResources::HeaderLabelFont());
  canvas.TextOut({x, y}, text);
}

void DiagramPageHeader::ValueAt(Canvas& canvas, int x, int y, const QString& text, int columnEnd,
                                const CanvasFont& font) {
  canvas.SetFont(font);
  canvas.TextOut({x, y}, ElidedToWidth(canvas, text, columnEnd - kColumnGap - x));
}

void DiagramPageHeader::Draw(Canvas& canvas, int page, int maxPage, const LogicalRect& sheet) {
  DrawLetterhead(canvas, {sheet.left, sheet.top - 1600, sheet.right - 14000, sheet.top - 3600});
  DrawHeadline(canvas, {sheet.right - 14000, sheet.top - 1600, sheet.right, sheet.top - 3600});
  if (page == 1 || m_in.metadatenAufFolgeseiten) {
    const int y = sheet.bottom + 2200;
    // The last column of a box ends where the enclosure label runs up the sheet's right edge.
    const int right = sheet.right - kEnclosureInset - ViewResources::EnclosureFont().height;
    switch (m_in.formatCode) {
      case CMessFahrtDaten::kDruckprotokoll:
        DrawHeaderBoxProtocol(canvas, {sheet.left + 5000, y, right, sheet.bottom});
        break;
      case CMessFahrtDaten::kDatiertVierspaltig:
      case CMessFahrtDaten::kPositionAbweichungBreite:
        DrawHeaderBoxText(canvas, {sheet.left + 5000, y, right, sheet.bottom});
        break;
      case CMessFahrtDaten::kPm01bs01:
      case CMessFahrtDaten::kPm01bs02:
      case CMessFahrtDaten::kDatumSpalten:
        DrawHeaderBoxFields(canvas, {sheet.left + 400, y, right, sheet.bottom});
        break;
      case CMessFahrtDaten::kGrenzwertDatei:
        DrawHeaderBoxPlain(canvas, {sheet.left + 400, y, right, sheet.bottom});
        break;
      default:
        break;
    }
  }
  DrawEnclosureLabel(canvas, page, maxPage, {sheet.left, sheet.bottom + 3000, sheet.right, sheet.bottom});
}

void DiagramPageHeader::DrawLetterhead(Canvas& canvas, const LogicalRect& box) {
  DcZustand zustand(canvas);
  if (m_in.logo) {
    m_painter.DrawLogo(canvas, {box.left + 900, box.top + 250, box.left + 14700, box.top - 2050});
    return;
  }
  Begin(canvas, ViewResources::HeaderLabelFont());
  // Lines that would reach below the box, onto the strips, are left out; a line that would
  // run on under the headline stops at the box's edge.
  const int x = box.left + 900;
  int y = box.top;
  for (const QString& line : m_in.briefkopf) {
    if (y - kLetterheadPitch < box.bottom) break;
    canvas.TextOut({x, y}, ElidedToWidth(canvas, line, box.right - x));
    y -= kLetterheadPitch;
  }
}

void DiagramPageHeader::DrawHeadline(Canvas& canvas, const LogicalRect& box) {
  DcZustand zustand(canvas);
  const int centre = box.left + box.Width() / 2;
  // Each text is centred in the box and kept within its width: wider it would run into the
  // letterhead and off the sheet.
  const int width = box.Width();
  Begin(canvas, ViewResources::HeadlineFont(), HAlign::Center);
  TextOutFitted(canvas, {centre, box.top}, m_texts.Get(QStringLiteral("PLOTPAGE_HEADLINE"), false), width);
  canvas.SetFont(ViewResources::HeadingFont());
  TextOutFitted(canvas, {centre, box.top - 700}, m_in.ueberschriften[0], width);
  TextOutFitted(canvas, {centre, box.top - 1100}, m_in.ueberschriften[1], width);
  TextOutFitted(canvas, {centre, box.top - 1500}, m_in.ueberschriften[2], width);
}

void DiagramPageHeader::DrawHeaderBoxProtocol(Canvas& canvas, const LogicalRect& box) {
  DcZustand zustand(canvas);
  Begin(canvas, ViewResources::HeaderLabelFont());
  QString limits;
  const int sections = FormatLimitList(m_in.abschnitte, limits);
  const int x = box.left;
  const auto row = [y = box.top](int k) { return y - k * kHeaderRowPitch; };
  const char* left[] = {"Messungs-Nr. :", "Messung vom :", "Dienststelle :", "Abteilung :", "Prüfer :"};
  for (int k = 0; k < 5; ++k) {
    LabelAt(canvas, x, row(k), QString::fromUtf8(left[k]));
    ValueAt(canvas, x + 2400, row(k), m_in.protokollTexte[k], x + 6200);
  }
  LabelAt(canvas, x + 6200, row(0), QStringLiteral("Str.-Typ :"));
  ValueAt(canvas, x + 8800, row(0), m_in.protokollTexte[5], x + 12600);
  LabelAt(canvas, x + 6200, row(1), QStringLiteral("Str.-Nr. :"));
  ValueAt(canvas, x + 8800, row(1), m_in.protokollTexte[6], x + 12600);
  LabelAt(canvas, x + 6200, row(2),
          sections > 1 ? QStringLiteral("Grenzwerte :") : QStringLiteral("Grenzwert :"));
  ValueAt(canvas, x + 8800, row(2), limits, x + 12600);
  LabelAt(canvas, x + 6200, row(3), QStringLiteral("Maßstab Höhe :"));
  ValueAt(canvas, x + 8800, row(3), QStringLiteral("1:1"), x + 12600);
  LabelAt(canvas, x + 6200, row(4), QStringLiteral("Maßstab Länge :"));
  ValueAt(canvas, x + 8800, row(4), LengthScale(m_in.massstab), x + 12600);
  LabelAt(canvas, x + 12600, row(0), QStringLiteral("Bearbeitungsstand :"));
  ValueAt(canvas, x + 15600, row(0), m_in.druckdatum, box.right);
  LabelAt(canvas, x + 12600, row(1), QStringLiteral("Dateien :"));
  ValueAt(canvas, x + 15600, row(1), m_in.fileName, box.right);
  ValueAt(canvas, x + 15600, row(2), m_in.fileName + QStringLiteral(".zi4"), box.right);
}

void DiagramPageHeader::DrawHeaderBoxText(Canvas& canvas, const LogicalRect& box) {
  DcZustand zustand(canvas);
  Begin(canvas, ViewResources::HeaderLabelFont());
  QString limits;
  const int sections = FormatLimitList(m_in.abschnitte, limits);
  const int x = box.left;
  const auto row = [y = box.top](int k) { return y - k * kHeaderRowPitch; };
  LabelAt(canvas, x, row(0), QStringLiteral("Kopfdaten:"));
  // Nothing else stands in the header data's row.
  ValueAt(canvas, x + 2400, row(0), m_in.kopfdatenText, box.right);
  LabelAt(canvas, x, row(3), sections > 1 ? QStringLiteral("Grenzwerte:") : QStringLiteral("Grenzwert:"));
  ValueAt(canvas, x + 2400, row(3), limits, x + 6200);
  LabelAt(canvas, x + 6200, row(3), QStringLiteral("Maßstab Höhe:"));
  ValueAt(canvas, x + 8800, row(3), QStringLiteral("1:1"), x + 12600);
  LabelAt(canvas, x + 12600, row(3), QStringLiteral("Dateien:"));
  ValueAt(canvas, x + 15600, row(3), m_in.fileName, box.right);
  LabelAt(canvas, x + 6200, row(4), QStringLiteral("Maßstab Länge:"));
  ValueAt(canvas, x + 8800, row(4), LengthScale(m_in.massstab), x + 12600);
  ValueAt(canvas, x + 15600, row(4), m_in.fileName + QStringLiteral(".zi4"), box.right);
}

void DiagramPageHeader::DrawHeaderBoxFields(Canvas& canvas, const LogicalRect& box) {
  DcZustand zustand(canvas);
  Begin(canvas, ViewResources::HeaderLabelFont());
  const int x = box.left;
  const auto row = [y = box.top](int k) { return y - k * kHeaderRowPitch; };
  static const char* const kDefaultLabels[] = {"PLOTPAGE_DATE",       "PLOTPAGE_CLIENT",
                                               "PLOTPAGE_DEPARTMENT", "PLOTPAGE_TESTED_BY",
                                               "PLOTPAGE_PROJECT",    "PLOTPAGE_PROJECT_NO"};
  CKopfdatenSplitter splitter(m_in.kopfdaten);
  for (int i = 0; i < 6; ++i) {
    QString label, value;
    splitter.GetNext(label, value);
    if (!splitter.IsLabelled()) label = Label(kDefaultLabels[i]);
    const int labelX = i < 4 ? x : x + 10600;
    const int k = i < 4 ? i : i - 4;
    LabelAt(canvas, labelX, row(k), label);
    ValueAt(canvas, labelX + 2600, row(k), value, i < 4 ? x + 10600 : x + 17400);
  }
  QString limits;
  const int sections = FormatLimitList(m_in.abschnitte, limits);
  LabelAt(canvas, x + 10600, row(2), Label(sections > 1 ? "PLOTPAGE_REQUIREMENTS" : "PLOTPAGE_REQUIREMENT"));
  LabelAt(canvas, x + 10600, row(3), Label("PLOTPAGE_SCALE_LEVEL"));
  LabelAt(canvas, x + 10600, row(4), Label("PLOTPAGE_SCALE_LENGTH"));
  LabelAt(canvas, x + 17400, row(0), Label("PLOTPAGE_DOCUMENTATION"));
  LabelAt(canvas, x + 17400, row(1), Label("PLOTPAGE_FILES"));
  // The values of this box stand in the label font.
  const CanvasFont font = ViewResources::HeaderLabelFont();
  ValueAt(canvas, x + 13200, row(2), limits, x + 17400, font);
  ValueAt(canvas, x + 13200, row(3), QStringLiteral("1:1"), x + 17400, font);
  ValueAt(canvas, x + 13200, row(4), LengthScale(m_in.massstab), x + 17400, font);
  ValueAt(canvas, x + 20400, row(0), m_in.druckdatum, box.right, font);
  ValueAt(canvas, x + 20400, row(1), m_in.fileName, box.right, font);
  ValueAt(canvas, x + 20400, row(2), m_in.fileName + QStringLiteral(".zi4"), box.right, font);
}

void DiagramPageHeader::DrawHeaderBoxPlain(Canvas& canvas, const LogicalRect& box) {
  DcZustand zustand(canvas);
  Begin(canvas, ViewResources::HeaderLabelFont());
  const int x = box.left;
  const auto row = [y = box.top](int k) { return y - k * kHeaderRowPitch; };
  QString limits;
  const int sections = FormatLimitList(m_in.abschnitte, limits);
  LabelAt(canvas, x + 4000, row(0), Label(sections > 1 ? "PLOTPAGE_REQUIREMENTS" : "PLOTPAGE_REQUIREMENT"));
  LabelAt(canvas, x + 4000, row(1), Label("PLOTPAGE_SCALE_LEVEL"));
  LabelAt(canvas, x + 4000, row(2), Label("PLOTPAGE_SCALE_LENGTH"));
  ValueAt(canvas, x + 7400, row(0), limits, x + 12900);
  ValueAt(canvas, x + 7400, row(1), QStringLiteral("1:1"), x + 12900);
  ValueAt(canvas, x + 7400, row(2), LengthScale(m_in.massstab), x + 12900);
  LabelAt(canvas, x + 12900, row(0), Label("PLOTPAGE_DOCUMENTATION"));
  LabelAt(canvas, x + 12900, row(1), Label("PLOTPAGE_FILES"));
  ValueAt(canvas, x + 16500, row(0), m_in.druckdatum, box.right);
  ValueAt(canvas, x + 16500, row(1), m_in.fileName, box.right);
  ValueAt(canvas, x + 16500, row(2), m_in.fileName + QStringLiteral(".zi4"), box.right);
}

void DiagramPageHeader::DrawEnclosureLabel(Canvas& canvas, int page, int maxPage, const LogicalRect& rect) {
  DcZustand zustand(canvas);
  Begin(canvas, ViewResources::EnclosureFont(), HAlign::Right, VAlign::Bottom);
  QString text = m_texts.Get(QStringLiteral("PLOTPAGE_ENCLOSURE"), false) + u' ' + m_in.anlagennummer;
  if (maxPage > 1) text += u'.' + FormatInt(page);
  canvas.TextOut({rect.right - kEnclosureInset, rect.bottom + 2800}, text);
}

void DrawProductFooter(Canvas& canvas, int x, int y, int direction, const QString& versionText) {
  DcZustand zustand(canvas);
  CanvasFont font = ViewResources::ProductLineFont();
  // Both run upward: the report's line starts at its frame's lower left corner and runs up the
  // frame's edge, where turned the other way it would run off the sheet.
  font.escapement = 900;
  Begin(canvas, font, direction == 3 ? HAlign::Left : HAlign::Center, VAlign::Baseline);
  QString text = QStringLiteral("Rilvan");
  if (!versionText.isEmpty()) text += QStringLiteral(" Version ") + versionText;
  canvas.TextOut({x - 60, y}, text);
}
