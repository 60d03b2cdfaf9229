/*
 * Lays out one printed report page as PageItems from the report's lines. ReportPageIndex records
 * where the page lines stand before the end line; page n takes the rows after page line n-1 up to
 * page line n. That page line's key/value data, read through Seite, supplies the sums, flags and
 * section numbers. BuildReportPage hands both to a ReportPageBuilder that is used once: Frame
 * fixes the edges every later step measures from, then the head form, table head, rows and sum row
 * follow. Totals come only on the last page and signatures only when the page data asks; y values
 * fall down the page.
 */
#include "view/ReportPage.h"

#include <algorithm>
#include <cmath>

#include "app/Conversions.h"
#include "app/StoredText.h"
#include "app/TextHelpers.h"
#include "evaluation/AuswertungsSeiten.h"
#include "evaluation/PeakDetection.h"
#include "run/Berichtszeilen.h"

namespace {

using Kind = PageItem::Kind;
using Font = ReportFontRole;
using F = KopfFussTexte;
namespace Seitendaten = Berichtszeile::Seitendaten;

// Height of one form row; Row(k) steps down by it, and the table head and sum rows use it too.
constexpr int kPitch = 500;
// The bars of the thick frame around the section's data are 50 wide.
constexpr int kFrameBar = 50;
// Room left between a text and the frame's bar, and between a right-aligned label and its value.
constexpr int kGapBeforeFrame = 100;
constexpr int kGapLabelToValue = 150;
// Rows and Sums both put the table's bottom this far below m_t - 11900, so the sum row starts
// where the row area ends.
constexpr int kTableRowsHeight = AuswertungsSeiten::kSeitenhoehe;
// Drawn by Pair over one character of a label, as the bar over v.
const QString kMacron = QStringLiteral("¯");

// Every point becomes a comma.
QString WithComma(QString text) {
  return text.replace(u'.', u',');
}

QString FormatStationLabel(int station) {
  return QStringLiteral("Station ") + FormatStationKmComma(station) + QStringLiteral(" km");
}

// The absolute difference is taken in long long so it cannot overflow: from 12000 to 2000 gives
// 10000, printed as 1,0000.
QString FormatLengthKm(int von, int bis) {
  return FormatStationKmComma(std::llabs(static_cast<long long>(von) - bis));
}

// Checks the 2007 and RVS variants in turn; any other variant prints the 2017 line.
QString StandardLine(int variante) {
  if (Auswertungsvariante::IsTpEben2007(variante)) {
    return QStringLiteral("Diagrammauswertung nach TP Eben – Berührende Messungen (Ausgabe 2007)");
  }
  if (Auswertungsvariante::IsRvs(variante)) {
    return QStringLiteral("Diagrammauswertung nach RVS 11.06.62 – Ebenheitsmessung (Ausgabe 2012)");
  }
  return QStringLiteral("Diagrammauswertung nach TP Eben – Berührende Messungen (Ausgabe 2017)");
}

// The values of one page line as the form prints them.
struct Seite {
  explicit Seite(const QString& pageLine) : map(pageLine) {}
  // A missing key gives the fallback, so Int(key, "-1") returns -1 for absent data, which callers
  // treat as nothing to print.
  QString Text(const QString& key, const char* fallback = "") const {
    return map.GetValue(key, QLatin1String(fallback));
  }
  int Int(const QString& key, const char* fallback) const { return intval(Text(key, fallback)); }
  double Real(const QString& key) const { return numval(Text(key, "0")); }
  // Only the exact text 1 counts as set; a missing key reads as 0.
  bool Flag(const QString& key) const { return Text(key, "0") == QLatin1String("1"); }

  MapSeite map;
};

// Holds references to the input and the page data, so it must not outlive them; Build moves its
// item list out, so each builder serves one page.
class ReportPageBuilder {
 public:
  ReportPageBuilder(const ReportPageInput& input, const Seite& seite, bool lastPage)
      : m_in(input), m_seite(seite), m_lastPage(lastPage) {
    // The page flags are read once here, and later steps consult these copies.
    m_keineAuswertung = seite.Flag(Seitendaten::kKeineAuswertung);
    // Whether a deduction is shown is decided from the raw price and factor texts, both defaulting
    // to 0.
    m_abzugGezeigt =
        IsAbzugGezeigt(seite.Text(Seitendaten::kPreis, "0"), seite.Text(Seitendaten::kFaktorK, "0"));
    m_unterschrift = seite.Flag(Seitendaten::kUnterschrift);
  }

