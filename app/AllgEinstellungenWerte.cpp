/*
 * Converts between a settings record and the values of the general settings dialog, and parses the
 * dialog's whole-number field. WerteAusEinstellungen fills the dialog from the record.
 * WerteInEinstellungen writes the values back only after the left margin parses, so a bad entry
 * changes nothing. The lists give the entries that the dialog's positions index.
 */
#include "app/AllgEinstellungenWerte.h"

#include <limits>

#include "app/TextHelpers.h"

// The order here is the order of the positions 0 to 4 that DickePosition holds.
QStringList DickenListe() {
  return {QStringLiteral("dünn"), QStringLiteral("Standard"), QStringLiteral("2-fach"),
          QStringLiteral("3-fach"), QStringLiteral("4-fach")};
}

QStringList AnlagennummerListe() {
  QStringList entries;
  for (int i = 1; i <= 20; ++i) entries.append(QString::number(i));
  return entries;
}

QStringList WaehrungsListe() {
  return {QStringLiteral("EUR"), QStringLiteral("CHF")};
}

AllgEinstellungenWerte WerteAusEinstellungen(const EINSTELLUNGEN& record) {
  AllgEinstellungenWerte werte;
  werte.Farbe = record.Farbe;
  werte.TextFarbe = record.TextFarbe;
  // MapLineWidth is called with true when widths are read from the record and with false when they
  // are written back.
  for (int i = 0; i < EINSTELLUNGEN::kFarben; ++i)
    werte.DickePosition[i] = MapLineWidth(record.Dicke[i], true);
  werte.linkerRand = QString::number(record.linkerRand);
  werte.VarKanzeigen = record.VarKanzeigen != 0;
  werte.Nummerierung = record.Nummerierung != 0;
  werte.MetadatenAufFolgeseiten = record.MetadatenAufFolgeseiten != 0;
  werte.DisplaySpeed = record.DisplaySpeed != 0;
  werte.CheckNegativ = record.CheckNegativ != 0;
  werte.NrAusWertung = record.NrAusWertung;
  werte.NrDiagramme = record.NrDiagramme;
  // A stored currency outside the list, such as 5 with two entries, becomes -1, so that writing
  // the values back keeps the record's own value.
  werte.Waerung = record.Waerung >= 0 && record.Waerung < WaehrungsListe().size() ? record.Waerung : -1;
  return werte;
}

bool ParseGanzzahl(const QString& text, int& value) {
  const QString trimmed = TrimWhite(text);
  int pos = 0;
  bool negative = false;
  if (pos < trimmed.size() && (trimmed[pos] == u'-' || trimmed[pos] == u'+')) {
    negative = trimmed[pos] == u'-';
    ++pos;
  }
  if (pos == trimmed.size()) return false;
  long long number = 0;
  for (; pos < trimmed.size(); ++pos) {
    const char16_t c = trimmed[pos].unicode();
    if (c < u'0' || c > u'9') return false;
    number = number * 10 + (c - u'0');
    // Checked after every digit, so the long long cannot overflow. INT_MAX + 1 is let through so
    // that "-2147483648" parses; a positive value that large fails below.
    if (number > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return false;
  }
  if (negative) number = -number;
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(number);
  return true;
}

QString NormalizeGanzzahlText(const QString& text) {
  int value = 0;
  return ParseGanzzahl(text, value) ? QString::number(value) : text;
}

bool WerteInEinstellungen(const AllgEinstellungenWerte& werte, EINSTELLUNGEN& record) {
  int linkerRand = 0;
  // Parsed before anything is written, so a failure leaves the record as it was.
  if (!ParseGanzzahl(werte.linkerRand, linkerRand)) return false;
  record.Farbe = werte.Farbe;
  record.TextFarbe = werte.TextFarbe;
  for (int i = 0; i < EINSTELLUNGEN::kFarben; ++i)
    record.Dicke[i] = MapLineWidth(werte.DickePosition[i], false);
  record.linkerRand = linkerRand;
  record.VarKanzeigen = werte.VarKanzeigen;
  record.Nummerierung = werte.Nummerierung;
  record.MetadatenAufFolgeseiten = werte.MetadatenAufFolgeseiten;
  record.DisplaySpeed = werte.DisplaySpeed;
  record.CheckNegativ = werte.CheckNegativ;
  record.NrAusWertung = werte.NrAusWertung;
  record.NrDiagramme = werte.NrDiagramme;
  if (werte.Waerung >= 0) record.Waerung = werte.Waerung;
  return true;
}
