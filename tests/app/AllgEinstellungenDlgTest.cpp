/*
 * Tests the general-settings dialog and the conversion layer under it. WerteAusEinstellungen maps
 * an EINSTELLUNGEN record to control values such as width-list positions, the margin text and the
 * currency index. WerteInEinstellungen writes those values back and fails, leaving the record
 * untouched, when the margin is not a whole number. The dialog is opened either for one run or for
 * the defaults of new runs, and GlobalRecord is always passed as what its preset button loads. Its
 * colour picker is replaced by a lambda that logs the starting colour and hands out queued picks.
 * Each test drives controls found by object name, accepts, and copies the record back as a caller
 * would.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "RecordingUserMessages.h"
#include "TestSupport.h"
#include "app/AllgEinstellungenWerte.h"
#include "app/ui/AllgEinstellungenDlg.h"
#include "app/ui/ColorSwatch.h"
#include "platform/ui/QtColor.h"

namespace {

// A run's record with values away from the defaults, as a ".zi4" file could hold them.
EINSTELLUNGEN RunRecord() {
  // Starts from the defaults and changes fields so that each one can be told apart from its
  // default after a round trip through the dialog.
  EINSTELLUNGEN s = EINSTELLUNGEN::Defaults();
  s.Farbe[3] = 0x112233;
  s.TextFarbe[5] = 0x445566;
  s.Dicke[0] = 40;
  s.Dicke[8] = 15;  // no entry of the width lists
  s.linkerRand = -25;
  s.Nummerierung = 1;
  s.SpiegelabfrageAbschalten = 1;
  s.NrAusWertung = "7";
  s.NrDiagramme = "8";
  s.Waerung = 1;
  return s;
}

// The defaults for new runs, as the profile could hold them.
EINSTELLUNGEN GlobalRecord() {
  // Differs both from the defaults and from RunRecord, so a test can tell which of the three
  // records the dialog loaded.
  EINSTELLUNGEN s = EINSTELLUNGEN::Defaults();
  s.Farbe[0] = 0x0000AA;
  s.Dicke[2] = 30;
  s.CheckNegativ = 1;
  s.NrDiagramme = "A";
  return s;
}

class AllgEinstellungenDlgTest : public ::testing::Test {
 protected:
  std::unique_ptr<CAllgEinstellungenDlg> Open(const EINSTELLUNGEN& record, bool forOneRun) {
    // Each dialog gets a fresh GlobalRecord as its preset source and shares the fixture's
    // messages, where tests queue answers and read what was shown.
    auto dialog = std::make_unique<CAllgEinstellungenDlg>(record, forOneRun, GlobalRecord(), messages);
    // The picker records the colour it was started with. An empty picks queue yields nullopt,
    // which the dialog treats as a cancelled picker.
    dialog->SetColorPicker([this](int color, QWidget*) -> std::optional<int> {
      askedColors.append(color);
      return picks.isEmpty() ? std::nullopt : std::optional<int>(picks.takeFirst());
    });
    return dialog;
  }

  template <class T>
  static T* Item(QWidget& dialog, const char* name) {
    // A missing control fails the expectation and is reported under its object name.
    T* control = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // What the caller does: takes the dialog's copy back only after OK.
  static void Finish(CAllgEinstellungenDlg& dialog, EINSTELLUNGEN& callersRecord) {
    // The dialog's record is copied only on acceptance; after a rejection callersRecord stays as
    // it was.
    if (dialog.result() == QDialog::Accepted) callersRecord = dialog.Record();
  }

  RecordingUserMessages messages;
  QList<int> picks;
  QList<int> askedColors;
};

QColor SwatchPixel(ColorSwatch& swatch) {
  // Samples the centre pixel of the rendered swatch, so the check covers what is painted and not
  // only the colour the swatch stores.
  return swatch.grab().toImage().pixelColor(ColorSwatch::kWidth / 2, ColorSwatch::kHeight / 2);
}

}  // namespace

TEST(AllgEinstellungenWerte, RecordToValuesAndBack) {
  const EINSTELLUNGEN record = RunRecord();
  const AllgEinstellungenWerte werte = WerteAusEinstellungen(record);
  // A width is shown as its position in the five-entry list: 40 is the last entry, Dicke[1] keeps
  // its default and lands on the second entry, and the unlisted 15 falls back to the first.
  EXPECT_EQ(werte.DickePosition[0], 4);
  EXPECT_EQ(werte.DickePosition[1], 1);
  EXPECT_EQ(werte.DickePosition[8], 0);  // 15 shows as "dünn"
  EXPECT_EQ(werte.linkerRand, "-25");
  EXPECT_EQ(werte.Waerung, 1);

  EINSTELLUNGEN back = record;
  ASSERT_TRUE(WerteInEinstellungen(werte, back));
  EINSTELLUNGEN expected = record;
  // Writing back stores the width that belongs to the list position, so the unlisted 15 returns as
  // 5, the first entry's width. Every other field round-trips unchanged.
  expected.Dicke[8] = 5;
  EXPECT_EQ(back, expected);
}

TEST(AllgEinstellungenWerte, CurrencyTheListDoesNotOfferStaysAsItIs) {
  EINSTELLUNGEN record = EINSTELLUNGEN::Defaults();
  record.Waerung = 5;
  const AllgEinstellungenWerte werte = WerteAusEinstellungen(record);
  // A currency that the list lacks maps to index -1, and writing -1 back leaves the record's value
  // in place.
  EXPECT_EQ(werte.Waerung, -1);
  ASSERT_TRUE(WerteInEinstellungen(werte, record));
  EXPECT_EQ(record.Waerung, 5);
}

TEST(AllgEinstellungenWerte, LeftMarginMustBeAWholeNumber) {
  struct Case {
    const char* text;
    bool whole;
    int value;
    const char* normalized;
  };
  // Surrounding spaces and a leading sign are accepted, and leading zeros and a plus sign vanish
  // from the normalised text. Empty or blank text, values outside int range, trailing letters,
  // decimals and a lone sign are all rejected, and their text is returned unchanged. The smallest
  // int is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
  const Case cases[] = {
      {"25", true, 25, "25"},
      {"  007 ", true, 7, "7"},
      {"-25", true, -25, "-25"},
      {"+3", true, 3, "3"},
      {"2147483647", true, 2147483647, "2147483647"},
      {"-2147483648", true, -2147483647 - 1, "-2147483648"},
      {"", false, 0, ""},
      {"   ", false, 0, "   "},
      {"2147483648", false, 0, "2147483648"},
      {"99999999999999999999", false, 0, "99999999999999999999"},
      {"12a", false, 0, "12a"},
      {"1.5", false, 0, "1.5"},
      {"-", false, 0, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int value = 0;
    EXPECT_EQ(ParseGanzzahl(c.text, value), c.whole);
    // The value is checked only for accepted texts, since a rejected parse gives no value to
    // compare.
    if (c.whole) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(NormalizeGanzzahlText(c.text), c.normalized);
  }

  EINSTELLUNGEN record = RunRecord();
  AllgEinstellungenWerte werte = WerteAusEinstellungen(record);
  werte.linkerRand = "x";
  werte.Nummerierung = false;
  // A bad margin makes the whole write-back fail, so even the Nummerierung change made in the same
  // values does not reach the record.
  EXPECT_FALSE(WerteInEinstellungen(werte, record));
  EXPECT_EQ(record, RunRecord());
}

TEST_F(AllgEinstellungenDlgTest, DefaultsForNewRunsRole) {
  auto dialog = Open(GlobalRecord(), false);
  // The title and the disabled preset button mark the role for defaults of new runs.
  EXPECT_EQ(dialog->windowTitle(), W("Vorgaben f\xFCr neue Fahrten"));
  EXPECT_FALSE(Item<QPushButton>(*dialog, "IDC_VORGABE")->isEnabled());
  // GlobalRecord's width of 30 shows as the "3-fach" entry.
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_DICKE2")->currentText(), "3-fach");
  EXPECT_TRUE(Item<QCheckBox>(*dialog, "IDC_CHECKNEGATIV")->isChecked());
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_NRDIAGRAMME")->currentText(), "A");
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_WAERUNG")->currentText(), "EUR");
  EXPECT_EQ(Item<ColorSwatch>(*dialog, "IDC_FARBE0_MUSTER")->Color(), 0x0000AA);
}

TEST_F(AllgEinstellungenDlgTest, OneRunRoleShowsItsValues) {
  auto dialog = Open(RunRecord(), true);
  EXPECT_EQ(dialog->windowTitle(), W("Einstellungen f\xFCr diese Fahrt"));
  EXPECT_TRUE(Item<QPushButton>(*dialog, "IDC_VORGABE")->isEnabled());
  const QStringList widths = {W("d\xFCnn"), "Standard", "2-fach", "3-fach", "4-fach"};
  QComboBox* speedWidth = Item<QComboBox>(*dialog, "IDC_DICKE8");
  // The speed width list offers the same five entries as the others, in the same order.
  ASSERT_EQ(speedWidth->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(speedWidth->itemText(i), widths[i]);
  EXPECT_EQ(speedWidth->currentIndex(), 0);
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_DICKE0")->currentIndex(), 4);
  EXPECT_EQ(Item<QLineEdit>(*dialog, "IDC_LINKERRAND")->text(), "-25");
  EXPECT_TRUE(Item<QCheckBox>(*dialog, "IDC_NUMMERIERUNG")->isChecked());
  EXPECT_TRUE(Item<QCheckBox>(*dialog, "IDC_VARK")->isChecked());
  // The evaluation-number list holds 20 entries; index 19, the last one, is stored as "20" further
  // down.
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_NRAUSWERTUNG")->count(), 20);
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_NRAUSWERTUNG")->currentText(), "7");
  // A stored currency of 1 shows as CHF, while the defaults show EUR.
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_WAERUNG")->currentText(), "CHF");
  EXPECT_EQ(SwatchPixel(*Item<ColorSwatch>(*dialog, "IDC_FARBE3_MUSTER")), ToQColor(0x112233));
  EXPECT_EQ(SwatchPixel(*Item<ColorSwatch>(*dialog, "IDC_TEXTFARBE5_MUSTER")), ToQColor(0x445566));
}

TEST_F(AllgEinstellungenDlgTest, OkWritesEveryEditedValueBack) {
  EINSTELLUNGEN record = RunRecord();
  auto dialog = Open(record, true);
  picks = {0x0A0B0C, 0x0D0E0F};
  Item<QPushButton>(*dialog, "IDC_FARBE8")->click();
  Item<QPushButton>(*dialog, "IDC_TEXTFARBE0")->click();
  // Neither entry is changed by RunRecord, so both starting colours are the defaults.
  EXPECT_EQ(askedColors, (QList<int>{0xC0C0C0, 0x000000}));  // the picker starts at the current colour
  Item<QComboBox>(*dialog, "IDC_DICKE4")->setCurrentIndex(2);
  Item<QCheckBox>(*dialog, "IDC_METADATEN")->setChecked(true);
  Item<QCheckBox>(*dialog, "IDC_DISPLAYSPEED")->setChecked(false);
  Item<QCheckBox>(*dialog, "IDC_VARK")->setChecked(false);
  Item<QCheckBox>(*dialog, "IDC_NUMMERIERUNG")->setChecked(false);
  Item<QCheckBox>(*dialog, "IDC_CHECKNEGATIV")->setChecked(true);
  // Leading zeros are accepted, and the text is stored as 150.
  Item<QLineEdit>(*dialog, "IDC_LINKERRAND")->setText("0150");
  Item<QComboBox>(*dialog, "IDC_NRAUSWERTUNG")->setCurrentIndex(19);
  // The diagram-number box takes free text, and "3a" is stored exactly as typed.
  Item<QComboBox>(*dialog, "IDC_NRDIAGRAMME")->setEditText("3a");
  Item<QComboBox>(*dialog, "IDC_WAERUNG")->setCurrentIndex(0);
  // accept checks the values and fills the dialog's record; Finish then copies that record to the
  // caller.
  dialog->accept();
  Finish(*dialog, record);

  EINSTELLUNGEN expected = RunRecord();
  expected.Farbe[8] = 0x0A0B0C;
  expected.TextFarbe[0] = 0x0D0E0F;
  expected.Dicke[4] = 20;
  expected.Dicke[8] = 5;  // the stored 15 showed as "dünn"
  expected.MetadatenAufFolgeseiten = 1;
  expected.DisplaySpeed = 0;
  expected.VarKanzeigen = 0;
  expected.Nummerierung = 0;
  expected.CheckNegativ = 1;
  expected.linkerRand = 150;
  expected.NrAusWertung = "20";
  expected.NrDiagramme = "3a";
  expected.Waerung = 0;
  EXPECT_EQ(record, expected);  // the mirror question setting came through unchanged
  // No message appears because the margin was valid.
  EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(AllgEinstellungenDlgTest, RilvanStandardAsksFirst) {
  EINSTELLUNGEN record = RunRecord();
  auto dialog = Open(record, false);
  // The first click is answered with Cancel, so the widths stay where they were.
  messages.answers = {UserMessages::Answer::Cancel};
  Item<QPushButton>(*dialog, "IDC_STANDARD")->click();
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].text, "Rilvan Standard Einstellungen laden ?");
  EXPECT_EQ(messages.shown[0].icon, UserMessages::Icon::Information);
  EXPECT_EQ(messages.shown[0].buttons, UserMessages::Buttons::OkCancel);
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_DICKE0")->currentIndex(), 4);

  // No answer is queued this time, and the standard values are loaded: the first width returns to
  // position 1 and the margin to 0.
  Item<QPushButton>(*dialog, "IDC_STANDARD")->click();
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_DICKE0")->currentIndex(), 1);
  EXPECT_EQ(Item<QLineEdit>(*dialog, "IDC_LINKERRAND")->text(), "0");
  // Every swatch shows its default colour again, not only a changed one.
  const EINSTELLUNGEN defaults = EINSTELLUNGEN::Defaults();
  for (int i = 0; i < EINSTELLUNGEN::kFarben; ++i) {
    const QString name = QString("IDC_FARBE%1_MUSTER").arg(i);
    EXPECT_EQ(SwatchPixel(*dialog->findChild<ColorSwatch*>(name)), ToQColor(defaults.Farbe[i])) << i;
  }
  for (int i = 0; i < EINSTELLUNGEN::kTextgruppen; ++i) {
    const QString name = QString("IDC_TEXTFARBE%1_MUSTER").arg(i);
    EXPECT_EQ(dialog->findChild<ColorSwatch*>(name)->Color(), defaults.TextFarbe[i]) << i;
  }
  dialog->accept();
  Finish(*dialog, record);
  // After OK the record equals the defaults in every field, not only in the fields the controls
  // show.
  EXPECT_EQ(record, defaults);
}

TEST_F(AllgEinstellungenDlgTest, VorgabeStandLoadsTheDefaultsForNewRuns) {
  EINSTELLUNGEN record = RunRecord();
  auto dialog = Open(record, true);
  // With no queued answer, the confirmation goes through and the defaults for new runs are loaded
  // into every control.
  Item<QPushButton>(*dialog, "IDC_VORGABE")->click();
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].text, "Vorgabe Einstellungen laden ?");
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_NRDIAGRAMME")->currentText(), "A");
  EXPECT_EQ(Item<ColorSwatch>(*dialog, "IDC_FARBE0_MUSTER")->Color(), 0x0000AA);
  dialog->accept();
  Finish(*dialog, record);
  // The whole run record is replaced by GlobalRecord, not merged with it.
  EXPECT_EQ(record, GlobalRecord());
}

TEST_F(AllgEinstellungenDlgTest, CancelledColourPickerChangesNothing) {
  EINSTELLUNGEN record = RunRecord();
  auto dialog = Open(record, true);
  Item<QPushButton>(*dialog, "IDC_FARBE3")->click();  // no pick: cancelled
  // The swatch keeps RunRecord's colour because the picker returned nullopt.
  EXPECT_EQ(Item<ColorSwatch>(*dialog, "IDC_FARBE3_MUSTER")->Color(), 0x112233);
  dialog->accept();
  Finish(*dialog, record);
  EXPECT_EQ(record.Farbe[3], 0x112233);
}

TEST_F(AllgEinstellungenDlgTest, LeftMarginIsNormalisedOnLeavingAndCheckedAtOk) {
  EINSTELLUNGEN record = RunRecord();
  auto dialog = Open(record, true);
  QLineEdit* margin = Item<QLineEdit>(*dialog, "IDC_LINKERRAND");
  margin->setText("0042");
  // Emitting editingFinished directly stands in for the focus leaving the field, which normalises
  // "0042" to "42".
  emit margin->editingFinished();
  EXPECT_EQ(margin->text(), "42");

  // An empty margin makes accept show one message and stay unaccepted, and the dialog's record is
  // still the one it was opened with.
  margin->setText("");
  dialog->accept();
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].text, "Geben Sie eine ganze Zahl ein.");
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->Record(), RunRecord());

  // A number beyond int range is rejected the same way and adds a second message.
  margin->setText("99999999999");
  dialog->accept();
  EXPECT_EQ(messages.shown.size(), 2);
  EXPECT_NE(dialog->result(), QDialog::Accepted);

  // A valid margin is finally accepted, and it reaches the caller only through Finish.
  margin->setText("12");
  dialog->accept();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  Finish(*dialog, record);
  EXPECT_EQ(record.linkerRand, 12);
}

TEST_F(AllgEinstellungenDlgTest, CurrencyOutsideTheListIsKept) {
  EINSTELLUNGEN record = RunRecord();
  record.Waerung = 3;
  auto dialog = Open(record, true);
  // A currency the list lacks leaves the box with no selection, and accepting keeps the stored 3.
  EXPECT_EQ(Item<QComboBox>(*dialog, "IDC_WAERUNG")->currentIndex(), -1);
  dialog->accept();
  Finish(*dialog, record);
  EXPECT_EQ(record.Waerung, 3);
}
