/*
 * Lets the user edit a settings record: line colours and widths, text-group colours, print
 * options, negative-value handling, annex numbers and currency. The record is turned into a flat
 * set of editable values in m_werte by WerteAusEinstellungen, and the controls are filled from
 * those values. Colour buttons write straight into m_werte, while the other controls are read back
 * only at OK. At OK, WerteInEinstellungen writes the values into m_record and refuses a left
 * margin that is not an integer. The two load buttons replace m_record after a confirmation and
 * rebuild values and controls from it.
 */
#include "app/ui/AllgEinstellungenDlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/AppServices.h"
#include "app/UserMessages.h"
#include "app/ui/ColorSwatch.h"
#include "app/ui/DlgItems.h"
#include "platform/ui/QtColor.h"

namespace {

// The rows of the line group: caption and position in the record's colour and width arrays.
struct LineRow {
  const char16_t* caption;
  // Indexes the Farbe and DickePosition arrays and suffixes the control names; for example, index
  // 8 gives IDC_FARBE8_MUSTER, IDC_FARBE8 and IDC_DICKE8.
  int index;
};

// Rows are in screen order, not index order: the speed line, index 8, is shown fifth, between the
// data curve and the comparison curves. The nine rows use indices 0 to 8 once each. The loops over
// kFarben slots in this file expect every one of those slots to have been filled from a row here.
constexpr LineRow kLineRows[] = {
    {u"Diagrammgitter:", 0},    {u"Nulllinie:", 1},         {u"Grenzwertlinie:", 2},
    {u"Datenkurve:", 3},        {u"Geschwindigket:", 8},    {u"Vergleichskurve 1:", 4},
    {u"Vergleichskurve 2:", 5}, {u"Vergleichskurve 3:", 6}, {u"Vergleichskurve 4:", 7},
};

// Converts the stored 0x00BBGGRR value into the dialog's start colour and the chosen colour back.
// QColorDialog returns an invalid colour on cancel, which gives no value, so the caller keeps its
// colour.
std::optional<int> PickWithColorDialog(int color, QWidget* parent) {
  const QColor picked = QColorDialog::getColor(ToQColor(color), parent);
  if (!picked.isValid()) return std::nullopt;
  return ToColorRef(picked);
}

// Builds a combo box that is found by its object name. Editable ones accept a typed value not in
// the list, which is read back through currentText.
QComboBox* NewList(const QStringList& entries, const QString& name, bool editable) {
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  combo->setEditable(editable);
  // Enter confirms the dialog; it does not add the typed text to the list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(entries);
  return combo;
}

}  // namespace

// m_record and m_vorgaben are copies, so the caller's records stay untouched until it takes
// Record() after OK. BuildControls must run before Refresh, because Refresh writes into the
// widgets it creates.
CAllgEinstellungenDlg::CAllgEinstellungenDlg(const EINSTELLUNGEN& record, bool forOneRun,
                                             const EINSTELLUNGEN& vorgaben, UserMessages& messages,
                                             QWidget* parent)
    : QDialog(parent),
      m_record(record),
      m_forOneRun(forOneRun),
      m_vorgaben(vorgaben),
      m_messages(messages),
      m_picker(PickWithColorDialog) {
  setObjectName(QStringLiteral("IDD_ALLGEINSTELLUNGEN"));
  setWindowTitle(forOneRun ? QStringLiteral("Einstellungen für diese Fahrt")
                           : QStringLiteral("Vorgaben für neue Fahrten"));
  BuildControls();
  Refresh();
}

