// The section list editor and the editor of one section, as the user works them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "FocusedField.h"
#include "MemoryProfileStore.h"
#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/Conversions.h"
#include "app/ui/Label.h"
#include "app/ui/PersListCtrl.h"
#include "evaluation/ui/BreitenaendernDlg.h"
#include "view/ViewFixture.h"

namespace {

using Icon = UserMessages::Icon;
using Answer = UserMessages::Answer;

template <typename T>
T* Find(QWidget& dialog, const char* name) {
  T* control = dialog.findChild<T*>(QLatin1String(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// Types into a field and leaves it with Tab.
void Type(QWidget& dialog, const char* name, const QString& text) {
  QLineEdit* edit = Find<QLineEdit>(dialog, name);
  edit->setText(text);
  // The focus-out is sent straight to the field and delivered synchronously, so the dialog's leave
  // handling runs before the next line, just as when the user presses Tab; in the Ok test this
  // turns "1,5" into "1.50".
  QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &left);
}

QString Text(QWidget& dialog, const char* name) {
  return Find<QLineEdit>(dialog, name)->text();
}

// Wraps each token in square brackets and joins them, so {"a", "b"} gives "[a][b]", one bracket
// group per section as the list dialog reads its text.
QString Sections(std::initializer_list<const char*> tokens) {
  QString text;
  for (const char* t : tokens) text += u'[' + QString::fromUtf8(t) + u']';
  return text;
}

class BreiteAendernDlgTest : public ::testing::Test {
 protected:
  // The bounds 100.0 and 300.0 m hold for every single-section test; a position must lie strictly
  // between them, as the refusal test checks.
  AbschnittWerte Werte(const QString& text) {
    AbschnittWerte werte;
    werte.abschnittText = text;
    werte.grenzen = {100.0, 300.0};
    return werte;
  }

  RecordingUserMessages messages;
  // The first clicked station "1234", in tenths of a metre, becomes the button text "<   123.4";
  // the empty second one disables its button; "SMA 8 S" is the run's own surface, which the
  // Standard choice writes.
  AbschnittKontext kontext{"1234", "", "SMA 8 S"};
};

// Stations are stored in tenths of a metre and the limit in tenths, so "1500" shows as 150.0 and
// "40" as 4.0; the combo starts on index 1 because "AC 16 D S" is the first table entry after
// Standard.
TEST_F(BreiteAendernDlgTest, OkWritesTheFieldsBackAsTokens) {
  CBreiteAendernDlg dialog(Werte("1500|350|40|10|1.00|2.00|1|AC 16 D S|55.0|3.0|5.5"), kontext, messages);
  EXPECT_EQ(Text(dialog, "IDC_POSITION"), "150.0");
  EXPECT_EQ(Text(dialog, "IDC_GRENZWERT"), "4.0");
  EXPECT_EQ(Find<QComboBox>(dialog, "IDC_FAHRBAHN_AUSWAHL")->currentIndex(), 1);
  EXPECT_EQ(Find<CLabel>(dialog, "IDC_HINWEIS")->TextColor(), 0xBF0000);
  // The comma is read as a decimal sign, so "200,5" m is written back as the token 2005, while "4"
  // gives the unchanged limit token 40.
  Type(dialog, "IDC_POSITION", "200,5");
  Type(dialog, "IDC_GRENZWERT", "4");
  Type(dialog, "IDC_FAKTOR_K", "1,5");
  EXPECT_EQ(Text(dialog, "IDC_FAKTOR_K"), "1.50");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Only the position and K tokens change; the spare token 10 and the three statistics tokens at
  // the end pass through as received.
  EXPECT_EQ(dialog.Werte().abschnittText, "2005|350|40|10|1.50|2.00|1|AC 16 D S|55.0|3.0|5.5");
  EXPECT_TRUE(messages.shown.isEmpty());
}

// A field shows its normal form after every visit, also when nothing was typed into it.
TEST_F(BreiteAendernDlgTest, LeavingAnUntouchedFieldNormalisesIt) {
  // The stored K "1.5" and price "2" lack their fixed decimals, so seeing "1.50" and "2.00" proves
  // that merely leaving the field normalises it.
  CBreiteAendernDlg dialog(Werte("1500|350|40|10|1.5|2|1|AC 16 D S|55.0|3.0|5.5"), kontext, messages);
  struct Case {
    const char* field;
    const char* shown;
  };
  for (const Case& c : {Case{"IDC_FAKTOR_K", "1.50"}, Case{"IDC_EINHEITSPREIS", "2.00"}}) {
    QLineEdit* field = Find<QLineEdit>(dialog, c.field);
    // The field is focused and then left for IDC_BREITE with a Tab reason, as a user would,
    // without any text typed.
    FocusField(dialog, field);
    Find<QLineEdit>(dialog, "IDC_BREITE")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field->text(), c.shown) << c.field;
  }
}

TEST_F(BreiteAendernDlgTest, DestroyedWhileAnEditedFieldHasTheFocusItDoesNotCrash) {
  for (const char* name : {"IDC_POSITION", "IDC_FAKTOR_K"}) {
    // A fresh dialog is made for each field, once for a metre field and once for a two-decimal
    // field, and handed to DestroyWhileTyping together with that field.
    auto* dialog = new CBreiteAendernDlg(Werte("1500|350|40|10|1.5|2|1||||"), kontext, messages);
    DestroyWhileTyping(dialog, Find<QLineEdit>(*dialog, name));
  }
}

TEST_F(BreiteAendernDlgTest, APositionOnABoundIsRefusedAndTheDialogStaysOpen) {
  // Both bounds themselves are refused, and so is an empty position; the message quotes the bounds
  // with one decimal.
  for (const char* position : {"100", "300", ""}) {
    // The recorder keeps messages across iterations, so it is emptied to make the check for
    // exactly one message hold per position.
    messages.shown.clear();
    CBreiteAendernDlg dialog(Werte("1500|350|40|10|||1||||"), kontext, messages);
    Type(dialog, "IDC_POSITION", position);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << position;
    ASSERT_EQ(messages.shown.size(), 1) << position;
    EXPECT_EQ(messages.shown[0].text, "Der Wert für die Position muss zwischen 100.0 m und 300.0 m liegen!");
    EXPECT_EQ(messages.shown[0].icon, Icon::Error);
  }
}

TEST_F(BreiteAendernDlgTest, UntickingEvaluateDisablesTheParametersAndWritesZero) {
  CBreiteAendernDlg dialog(Werte("1500|350|40|10|1.00|2.00|1|AC 16 D S|||"), kontext, messages);
  QCheckBox* auswerten = Find<QCheckBox>(dialog, "IDC_AUSWERTEN");
  // click() toggles the box and emits its signals, so the handler that disables the parameter
  // controls runs as for a real click.
  auswerten->click();
  for (const char* name : {"IDC_BREITE", "IDC_GRENZWERT", "IDC_FAKTOR_K", "IDC_EINHEITSPREIS", "IDC_FAHRBAHN",
                           "IDC_FAHRBAHN_AUSWAHL", "IDC_BREITE_LABEL"})
    EXPECT_FALSE(Find<QWidget>(dialog, name)->isEnabled()) << name;
  dialog.accept();
  // Only the evaluate token, the seventh, turns to 0; the limit, K, price and surface keep the
  // text they had.
  EXPECT_EQ(dialog.Werte().abschnittText, "1500|350|40|10|1.00|2.00|0|AC 16 D S|||");
}

TEST_F(BreiteAendernDlgTest, StandardPutsTheRunsOwnSurfaceIntoTheField) {
  // "Eigener Belag" is not in the surface table, so the choice shows Standard while the field
  // keeps the section's own text.
  CBreiteAendernDlg dialog(Werte("1500|350|40|10|||1|Eigener Belag|||"), kontext, messages);
  QComboBox* auswahl = Find<QComboBox>(dialog, "IDC_FAHRBAHN_AUSWAHL");
  EXPECT_EQ(auswahl->currentIndex(), 0);
  EXPECT_EQ(Text(dialog, "IDC_FAHRBAHN"), "Eigener Belag");
  auswahl->setCurrentIndex(3);
  // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the test
  // emits it to run the dialog's handler.
  emit auswahl->activated(3);
  EXPECT_EQ(Text(dialog, "IDC_FAHRBAHN"), "AC 11 D N");
  auswahl->setCurrentIndex(0);
  emit auswahl->activated(0);
  dialog.accept();
  // Going back to Standard writes the run's surface from the context, "SMA 8 S", not the section's
  // earlier "Eigener Belag".
  EXPECT_EQ(dialog.Werte().abschnittText, "1500|350|40|10|||1|SMA 8 S|||");
}

TEST_F(BreiteAendernDlgTest, ClickedStationsFillThePositionAndAMissingClickDisablesItsButton) {
  CBreiteAendernDlg dialog(Werte("1500|350||10|||1||||"), kontext, messages);
  QPushButton* klick0 = Find<QPushButton>(dialog, "IDC_KLICK0");
  QPushButton* klick1 = Find<QPushButton>(dialog, "IDC_KLICK1");
  EXPECT_EQ(klick0->text(), "<   123.4");
  EXPECT_TRUE(klick0->isEnabled());
  EXPECT_FALSE(klick1->isEnabled());
  // Clicking the button copies the clicked station into the position in metres, 1234 tenths
  // becoming "123.4".
  klick0->click();
  EXPECT_EQ(Text(dialog, "IDC_POSITION"), "123.4");

  // For the first section, the position is fixed at ersterAbschnittPosition and no bound is
  // checked.
  AbschnittWerte erster = Werte("0|350||10|||1||||");
  erster.ersterAbschnitt = true;
  erster.ersterAbschnittPosition = "0.0";
  CBreiteAendernDlg first(erster, kontext, messages);
  EXPECT_TRUE(Find<QLineEdit>(first, "IDC_POSITION")->isReadOnly());
  EXPECT_TRUE(Find<QPushButton>(first, "IDC_KLICK0")->isHidden());
  EXPECT_TRUE(Find<QPushButton>(first, "IDC_KLICK1")->isHidden());
  first.accept();  // no bounds for the first section
  EXPECT_EQ(first.result(), QDialog::Accepted);
  // The empty limit token is written as 0, and the empty surface becomes the run's "SMA 8 S".
  EXPECT_EQ(first.Werte().abschnittText, "0|350|0|10|||1|SMA 8 S|||");
}

TEST_F(BreiteAendernDlgTest, CancelLeavesTheTextAsReceived) {
  CBreiteAendernDlg dialog(Werte("1500|350||10|||1||||"), kontext, messages);
  Type(dialog, "IDC_POSITION", "200");
  dialog.reject();
  // After reject the text is the one received, although the position field was changed to 200.
  EXPECT_EQ(dialog.Werte().abschnittText, "1500|350||10|||1||||");
}

class BreitenaendernDlgTest : public ::testing::Test {
 protected:
  // A rising run over 0 to 500 m, or a falling one.
  std::unique_ptr<CBreitenaendernDlg> MakeDialog(const QString& text, bool rising = true) {
    // Stations are given in tenths of a metre, 0 to 5000 or 5000 to 0, while the dialog gets the
    // same run ends as metre texts.
    LoadStations(run, rising ? 0 : 5000, rising ? 5000 : 0);
    auto dialog = std::make_unique<CBreitenaendernDlg>(
        text, rising ? "0.0" : "500.0", rising ? "500.0" : "0.0", run, AbschnittKontext{}, profile, messages);
    dialog->SetAbschnittDialog([this](AbschnittWerte& werte) {
      seen.push_back(werte);
      if (answer.isEmpty()) return false;
      AbschnittWerteAusText(werte, QString());
      werte.position = answer;
      werte.abschnittText = AbschnittWerteZuText(werte);
      return true;
    });
    return dialog;
  }

  // Column 0 of each row is the section's start in metres.
  static QStringList Starts(CBreitenaendernDlg& dialog) {
    QStringList starts;
    for (int row = 0; row < dialog.RowCount(); ++row) starts << dialog.RowTexts(row)[0];
    return starts;
  }

  CMessFahrtDaten run;
  MemoryProfileStore profile;
  RecordingUserMessages messages;
  std::vector<AbschnittWerte> seen;
  QString answer;
  // The starts are 0, 100, 200 and 300 m on a 500 m run; the third section is not evaluated and
  // the last has width 300 and limit 50.
  const QString fourSections = Sections(
      {"0|350|40|10|||1||||", "1000|350|40|10|||1||||", "2000|350|40|10|||0||||", "3000|300|50|10|||1||||"});
};

TEST_F(BreitenaendernDlgTest, TheRowsShowEverySectionWithItsEnd) {
  auto dialog = MakeDialog(fourSections);
  ASSERT_EQ(dialog->RowCount(), 4);
  // A row ends where the next one starts; the limit 40 shows as 4.0; and a "nein" row leaves every
  // column after it blank.
  EXPECT_EQ(dialog->RowTexts(0), (QStringList{"0.0", "100.0", "ja", "350", "4.0", "", "", "", "", ""}));
  EXPECT_EQ(dialog->RowTexts(2), (QStringList{"200.0", "300.0", "nein", "", "", "", "", "", "", ""}));
  // The last row ends at the run end, 500.0.
  EXPECT_EQ(dialog->RowTexts(3)[1], "500.0");
}

TEST_F(BreitenaendernDlgTest, EditWithoutSelectionDoesNothingAndEditBoundsAreTheNeighbours) {
  auto dialog = MakeDialog(fourSections);
  answer = "150.0";
  dialog->SelectRow(-1);
  // With no row selected OnEdit calls no editor at all.
  dialog->OnEdit();
  EXPECT_TRUE(seen.empty());
  dialog->SelectRow(2);
  dialog->OnEdit();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].ersterAbschnitt);
  EXPECT_EQ(seen[0].grenzen.unten, 100.0);
  // Row 2 starts at 200, so it may move only strictly between its neighbours' starts, 100 and 300.
  EXPECT_EQ(seen[0].grenzen.oben, 300.0);
  EXPECT_EQ(Starts(*dialog), (QStringList{"0.0", "100.0", "150.0", "300.0"}));
  // Moving row 2 to 150 also moves the end of row 1 to 150.
  EXPECT_EQ(dialog->RowTexts(1)[1], "150.0");
  dialog->SelectRow(0);
  dialog->OnEdit();
  EXPECT_TRUE(seen[1].ersterAbschnitt);
  // Row 0 is handed over as the first section, with its position fixed at the run start "0.0".
  EXPECT_EQ(seen[1].ersterAbschnittPosition, "0.0");
}