  // The order matters: Frame sets m_l, m_r and m_t, TableHead sets the column edges, and Sums sets
  // m_ys, which Totals and Signatures start from.
  PageItems Build(const QStringList& lines, int firstRow, int pageLine, const LogicalRect& sheet) {
    Frame(sheet);
    Form();
    TableHead();
    Rows(lines, firstRow, pageLine);
    Sums();
    if (m_lastPage) Totals();
    if (m_unterschrift) Signatures();
    return std::move(m_items);
  }

 private:
  void Text(int x, int y, const QString& text, Font font, HAlign h = HAlign::Left, bool opaque = false) {
    // Empty texts add no item, so absent fields and cleared values print nothing.
    if (text.isEmpty()) return;
    PageItem item;
    item.kind = Kind::Text;
    item.at = {x, y};
    item.text = text;
    item.font = font;
    item.hAlign = h;
    item.opaque = opaque;
    m_items.append(item);
  }
  // A field of the head and foot texts: a leading "!" prints the rest in bold.
  void FieldText(int x, int y, const QString& text) {
    if (text.startsWith(u'!')) {
      Text(x, y, text.mid(1), Font::BoldValue);
    } else {
      Text(x, y, text, Font::Value);
    }
  }
  // The second part is always the macron, placed where the first offset characters of the text
  // end.
  void Pair(int x, int y, const QString& text, int offset, Font font) {
    PageItem item;
    item.kind = Kind::TextPair;
    item.at = {x, y};
    item.text = text;
    item.second = kMacron;
    item.pairOffset = offset;
    item.font = font;
    m_items.append(item);
  }
  void HLine(int x1, int x2, int y) { Line({x1, y}, {x2, y}); }
  void VLine(int x, int y1, int y2) { Line({x, y1}, {x, y2}); }
  void Line(QPoint from, QPoint to) {
    PageItem item;
    item.kind = Kind::Line;
    item.at = from;
    item.to = to;
    m_items.append(item);
  }
  void Box(Kind kind, const LogicalRect& rect) {
    PageItem item;
    item.kind = kind;
    item.rect = rect;
    m_items.append(item);
  }
  // Four black bars of thickness t inside the box, with y rising upward, so the top bar reaches
  // down from top. A divider other than -1 adds a bar centred on it: with t = 50 it spans divider
  // + 25 to divider - 25.
  void ThickFrame(int left, int right, int top, int bottom, int divider, int t) {
    Box(Kind::FilledRect, {left, top, right, top - t});
    Box(Kind::FilledRect, {left, top, left + t, bottom});
    Box(Kind::FilledRect, {right - t, top, right, bottom});
    Box(Kind::FilledRect, {left, bottom + t, right, bottom});
    if (divider != -1) Box(Kind::FilledRect, {left, divider + t / 2, right, divider - t / 2});
  }
  // Top edge of form row k: Row(1) is the frame top and Row(3) lies 1000 lower; texts mostly sit
  // 51 below it.
  int Row(int k) const { return m_t - (k - 1) * kPitch; }
  void Label(int k, const QString& text, bool right = false) {
    // Labels start at m_l + 300 in the left half and at m_l + 9000 in the right half.
    Text(right ? m_l + 9000 : m_l + 300, Row(k) - 51, text, Font::Label);
  }

