#include "view/DiagramPrintPage.h"

#include <algorithm>
#include <span>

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

// A column of a header box: where its labels and where its values start, from the box's left.
// Its values end where the next column's labels start, those of the last column at the box's
// right; a value cut to its column keeps kColumnGap clear of that end.
struct HeaderColumn {
  int label;
  int value;
};

constexpr HeaderColumn kProtocolColumns[] = {{0, 2400}, {6200, 8800}, {12600, 15600}};
// The header data box lines its columns up with the protocol box's.
constexpr auto& kTextColumns = kProtocolColumns;
constexpr HeaderColumn kFieldsColumns[] = {{0, 2600}, {10600, 13200}, {17400, 20400}};
constexpr HeaderColumn kPlainColumns[] = {{4000, 7400}, {12900, 16500}};

// One header box while it is drawn: it keeps the canvas's state for its caller, starts in the
// label font, places labels and values by column and row, and holds the box's limit list.
class HeaderBox {
 public:
  HeaderBox(Canvas& canvas, const LogicalRect& box, std::span<const HeaderColumn> columns,
            const std::vector<ABSCHNITT>& sections)
      : m_canvas(canvas), m_zustand(canvas), m_box(box), m_columns(columns) {
    Begin(canvas, ViewResources::HeaderLabelFont());
    m_sections = DiagramPageHeader::FormatLimitList(sections, m_limits);
  }

  const QString& Limits() const { return m_limits; }
  bool SeveralSections() const { return m_sections > 1; }

  void Label(int column, int row, const QString& text) {
    m_canvas.SetFont(ViewResources::HeaderLabelFont());
    m_canvas.TextOut({LabelX(column), RowY(row)}, text);
  }
  // A value too long for its column ends with an ellipsis inside it.
  void Value(int column, int row, const QString& text,
             const CanvasFont& font = ViewResources::HeaderValueFont()) {
    ValueUpTo(column, row, text, ValueEnd(column), font);
  }
  // A value that has its row to itself runs on to the box's right.
  void ValueToRight(int column, int row, const QString& text) {
    ValueUpTo(column, row, text, m_box.right, ViewResources::HeaderValueFont());
  }

 private:
  int LabelX(int column) const { return m_box.left + m_columns[column].label; }
  int ValueX(int column) const { return m_box.left + m_columns[column].value; }
  int ValueEnd(int column) const {
    return std::size_t(column) + 1 < m_columns.size() ? LabelX(column + 1) : m_box.right;
  }
  int RowY(int row) const { return m_box.top - row * kHeaderRowPitch; }

  void ValueUpTo(int column, int row, const QString& text, int end, const CanvasFont& font) {
    m_canvas.SetFont(font);
    const int x = ValueX(column);
    m_canvas.TextOut({x, RowY(row)}, ElidedToWidth(m_canvas, text, end - kColumnGap - x));
  }

  Canvas& m_canvas;
  DcZustand m_zustand;
  const LogicalRect m_box;
  const std::span<const HeaderColumn> m_columns;
  QString m_limits;
  int m_sections = 0;
};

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
  HeaderBox header(canvas, box, kProtocolColumns, m_in.abschnitte);
  const char* left[] = {"Messungs-Nr. :", "Messung vom :", "Dienststelle :", "Abteilung :", "Prüfer :"};
  for (int k = 0; k < 5; ++k) {
    header.Label(0, k, QString::fromUtf8(left[k]));
    header.Value(0, k, m_in.protokollTexte[k]);
  }
  header.Label(1, 0, QStringLiteral("Str.-Typ :"));
  header.Value(1, 0, m_in.protokollTexte[5]);
  header.Label(1, 1, QStringLiteral("Str.-Nr. :"));
  header.Value(1, 1, m_in.protokollTexte[6]);
  header.Label(1, 2,
               header.SeveralSections() ? QStringLiteral("Grenzwerte :") : QStringLiteral("Grenzwert :"));
  header.Value(1, 2, header.Limits());
  header.Label(1, 3, QStringLiteral("Maßstab Höhe :"));
  header.Value(1, 3, QStringLiteral("1:1"));
  header.Label(1, 4, QStringLiteral("Maßstab Länge :"));
  header.Value(1, 4, LengthScale(m_in.massstab));
  header.Label(2, 0, QStringLiteral("Bearbeitungsstand :"));
  header.Value(2, 0, m_in.druckdatum);
  header.Label(2, 1, QStringLiteral("Dateien :"));
  header.Value(2, 1, m_in.fileName);
  header.Value(2, 2, m_in.fileName + QStringLiteral(".zi4"));
}