TEST_F(BreitenaendernDlgTest, NewGoesInItsPlaceOnRisingAndFallingRuns) {
  auto rising = MakeDialog(Sections({"0|350||10|||1||||", "1000|350||10|||1||||", "2000|350||10|||1||||"}));
  answer = "150.0";
  rising->OnNew();
  ASSERT_EQ(seen.size(), 1u);
  // A new section starts with an empty position and may lie anywhere on the run, 0 to 500 m.
  EXPECT_TRUE(seen[0].positionLeer);
  EXPECT_EQ(seen[0].grenzen.unten, 0.0);
  EXPECT_EQ(seen[0].grenzen.oben, 500.0);
  // 150 is inserted before the first start beyond it, 200, and the row before it now ends at 150.
  EXPECT_EQ(Starts(*rising), (QStringList{"0.0", "100.0", "150.0", "200.0"}));
  EXPECT_EQ(rising->RowTexts(1)[1], "150.0");

  auto falling =
      MakeDialog(Sections({"5000|350||10|||1||||", "3000|350||10|||1||||", "1000|350||10|||1||||"}), false);
  answer = "200.0";
  falling->OnNew();
  // On a falling run "beyond" means smaller, so 200 goes between 300 and 100.
  EXPECT_EQ(Starts(*falling), (QStringList{"500.0", "300.0", "200.0", "100.0"}));
}

