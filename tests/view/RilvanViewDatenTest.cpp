// The run window's commands on its data: displayed range, value correction, data export and
// comparison runs, each run through its dialog with OK and with Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "RecordingCanvas.h"
#include "TestSupport.h"
#include "ViewFixture.h"
#include "app/Commands.h"
#include "document/ui/ExportDlg.h"
#include "run/ui/MessstellenVonBisDlg.h"
#include "run/ui/MesswertkorrekturDlg.h"
#include "view/ui/RilvanView.h"
#include "view/ui/VergleichsKurvenDlg.h"

namespace {

// Sample run for the comparison tests; BrowsingKeepsTypedFieldsAndRemembersTheFile expects its
// data to span 3.0000 to 5.0000 km.
const QString kSample = QStringLiteral(RILVAN_SAMPLES "/L45_Beispielheim.exp");

template <typename T>
T* Find(QWidget& dialog, const QString& name) {
  // Looks a child up by its object name. A missing child fails the test with that name in the
  // message, and the null result still goes back to the caller.
  T* child = dialog.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name.toStdString();
  return child;
}

// The fields doc, services, messages and profile used below come from ViewFixture; this class adds
// the temporary directory and the view under test.
class RilvanViewDatenTest : public ::testing::Test, public ViewFixture {
 protected:
  void SetUp() override {
    // The state file path lies in a fresh temporary directory and the file does not exist yet, so
    // the comparison-run test can tell that only an OK writes it.
    doc.m_bearbeitungsstand.Load(dir.filePath("fahrt.exp.zi4"));
    // Starts with the manual range covering the whole run, so after a Cancel, or a switch back to
    // automatic, the tests can compare against the run's own GetVon and GetBis.
    doc.m_bearbeitungsstand.SetManuVonBis(doc.m_run.GetVon(), doc.m_run.GetBis());
    view = std::make_unique<CRilvanView>(doc, services);
    view->resize(800, 600);
  }

  // Asks the view's update handler for the command's state. A failed expectation means the view
  // does not handle the id at all; the return value is only the enabled flag.
  bool Enabled(int id) const {
    CommandTarget::State state{false, false};
    EXPECT_TRUE(view->UpdateCommand(id, state)) << id;
    return state.enabled;
  }

