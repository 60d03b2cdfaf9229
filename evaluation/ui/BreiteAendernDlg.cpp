/*
 * Edits one road section: its start position, whether it is evaluated, and its width, limit,
 * factor, unit price and surface. The values are parsed from the section text with the run's
 * surface. Leaving a field or taking a clicked station normalizes all values and shows them again.
 * The evaluate tick enables or disables the value fields. accept checks the position against the
 * limits unless this is the first section, shows an error and stays open on refusal, and otherwise
 * builds the section text again.
 */
#include "evaluation/ui/BreiteAendernDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Conversions.h"
#include "app/UserMessages.h"
#include "app/ui/DlgItems.h"
#include "app/ui/FeldVerlassen.h"
#include "app/ui/Label.h"

namespace {

// Caption of the error message shown in accept.
const QString kCaption = QStringLiteral("Rilvan");
// Red 0, green 0, blue 191 as 0x00BBGGRR.
constexpr int kHinweisFarbe = 0xBF0000;

// Line edit with an object name, so EnableDlgItem and SetDlgItemReadOnly can find it by name.
QLineEdit* NewEdit(const QString& name, bool readOnly = false) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setReadOnly(readOnly);
  return edit;
}

}  // namespace

CBreiteAendernDlg::CBreiteAendernDlg(const AbschnittWerte& werte, const AbschnittKontext& kontext,
                                     UserMessages& messages, QWidget* parent)
    : QDialog(parent), m_werte(werte), m_kontext(kontext), m_messages(messages) {
  setObjectName(QStringLiteral("IDD_BREITE_AENDERN"));
  setWindowTitle(QStringLiteral("Streckenabschnitt bearbeiten"));
  BuildControls();
  // Must run before the combo is set, because the surface choice comes from the parsed
  // m_werte.fahrbahn.
  AbschnittWerteAusText(m_werte, m_kontext.fahrbahnDesLaufs);
  m_fahrbahnAuswahl->setCurrentIndex(FahrbahnAuswahl(m_werte.fahrbahn));
  // The first section's position cannot be edited.
  SetDlgItemReadOnly(this, m_position->objectName(), m_werte.ersterAbschnitt);
  // Each click button shows its stored station and is disabled when that station is empty. Both
  // buttons are hidden for the first section.
  for (auto [button, klick] :
       {std::pair{m_klick0, m_kontext.klick0}, std::pair{m_klick1, m_kontext.klick1}}) {
    button->setText(KlickKnopfText(klick));
    button->setEnabled(!klick.isEmpty());
    button->setVisible(!m_werte.ersterAbschnitt);
  }
  ValuesToControls();
  EnableFields();
}