TEST_F(BreitenaendernDlgTest, NewAtAnExistingStartLeavesNoStaleRow) {
  auto dialog = MakeDialog(Sections({"0|350||10|||1||||", "1000|350||10|||1||||", "2000|350||10|||1||||"}));
  answer = "100.0";
  dialog->OnNew();
  // 100 equals an existing start; afterwards every row must match the texts of the list entry at
  // the same index, so none keeps an end from before the insert.
  ASSERT_EQ(dialog->RowCount(), dialog->Abschnitte().GetCount());
  for (int row = 0; row < dialog->RowCount(); ++row)
    EXPECT_EQ(dialog->RowTexts(row), AbschnittZeilenTexte(dialog->Abschnitte().GetAt(row))) << row;
}

TEST_F(BreitenaendernDlgTest, NewWithoutSelectionCopiesTheFirstSection) {
  auto dialog = MakeDialog(Sections({"0|350|40|10|1.00||1||||", "1000|300||10|||1||||"}));
  // Selecting and then clearing the selection leaves none, so OnNew seeds the editor with the
  // first section's text, limit and K included.
  dialog->SelectRow(1);
  dialog->SelectRow(-1);
  dialog->OnNew();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].abschnittText, "0|350|40|10|1.00||1||||");
  EXPECT_EQ(dialog->RowCount(), 2);  // cancelled
}

