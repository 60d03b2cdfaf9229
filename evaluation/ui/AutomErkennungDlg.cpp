/*
 * Lets the user pick one of seven evaluation variants and enter a limit. The radio buttons are
 * kept exclusive by a click handler rather than by Qt. The starting variant is read from the
 * profile, with the passed variant as the fallback. accept reads the checked button (-1 if none)
 * and the limit text, and stores the variant in the profile for the next opening.
 */
#include "evaluation/ui/AutomErkennungDlg.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/DlgItems.h"
#include "platform/ProfileStore.h"

namespace {

// Profile key, in kSonstigesSection, of the last chosen variant.
const QString kLastTpEbene = QStringLiteral("LastTpEbene");

// Option texts, indexed by button id 0 to kVarianten - 1.
const char16_t* const kTexte[CAutomErkennungDlg::kVarianten] = {
    u"1- Erkennung nach TP-Eben 2007 durchführen (veraltet)",
    u"2 - Erkennung nach TP-Eben 2017 durchführen",
    u"3 - Erkennung nach RVS 11.06.62 - Ebenheitsmessung (Ausgabe 2012)",
    u"4 - Bei benachbarten 1m Bereichen wird nur ein Maximum berücksichtigt",
    u"5 - Bei benachbarten 2m Bereichen wird nur ein Maximum berücksichtigt",
    u"6 - Bei \"Mulden\" größer 6 m unter der angegebenen Grenze wird nur ein Maximum "
    u"berücksichtigt ",
    u"7 - Kombination aus 2,4,5 (s.o.)",
};

}  // namespace

CAutomErkennungDlg::CAutomErkennungDlg(ProfileStore& profile, int variante, const QString& grenze,
                                       QWidget* parent)
    : QDialog(parent),
      m_profile(profile),
      m_variante(profile.GetInt(kSonstigesSection, kLastTpEbene, variante)),
      m_grenze(grenze) {
  setObjectName(QStringLiteral("IDD_AUTOM_ERKENNUNG"));
  setWindowTitle(QStringLiteral("Automatische Erkennung"));
  auto* layout = new QVBoxLayout(this);
  // Exclusive by hand, so that a remembered variant outside the options selects none.
  auto* group = new QButtonGroup(this);
  group->setExclusive(false);
  for (int i = 0; i < kVarianten; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf16(kTexte[i]));
    radio->setObjectName(QStringLiteral("IDC_VARIANTE%1").arg(i));
    radio->setAutoExclusive(false);
    // A stored value outside 0 to 6 leaves every button unchecked.
    radio->setChecked(i == m_variante);
    group->addButton(radio, i);
    layout->addWidget(radio);
    m_radios[i] = radio;
  }
  // In a non-exclusive group, clicking a checked button unchecks it. This handler checks the
  // clicked id again and unchecks all the others.
  connect(group, &QButtonGroup::idClicked, this, [this](int id) {
    for (int i = 0; i < kVarianten; ++i) m_radios[i]->setChecked(i == id);
  });
  auto* grenzeZeile = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Grenze [mm]"));
  label->setObjectName(QStringLiteral("IDC_GRENZE_TEXT"));
  m_grenzeEdit = new QLineEdit(m_grenze);
  m_grenzeEdit->setObjectName(QStringLiteral("IDC_GRENZE"));
  label->setBuddy(m_grenzeEdit);
  grenzeZeile->addWidget(label);
  grenzeZeile->addWidget(m_grenzeEdit);
  grenzeZeile->addStretch();
  layout->addLayout(grenzeZeile);

  layout->addLayout(NewOkCancelButtons(this, QStringLiteral("Erkennung durchführen")));
}

void CAutomErkennungDlg::accept() {
  // Starts at -1, so when no button is checked the result is -1. That value is then also written
  // to the profile.
  m_variante = -1;
  for (int i = 0; i < kVarianten; ++i) {
    if (m_radios[i]->isChecked()) m_variante = i;
  }
  m_grenze = m_grenzeEdit->text();
  m_profile.WriteInt(kSonstigesSection, kLastTpEbene, m_variante);
  QDialog::accept();
}
