/*
 * Tests the header and footer texts: the stored form KopfFussTexte with its 27 fields, the helpers
 * that normalise a field, build and take group entries and import empty fields, and the dialog
 * that edits them all. The stored form is a [1] group followed by a bracketed group in which each
 * field is ended by '¿'. Parse and Build convert between that form and the felder array. The
 * dialog tests share a fixture whose history starts from a file in a temporary folder. File and
 * list choices are replaced with lambdas through SetDateiWahl and SetAuswahl.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "MemoryProfileStore.h"
#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/AppServices.h"
#include "evaluation/KopfFussTexte.h"
#include "evaluation/ui/KopfFussTexteDlg.h"

namespace {

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Builds a stored text whose leading fields are the given UTF-8 strings, with all other fields
// empty.
QString Stored(std::initializer_list<const char*> fields) {
  KopfFussTexte texte;
  int i = 0;
  for (const char* field : fields) texte.felder[i++] = U(field);
  return texte.Build();
}

class KopfFussTexteDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(services.recent.Load(dir.filePath("recent.txt"))); }

  // A field is either a combo box or a line edit, and the text is read from whichever the object
  // name finds.
  QString Feld(CKopfFussTexteDlg& dialog, int feld) const {
    QWidget* control = dialog.findChild<QWidget*>(QStringLiteral("IDC_FELD%1").arg(feld));
    EXPECT_NE(control, nullptr) << feld;
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    return static_cast<QLineEdit*>(control)->text();
  }
  void SetFeld(CKopfFussTexteDlg& dialog, int feld, const QString& text) const {
    QWidget* control = dialog.findChild<QWidget*>(QStringLiteral("IDC_FELD%1").arg(feld));
    ASSERT_NE(control, nullptr) << feld;
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
      combo->setEditText(text);
    } else {
      static_cast<QLineEdit*>(control)->setText(text);
    }
  }

  QTemporaryDir dir;
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  AppServices services{profile, messages};
};

}  // namespace

TEST(KopfFussTexte, ReadsTheSecondGroupAndWritesAllFields) {
  // The fields come from the second bracket group, split at each '¿'. The empty third piece gives
  // an empty field 2, and fields missing from the text stay empty.
  const KopfFussTexte texte = KopfFussTexte::Parse(U("[1][A¿B¿¿D¿]"));
  EXPECT_EQ(texte.felder[0], QStringLiteral("A"));
  EXPECT_EQ(texte.felder[3], QStringLiteral("D"));
  EXPECT_EQ(texte.felder[26], QString());
  // Missing brackets, or a group without its closing ']', give default all-empty texts rather than
  // a partial parse.
  for (const char* damaged : {"", "Unsinn", "[1]", "[1][", "[1][A¿B"}) {
    EXPECT_EQ(KopfFussTexte::Parse(U(damaged)), KopfFussTexte()) << damaged;
  }
  EXPECT_EQ(KopfFussTexte().Build(), U("[1][") + QString(27, u'¿') + u']');
  EXPECT_EQ(KopfFussTexte::Parse(texte.Build()), texte);
}

TEST(KopfFussTexte, StoredFieldsCannotSplit) {
  // Blanks at both ends are trimmed, square brackets become round, and '¿' becomes '?', so a field
  // can neither close the group nor split in two.
  EXPECT_EQ(NormalizeKopfFussFeld(U("  Los [3] ")), QStringLiteral("Los (3)"));
  EXPECT_EQ(NormalizeKopfFussFeld(U("Was¿Wer")), QStringLiteral("Was?Wer"));
}

TEST(KopfFussTexte, GroupsAndImport) {
  KopfFussTexte texte;
  texte.felder[0] = QStringLiteral("A");
  EXPECT_EQ(GruppenEintrag(texte, KopfFussGruppen()[KopfFussGruppe::kAuftraggeber]), QStringLiteral("A"))
      << "trailing tabs trimmed";
  texte.felder[1] = QStringLiteral("x");
  texte.felder[2] = QStringLiteral("y");
  // The Auftraggeber group starts at field 0; Baumassnahme below puts its first two parts into
  // fields 7 and 8.
  UebernimmGruppe(texte, KopfFussGruppen()[KopfFussGruppe::kAuftraggeber], QStringLiteral("A"));
  EXPECT_EQ(texte.felder[1], QString()) << "missing parts clear their fields";
  UebernimmGruppe(texte, KopfFussGruppen()[KopfFussGruppe::kBaumassnahme], QStringLiteral("P1\tP2\tP3"));
  EXPECT_EQ(texte.felder[7], QStringLiteral("P1"));
  EXPECT_EQ(texte.felder[8], QStringLiteral("P2"));

  KopfFussTexte imported;
  for (QString& feld : imported.felder) feld = QStringLiteral("I");
  KopfFussTexte target;
  target.felder[0] = QStringLiteral("eigen");
  target.felder[1] = QStringLiteral("   ");
  UebernimmLeereFelder(target, imported);
  EXPECT_EQ(target.felder[0], QStringLiteral("eigen"));
  EXPECT_EQ(target.felder[1], QStringLiteral("I")) << "blanks count as empty";
  EXPECT_EQ(target.felder[25], QStringLiteral("I"));
  EXPECT_EQ(target.felder[26], QString()) << "field 26 is not imported";
  // History keys exist for fields such as 6 but not for 10, which gets an empty key.
  EXPECT_EQ(KopfFussHistorienSchluessel(6), QStringLiteral("IDC_EDI_6"));
  EXPECT_EQ(KopfFussHistorienSchluessel(10), QString());
}

TEST_F(KopfFussTexteDlgTest, OkOnAnUntouchedDialogStoresEveryFieldEmpty) {
  CKopfFussTexteDlg dialog(services, QString(), true);
  EXPECT_EQ(dialog.windowTitle(), U("Kopf- und Fußtexte "));
  // The third constructor argument decides whether field 25 can be edited: true disables it, and
  // false in the next test leaves it enabled.
  EXPECT_FALSE(dialog.findChild<QWidget*>("IDC_FELD25")->isEnabled()) << "the run has speed data";
  dialog.accept();
  // Even with no field touched, OK returns the full stored form with 27 empty fields.
  EXPECT_EQ(dialog.Text(), U("[1][") + QString(27, u'¿') + u']');
}

TEST_F(KopfFussTexteDlgTest, OkNormalizesTheFieldsAndRecordsTheHistories) {
  CKopfFussTexteDlg dialog(services, Stored({"A", "B"}), false);
  EXPECT_EQ(Feld(dialog, 1), QStringLiteral("B"));
  EXPECT_TRUE(dialog.findChild<QWidget*>("IDC_FELD25")->isEnabled());
  // The typed texts include brackets, blanks and '¿'. Accept normalises them in the stored text,
  // while the combo's history keeps them as typed.
  SetFeld(dialog, 6, U(" Los [3]"));
  SetFeld(dialog, 9, U("Müller¿Team"));
  SetFeld(dialog, 17, QStringLiteral("01.02.2026"));
  dialog.accept();
  const KopfFussTexte texte = KopfFussTexte::Parse(dialog.Text());
  EXPECT_EQ(texte.felder[6], QStringLiteral("Los (3)"));
  EXPECT_EQ(texte.felder[9], U("Müller?Team"));
  EXPECT_EQ(texte.felder[17], QStringLiteral("01.02.2026")) << "no later field shifts";
  QStringList history;
  services.recent.FillArray(QStringLiteral("IDC_EDI_6"), history);
  EXPECT_EQ(history.value(0), U(" Los [3]")) << "the history records the combo box as it stands";
  history.clear();
  // Group histories are also filled on accept: the Auftraggeber entry joins fields 0 and 1 with a
  // tab.
  services.recent.FillArray(QStringLiteral("UEB_AUFTRAGGEBER"), history);
  EXPECT_EQ(history.value(0), QStringLiteral("A\tB"));
}

TEST_F(KopfFussTexteDlgTest, CancelLeavesTextAndHistoryAlone) {
  CKopfFussTexteDlg dialog(services, Stored({"A"}), true);
  SetFeld(dialog, 6, QStringLiteral("neu"));
  dialog.reject();
  // Reject returns exactly the text the dialog was given, and the field's history stays a single
  // empty entry.
  EXPECT_EQ(dialog.Text(), Stored({"A"}));
  QStringList history;
  services.recent.FillArray(QStringLiteral("IDC_EDI_6"), history);
  EXPECT_EQ(history, QStringList{QString()});
}

TEST_F(KopfFussTexteDlgTest, PickingAGroupFillsItsFields) {
  services.recent.AddFromArray(QStringLiteral("UEB_AUFTRAGNEHMER"), {}, QStringLiteral("Firma\tStr. 1"));
  CKopfFussTexteDlg dialog(services, Stored({"", "", "", "x", "y", "z"}), true);
  QStringList offered;
  // The chooser receives the group's history entries and picks the first; returning true applies
  // it.
  dialog.SetAuswahl([&offered](QWidget*, const QStringList& liste, QString& gewaehlt) {
    offered = liste;
    gewaehlt = liste.value(0);
    return true;
  });
  dialog.WaehleGruppe(KopfFussGruppe::kAuftragnehmer);
  EXPECT_EQ(offered, QStringList{QStringLiteral("Firma\tStr. 1")});
  // The tab-separated entry fills fields 3 and 4 and clears field 5, which held "z".
  EXPECT_EQ(Feld(dialog, 3), QStringLiteral("Firma"));
  EXPECT_EQ(Feld(dialog, 4), QStringLiteral("Str. 1"));
  EXPECT_EQ(Feld(dialog, 5), QString());
  // A chooser that returns false leaves every field as it was.
  dialog.SetAuswahl([](QWidget*, const QStringList&, QString&) { return false; });
  SetFeld(dialog, 3, QStringLiteral("bleibt"));
  dialog.WaehleGruppe(KopfFussGruppe::kAuftragnehmer);
  EXPECT_EQ(Feld(dialog, 3), QStringLiteral("bleibt"));
}

TEST_F(KopfFussTexteDlgTest, ImportFillsOnlyEmptyFieldsAndRemembersTheFolder) {
  const QString other = dir.filePath("andere/fahrt.txt.zi4");
  // The other run has text in fields 0, 1 and 6. Field 0 is already filled here, so only fields 1
  // and 6 change.
  WriteBytes(other,
             "VERSION=40000\r\nKOPFFUSSDATEN=[1][Amt\xBFZeile 2\xBF\xBF\xBF\xBF\xBF"
             "Auftrag 7\xBF]\r\n");
  CKopfFussTexteDlg dialog(services, Stored({"Eigenes"}), true);
  QString start;
  dialog.SetDateiWahl([&](QWidget*, const QString& startOrdner) {
    start = startOrdner;
    return other;
  });
  dialog.Importieren();
  EXPECT_EQ(Feld(dialog, 0), QStringLiteral("Eigenes"));
  EXPECT_EQ(Feld(dialog, 1), QStringLiteral("Zeile 2"));
  EXPECT_EQ(Feld(dialog, 6), QStringLiteral("Auftrag 7"));
  // The chosen file's folder is remembered with a trailing slash for the next import.
  EXPECT_EQ(profile.GetString("Sonstiges", "letzterImportPfad", QString()), dir.filePath("andere") + u'/');
  dialog.SetDateiWahl([&](QWidget*, const QString&) { return dir.filePath("fehlt.zi4"); });
  dialog.Importieren();
  EXPECT_EQ(Feld(dialog, 1), QStringLiteral("Zeile 2")) << "a file that cannot be read changes nothing";
}