TEST_F(BreitenaendernDlgTest, DeleteAsksAndOnlyYesDeletes) {
  auto dialog = MakeDialog(fourSections);
  dialog->SelectRow(0);
  dialog->OnDelete();
  ASSERT_EQ(messages.shown.size(), 1);
  // Row 0 is refused with an error, without any question being asked.
  EXPECT_EQ(messages.shown[0].text, "Der 1. Eintrag kann nicht gelöscht werden!");
  EXPECT_EQ(messages.shown[0].icon, Icon::Error);
  dialog->SelectRow(1);
  // The answers are used in order: No and Cancel keep all four rows, and only the third call,
  // answered Yes, deletes.
  messages.answers = {Answer::No, Answer::Cancel, Answer::Yes};
  dialog->OnDelete();
  dialog->OnDelete();
  EXPECT_EQ(dialog->RowCount(), 4);
  dialog->OnDelete();
  EXPECT_EQ(messages.shown[1].text, "Soll der gewählte Eintrag wirklich gelöscht werden?");
  EXPECT_EQ(messages.shown[1].buttons, UserMessages::Buttons::YesNoCancel);
  EXPECT_EQ(Starts(*dialog), (QStringList{"0.0", "200.0", "300.0"}));
  // Once the section at 100 is gone, row 0 reaches the next start, 200.0.
  EXPECT_EQ(dialog->RowTexts(0)[1], "200.0");
}