  void Frame(const LogicalRect& sheet) {
    int band = 0;
    // The logo fills a band whose height is a sixth of its width, and it pushes the frame 2000
    // lower.
    if (m_in.logo) {
      const int left = sheet.left + 2200, right = sheet.right - 1400, top = sheet.top - 100;
      Box(Kind::Logo, {left, top, right, top - (right - left) / 6});
      band = 2000;
    }
    m_l = sheet.left + 2000;
    m_r = sheet.right - 1000;
    m_t = sheet.top - band - 1000;
    // The height shrinks by the band, so the bottom lands at sheet.top - 28500 either way: 1000 +
    // 27500 without the logo, 3000 + 25500 with it.
    m_b = m_t - (27500 - band);
    Box(Kind::Rectangle, {m_l, m_t, m_r, m_b});
    PageItem product;
    product.kind = Kind::ProductLine;
    product.at = {m_l, m_b};
    // Direction code 3 for the program line at the frame's lower-left corner.
    product.pairOffset = 3;
    m_items.append(product);
  }

  // Appends the section number unless the section stands alone, then the page number unless the
  // section has one page: 12 with section 2 and page 3 gives 12.2.3. A missing counter prints -1.
  QString Anlagennummer() const {
    QString nummer = m_in.anlagennummer;
    if (!m_seite.Flag(Seitendaten::kNurEinAbschnitt))
      nummer += u'.' + FormatInt(m_seite.Int(Seitendaten::kLfdNrAbschnitt, "-1"));
    if (!m_seite.Flag(Seitendaten::kNurEineSeiteImAbschnitt)) {
      nummer += u'.' + FormatInt(m_seite.Int(Seitendaten::kLfdNrSeiteImAbschnitt, "-1"));
    }
    return nummer;
  }

  // Without evaluation every such value shows as a dash, even when it is empty.
  QString OrNone(const QString& value) const { return m_keineAuswertung ? QStringLiteral("-") : value; }