  // Runs the command; the dialog it shows gets the handling, then OK or Cancel.
  template <typename Dialog>
  void RunWith(int id, bool ok, const std::function<void(Dialog&)>& fill = {}) {
    bool seen = false;
    // OnCommand shows the dialog modally and blocks, so the handler is queued with a zero timeout.
    // It runs inside the dialog's own event loop, when the dialog is the active modal widget. If
    // the cast fails, ASSERT_NE only leaves this lambda, and seen stays false.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      seen = true;
      if (fill) fill(*dialog);
      if (ok) {
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    // The command must be enabled before it is run.
    ASSERT_TRUE(Enabled(id)) << id;
    ASSERT_TRUE(view->OnCommand(id));
    // seen proves that the dialog was shown and handled, not skipped by the command.
    EXPECT_TRUE(seen) << id;
  }

  QTemporaryDir dir;
  std::unique_ptr<CRilvanView> view;
};

}  // namespace

// The fixture's sample run allows all four commands. After a run in another format is loaded,
// correction and export are disabled, while the range and comparison commands stay enabled.
TEST_F(RilvanViewDatenTest, CorrectionAndExportOnlyForRunsWithExportRows) {
  EXPECT_TRUE(Enabled(Cmd::kCorrection));
  EXPECT_TRUE(Enabled(Cmd::kExportData));
  EXPECT_TRUE(Enabled(Cmd::kDisplayedStations));
  EXPECT_TRUE(Enabled(Cmd::kVergleichsfahrten));
  doc.m_run.LoadFromBytes(ReadFixture("planograph.csv"));
  ASSERT_TRUE(doc.m_run.IsLoaded());
  // Guards that the loaded data really has a different format code, so the disabled state can be
  // put down to the format.
  ASSERT_NE(doc.m_run.GetFormatCode(), CMessFahrtDaten::kPm01bs02);
  EXPECT_FALSE(Enabled(Cmd::kCorrection));
  EXPECT_FALSE(Enabled(Cmd::kExportData));
  EXPECT_TRUE(Enabled(Cmd::kDisplayedStations));
  EXPECT_TRUE(Enabled(Cmd::kVergleichsfahrten));
}

TEST_F(RilvanViewDatenTest, TheDisplayedRangeIsStoredInDecimetresAfterOk) {
  const int fullVon = doc.m_run.GetVon(), fullBis = doc.m_run.GetBis();
  // Page 2 is set first, so the test can show that Cancel keeps the page and OK goes back to page
  // 1.
  view->Diagram().SetCurrentPage(2);
  RunWith<CMessstellenVonBisDlg>(Cmd::kDisplayedStations, false, [](CMessstellenVonBisDlg& dialog) {
    Find<QRadioButton>(dialog, "IDC_MANUELL")->click();
    Find<QLineEdit>(dialog, "IDC_MANU_VON")->setText("100");
  });
  // After Cancel, the typed 100 is not stored.
  EXPECT_EQ(doc.m_bearbeitungsstand.GetManuVon(), fullVon);
  EXPECT_EQ(view->Diagram().GetCurrentPage(), 2);

  RunWith<CMessstellenVonBisDlg>(Cmd::kDisplayedStations, true, [](CMessstellenVonBisDlg& dialog) {
    EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_AUTOMATISCH")->isChecked());
    Find<QRadioButton>(dialog, "IDC_MANUELL")->click();
    // A comma decimal is accepted. The stored value is ten times the typed value, with the
    // fraction dropped: 100,04 gives 1000 and 200.5 gives 2005.
    Find<QLineEdit>(dialog, "IDC_MANU_VON")->setText("100,04");
    Find<QLineEdit>(dialog, "IDC_MANU_BIS")->setText("200.5");
  });
  EXPECT_EQ(doc.m_bearbeitungsstand.GetManuVon(), 1000);
  EXPECT_EQ(doc.m_bearbeitungsstand.GetManuBis(), 2005);
  // OK also cuts the run to the new range, so its first station is the new start.
  EXPECT_EQ(doc.m_run.GetVon(), 1000);
  EXPECT_EQ(doc.m_run.GetBis(), 2005);
  EXPECT_EQ(doc.m_run.GetStation(0), 1000);
  EXPECT_EQ(view->Diagram().GetCurrentPage(), 1);

  // Back to the whole run: the manual fields are not what counts.
  RunWith<CMessstellenVonBisDlg>(Cmd::kDisplayedStations, true, [](CMessstellenVonBisDlg& dialog) {
    // The dialog reopens in manual mode and shows the stored end as 200.5.
    EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_MANUELL")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_MANU_BIS")->text(), "200.5");
    Find<QRadioButton>(dialog, "IDC_AUTOMATISCH")->click();
  });
  EXPECT_EQ(doc.m_bearbeitungsstand.GetManuVon(), fullVon);
  EXPECT_EQ(doc.m_bearbeitungsstand.GetManuBis(), fullBis);
  EXPECT_EQ(doc.m_run.GetBis(), fullBis);
}

TEST_F(RilvanViewDatenTest, TheCorrectionIsStoredAndAppliedAfterOk) {
  const int wert = doc.m_run.GetMessung(0).wert;
  RunWith<CMesswertkorrekturDlg>(Cmd::kCorrection, false, [](CMesswertkorrekturDlg& dialog) {
    // Cancel after choosing index 37 leaves both the stored value and the measurements unchanged.
    Find<QComboBox>(dialog, "IDC_KORREKTUR")->setCurrentIndex(37);
  });
  EXPECT_EQ(doc.m_bearbeitungsstand.GetKalibrierwert(), 0);
  EXPECT_EQ(doc.m_run.GetMessung(0).wert, wert);
  RunWith<CMesswertkorrekturDlg>(Cmd::kCorrection, true, [](CMesswertkorrekturDlg& dialog) {
    auto* list = Find<QComboBox>(dialog, "IDC_KORREKTUR");
    // A stored value of 0 opens with the entry "0.0" selected.
    EXPECT_EQ(list->currentText(), "0.0");
    list->setCurrentIndex(37);
  });
  // After OK, index 37 is stored as 17, handed to the run and added to each measurement, as the
  // first one shows.
  EXPECT_EQ(doc.m_bearbeitungsstand.GetKalibrierwert(), 17);
  EXPECT_EQ(doc.m_run.GetMesswertkorrektur(), 17);
  EXPECT_EQ(doc.m_run.GetMessung(0).wert, wert + 17);
  // A stored value beyond the list survives OK without a choice.
  doc.m_bearbeitungsstand.SetKalibrierwert(35);
  RunWith<CMesswertkorrekturDlg>(Cmd::kCorrection, true);
  EXPECT_EQ(doc.m_bearbeitungsstand.GetKalibrierwert(), 35);
  EXPECT_EQ(doc.m_run.GetMesswertkorrektur(), 35);
}

