// The section list editor and the editor of one section, as the user works them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/ui/Label.h"
#include "app/ui/PersListCtrl.h"
#include "evaluation/ui/BreitenaendernDlg.h"
#include "platform/MemoryProfileStore.h"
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

void Type(QWidget& dialog, const char* name, const QString& text) {
  QLineEdit* edit = Find<QLineEdit>(dialog, name);
  edit->setText(text);
  emit edit->editingFinished();
}

QString Text(QWidget& dialog, const char* name) {
  return Find<QLineEdit>(dialog, name)->text();
}

QString Sections(std::initializer_list<const char*> tokens) {
  QString text;
  for (const char* t : tokens) text += u'[' + QString::fromUtf8(t) + u']';
  return text;
}

class BreiteAendernDlgTest : public ::testing::Test {
 protected:
  AbschnittWerte Werte(const QString& text) {
    AbschnittWerte werte;
    werte.abschnittText = text;
    werte.grenzen = {100.0, 300.0};
    return werte;
  }

  RecordingUserMessages messages;
  AbschnittKontext kontext{"1234", "", "SMA 8 S"};
};

TEST_F(BreiteAendernDlgTest, OkWritesTheFieldsBackAsTokens) {
  CBreiteAendernDlg dialog(Werte("1500|350|40|10|1.00|2.00|1|AC 16 D S|55.0|3.0|5.5"), kontext, messages);
  EXPECT_EQ(Text(dialog, "IDC_POSITION"), "150.0");
  EXPECT_EQ(Text(dialog, "IDC_GRENZWERT"), "4.0");
  EXPECT_EQ(Find<QComboBox>(dialog, "IDC_FAHRBAHN_AUSWAHL")->currentIndex(), 1);
  EXPECT_EQ(Find<CLabel>(dialog, "IDC_HINWEIS")->TextColor(), 0xBF0000);
  Type(dialog, "IDC_POSITION", "200,5");
  Type(dialog, "IDC_GRENZWERT", "4");
  Type(dialog, "IDC_FAKTOR_K", "1,5");
  EXPECT_EQ(Text(dialog, "IDC_FAKTOR_K"), "1.50");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Werte().abschnittText, "2005|350|40|10|1.50|2.00|1|AC 16 D S|55.0|3.0|5.5");
  EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(BreiteAendernDlgTest, APositionOnABoundIsRefusedAndTheDialogStaysOpen) {
  for (const char* position : {"100", "300", ""}) {
    messages.shown.clear();
    CBreiteAendernDlg dialog(Werte("1500|350|40|10|||1||||"), kontext, messages);
    Type(dialog, "IDC_POSITION", position);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << position;
    ASSERT_EQ(messages.shown.size(), 1) << position;
    EXPECT_EQ(messages.shown[0].text,
              "Der Wert f\u00fcr die Position muss zwischen 100.0 m und 300.0 m liegen!");
    EXPECT_EQ(messages.shown[0].icon, Icon::Error);
  }
}

TEST_F(BreiteAendernDlgTest, UntickingEvaluateDisablesTheParametersAndWritesZero) {
  CBreiteAendernDlg dialog(Werte("1500|350|40|10|1.00|2.00|1|AC 16 D S|||"), kontext, messages);
  QCheckBox* auswerten = Find<QCheckBox>(dialog, "IDC_AUSWERTEN");
  auswerten->click();
  for (const char* name : {"IDC_BREITE", "IDC_GRENZWERT", "IDC_FAKTOR_K", "IDC_EINHEITSPREIS", "IDC_FAHRBAHN",
                           "IDC_FAHRBAHN_AUSWAHL", "IDC_BREITE_LABEL"})
    EXPECT_FALSE(Find<QWidget>(dialog, name)->isEnabled()) << name;
  dialog.accept();
  EXPECT_EQ(dialog.Werte().abschnittText, "1500|350|40|10|1.00|2.00|0|AC 16 D S|||");
}