  void Form() {
    const auto& f = m_in.kopfFuss.felder;
    const int l = m_l, r = m_r, t = m_t;
    Text(l + 300, Row(1) - 51, QStringLiteral("Ebenheitsprüfung mit dem Planografen"), Font::Title);
    PageItem anlage;
    anlage.kind = Kind::TextInRect;
    anlage.rect = {r - 2000, Row(1), r, Row(1) - kPitch};
    anlage.text = QStringLiteral("Anlage");
    anlage.font = Font::Label;
    m_items.append(anlage);
    anlage.rect = {r - 2000, Row(2), r, Row(2) - kPitch};
    anlage.text = Anlagennummer();
    anlage.font = Font::Value;
    // TextInRect items bypass Text, so an empty number is filtered here.
    if (!anlage.text.isEmpty()) m_items.append(anlage);
    VLine(r - 2000, t, t - 1000);
    Text(l + 300, Row(2), StandardLine(m_in.variante), Font::Title);

    HLine(l, r, t - 1000);
    HLine(l, r, t - 2500);
    VLine(l + 8700, t - 1000, t - 2500);
    Label(3, QStringLiteral("Auftraggeber:"));
    Label(3, QStringLiteral("Auftragnehmer:"), true);
    for (int i = 0; i < 3; ++i) {
      // Client and contractor each take three lines from consecutive field indexes.
      FieldText(l + 2500, Row(3 + i) - 51, f[F::kAuftraggeber + i]);
      FieldText(l + 11400, Row(3 + i) - 51, f[F::kAuftragnehmer + i]);
    }
    Label(6, QStringLiteral("Auftragsnummer:"));
    FieldText(l + 3600, Row(6) - 51, f[F::kAuftragsnummer]);
    Label(7, QStringLiteral("Baumaßnahme:"));
    FieldText(l + 3600, Row(7) - 51, f[F::kBaumassnahme]);
    FieldText(l + 3600, Row(8) - 51, f[F::kBaumassnahme + 1]);
    HLine(l, r, t - 4000);

    VLine(l + 8700, t - 4000, t - 6000);
    Label(9, QStringLiteral("Messung durchgeführt:"));
    FieldText(l + 3600, Row(9) - 51, f[F::kMessungDurch]);
    Label(9, QStringLiteral("Gerät:"), true);
    FieldText(l + 12300, Row(9) - 51, f[F::kGeraet]);
    Label(10, QStringLiteral("am:"));
    Text(l + 3600, Row(10) - 51, f[F::kMessungAm], Font::Value);
    Label(10, QStringLiteral("Kalibrierung gültig bis:"), true);
    Text(l + 12300, Row(10) - 51, f[F::kKalibrierungGueltigBis], Font::Value);
    HLine(l + 8700, r, t - 5000);
    Label(11, QStringLiteral("Temperatur/Witterung:"));
    FieldText(l + 3600, Row(11) - 51, f[F::kTemperaturWitterung]);
    Label(11, QStringLiteral("Maßstab der Länge:"), true);
    Text(l + 12300, Row(11) - 51, QStringLiteral("1 : ") + FormatInt(m_in.massstab), Font::Value);
    Label(12, QStringLiteral("Maßstab der Höhe:"), true);
    Text(l + 12300, Row(12) - 51, QStringLiteral("1 : 1"), Font::Value);

    HLine(l, r, t - 6000);
    Label(13, QStringLiteral("Anwesend bei Messung:"));
    FieldText(l + 3600, Row(13) - 51, f[F::kAnwesend]);
    // The second attendance line sits 400 below row 13, so the rows from here on are placed by
    // explicit offsets, 400 lower than Row would give.
    FieldText(l + 3600, t - 6400 - 51, f[F::kAnwesendZeile2]);
    HLine(l, r, t - 6900);

    const int y14 = t - 6900, y15 = t - 7400;
    Text(l + 300, y14 - 51, QStringLiteral("Messstrecke:"), Font::Label);
    FieldText(l + 3600, y14 - 51, f[F::kMessstrecke]);
    Text(l + 9000, y14 - 51, QStringLiteral("Lage der Messlinie:"), Font::Label);
    FieldText(l + 12300, y14 - 51, f[F::kLageDerMesslinie]);
    VLine(l + 8700, y14, y14 - 1000);
    HLine(l, r, y15);
    Text(l + 300, y15 - 51, QStringLiteral("Fahrstreifen Richtung:"), Font::Label);
    Text(l + 3600, y15 - 51, f[F::kFahrstreifenRichtung], Font::Value);
    Text(l + 9000, y15 - 51, QStringLiteral("Messlinie-Nr.:"), Font::Label);
    FieldText(l + 12300, y15 - 51, f[F::kMesslinieNr]);
    HLine(l, r, t - 7900);

    Strecke(t - 7900, QStringLiteral("Gesamtstrecke"), m_in.manuVon, m_in.manuBis);
    Strecke(t - 8400, QStringLiteral("Teilabschnitt"), m_seite.Int(Seitendaten::kVon, "0"),
            m_seite.Int(Seitendaten::kBis, "0"));
    HLine(l, r, t - 8900);
    Abschnittsdaten(t - 8900);
    HLine(l, r, t - 9400);
    Pruefdaten(t - 9400);
    // Thick frame around the route and section data, with a bar between the total route and the
    // sub-section.
    ThickFrame(l, r, t - 6900, t - 9900, t - 8400, 50);
  }

  void Strecke(int y, const QString& title, int von, int bis) {
    const int l = m_l, r = m_r;
    Text(l + 300, y - 51, title, Font::Title);
    Text(l + 3600, y - 51, QStringLiteral("Beginn:"), Font::Label);
    Text(l + 4800, y - 51, FormatStationLabel(von), Font::Value);
    Text(l + 9000, y - 51, QStringLiteral("Ende:"), Font::Label);
    Text(l + 9900, y - 51, FormatStationLabel(bis), Font::Value);
    // The label ends at r - 2200 and the value begins at r - 2050, leaving kGapLabelToValue
    // between them.
    Text(r - 2200, y - 51, QStringLiteral("Länge [km]:"), Font::Label, HAlign::Right);
    Text(r - 2050, y - 51, FormatLengthKm(von, bis), Font::Value);
  }