TEST_F(BreitenaendernDlgTest, OkGivesTheNewTextAndCancelTheOldOne) {
  {
    auto dialog = MakeDialog(fourSections);
    dialog->SelectRow(3);
    messages.answers = {Answer::Yes};
    dialog->OnDelete();
    dialog->reject();
    // After reject, the text is the original even though a row was deleted.
    EXPECT_EQ(dialog->AbschnittText(), fourSections);
  }
  auto dialog = MakeDialog(fourSections);
  dialog->SelectRow(3);
  messages.answers = {Answer::Yes};
  dialog->OnDelete();
  dialog->accept();
  AbschnittListe written;
  // The accepted text, read on a 0 to 5000 run, has three sections, and the last now ends at the
  // run end.
  written.FromString(dialog->AbschnittText(), 0, 5000);
  ASSERT_EQ(written.GetCount(), 3);
  EXPECT_EQ(written.GetAt(2).bis, 5000);
}

TEST_F(BreitenaendernDlgTest, TheListKeepsItsLayoutUnderItsOwnKey) {
  int stationWidth = 0;
  {
    auto dialog = MakeDialog(fourSections);
    stationWidth = dialog->Liste().columnWidth(1);
  }
  // When the first dialog closes at the end of its scope, the profile holds all ten widths with a
  // trailing semicolon; both station columns share the fitted width.
  EXPECT_EQ(profile.GetString("Spaltenbreiten", "BreitenaendernDlg", ""),
            QStringLiteral("%1;%1;50;70;80;60;70;80;80;80;").arg(stationWidth));
  profile.WriteString("Spaltenbreiten", "BreitenaendernDlg", "90;");
  auto dialog = MakeDialog(fourSections);
  // A stored "90;" sets only column 0; column 1, which has no stored value, keeps its fitted
  // width.
  EXPECT_EQ(dialog->Liste().columnWidth(0), 90);
  EXPECT_EQ(dialog->Liste().columnWidth(1), stationWidth);
}