TEST_F(BreiteAendernDlgTest, StandardPutsTheRunsOwnSurfaceIntoTheField) {
  CBreiteAendernDlg dialog(Werte("1500|350|40|10|||1|Eigener Belag|||"), kontext, messages);
  QComboBox* auswahl = Find<QComboBox>(dialog, "IDC_FAHRBAHN_AUSWAHL");
  EXPECT_EQ(auswahl->currentIndex(), 0);
  EXPECT_EQ(Text(dialog, "IDC_FAHRBAHN"), "Eigener Belag");
  auswahl->setCurrentIndex(3);
  emit auswahl->activated(3);
  EXPECT_EQ(Text(dialog, "IDC_FAHRBAHN"), "AC 11 D N");
  auswahl->setCurrentIndex(0);
  emit auswahl->activated(0);
  dialog.accept();
  EXPECT_EQ(dialog.Werte().abschnittText, "1500|350|40|10|||1|SMA 8 S|||");
}

TEST_F(BreiteAendernDlgTest, ClickedStationsFillThePositionAndAMissingClickDisablesItsButton) {
  CBreiteAendernDlg dialog(Werte("1500|350||10|||1||||"), kontext, messages);
  QPushButton* klick0 = Find<QPushButton>(dialog, "IDC_KLICK0");
  QPushButton* klick1 = Find<QPushButton>(dialog, "IDC_KLICK1");
  EXPECT_EQ(klick0->text(), "<   123.4");
  EXPECT_TRUE(klick0->isEnabled());
  EXPECT_FALSE(klick1->isEnabled());
  klick0->click();
  EXPECT_EQ(Text(dialog, "IDC_POSITION"), "123.4");

  AbschnittWerte erster = Werte("0|350||10|||1||||");
  erster.ersterAbschnitt = true;
  erster.ersterAbschnittPosition = "0.0";
  CBreiteAendernDlg first(erster, kontext, messages);
  EXPECT_TRUE(Find<QLineEdit>(first, "IDC_POSITION")->isReadOnly());
  EXPECT_TRUE(Find<QPushButton>(first, "IDC_KLICK0")->isHidden());
  EXPECT_TRUE(Find<QPushButton>(first, "IDC_KLICK1")->isHidden());
  first.accept();  // no bounds for the first section
  EXPECT_EQ(first.result(), QDialog::Accepted);
  EXPECT_EQ(first.Werte().abschnittText, "0|350|0|10|||1|SMA 8 S|||");
}

TEST_F(BreiteAendernDlgTest, CancelLeavesTheTextAsReceived) {
  CBreiteAendernDlg dialog(Werte("1500|350||10|||1||||"), kontext, messages);
  Type(dialog, "IDC_POSITION", "200");
  dialog.reject();
  EXPECT_EQ(dialog.Werte().abschnittText, "1500|350||10|||1||||");
}

class BreitenaendernDlgTest : public ::testing::Test {
 protected:
  // A rising run over 0 to 500 m, or a falling one.
  std::unique_ptr<CBreitenaendernDlg> MakeDialog(const QString& text, bool rising = true) {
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
  const QString fourSections = Sections(
      {"0|350|40|10|||1||||", "1000|350|40|10|||1||||", "2000|350|40|10|||0||||", "3000|300|50|10|||1||||"});
};

TEST_F(BreitenaendernDlgTest, TheRowsShowEverySectionWithItsEnd) {
  auto dialog = MakeDialog(fourSections);
  ASSERT_EQ(dialog->RowCount(), 4);
  EXPECT_EQ(dialog->RowTexts(0), (QStringList{"0.0", "100.0", "ja", "350", "4.0", "", "", "", "", ""}));
  EXPECT_EQ(dialog->RowTexts(2), (QStringList{"200.0", "300.0", "nein", "", "", "", "", "", "", ""}));
  EXPECT_EQ(dialog->RowTexts(3)[1], "500.0");
}

TEST_F(BreitenaendernDlgTest, EditWithoutSelectionDoesNothingAndEditBoundsAreTheNeighbours) {
  auto dialog = MakeDialog(fourSections);
  answer = "150.0";
  dialog->OnEdit();
  EXPECT_TRUE(seen.empty());
  dialog->SelectRow(2);
  dialog->OnEdit();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].ersterAbschnitt);
  EXPECT_EQ(seen[0].grenzen.unten, 100.0);
  EXPECT_EQ(seen[0].grenzen.oben, 300.0);
  EXPECT_EQ(Starts(*dialog), (QStringList{"0.0", "100.0", "150.0", "300.0"}));
  EXPECT_EQ(dialog->RowTexts(1)[1], "150.0");
  dialog->SelectRow(0);
  dialog->OnEdit();
  EXPECT_TRUE(seen[1].ersterAbschnitt);
  EXPECT_EQ(seen[1].ersterAbschnittPosition, "0.0");
}