  void Abschnittsdaten(int y) {
    const int l = m_l, r = m_r;
    const int breite = m_seite.Int(Seitendaten::kBreite, "0");
    Text(l + 300, y - 51, QStringLiteral("Fahrspurbreite [m]:"), Font::Label);
    // The stored width is divided by 100 and printed with two decimals, so 375 gives 3,75. A width
    // of 0 or less prints nothing, or a dash without evaluation.
    Text(l + 3600, y - 51, OrNone(breite > 0 ? WithComma(FormatFixed(breite / 100.0, 2)) : QString()),
         Font::Value);
    Text(l + 4850, y - 51, QStringLiteral("Fahrbahnoberfl.:"), Font::Label);
    Text(l + 7050, y - 51, m_seite.Text(Seitendaten::kFahrbahnOberflaeche), Font::Value);
    // The macron stands over the v, the 18th character.
    Pair(l + 9000, y - 51, QStringLiteral("Mittlere Geschw. v [km/h]:"), 17, Font::Label);
    // The page data gives the speed when the run carries speed data; otherwise the head field is
    // used.
    const QString speed = m_in.hasSpeedData ? m_seite.Text(Seitendaten::kMittlereGeschwindigkeit)
                                            : m_in.kopfFuss.felder[KopfFussTexte::kGeschwindigkeit];
    Text(l + 12600, y - 51, OrNone(speed), Font::Value);
    if (m_in.varKAnzeigen) {
      Text(r - 2200, y - 51, QStringLiteral("VarK [%]:"), Font::Label, HAlign::Right);
      Text(r - 2050, y - 51, OrNone(m_seite.Text(Seitendaten::kVarK, "-")), Font::Value);
    }
  }

  void Pruefdaten(int y) {
    const int l = m_l, r = m_r;
    Text(l + 300, y - 51, QStringLiteral("Grenzwert für die Prüfung der Ebenheit:"), Font::Label);
    // The limit value is divided by 10 and printed with one decimal, so 40 prints as 4,0.
    Text(l + 5900, y - 54, OrNone(WithComma(FormatFixed(m_seite.Real(Seitendaten::kGrenzwert) / 10.0, 1))),
         Font::Value);
    Text(l + 6550, y - 54,
         Auswertungsvariante::IsMm4mMode(m_in.variante) ? QStringLiteral("mm/4m") : QStringLiteral("mm/2m"),
         Font::Value);
    // Factor and price print a dash when there is no evaluation or no deduction to show.
    const bool ohne = m_keineAuswertung || !m_abzugGezeigt;
    Text(l + 9000, y - 51, QStringLiteral("Faktor k:"), Font::Label);
    Text(l + 10500, y - 54, ohne ? QStringLiteral("-") : FormatFixed(m_seite.Real(Seitendaten::kFaktorK), 2),
         Font::Value);
    const QString preis = ohne ? QStringLiteral("-")
                               : FormatFixed(m_seite.Real(Seitendaten::kPreis), 2) + u' ' + m_in.waehrung +
                                     QStringLiteral("/m²");
    // A price that would reach the frame's right bar ends short of it, and its label moves
    // along, as far as it must.
    int preisX = r - 2050;
    int labelRight = r - 2200;
    if (m_in.textWidth) {
      // A price 2000 wide meets the limit r - 50 - 100 - 2000, so it moves to r - 2150 and its
      // label's right edge to r - 2300. At 1900 or less nothing moves, and without a width
      // function the default places stay.
      preisX = std::min(preisX, r - kFrameBar - kGapBeforeFrame - m_in.textWidth(Font::Value, preis));
      labelRight = std::min(labelRight, preisX - kGapLabelToValue);
    }
    Text(labelRight, y - 51, QStringLiteral("Einheitspreis [WE/m²]:"), Font::Label, HAlign::Right);
    Text(preisX, y - 54, preis, Font::Value);
  }