void CAllgEinstellungenDlg::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* colours = new QHBoxLayout;
  colours->addWidget(BuildColorGroup());
  colours->addWidget(BuildTextColorGroup(), 0, Qt::AlignTop);
  layout->addLayout(colours);
  layout->addWidget(BuildPrintGroup());
  layout->addWidget(BuildLowerGroups());

  auto* buttons = new QHBoxLayout;
  auto* standard = new QPushButton(QStringLiteral("Rilvan Standard"));
  standard->setObjectName(QStringLiteral("IDC_STANDARD"));
  auto* vorgabe = new QPushButton(QStringLiteral("Vorgabe Stand."));
  vorgabe->setObjectName(QStringLiteral("IDC_VORGABE"));
  // Loading the defaults for new runs only applies when editing one run's settings, so the button
  // stays disabled when editing those defaults themselves.
  vorgabe->setEnabled(m_forOneRun);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"));
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  // The load buttons are not auto-default, so Enter in a field reaches OK and never triggers a
  // reload.
  for (QPushButton* button : {standard, vorgabe}) button->setAutoDefault(false);
  buttons->addWidget(standard);
  buttons->addWidget(vorgabe);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // Both load buttons go through LoadRecord, which asks before anything is replaced.
  connect(standard, &QPushButton::clicked, this, [this] {
    LoadRecord(QStringLiteral("Rilvan Standard Einstellungen laden ?"), EINSTELLUNGEN::Defaults());
  });
  connect(vorgabe, &QPushButton::clicked, this,
          [this] { LoadRecord(QStringLiteral("Vorgabe Einstellungen laden ?"), m_vorgaben); });
  connect(ok, &QPushButton::clicked, this, &CAllgEinstellungenDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CAllgEinstellungenDlg::reject);
}

// The colour reference points at a slot of m_werte, so a picked colour lands directly in the
// values that OK later writes into the record.
QPushButton* CAllgEinstellungenDlg::AddColorButton(const QString& name, int& color) {
  auto* button = new QPushButton(QStringLiteral("ändern"));
  button->setObjectName(name);
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, &color] { PickColor(color); });
  return button;
}

QWidget* CAllgEinstellungenDlg::BuildColorGroup() {
  auto* group = new QGroupBox(QStringLiteral(" Farbe und Strichstärke "));
  auto* grid = new QGridLayout(group);
  int row = 0;
  // Each row puts its caption in column 0, then the swatch, the change button and the width list
  // in columns 1 to 3. Swatches and width lists are stored by the row's index, not by its screen
  // position.
  for (const LineRow& line : kLineRows) {
    const QString number = QString::number(line.index);
    auto* swatch = new ColorSwatch;
    swatch->setObjectName(QStringLiteral("IDC_FARBE%1_MUSTER").arg(number));
    m_farbSwatches[line.index] = swatch;
    m_dicken[line.index] = NewList(DickenListe(), QStringLiteral("IDC_DICKE") + number, false);
    grid->addWidget(new QLabel(QString::fromUtf16(line.caption)), row, 0);
    grid->addWidget(swatch, row, 1);
    grid->addWidget(AddColorButton(QStringLiteral("IDC_FARBE") + number, m_werte.Farbe[line.index]), row, 2);
    grid->addWidget(m_dicken[line.index], row, 3);
    ++row;
  }
  // Keeps the swatch column at least the swatch width plus 10 pixels, so swatches do not touch the
  // buttons.
  grid->setColumnMinimumWidth(1, ColorSwatch::kWidth + 10);
  return group;
}

QWidget* CAllgEinstellungenDlg::BuildTextColorGroup() {
  auto* group = new QGroupBox(QStringLiteral("Farbe"));
  auto* grid = new QGridLayout(group);
  // Captions count from 1 while names and indices count from 0: group 0 is shown as "Textgruppe
  // 1:" and its button is named IDC_TEXTFARBE0.
  for (int i = 0; i < EINSTELLUNGEN::kTextgruppen; ++i) {
    const QString number = QString::number(i);
    auto* swatch = new ColorSwatch;
    swatch->setObjectName(QStringLiteral("IDC_TEXTFARBE%1_MUSTER").arg(number));
    m_textSwatches[i] = swatch;
    grid->addWidget(new QLabel(QStringLiteral("Textgruppe %1:").arg(i + 1)), i, 0);
    grid->addWidget(swatch, i, 1);
    grid->addWidget(AddColorButton(QStringLiteral("IDC_TEXTFARBE") + number, m_werte.TextFarbe[i]), i, 2);
  }
  grid->setColumnMinimumWidth(1, ColorSwatch::kWidth + 10);
  return group;
}