TEST_F(BreitenaendernDlgTest, TheCaptionNamesTheEditing) {
  auto dialog = MakeDialog(fourSections);
  EXPECT_EQ(dialog->windowTitle(), "Streckenabschnitte bearbeiten");
}

TEST_F(BreitenaendernDlgTest, TheStationColumnsShowLongStationsUncut) {
  for (bool rising : {true, false}) {
    // ±130000 tenths is ±13000 m, given to the dialog as "13000.0" or "-13000.0".
    const int far = rising ? 130000 : -130000;
    LoadStations(run, 0, far);
    const QString sections = rising ? Sections({"0|350||10|||1||||", "124000|350||10|||1||||"})
                                    : Sections({"0|350||10|||1||||", "-124000|350||10|||1||||"});
    CBreitenaendernDlg dialog(sections, "0.0", FormatFixed(far / 10.0, 1), run, AbschnittKontext{}, profile,
                              messages);
    ASSERT_EQ(dialog.RowTexts(1)[0], rising ? "12400.0" : "-12400.0");
    // The station shows as "von" of the second row and as "bis" of the first.
    const QAbstractItemModel& model = *dialog.Liste().model();
    // The station 12400.0 appears twice, as the start of row 1 in column 0 and as the end of row 0
    // in column 1.
    for (const QModelIndex& cell : {model.index(1, 0), model.index(0, 1)}) {
      EXPECT_LE(dialog.Liste().sizeHintForIndex(cell).width(), dialog.Liste().columnWidth(cell.column()))
          << rising << " column " << cell.column();
    }
  }
}

// Earlier builds stored the narrow default at every close: a stored station column too narrow
// for its stations is widened to fit them; a wider one, and every other column, keeps its width.
TEST_F(BreitenaendernDlgTest, AStoredStationColumnTooNarrowForItsStationsIsWidened) {
  LoadStations(run, 0, -130000);
  const QString sections = Sections({"0|350||10|||1||||", "-124000|350||10|||1||||"});
  const auto open = [&] {
    return std::make_unique<CBreitenaendernDlg>(sections, "0.0", "-13000.0", run, AbschnittKontext{}, profile,
                                                messages);
  };
  // The fitted station width for these stations; the temporary dialog is destroyed at the end of
  // this statement.
  const int fit = open()->Liste().columnWidth(0);
  struct Case {
    const char* stored;
    int von, bis, ausgewertet;
  };
  // Stored station widths of 50 or 0 are raised to fit, while 300 is kept; column 2 takes whatever
  // is stored, even 40 or 0, and the 50 default when nothing is stored.
  const Case cases[] = {
      {"50;50;50;70;80;60;70;80;80;80;", fit, fit, 50},
      {"300;50;40;", 300, fit, 40},
      {"50;300;", fit, 300, 50},
      {"0;0;0;", fit, fit, 0},
  };
  for (const Case& c : cases) {
    profile.WriteString("Spaltenbreiten", "BreitenaendernDlg", c.stored);
    const auto dialog = open();
    const QTreeView& list = dialog->Liste();
    ASSERT_EQ(dialog->RowTexts(1)[0], "-12400.0");
    EXPECT_EQ(list.columnWidth(0), c.von) << c.stored;
    EXPECT_EQ(list.columnWidth(1), c.bis) << c.stored;
    EXPECT_EQ(list.columnWidth(2), c.ausgewertet) << c.stored;
    EXPECT_LE(list.sizeHintForIndex(list.model()->index(1, 0)).width(), list.columnWidth(0)) << c.stored;
  }
}

// The row the list marks when it has the focus is the one "Bearbeiten" edits.
TEST_F(BreitenaendernDlgTest, TheFirstRowIsSelectedWhenTheDialogOpens) {
  auto dialog = MakeDialog(fourSections);
  dialog->show();
  dialog->Liste().setFocus();
  EXPECT_EQ(dialog->Liste().currentIndex().row(), 0);
  // With row 0 current, the button edits it as the first section.
  Find<QPushButton>(*dialog, "IDC_BEARBEITEN")->click();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].ersterAbschnitt);
}

}  // namespace