  void TableHead() {
    const int l = m_l, r = m_r;
    // The numbering column shifts the station column and the exceedance columns 400 to the right.
    // The three value columns are 1500 wide each, from m_a to m_d, and the remarks run from m_d to
    // the frame's right edge.
    m_a = l + (m_in.nummerierung ? 3800 : 3400);
    m_s = l + (m_in.nummerierung ? 800 : 400);
    m_bCol = m_a + 1500;
    m_c = m_a + 3000;
    m_d = m_a + 4500;
    // Three head rows of one pitch each, below the form's thick frame.
    const int y1 = m_t - 9900, y2 = y1 - kPitch, y3 = y2 - kPitch, yEnd = y3 - kPitch;
    Text((m_a + m_d) / 2, y1 - 51, QStringLiteral("Überschreitung"), Font::Label, HAlign::Center);
    VLine(m_a, y1, y2);
    VLine(m_d, y1, y2);
    if (m_in.nummerierung) {
      Text(l + 200, y2 - 51, QStringLiteral("lfd."), Font::Label);
      Text(l + 200, y3 - 51, QStringLiteral("Nr."), Font::Label);
      VLine(m_s - 100, y1, yEnd);
    }
    Text(m_s, y2 - 51, QStringLiteral("Station"), Font::Label);
    Text(m_s, y3 - 51, QStringLiteral("[km]"), Font::Label);
    HLine(m_a, m_d, y2);
    for (int x : {m_a, m_bCol, m_c, m_d}) VLine(x, y2, yEnd);
    const QString heads[] = {QStringLiteral("p"), QStringLiteral("p²"), QStringLiteral("v")};
    const QString units[] = {QStringLiteral("[mm]"), QStringLiteral("[mm]"), QStringLiteral("[km/h]")};
    for (int i = 0; i < 3; ++i) {
      // Centres of the three value columns: m_a + 750, + 2250 and + 3750.
      const int centre = m_a + 750 + i * 1500;
      Text(centre, y2 - 51, heads[i], Font::Label, HAlign::Center);
      Text(centre, y3 - 51, units[i], Font::Label, HAlign::Center);
    }
    Text((m_d + r) / 2, y2 - 51, QStringLiteral("Bemerkungen"), Font::Label, HAlign::Center);
    HLine(l, r, yEnd);

    // A carry-over is printed only when the page data has one, since the -1 fallback hides it. Its
    // value uses the baseline of the row below the head, yEnd - 51.
    const int uebertrag = m_seite.Int(Seitendaten::kSummePQUebertrag, "-1");
    if (uebertrag >= 0) {
      Text(l + 300, yEnd - (kPitch - 350) / 2, QStringLiteral("Übertrag p²:"), Font::Label);
      Text(m_bCol + 300, m_t - 11451, FormatInt(uebertrag), Font::Value);
    }
  }

  void Rows(const QStringList& lines, int firstRow, int pageLine) {
    const int l = m_l, r = m_r;
    // The rows start one pitch below the head, which leaves the carry-over row free.
    const int y0 = m_t - 11900, bottom = y0 - kTableRowsHeight;
    for (int x : {m_a, m_bCol, m_c, m_d}) VLine(x, y0, bottom);
    if (m_in.nummerierung) VLine(m_s - 100, y0, bottom);
    HLine(l, r, y0);
    // Without evaluation, or without exceedances, an opaque message replaces the rows; the column
    // lines are already drawn.
    if (m_keineAuswertung) {
      Text(l + 5000, y0 - 1500, QStringLiteral("Es erfolgt keine Auswertung für diesen Abschnitt."),
           Font::Value, HAlign::Left, true);
      return;
    }
    if (m_seite.Flag(Seitendaten::kKeineUeberschreitungszeilen)) {
      Text(l + 3400, y0 - 1500,
           QStringLiteral("Die  Messung  ergab  keine  Überschreitungen für diesen Abschnitt."), Font::Value,
           HAlign::Left, true);
      return;
    }
    int y = y0;
    // A page's rows run from firstRow up to, but not including, its page line.
    for (int i = firstRow; i < pageLine && i < lines.size(); ++i) {
      const int height = GetZeilenhoehe(lines[i]);
      // Only damaged lines hold more than a page; what does not fit is left out.
      if (y - height < bottom) break;
      RowItems(lines[i], y);
      y -= height;
    }
  }