QWidget* CAllgEinstellungenDlg::BuildPrintGroup() {
  auto* group = new QGroupBox(QStringLiteral(" Druck "));
  auto* layout = new QVBoxLayout(group);
  m_metadaten =
      NewCheck(QStringLiteral("Meta-Daten (Messungs-Nr., Prüfer, Datum etc.) auch auf Folgeseiten drucken."),
               QStringLiteral("IDC_METADATEN"));
  m_displaySpeed = NewCheck(QStringLiteral("Geschwindigkeit, wenn vorhanden, im Diagramm anzeigen"),
                            QStringLiteral("IDC_DISPLAYSPEED"));
  m_linkerRand = new QLineEdit;
  m_linkerRand->setObjectName(QStringLiteral("IDC_LINKERRAND"));
  // Digits only, as typed; a value read from the profile is shown as it is.
  m_linkerRand->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  // Replaces the typed text with its normalised form when editing ends; accept applies the same
  // normalisation again before reading the field.
  connect(m_linkerRand, &QLineEdit::editingFinished, this,
          [this] { m_linkerRand->setText(NormalizeGanzzahlText(m_linkerRand->text())); });
  m_varK = NewCheck(QStringLiteral("Variationskoeffizient VarK anzeigen"), QStringLiteral("IDC_VARK"));
  m_nummerierung =
      NewCheck(QStringLiteral("Nummerierung der Überschreitungen auch im Überschreitungsausdruck"),
               QStringLiteral("IDC_NUMMERIERUNG"));

  auto* margin = new QHBoxLayout;
  margin->addWidget(new QLabel(QStringLiteral("Korrekturwert für linken Rand in 1/100 mm:")));
  margin->addWidget(m_linkerRand);
  auto* note = NewLabel(QStringLiteral("Anmerk.: ein zu großer Wert wird beim 1. Druck bzw. bei der\n "
                                       "1. Druckvorschau automatisch korrigiert."),
                        QStringLiteral("IDC_LINKERRAND_HINWEIS"));

  layout->addWidget(m_metadaten);
  layout->addWidget(m_displaySpeed);
  layout->addLayout(margin);
  layout->addWidget(note);
  layout->addWidget(m_varK);
  layout->addWidget(m_nummerierung);
  return group;
}

QWidget* CAllgEinstellungenDlg::BuildLowerGroups() {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  // No margins, so the inner groups line up with the group boxes above.
  layout->setContentsMargins(0, 0, 0, 0);

  layout->addWidget(NewLabel(QStringLiteral("Vorgaben für die Fahrten:"), QStringLiteral("IDC_VORGABEN")));
  auto* negative = new QGroupBox(QStringLiteral(" Behandlung negativer Werte "));
  auto* negativeLayout = new QVBoxLayout(negative);
  m_checkNegativ = NewCheck(QStringLiteral("negative Messwerte als Werte gleich 0 zeichnen."),
                            QStringLiteral("IDC_CHECKNEGATIV"));
  negativeLayout->addWidget(m_checkNegativ);
  layout->addWidget(negative);

  auto* groups = new QHBoxLayout;
  auto* annex = new QGroupBox(QStringLiteral("Anlagennummerierung"));
  auto* annexGrid = new QGridLayout(annex);
  // Both annex lists are editable, so a number outside AnlagennummerListe can be typed and is kept
  // as text.
  m_nrAuswertung = NewList(AnlagennummerListe(), QStringLiteral("IDC_NRAUSWERTUNG"), true);
  m_nrDiagramme = NewList(AnlagennummerListe(), QStringLiteral("IDC_NRDIAGRAMME"), true);
  annexGrid->addWidget(new QLabel(QStringLiteral("Anlagennummer für die Auswertungsseiten")), 0, 0);
  annexGrid->addWidget(m_nrAuswertung, 0, 1);
  annexGrid->addWidget(new QLabel(QStringLiteral("Anlagennummer für die Diagrammseiten")), 1, 0);
  annexGrid->addWidget(m_nrDiagramme, 1, 1);

  auto* deduction =
      new QGroupBox(QStringLiteral("Einstellungen für die Überschreitungs- und Abzugsermittlung"));
  auto* deductionLayout = new QHBoxLayout(deduction);
  // The currency list is fixed, and only the chosen position is stored.
  m_waerung = NewList(WaehrungsListe(), QStringLiteral("IDC_WAERUNG"), false);
  deductionLayout->addWidget(new QLabel(QStringLiteral("Währungseinheit WE:")));
  deductionLayout->addWidget(m_waerung);
  deductionLayout->addStretch();

  groups->addWidget(annex);
  groups->addWidget(deduction, 0, Qt::AlignTop);
  layout->addLayout(groups);
  return box;
}