TEST_F(RilvanViewDatenTest, TheExportDialogWorksOnTheDocument) {
  RunWith<CExportDlg>(Cmd::kExportData, true, [&](CExportDlg& dialog) {
    dialog.SetZwischenablage([](const QString& text) { return text.startsWith("IMEXPORT001"); });
    dialog.InZwischenablage();
  });
  // Exactly one message is shown, the one confirming the copy.
  ASSERT_EQ(messages.shown.size(), 1);
  EXPECT_EQ(messages.shown[0].text, "Daten befinden sich jetzt in der Zwischenablage!");
  // The dialog also writes its separator choice, 0, to the profile under the key name as it is
  // spelled here.
  EXPECT_EQ(profile.GetInt("Export", "radioSeperator", -1), 0);
}

TEST_F(RilvanViewDatenTest, ComparisonRunsAreSavedAtOnceAndLoadedAfterOk) {
  const QString zi4 = doc.m_bearbeitungsstand.GetPath();
  // Index 1 is the second row, with the suffix 2 in the dialog. Its file does not exist, its
  // offset is 2500 and it is mirrored.
  doc.m_bearbeitungsstand.SetVergleichsfahrt(1, dir.filePath("fehlt.exp"), "2500", true);
  RunWith<CVergleichsKurven>(Cmd::kVergleichsfahrten, false, [](CVergleichsKurven& dialog) {
    Find<QLineEdit>(dialog, "IDC_PFAD1")->setText(kSample);
  });
  // Cancel neither writes the state file nor loads a comparison run.
  EXPECT_FALSE(QFile::exists(zi4));
  EXPECT_FALSE(doc.m_vergleichsfahrten[0].IsLoaded());

  RunWith<CVergleichsKurven>(Cmd::kVergleichsfahrten, true, [](CVergleichsKurven& dialog) {
    // The stored offset 2500 shows as 2,5000, a factor of 1000. The missing file shows "-" for its
    // data range. A row with no path shows an empty range.
    EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_OFFSET2")->text(), "2,5000");
    EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_DATEN_VON2")->text(), "-");
    EXPECT_TRUE(Find<QCheckBox>(dialog, "IDC_SPIEGELN2")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_DATEN_VON1")->text(), "");
    Find<QLineEdit>(dialog, "IDC_PFAD1")->setText(kSample);
    // The typed 0.25 is stored as 250,0, by the same factor.
    Find<QLineEdit>(dialog, "IDC_OFFSET1")->setText("0.25");
  });
  // OK writes the state file at once, with CRLF line ends and comma decimals.
  ASSERT_TRUE(QFile::exists(zi4));
  const QByteArray saved = ReadBytes(zi4);
  EXPECT_TRUE(saved.contains("VGL_OFF_1=250,0\r\n"));
  EXPECT_TRUE(saved.contains("VGL_OFF_2=2500,0\r\n"));
  EXPECT_TRUE(saved.contains("VGL_MIRROR_2=1\r\n"));
  // The state the diagram draws the comparison curves from.
  const CMessFahrtDaten& first = doc.m_vergleichsfahrten[0];
  ASSERT_TRUE(first.IsLoaded());
  EXPECT_DOUBLE_EQ(first.GetVergleichsOffset(), 250.0);
  EXPECT_GT(first.GetCount(), 100);
  // The second row's missing file is kept in the settings but not loaded.
  EXPECT_FALSE(doc.m_vergleichsfahrten[1].IsLoaded());
}

TEST(VergleichsKurvenDlg, BrowsingKeepsTypedFieldsAndRemembersTheFile) {
  QTemporaryDir dir;
  MemoryProfileStore profile;
  // The remembered path for index 2 is kept under the one-based key OldVPath3.
  profile.WriteString("Sonstiges", "OldVPath3", "/frueher/b.exp");
  VergleichsfahrtZeilen rows;
  // The file in row index 2 does not exist, so its range shows "-".
  rows[2] = {"/weg.exp", "1,0000", {}, {}, true};
  CVergleichsKurven dialog(rows, profile);
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_DATEN_BIS3")->text(), "-");
  QString start;
  dialog.SetDateiWahl([&](QWidget*, const QString& from) {
    start = from;
    return kSample;
  });
  // Text typed in another row beforehand must survive the browse.
  Find<QLineEdit>(dialog, "IDC_OFFSET1")->setText("0,5");
  // BrowseRow is zero-based: index 2 fills the fields with the suffix 3. The range of the chosen
  // file is then shown in km, with four decimals and a dot.
  dialog.BrowseRow(2);
  EXPECT_EQ(start, "/frueher/b.exp");
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_PFAD3")->text(), kSample);
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_DATEN_VON3")->text(), "3.0000 km");
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_DATEN_BIS3")->text(), "5.0000 km");
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_OFFSET1")->text(), "0,5");
  EXPECT_EQ(profile.GetString("Sonstiges", "OldVPath3", {}), kSample);

  // A cancelled browse changes nothing.
  dialog.SetDateiWahl([](QWidget*, const QString&) { return QString(); });
  // An empty result from the chooser means a cancelled browse. No field and no remembered path
  // change.
  dialog.BrowseRow(0);
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_PFAD1")->text(), "");
  EXPECT_EQ(profile.GetString("Sonstiges", "OldVPath1", "leer"), "leer");

  // Clearing a row empties its path and offset and unchecks mirroring, but the shown data range
  // stays.
  Find<QPushButton>(dialog, "IDC_LEEREN3")->click();
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_PFAD3")->text(), "");
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_OFFSET3")->text(), "");
  EXPECT_FALSE(Find<QCheckBox>(dialog, "IDC_SPIEGELN3")->isChecked());
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_DATEN_VON3")->text(), "3.0000 km");
  // accept copies the fields into Rows(), with the offset text exactly as typed.
  dialog.accept();
  EXPECT_EQ(dialog.Rows()[2].path, "");
  EXPECT_EQ(dialog.Rows()[0].offset, "0,5");
}

TEST_F(RilvanViewDatenTest, ARangeBehindTheEndOrOutsideTheRunIsTakenAsTyped) {
  view->show();
  struct Case {
    const char* von;
    const char* bis;
    int storedVon, storedBis;
    bool points;
  };
  // Each case is stored as typed, times ten, with no swap. 50,5 before 200 stays as it is. A range
  // beyond the run's end leaves no points. ±1e12 are held at the int limits. Empty or unreadable
  // text becomes 0. The int minimum is written as -2147483647 - 1 because the literal 2147483648
  // does not fit an int.
  const Case cases[] = {{"200", "50,5", 2000, 505, true},
                        {"9000", "9100", 90000, 91000, false},
                        {"1e12", "-1e12", 2147483647, -2147483647 - 1, true},
                        {"", "abc", 0, 0, true}};
  // What the repaint then shows: page 1 of the pages of the displayed points, or of none.
  const char* titles[] = {"fahrt.exp   Seite 1 von 1", "fahrt.exp   Seite 1 von 0",
                          "fahrt.exp   Seite 1 von 2", "fahrt.exp   Seite 1 von 1"};
  int k = 0;
  for (const Case& c : cases) {
    RunWith<CMessstellenVonBisDlg>(Cmd::kDisplayedStations, true, [&](CMessstellenVonBisDlg& dialog) {
      Find<QRadioButton>(dialog, "IDC_MANUELL")->click();
      Find<QLineEdit>(dialog, "IDC_MANU_VON")->setText(c.von);
      Find<QLineEdit>(dialog, "IDC_MANU_BIS")->setText(c.bis);
    });
    EXPECT_EQ(doc.m_bearbeitungsstand.GetManuVon(), c.storedVon) << c.von;
    EXPECT_EQ(doc.m_bearbeitungsstand.GetManuBis(), c.storedBis) << c.bis;
    EXPECT_EQ(doc.m_run.GetCount() > 0, c.points) << c.von;
    // The title is read after an immediate repaint of the viewport, so it reflects the page count
    // for the new range.
    view->viewport()->repaint();
    EXPECT_EQ(view->Title(), titles[k++]) << c.von;
  }
}

TEST_F(RilvanViewDatenTest, AComparisonRunChosenInTheDialogIsDrawnWithItsPen) {
  // A comparison run of 0 to 1000 dm at 2.5 mm, drawn 0.5 m further on.
  QByteArray file = "IMEXPORT001 FELDTRENNER=;\r\n***\r\n";
  // 101 rows, stations 0 to 1000 dm in steps of 10 dm, written as km with four decimals. Each row
  // has the value 2.5.
  for (int station = 0; station <= 1000; station += 10)
    file += "2.5;" + QByteArray::number(station / 10000.0, 'f', 4) + ";3;\r\n";
  file += "***\r\n";
  const QString path = dir.filePath("vergleich.exp");
  WriteBytes(path, file);
  EINSTELLUNGEN& settings = doc.m_bearbeitungsstand.GetEinstellungen();
  // Pen slot 4 gets a colour and width no other drawing uses, so the comparison curve can be
  // picked out by its pen.
  settings.Farbe[4] = 0x00FF00;
  settings.Dicke[4] = 40;
  RunWith<CVergleichsKurven>(Cmd::kVergleichsfahrten, true, [&](CVergleichsKurven& dialog) {
    Find<QLineEdit>(dialog, "IDC_PFAD1")->setText(path);
    // 0,0005 becomes 0.5 by the factor of 1000 seen above, the 0.5 m shift named in the comment
    // above.
    Find<QLineEdit>(dialog, "IDC_OFFSET1")->setText("0,0005");
  });
  ASSERT_TRUE(doc.m_vergleichsfahrten[0].IsLoaded());
  RecordingCanvas canvas;
  view->Diagram().OnDraw(canvas);
  const QList<RecordedOp> polylines = canvas.OpsOfKind(RecordedOp::Kind::Polyline);
  ASSERT_GE(polylines.size(), 2);
  // The first polyline is taken as the main curve, which spans the strip's 1000 dm.
  const RecordedOp& main = polylines[0];
  QList<RecordedOp> curves;
  for (const RecordedOp& op : polylines) {
    if (op.state.pen == CanvasPen::Solid(40, 0x00FF00)) curves.append(op);
  }
  ASSERT_EQ(curves.size(), 1) << "in the first strip only";
  // The last point, 5 dm beyond the strip's end, belongs to the next strip.
  ASSERT_EQ(curves[0].points.size(), 100);
  // x units per decimetre, from the main curve's span of 1000 dm, with integer division.
  const int perDm = (main.points.last().x() - main.points.first().x()) / 1000;
  EXPECT_EQ(curves[0].points.first().x(), main.points.first().x() + 5 * perDm);
  EXPECT_EQ(curves[0].points.last().x(), main.points.last().x() - 5 * perDm);
  // The comparison values differ from the run's, so the curve must not lie on the main curve.
  EXPECT_NE(curves[0].points.first().y(), main.points.first().y());
  // On the screen too, the curve shows in its colour.
  view->show();
  QCoreApplication::processEvents();
  const QImage screen = view->viewport()->grab().toImage();
  int green = 0;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      const QColor c = screen.pixelColor(x, y);
      // Counts only clearly green pixels, where green exceeds both red and blue by more than 80.
      // Anti-aliased edges and grey lines are left out.
      green += c.green() > c.red() + 80 && c.green() > c.blue() + 80;
    }
  }
  EXPECT_GT(green, 50);
}