void CBreiteAendernDlg::BuildControls() {
  m_position = NewEdit(QStringLiteral("IDC_POSITION"));
  m_klick0 = new QPushButton;
  m_klick0->setObjectName(QStringLiteral("IDC_KLICK0"));
  m_klick1 = new QPushButton;
  m_klick1->setObjectName(QStringLiteral("IDC_KLICK1"));
  m_hinweis =
      new CLabel(QStringLiteral("Hinweis: \nVermeiden Sie Abschnittswechsel in genau der Höhe von "
                                "möglichen abzugsfähigen Überschreitungspunkten."));
  m_hinweis->setObjectName(QStringLiteral("IDC_HINWEIS"));
  m_hinweis->setWordWrap(true);
  m_hinweis->SetTextColor(kHinweisFarbe);
  m_auswerten =
      NewCheck(QStringLiteral("diesen Streckenabschnitt auswerten"), QStringLiteral("IDC_AUSWERTEN"));
  m_breite = NewEdit(QStringLiteral("IDC_BREITE"));
  // Whole centimetres from 0 to 999999 only.
  m_breite->setValidator(new QIntValidator(0, 999999, m_breite));
  m_grenzwert = NewEdit(QStringLiteral("IDC_GRENZWERT"));
  m_faktorK = NewEdit(QStringLiteral("IDC_FAKTOR_K"));
  m_einheitspreis = NewEdit(QStringLiteral("IDC_EINHEITSPREIS"));
  // The surface is read-only, so it changes only through the combo.
  m_fahrbahn = NewEdit(QStringLiteral("IDC_FAHRBAHN"), true);
  m_fahrbahnAuswahl = new QComboBox;
  m_fahrbahnAuswahl->setObjectName(QStringLiteral("IDC_FAHRBAHN_AUSWAHL"));
  m_fahrbahnAuswahl->addItems(FahrbahnAuswahlTexte());
  m_geschwindigkeit = NewEdit(QStringLiteral("IDC_GESCHWINDIGKEIT"), true);
  m_varK = NewEdit(QStringLiteral("IDC_VARK"), true);

  auto* position = new QGridLayout;
  position->addWidget(NewLabel(QStringLiteral("Station"), QStringLiteral("IDC_STATION_LABEL")), 0, 1);
  position->addWidget(NewLabel(QStringLiteral("Der Abschnitt beginnt an Position [m]:"), {}), 1, 0);
  position->addWidget(m_position, 1, 1);
  position->addWidget(m_klick0, 1, 2);
  position->addWidget(m_klick1, 1, 3);

  auto* fields = new QGridLayout;
  const auto row = [fields](int r, const QString& label, const QString& labelName, QWidget* field) {
    fields->addWidget(NewLabel(label, labelName), r, 0);
    fields->addWidget(field, r, 1);
  };
  row(0, QStringLiteral("Breite [cm]:"), QStringLiteral("IDC_BREITE_LABEL"), m_breite);
  row(1, QStringLiteral("Grenzwert [mm]:"), QStringLiteral("IDC_GRENZWERT_LABEL"), m_grenzwert);
  row(2, QStringLiteral("Faktor k:"), QStringLiteral("IDC_FAKTOR_K_LABEL"), m_faktorK);
  row(3, QStringLiteral("Einheitspreis [WE/m²]:"), QStringLiteral("IDC_EINHEITSPREIS_LABEL"),
      m_einheitspreis);
  row(4, QStringLiteral("Fahrbahnoberfläche:"), QStringLiteral("IDC_FAHRBAHN_LABEL"), m_fahrbahn);
  fields->addWidget(m_fahrbahnAuswahl, 4, 2);
  row(5, QStringLiteral("Mittlere Geschwindigkeit"), QStringLiteral("IDC_GESCHWINDIGKEIT_LABEL"),
      m_geschwindigkeit);
  row(6, QStringLiteral("VarK [%]"), QStringLiteral("IDC_VARK_LABEL"), m_varK);

  auto* buttons = NewOkCancelButtons(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(position);
  layout->addWidget(m_hinweis);
  layout->addWidget(m_auswerten);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  // Leaving any of these fields normalizes all the values at once.
  for (QLineEdit* edit : {m_position, m_breite, m_grenzwert, m_faktorK, m_einheitspreis, m_fahrbahn})
    connect(FeldVerlassen::Of(edit), &FeldVerlassen::Verlassen, this, &CBreiteAendernDlg::OnKillfocusField);
  connect(m_klick0, &QPushButton::clicked, this, [this] { OnTakeClickedStation(m_kontext.klick0); });
  connect(m_klick1, &QPushButton::clicked, this, [this] { OnTakeClickedStation(m_kontext.klick1); });
  // The tick takes effect at once: the values are read so EnableFields sees the new state.
  connect(m_auswerten, &QCheckBox::clicked, this, [this] {
    ControlsToValues();
    EnableFields();
  });
  connect(m_fahrbahnAuswahl, &QComboBox::activated, this, &CBreiteAendernDlg::OnSurfaceSelChange);
}

CBreiteAendernDlg::~CBreiteAendernDlg() {
  DisconnectControls(this);
}

void CBreiteAendernDlg::ControlsToValues() {
  m_werte.position = m_position->text();
  m_werte.breite = m_breite->text();
  m_werte.grenzwert = m_grenzwert->text();
  m_werte.faktorK = m_faktorK->text();
  m_werte.einheitspreis = m_einheitspreis->text();
  m_werte.fahrbahn = m_fahrbahn->text();
  m_werte.mittlereGeschwindigkeit = m_geschwindigkeit->text();
  m_werte.varK = m_varK->text();
  m_werte.auswerten = m_auswerten->isChecked();
}

void CBreiteAendernDlg::ValuesToControls() {
  m_position->setText(m_werte.position);
  m_breite->setText(m_werte.breite);
  m_grenzwert->setText(m_werte.grenzwert);
  m_faktorK->setText(m_werte.faktorK);
  m_einheitspreis->setText(m_werte.einheitspreis);
  m_fahrbahn->setText(m_werte.fahrbahn);
  m_geschwindigkeit->setText(m_werte.mittlereGeschwindigkeit);
  m_varK->setText(m_werte.varK);
  m_auswerten->setChecked(m_werte.auswerten);
}

void CBreiteAendernDlg::EnableFields() {
  // Looks the controls up by object name. The position, the click buttons, speed and VarK stay as
  // they are.
  for (const char* name : {"IDC_BREITE_LABEL", "IDC_GRENZWERT_LABEL", "IDC_FAKTOR_K_LABEL",
                           "IDC_EINHEITSPREIS_LABEL", "IDC_FAHRBAHN_LABEL", "IDC_BREITE", "IDC_FAKTOR_K",
                           "IDC_GRENZWERT", "IDC_EINHEITSPREIS", "IDC_FAHRBAHN", "IDC_FAHRBAHN_AUSWAHL"})
    EnableDlgItem(this, QLatin1String(name), m_werte.auswerten);
}

void CBreiteAendernDlg::OnKillfocusField() {
  ControlsToValues();
  NormalizeAbschnittWerte(m_werte);
  ValuesToControls();
}

void CBreiteAendernDlg::OnTakeClickedStation(const QString& klick) {
  ControlsToValues();
  // The clicked station replaces the position, which is then normalized as if the field had been
  // left.
  m_werte.position = KlickPosition(klick);
  ValuesToControls();
  OnKillfocusField();
}

void CBreiteAendernDlg::OnSurfaceSelChange(int index) {
  // Sets only the read-only field. The next ControlsToValues carries it into m_werte.
  m_fahrbahn->setText(FahrbahnFuerAuswahl(index, m_kontext.fahrbahnDesLaufs));
}

void CBreiteAendernDlg::accept() {
  // The values are normalized before checking, so the check sees the same position the field
  // shows.
  OnKillfocusField();
  if (!m_werte.ersterAbschnitt) {
    // A refusal keeps the dialog open and leaves abschnittText unchanged.
    const std::optional<QString> refusal = PruefePosition(numval(m_werte.position), m_werte.grenzen);
    if (refusal) {
      m_messages.Show(*refusal, kCaption, UserMessages::Icon::Error, UserMessages::Buttons::Ok);
      return;
    }
  }
  // The section text is rebuilt only after the values pass the check.
  m_werte.abschnittText = AbschnittWerteZuText(m_werte);
  QDialog::accept();
}
