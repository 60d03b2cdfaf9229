/*
 * Checks two things: how a "¿"-separated header text is split into eight values, each with an
 * optional "label:" prefix, plus an untouched rest, and how that text is built again. It then
 * checks the dialog that shows those eight rows beside read-only labels and rebuilds the text on
 * accept.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "TestSupport.h"
#include "evaluation/KopfdatenWerte.h"
#include "evaluation/ui/KopfdatenDlg.h"

namespace {

// The literals hold "¿" as UTF-8 bytes, so they are decoded as UTF-8 rather than byte by byte.
QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Finds the value field of a row by object name; rows are numbered from 1, and findChild gives
// null for a row that does not exist.
QLineEdit* Wert(CKopfdatenDlg& dialog, int row) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("IDC_KOPF_WERT%1").arg(row));
}

}  // namespace

TEST(KopfdatenWerte, PlainAndLabelledTextsRoundTrip) {
  const struct {
    const char* text;
  } cases[] = {{"x¿y"}, {"a:x¿b:y¿¿d:z"}, {""}, {"Zeit:1¿Amt:2¿3¿4¿5¿6¿7¿8¿Neun:9¿Zehn:10"}};
  // Each text must come back unchanged, including an empty field between two separators and the
  // empty text.
  for (const auto& c : cases) EXPECT_EQ(KopfdatenWerte::Parse(U(c.text)).Build(), U(c.text)) << c.text;
}

TEST(KopfdatenWerte, FieldsBeyondTheEighthAreKept) {
  KopfdatenWerte werte = KopfdatenWerte::Parse(U("1¿2¿3¿4¿5¿6¿7¿8¿9¿10"));
  EXPECT_FALSE(werte.labelled);
  EXPECT_EQ(werte.werte[7], QStringLiteral("8"));
  EXPECT_EQ(werte.rest, U("9¿10"));
  werte.werte[0] = QStringLiteral("eins");
  EXPECT_EQ(werte.Build(), U("eins¿2¿3¿4¿5¿6¿7¿8¿9¿10"));
  werte = KopfdatenWerte::Parse(U("x¿y"));
  // With only two fields there is no rest, so clearing all eight values leaves nothing and Build
  // gives an empty QString.
  werte.werte = {};
  EXPECT_EQ(werte.Build(), QString()) << "all values empty give an empty text";
}

TEST(KopfdatenDlg, ShowsEightRowsAndWritesTheValuesAsTyped) {
  CKopfdatenDlg dialog(U("Zeit:12:00¿Amt: Nord¿Abt:3¿Wer:Ich¿Typ:B¿Nr:27¿Sieben:7¿Acht:8¿Neun:9"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Messungskopfdaten bearbeiten"));
  auto* label = dialog.findChild<QLineEdit*>("IDC_KOPF_LABEL2");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Amt:"));
  EXPECT_TRUE(label->isReadOnly());
  EXPECT_EQ(Wert(dialog, 2)->text(), QStringLiteral("Nord")) << "shown trimmed";
  EXPECT_TRUE(Wert(dialog, 7)->isReadOnly());
  EXPECT_TRUE(Wert(dialog, 8)->isReadOnly());
  EXPECT_FALSE(Wert(dialog, 6)->isReadOnly());
  // Row 2 was shown trimmed and is written back as "Amt:Nord", while the typed " 13:00" keeps its
  // leading space. The ninth field has no row and comes back from the rest.
  Wert(dialog, 1)->setText(QStringLiteral(" 13:00"));
  dialog.accept();
  EXPECT_EQ(dialog.Text(), U("Zeit: 13:00¿Amt:Nord¿Abt:3¿Wer:Ich¿Typ:B¿Nr:27¿Sieben:7¿Acht:8¿Neun:9"));
}

TEST(KopfdatenDlg, PlainFormShowsTheDefaultLabels) {
  // Without labels, the label fields show fixed default names. Clearing row 2 ends the text after
  // the first value, with no trailing separator.
  CKopfdatenDlg dialog(U("12.03.2024¿Nord"));
  EXPECT_EQ(dialog.findChild<QLineEdit*>("IDC_KOPF_LABEL1")->text(), QStringLiteral("Messzeitpunkt"));
  Wert(dialog, 2)->clear();
  dialog.accept();
  EXPECT_EQ(dialog.Text(), QStringLiteral("12.03.2024"));
}
