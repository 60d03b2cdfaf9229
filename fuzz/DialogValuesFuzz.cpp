/*
 * Fuzz target for the value rules behind the evaluation and settings dialogs. The input is split
 * into parts once, and each of ten checks gets a fresh Fields that hands the parts out in turn,
 * decoded as CP1252, so every check starts at the first part. Most checks apply a normalising
 * function, copy the result and apply it again, requiring the second pass to change nothing. The
 * settings check also compares the whole-number parser and intval with strtoll. The link check
 * requires every valid URL built from text to use a web or mail scheme.
 */
#include <QString>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "app/AllgEinstellungenWerte.h"
#include "app/Conversions.h"
#include "app/LinkAddress.h"
#include "evaluation/AbschnittEditor.h"
#include "evaluation/BereichOhneErkennungWerte.h"
#include "evaluation/KopfdatenWerte.h"
#include "evaluation/NeuerTextWerte.h"
#include "evaluation/TextListenWerte.h"
#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"
#include "run/MessstellenVonBisWerte.h"
#include "run/Messwertkorrektur.h"
#include "run/VorabanpassungsWerte.h"

namespace {

// The fields of the dialogs, each filled from one part of the input in turn.
class Fields {
 public:
  explicit Fields(const QList<QByteArray>& parts) : m_parts(parts) {}
  // The index wraps: with 3 parts, calls 0 to 3 take parts 0, 1, 2, 0. With no parts the modulus
  // is 1, and value(0) of the empty list gives an empty array.
  QString Next() { return Cp1252::Decode(m_parts.value(m_next++ % std::max<qsizetype>(1, m_parts.size()))); }