  void RowItems(const QString& row, int y) {
    // A range line shows its end station after the start and dashes in all three value columns.
    const bool bereich = IsBereichszeile(row);
    const int station = intval(GetBerichtsfeld(row, 0, 0));
    Text(m_s, y - 50, FormatStationKmComma(station), Font::Value);
    QString p = GetBerichtsfeld(row, 0, 1), pQuadrat = GetBerichtsfeld(row, 0, 2);
    QString speed = GetBerichtsfeld(row, 0, 6);
    // A negative speed is left blank.
    if (numval(speed) < 0) speed.clear();
    if (bereich) {
      const QString ende = FormatStationKmComma(intval(GetBerichtsfeld(row, 0, 5)));
      Text(m_s + 1300, y - 50, QStringLiteral(" - ") + ende, Font::Value);
      p = pQuadrat = speed = QStringLiteral("----");
    } else if (m_in.nummerierung) {
      // The running number is right-aligned at m_l + 600, left of the numbering column's line at
      // m_s - 100.
      Text(m_l + 600, y - 50, GetBerichtsfeld(row, 1, 2), Font::Value, HAlign::Right);
    }
    Text((m_a + m_bCol) / 2, y - 50, p, Font::Value, HAlign::Center);
    Text((m_bCol + m_c) / 2, y - 50, pQuadrat, Font::Value, HAlign::Center);
    Text((m_c + m_d) / 2, y - 50, speed, Font::Value, HAlign::Center);
    QString bemerkung = GetBerichtsbemerkung(row);
    // The remark ends at the stored field separator; stored line breaks split it into at most
    // three lines, 400 apart.
    const qsizetype cut = bemerkung.indexOf(kStoredFieldSeparator);
    if (cut >= 0) bemerkung.truncate(cut);
    const QStringList zeilen = bemerkung.split(kStoredLineBreak);
    for (int k = 0; k < std::min<qsizetype>(3, zeilen.size()); ++k) {
      Text(m_d + 300, y - 50 - k * 400, zeilen[k], Font::Value);
    }
    // A row that is not counted is struck through from m_l + 200 to m_d - 200, 250 below the row's
    // top.
    if (!IsGezaehlt(row)) Line({m_l + 200, y - 250}, {m_d - 200, y - 250});
  }

  void Sums() {
    const int l = m_l, r = m_r;
    // Same bottom as the row area in Rows, so the sum row follows the table directly.
    m_ys = m_t - 11900 - kTableRowsHeight;
    HLine(l, r, m_ys);
    VLine(m_bCol, m_ys, m_ys - kPitch);
    VLine(m_c, m_ys, m_ys - kPitch);
    // With signatures the sum closes the sub-route; otherwise it is an intermediate sum.
    Text(l + 300, m_ys - 51,
         m_unterschrift ? QStringLiteral("Teilstrecke Summe p²:") : QStringLiteral("Zwischensumme p²:"),
         Font::Label);
    // A missing sum (-1) or no evaluation leaves the cell empty.
    const int summe = m_seite.Int(Seitendaten::kSummePQ, "-1");
    if (summe >= 0 && !m_keineAuswertung) {
      Text((m_bCol + m_c) / 2, m_ys - 51, FormatInt(summe), Font::Value, HAlign::Center);
    }
    // The deduction appears only when it is shown, signatures are asked for and the section is
    // evaluated.
    if (m_abzugGezeigt && m_unterschrift && !m_keineAuswertung) {
      Text(m_c + 300, m_ys - 51, QStringLiteral("Abzug [") + m_in.waehrung + QStringLiteral("]: "),
           Font::Label);
      Text(m_c + 2600, m_ys - 51, m_seite.Text(Seitendaten::kAbzug), Font::Value);
    }
    HLine(l, r, m_ys - kPitch);
  }