void DiagramPageHeader::DrawHeaderBoxText(Canvas& canvas, const LogicalRect& box) {
  HeaderBox header(canvas, box, kTextColumns, m_in.abschnitte);
  header.Label(0, 0, QStringLiteral("Kopfdaten:"));
  // Nothing else stands in the header data's row.
  header.ValueToRight(0, 0, m_in.kopfdatenText);
  header.Label(0, 3, header.SeveralSections() ? QStringLiteral("Grenzwerte:") : QStringLiteral("Grenzwert:"));
  header.Value(0, 3, header.Limits());
  header.Label(1, 3, QStringLiteral("Maßstab Höhe:"));
  header.Value(1, 3, QStringLiteral("1:1"));
  header.Label(2, 3, QStringLiteral("Dateien:"));
  header.Value(2, 3, m_in.fileName);
  header.Label(1, 4, QStringLiteral("Maßstab Länge:"));
  header.Value(1, 4, LengthScale(m_in.massstab));
  header.Value(2, 4, m_in.fileName + QStringLiteral(".zi4"));
}

void DiagramPageHeader::DrawHeaderBoxFields(Canvas& canvas, const LogicalRect& box) {
  HeaderBox header(canvas, box, kFieldsColumns, m_in.abschnitte);
  static const char* const kDefaultLabels[] = {"PLOTPAGE_DATE",       "PLOTPAGE_CLIENT",
                                               "PLOTPAGE_DEPARTMENT", "PLOTPAGE_TESTED_BY",
                                               "PLOTPAGE_PROJECT",    "PLOTPAGE_PROJECT_NO"};
  // The first four fields fill the first column, the other two head the second.
  CKopfdatenSplitter splitter(m_in.kopfdaten);
  for (int i = 0; i < 6; ++i) {
    QString label, value;
    splitter.GetNext(label, value);
    if (!splitter.IsLabelled()) label = Label(kDefaultLabels[i]);
    const int column = i < 4 ? 0 : 1;
    const int row = i < 4 ? i : i - 4;
    header.Label(column, row, label);
    header.Value(column, row, value);
  }
  header.Label(1, 2, Label(header.SeveralSections() ? "PLOTPAGE_REQUIREMENTS" : "PLOTPAGE_REQUIREMENT"));
  header.Label(1, 3, Label("PLOTPAGE_SCALE_LEVEL"));
  header.Label(1, 4, Label("PLOTPAGE_SCALE_LENGTH"));
  header.Label(2, 0, Label("PLOTPAGE_DOCUMENTATION"));
  header.Label(2, 1, Label("PLOTPAGE_FILES"));
  // The values of this box stand in the label font.
  const CanvasFont font = ViewResources::HeaderLabelFont();
  header.Value(1, 2, header.Limits(), font);
  header.Value(1, 3, QStringLiteral("1:1"), font);
  header.Value(1, 4, LengthScale(m_in.massstab), font);
  header.Value(2, 0, m_in.druckdatum, font);
  header.Value(2, 1, m_in.fileName, font);
  header.Value(2, 2, m_in.fileName + QStringLiteral(".zi4"), font);
}

void DiagramPageHeader::DrawHeaderBoxPlain(Canvas& canvas, const LogicalRect& box) {
  HeaderBox header(canvas, box, kPlainColumns, m_in.abschnitte);
  header.Label(0, 0, Label(header.SeveralSections() ? "PLOTPAGE_REQUIREMENTS" : "PLOTPAGE_REQUIREMENT"));
  header.Label(0, 1, Label("PLOTPAGE_SCALE_LEVEL"));
  header.Label(0, 2, Label("PLOTPAGE_SCALE_LENGTH"));
  header.Value(0, 0, header.Limits());
  header.Value(0, 1, QStringLiteral("1:1"));
  header.Value(0, 2, LengthScale(m_in.massstab));
  header.Label(1, 0, Label("PLOTPAGE_DOCUMENTATION"));
  header.Label(1, 1, Label("PLOTPAGE_FILES"));
  header.Value(1, 0, m_in.druckdatum);
  header.Value(1, 1, m_in.fileName);
  header.Value(1, 2, m_in.fileName + QStringLiteral(".zi4"));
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