TEST_F(BreitenaendernDlgTest, NewGoesInItsPlaceOnRisingAndFallingRuns) {
  auto rising = MakeDialog(Sections({"0|350||10|||1||||", "1000|350||10|||1||||", "2000|350||10|||1||||"}));
  answer = "150.0";
  rising->OnNew();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].positionLeer);
  EXPECT_EQ(seen[0].grenzen.unten, 0.0);
  EXPECT_EQ(seen[0].grenzen.oben, 500.0);
  EXPECT_EQ(Starts(*rising), (QStringList{"0.0", "100.0", "150.0", "200.0"}));
  EXPECT_EQ(rising->RowTexts(1)[1], "150.0");

  auto falling =
      MakeDialog(Sections({"5000|350||10|||1||||", "3000|350||10|||1||||", "1000|350||10|||1||||"}), false);
  answer = "200.0";
  falling->OnNew();
  EXPECT_EQ(Starts(*falling), (QStringList{"500.0", "300.0", "200.0", "100.0"}));
}

TEST_F(BreitenaendernDlgTest, NewAtAnExistingStartLeavesNoStaleRow) {
  auto dialog = MakeDialog(Sections({"0|350||10|||1||||", "1000|350||10|||1||||", "2000|350||10|||1||||"}));
  answer = "100.0";
  dialog->OnNew();
  ASSERT_EQ(dialog->RowCount(), dialog->Abschnitte().GetCount());
  for (int row = 0; row < dialog->RowCount(); ++row)
    EXPECT_EQ(dialog->RowTexts(row), AbschnittZeilenTexte(dialog->Abschnitte().GetAt(row))) << row;
}

TEST_F(BreitenaendernDlgTest, NewWithoutSelectionCopiesTheFirstSection) {
  auto dialog = MakeDialog(Sections({"0|350|40|10|1.00||1||||", "1000|300||10|||1||||"}));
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
  EXPECT_EQ(messages.shown[0].text, "Der 1. Eintrag kann nicht gel\u00f6scht werden!");
  EXPECT_EQ(messages.shown[0].icon, Icon::Error);
  dialog->SelectRow(1);
  messages.answers = {Answer::No, Answer::Cancel, Answer::Yes};
  dialog->OnDelete();
  dialog->OnDelete();
  EXPECT_EQ(dialog->RowCount(), 4);
  dialog->OnDelete();
  EXPECT_EQ(messages.shown[1].text, "Soll der gew\u00e4hlte Eintrag wirklich gel\u00f6scht werden?");
  EXPECT_EQ(messages.shown[1].buttons, UserMessages::Buttons::YesNoCancel);
  EXPECT_EQ(Starts(*dialog), (QStringList{"0.0", "200.0", "300.0"}));
  EXPECT_EQ(dialog->RowTexts(0)[1], "200.0");
}

TEST_F(BreitenaendernDlgTest, OkGivesTheNewTextAndCancelTheOldOne) {
  {
    auto dialog = MakeDialog(fourSections);
    dialog->SelectRow(3);
    messages.answers = {Answer::Yes};
    dialog->OnDelete();
    dialog->reject();
    EXPECT_EQ(dialog->AbschnittText(), fourSections);
  }
  auto dialog = MakeDialog(fourSections);
  dialog->SelectRow(3);
  messages.answers = {Answer::Yes};
  dialog->OnDelete();
  dialog->accept();
  AbschnittListe written;
  written.FromString(dialog->AbschnittText(), 0, 5000);
  ASSERT_EQ(written.GetCount(), 3);
  EXPECT_EQ(written.GetAt(2).bis, 5000);
}

TEST_F(BreitenaendernDlgTest, TheListKeepsItsLayoutUnderItsOwnKey) {
  { auto dialog = MakeDialog(fourSections); }
  EXPECT_EQ(profile.GetString("Spaltenbreiten", "BreitenaendernDlg", ""), "50;50;50;70;80;60;70;80;80;80;");
  profile.WriteString("Spaltenbreiten", "BreitenaendernDlg", "90;");
  auto dialog = MakeDialog(fourSections);
  EXPECT_EQ(dialog->Liste().columnWidth(0), 90);
  EXPECT_EQ(dialog->Liste().columnWidth(1), 50);
}

}  // namespace