 private:
  QList<QByteArray> m_parts;
  qsizetype m_next = 0;
};

// Compares the fields after normalisation; abschnittText is not among them.
bool SameSection(const AbschnittWerte& a, const AbschnittWerte& b) {
  return a.position == b.position && a.breite == b.breite && a.grenzwert == b.grenzwert &&
         a.faktorK == b.faktorK && a.einheitspreis == b.einheitspreis && a.reserve == b.reserve &&
         a.fahrbahn == b.fahrbahn && a.mittlereGeschwindigkeit == b.mittlereGeschwindigkeit &&
         a.varK == b.varK;
}

void SectionEditor(Fields& fields) {
  AbschnittWerte werte;
  werte.abschnittText = fields.Next();
  // The rest of the values is filled from a fixed section text before the fuzzed fields replace
  // position, width, limit, factor and price.
  AbschnittWerteAusText(werte, QStringLiteral("AC 11 D S"));
  werte.position = fields.Next();
  werte.breite = fields.Next();
  werte.grenzwert = fields.Next();
  werte.faktorK = fields.Next();
  werte.einheitspreis = fields.Next();
  NormalizeAbschnittWerte(werte);
  AbschnittWerte again = werte;
  NormalizeAbschnittWerte(again);
  FuzzCheck(SameSection(werte, again), "a section field left twice shows what it showed");
  (void)AbschnittWerteZuText(werte);
}

void TextLists(Fields& fields) {
  // A zero, a fractional and a negative offset are each tried.
  for (const double offset : {0.0, 12.5, -1000.3}) {
    TextListenEintraege eintraege(1);
    eintraege[0].station = fields.Next();
    eintraege[0].bis = fields.Next();
    eintraege[0].text = fields.Next();
    // The range copy is taken before the free-text normalisation, so both start from the same raw
    // fields.
    TextListenEintraege bereich = eintraege;
    NormalizeFreieTextStationen(eintraege, offset);
    TextListenEintraege again = eintraege;
    NormalizeFreieTextStationen(again, offset);
    FuzzCheck(again[0].station == eintraege[0].station && again[0].messfahrt == eintraege[0].messfahrt,
              "a free text's station left twice shows what it showed");
    NormalizeBereichstextStationen(bereich);
    TextListenEintraege bereichAgain = bereich;
    NormalizeBereichstextStationen(bereichAgain);
    FuzzCheck(bereichAgain[0].station == bereich[0].station && bereichAgain[0].bis == bereich[0].bis,
              "a range text's stations left twice show what they showed");
    const QString station = NormalizeListStation(fields.Next());
    FuzzCheck(NormalizeListStation(station) == station, "a list station left twice shows what it showed");
    (void)FreieTexteAusEintraegen(eintraege);
    (void)BereichstexteAusEintraegen(bereich);
  }
}

void InsertDialogs(Fields& fields) {
  for (const double offset : {0.0, 7.25, -300.0}) {
    // Braced initialisation evaluates left to right, so angepasst takes the first of the two
    // parts.
    StationsPaar paar{fields.Next(), fields.Next()};
    AngepasstVerlassen(paar, offset);
    StationsPaar again = paar;
    AngepasstVerlassen(again, offset);
    FuzzCheck(again.angepasst == paar.angepasst && again.messfahrt == paar.messfahrt,
              "an adjusted station left twice shows what it showed");
    // A new measuring-run text stands in the pair before that field is left.
    paar.messfahrt = fields.Next();
    MessfahrtVerlassen(paar, offset);
    again = paar;
    MessfahrtVerlassen(again, offset);
    FuzzCheck(again.angepasst == paar.angepasst && again.messfahrt == paar.messfahrt,
              "a measuring-run station left twice shows what it showed");
    (void)NeueTextStationDm(paar.angepasst);
    (void)NeuerTextAusKlicks(fields.Next(), fields.Next(), offset);
  }
}

void ExcludedRange(Fields& fields) {
  BereichOhneErkennungWerte werte;
  werte.vonText = fields.Next();
  werte.bisText = fields.Next();
  werte.bemerkung = fields.Next();
  // Von, bis and remark are all normalised together and must be stable as a whole.
  NormalizeBereichWerte(werte);
  BereichOhneErkennungWerte again = werte;
  NormalizeBereichWerte(again);
  FuzzCheck(
      again.vonText == werte.vonText && again.bisText == werte.bisText && again.bemerkung == werte.bemerkung,
      "an excluded range left twice shows what it showed");
  (void)MeterTextToDm(werte.vonText);
  (void)BemerkungFromLines(BemerkungForEdit(werte.bemerkung).split(u'\n'));
}

void DisplayedRange(Fields& fields) {
  MessstellenVonBisWerte werte = MessstellenVonBisStart(-12345, 987654, 0, 1000, 12.5);
  werte.manuVon = fields.Next();
  werte.manuBis = fields.Next();
  NormalisiereManuell(werte);
  MessstellenVonBisWerte again = werte;
  NormalisiereManuell(again);
  FuzzCheck(again.manuVon == werte.manuVon && again.manuBis == werte.manuBis &&
                again.manuVonVerschoben == werte.manuVonVerschoben &&
                again.manuBisVerschoben == werte.manuBisVerschoben,
            "a displayed range left twice shows what it showed");
  int von = 0;
  int bis = 0;
  // The derived values are not checked; the call only has to run.
  MessstellenVonBisInDm(werte, false, von, bis);
}

void FirstLoad(Fields& fields) {
  VorabanpassungsWerte werte = VorabanpassungsStart(-5000, 120000);
  werte.adjust = true;
  SetzeNeuenStart(werte, fields.Next());
  (void)VorabanpassungsAnzeigeFuer(werte);
  (void)VorabanpassungsErgebnis(werte);
  // The field shows the start it took; left again, it takes the same.
  VorabanpassungsWerte again = werte;
  // The start is typed again as the field shows it in metres; it must give the same start and end.
  SetzeNeuenStart(again, DmToMeterText(werte.newStart));
  FuzzCheck(again.newStart == werte.newStart && again.newEnd == werte.newEnd,
            "a new start typed as shown is the same start");
}

void Correction(Fields& fields) {
  const QStringList entries = MesswertkorrekturEintraege();
  const int chosen = MesswertkorrekturAusEintrag(fields.Next());
  (void)MesswertkorrekturIndex(chosen);
  // For every entry, choosing it with the parsed correction as the previous one must map back to
  // that entry.
  for (int index = 0; index < entries.size(); ++index) {
    const int correction = MesswertkorrekturWahl(index, chosen);
    FuzzCheck(MesswertkorrekturIndex(correction) == index, "a chosen correction shows its own entry");
  }
}

// The texts on which the settings' whole-number field follows strtoll: plain digits, a sign
// and blanks, nothing whose reading the two could see differently.
bool PlainWholeNumber(const std::string& text) {
  // Empty text passes too; strtoll then reads nothing, so consumed is false and the field must
  // refuse it.
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || c == '\t';
  });
}

