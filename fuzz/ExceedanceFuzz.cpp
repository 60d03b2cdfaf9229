/*
 * Splits the input into three Cp1252 texts: stored records, remarks and one report row. It loads
 * the first two into a CUeberschreitungsListe, saves them, loads that saved text into a second
 * list, and checks that saving again gives the same text and the same count. It then runs every
 * row accessor over the list's report rows and the raw row. Finally it checks the escape round
 * trips and that a row built by Berichtszeile::ExceedanceGroup keeps its kind and its remark.
 */
#include <QMap>

#include "evaluation/AuswertungsSeiten.h"
#include "fuzz/FuzzHarness.h"
#include "platform/Cp1252.h"
#include "run/Berichtszeilen.h"
#include "run/UeberschreitungsListe.h"

namespace {

// Reads every field of groups 0 to 2 and fields 0 to 7, then every other accessor, and discards
// the results, so only a crash or a broken check counts.
void QueryRow(const QString& row) {
  for (int group = 0; group < 3; ++group) {
    for (int field = 0; field < 8; ++field) (void)GetBerichtsfeld(row, group, field);
  }
  (void)GetBerichtsbemerkung(row);
  (void)IsGezaehlt(row);
  (void)IsBereichszeile(row);
  (void)IsSeitenzeile(row);
  (void)GetZeilenhoehe(row);
  (void)GetRowKey(row);
}

}  // namespace

// The exceedance list's stored records and remarks, and the report rows made from them: what
// is saved loads back to the same saved text, and escaped fields come back unchanged.
int FuzzExceedance(const uint8_t* data, size_t size) {
  // parts.value gives an empty array for a part the input lacks, so an input with fewer separators
  // leaves the later texts empty.
  const QList<QByteArray> parts = SplitFuzzInput(FuzzBytes(data, size), 3);
  const QString records = Cp1252::Decode(parts.value(0));
  const QString remarks = Cp1252::Decode(parts.value(1));
  const QString row = Cp1252::Decode(parts.value(2));

  CUeberschreitungsListe list;
  list.LoadRecords(records);
  list.LoadBemerkungen(remarks);
  // The row, cut to its first 80 characters, also serves as the deduction parameter.
  list.SetAbzugsParameter(row.left(80), 0);
  (void)list.GetWaehrungseinheit();
  (void)list.GetParameterFeld6();
  (void)list.GetTrennwert();

  // The checks compare against this saved text, not the input, because loading may drop or reshape
  // what it cannot read.
  const QString savedRecords = list.SaveRecords();
  const QString savedRemarks = list.SaveBemerkungen();
  CUeberschreitungsListe back;
  back.LoadRecords(savedRecords);
  back.LoadBemerkungen(savedRemarks);
  FuzzCheck(back.SaveRecords() == savedRecords, "saved records load back the same");
  FuzzCheck(back.SaveBemerkungen() == savedRemarks, "saved remarks load back the same");
  FuzzCheck(back.GetCount() == list.GetCount(), "same number of records");

  QStringList rows;
  list.GetBerichtszeilen(rows);
  // Stops at 64 rows to bound the work done for each input.
  for (qsizetype i = 0; i < rows.size() && i < 64; ++i) QueryRow(rows[i]);
  QueryRow(row);
  QMap<QString, QString> items;
  ParsePageData(row, items);

  // Escaping and unescaping must give back any text unchanged, separators included.
  FuzzCheck(UnescapeBerichtsfeld(EscapeBerichtsfeld(row)) == row, "a row field comes back unchanged");
  const QString pageValue = EscapePageValue(row);
  // Whatever the row holds, its escaped page value must contain neither item mark.
  FuzzCheck(!pageValue.contains(Berichtszeile::kItemAssign) && !pageValue.contains(Berichtszeile::kItemEnd),
            "a page value holds no item marks");
  const QString remark = CUeberschreitungsListe::CleanBemerkungText(row);
  // Fixed arguments 1, 2, 4, true and 42.5, with the cleaned row as remark; the check below
  // rebuilds the same remark with identical arguments to compare.
  const QString built = Berichtszeile::ExceedanceGroup(
      1, 2, 4, CUeberschreitungsListe::BuildBemerkung(remark, "1", true), true, 42.5);
  FuzzCheck(IsGezaehlt(built) && !IsBereichszeile(built) && !IsSeitenzeile(built),
            "a built row keeps its kind");
  FuzzCheck(GetBerichtsbemerkung(built) == CUeberschreitungsListe::BuildBemerkung(remark, "1", true),
            "a built row gives its remark back");
  return 0;
}