// Rebuilds the values from m_record, discarding unconfirmed edits and picked colours. It runs at
// construction and after each confirmed load.
void CAllgEinstellungenDlg::Refresh() {
  m_werte = WerteAusEinstellungen(m_record);
  ControlsFromWerte();
  PaintSwatches();
}

// Widths and currency are set by list position, the annex numbers by text. Setting the text of an
// editable combo fills its edit field, so an annex number missing from the list still shows.
void CAllgEinstellungenDlg::ControlsFromWerte() {
  for (int i = 0; i < EINSTELLUNGEN::kFarben; ++i) m_dicken[i]->setCurrentIndex(m_werte.DickePosition[i]);
  m_metadaten->setChecked(m_werte.MetadatenAufFolgeseiten);
  m_displaySpeed->setChecked(m_werte.DisplaySpeed);
  m_linkerRand->setText(m_werte.linkerRand);
  m_varK->setChecked(m_werte.VarKanzeigen);
  m_nummerierung->setChecked(m_werte.Nummerierung);
  m_checkNegativ->setChecked(m_werte.CheckNegativ);
  m_nrAuswertung->setCurrentText(m_werte.NrAusWertung);
  m_nrDiagramme->setCurrentText(m_werte.NrDiagramme);
  m_waerung->setCurrentIndex(m_werte.Waerung);
}

// Colours are not read here: the colour buttons already wrote them into m_werte.
void CAllgEinstellungenDlg::WerteFromControls() {
  for (int i = 0; i < EINSTELLUNGEN::kFarben; ++i) m_werte.DickePosition[i] = m_dicken[i]->currentIndex();
  m_werte.MetadatenAufFolgeseiten = m_metadaten->isChecked();
  m_werte.DisplaySpeed = m_displaySpeed->isChecked();
  m_werte.linkerRand = m_linkerRand->text();
  m_werte.VarKanzeigen = m_varK->isChecked();
  m_werte.Nummerierung = m_nummerierung->isChecked();
  m_werte.CheckNegativ = m_checkNegativ->isChecked();
  m_werte.NrAusWertung = m_nrAuswertung->currentText();
  m_werte.NrDiagramme = m_nrDiagramme->currentText();
  m_werte.Waerung = m_waerung->currentIndex();
}

// Swatches only mirror m_werte and are repainted after every change to the colours.
void CAllgEinstellungenDlg::PaintSwatches() {
  for (int i = 0; i < EINSTELLUNGEN::kFarben; ++i) m_farbSwatches[i]->SetColor(m_werte.Farbe[i]);
  for (int i = 0; i < EINSTELLUNGEN::kTextgruppen; ++i) m_textSwatches[i]->SetColor(m_werte.TextFarbe[i]);
}

// With an empty picker, for example after SetColorPicker was given an empty function, nothing
// happens. A cancelled pick leaves the colour and the swatches as they were.
void CAllgEinstellungenDlg::PickColor(int& color) {
  if (!m_picker) return;
  if (const std::optional<int> picked = m_picker(color, this)) {
    color = *picked;
    PaintSwatches();
  }
}

// Any answer other than OK keeps the current record and edits. After OK, every control shows the
// loaded record, and edits made so far are lost.
void CAllgEinstellungenDlg::LoadRecord(const QString& question, const EINSTELLUNGEN& record) {
  if (m_messages.Show(question, AppServices::Title(), UserMessages::Icon::Information,
                      UserMessages::Buttons::OkCancel) != UserMessages::Answer::Ok) {
    return;
  }
  m_record = record;
  Refresh();
}

// QDialog::accept is reached only when the values convert. Otherwise the dialog stays open with
// the margin text selected for retyping.
void CAllgEinstellungenDlg::accept() {
  // Normalises the margin text the same way as when editing ends, before the controls are read.
  m_linkerRand->setText(NormalizeGanzzahlText(m_linkerRand->text()));
  WerteFromControls();
  if (!WerteInEinstellungen(m_werte, m_record)) {
    m_messages.Warning(QStringLiteral("Geben Sie eine ganze Zahl ein."), AppServices::Title());
    m_linkerRand->setFocus();
    m_linkerRand->selectAll();
    return;
  }
  QDialog::accept();
}