void Settings(Fields& fields) {
  const QString text = fields.Next();
  const QString shown = NormalizeGanzzahlText(text);
  FuzzCheck(NormalizeGanzzahlText(shown) == shown, "a whole number left twice shows what it showed");
  int value = 0;
  const bool parsed = ParseGanzzahl(text, value);
  // toStdString gives UTF-8, so any non-ASCII character fails the filter below.
  const std::string ascii = text.toStdString();
  // Other texts get only the check of the normalised form.
  if (!PlainWholeNumber(ascii)) return;
  // strtoll sets errno only on overflow, so it is cleared before the call.
  errno = 0;
  char* end = nullptr;
  const long long expected = std::strtoll(ascii.c_str(), &end, 10);
  // At least one character must be read and everything after it must be blanks, e.g. "12 " counts
  // but "12 3" does not.
  const bool consumed =
      end != ascii.c_str() && std::all_of<const char*>(end, ascii.c_str() + ascii.size(),
                                                       [](char c) { return c == ' ' || c == '\t'; });
  // strtoll reads a sign that is followed by blanks only as nothing at all.
  const bool whole = consumed && errno == 0 && expected >= INT_MIN && expected <= INT_MAX;
  FuzzCheck(parsed == whole, "the whole-number field takes what strtoll reads whole");
  if (parsed && whole) FuzzCheck(value == expected, "the whole-number field agrees with strtoll");
  // Checked on every plain text: "99999999999" must give INT_MAX, and empty text must give 0.
  FuzzCheck(intval(text) == std::clamp<long long>(std::strtoll(ascii.c_str(), nullptr, 10), INT_MIN, INT_MAX),
            "intval agrees with strtoll");
}

void HeaderData(Fields& fields) {
  const KopfdatenWerte read = KopfdatenWerte::Parse(fields.Next());
  const QString built = read.Build();
  // A plain first value that looks like a label makes the text read back labelled: the stored
  // form decides that by its beginning alone, so such a text is not kept as it was typed.
  if (!read.labelled && KopfdatenWerte::Parse(built).labelled) return;
  // After one Parse and Build the stored form is a fixed point.
  FuzzCheck(KopfdatenWerte::Parse(built).Build() == built, "header data kept twice read the same");
}

void Links(Fields& fields) {
  const auto safe = [](const QUrl& url) {
    // An invalid URL passes the check; only a valid one must have one of the three schemes.
    if (!url.isValid()) return true;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
  };
  const QString address = fields.Next();
  FuzzCheck(safe(OpenableUrl(address)), "a link opens only web pages and mails");
  // Each link kind is tried with the same address and its own label part.
  for (const LinkKind kind : {LinkKind::None, LinkKind::Web, LinkKind::Mail}) {
    FuzzCheck(safe(LinkUrl(kind, address, fields.Next())), "a link label opens only web pages and mails");
  }
}

}  // namespace

// The rules behind the dialogs' fields: what a field shows after it is left is what it shows
// after it is left again, and the whole-number parsers agree with strtoll.
int FuzzDialogValues(const uint8_t* data, size_t size) {
  const QList<QByteArray> parts = SplitFuzzInput(FuzzBytes(data, size), 6);
  for (void (*dialog)(Fields&) : {SectionEditor, TextLists, InsertDialogs, ExcludedRange, DisplayedRange,
                                  FirstLoad, Correction, Settings, HeaderData, Links}) {
    // A fresh Fields for each check, so each one starts at the first part.
    Fields fields(parts);
    dialog(fields);
  }
  return 0;
}