  void Totals() {
    // One pitch below the sum row, plus the usual 51.
    const int y = m_ys - 551;
    Text(m_l + 300, y, QStringLiteral("Gesamtstrecke:"), Font::Title);
    QString summen;
    const int gesamt = m_seite.Int(Seitendaten::kSummePQGesamt, "-1");
    // The total p² part is dropped when it is missing; the parts are spaced by seven blanks.
    if (gesamt >= 0) summen += QStringLiteral("∑ p² [mm]: ") + FormatInt(gesamt) + QStringLiteral("       ");
    summen += QStringLiteral("∑ Abzüge [") + m_in.waehrung + QStringLiteral("]: ") +
              m_seite.Text(Seitendaten::kAbzugGesamt) + QStringLiteral("       ");
    Text(m_a + 100, y, summen, Font::Value);
    // statGes holds fields split by |, the speed first and VarK third; empty input becomes -||-,
    // so both print a dash.
    const QString stat = m_in.statGes.isEmpty() ? QStringLiteral("-||-") : m_in.statGes;
    QString speed = QStringLiteral("v [km/h]: ") + GetFieldByChar(stat, u'|', 0);
    if (m_in.varKAnzeigen) speed += QStringLiteral("       VarK [%]: ") + GetFieldByChar(stat, u'|', 2);
    // Offset 0 places the macron over the v at the start of the text.
    Pair(m_a + 8010, y, speed, 0, Font::Value);
    ThickFrame(m_l, m_r, m_ys - 1000, m_ys - 500, -1, 50);
  }

  void Signatures() {
    // On the last page the signatures start below the totals row, otherwise right under the sum
    // row. Each pair then takes 1250: 500 down to its values and 750 to the next label.
    int y = m_lastPage ? m_ys - 1051 : m_ys - 551;
    const auto& f = m_in.kopfFuss.felder;
    const struct {
      const char16_t* label;
      int name;
      int datum;
    } pairs[] = {{u"Prüfung durchgeführt, Institution:", F::kPruefungInstitution, F::kPruefungDatum},
                 {u"Für den Auftragnehmer:", F::kFuerAuftragnehmer, F::kFuerAuftragnehmerDatum},
                 {u"Für den Auftraggeber:", F::kFuerAuftraggeber, F::kFuerAuftraggeberDatum}};
    for (const auto& pair : pairs) {
      Text(m_l + 300, y, QString::fromUtf16(pair.label), Font::Label);
      Text(m_l + 14200, y, QStringLiteral("Datum:"), Font::Label);
      y -= 500;
      Text(m_l + 300, y, f[pair.name], Font::Value);
      Text(m_l + 14200, y, f[pair.datum], Font::Value);
      y -= 750;
    }
  }

  // References into the caller's input and page data.
  const ReportPageInput& m_in;
  const Seite& m_seite;
  bool m_lastPage;
  bool m_keineAuswertung = false;
  bool m_abzugGezeigt = false;
  bool m_unterschrift = false;
  PageItems m_items;
  // Frame edges, column edges and the sum row's top, set in the order Build calls the steps.
  int m_l = 0, m_r = 0, m_t = 0, m_b = 0;
  int m_a = 0, m_s = 0, m_bCol = 0, m_c = 0, m_d = 0;
  int m_ys = 0;
};

}  // namespace

// Only page lines before the end line count; anything after it is ignored.
ReportPageIndex::ReportPageIndex(const QStringList& lines) {
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i] == Berichtszeile::kEndLine) break;
    if (IsSeitenzeile(lines[i])) m_pageLines.push_back(i);
  }
}

bool ReportPageIndex::GetPage(int n, int& firstRow, int& pageLine) const {
  if (n < 1 || n > GetPageCount()) return false;
  firstRow = n == 1 ? 0 : m_pageLines[n - 2] + 1;
  pageLine = m_pageLines[n - 1];
  return true;
}

MapSeite::MapSeite(const QString& pageLine) {
  ParsePageData(pageLine, m_map);
}

// The station is divided by 10000 and printed with four decimals and a comma, so 123456 gives
// 12,3456.
QString FormatStationKmComma(long long station) {
  return WithComma(FormatFixed(static_cast<double>(station) / 10000.0, 4));
}

// A page number outside the index gives an empty list; the page equal to maxPage is built as the
// last one.
PageItems BuildReportPage(const QStringList& lines, const ReportPageIndex& index, int n, int maxPage,
                          const LogicalRect& drawRect, const ReportPageInput& input) {
  int firstRow = 0, pageLine = 0;
  if (!index.GetPage(n, firstRow, pageLine)) return {};
  const Seite seite(lines.value(pageLine));
  return ReportPageBuilder(input, seite, n == maxPage).Build(lines, firstRow, pageLine, drawRect);
}
