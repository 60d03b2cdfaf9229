/*
 * Provides the shared list dialog for text entries: a fixed page of kZeilen rows over a
 * TextListPager, text columns described by Spalte values, and a group combo box and colour swatch
 * for each row, with paging buttons at the side. A derived constructor calls BuildRows with its
 * columns. From then on the entries in m_eintraege hold the data, and the line edits only show the
 * page the pager points to. Every page change, every left station field and OK first saves the
 * visible rows into the entries, then changes or normalises them, then shows them again. At OK,
 * WriteBack in the derived class takes the entries.
 */
#include "evaluation/ui/XxTexteDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>

#include "app/ui/ColorSwatch.h"
#include "app/ui/DlgItems.h"

namespace {

// A group combo box in a long column of rows: a wheel turned while passing over it
// scrolls nothing and must not change the group; with the focus it works as usual.
class GruppenCombo : public QComboBox {
 public:
  // A combo box's default policy lets the wheel give it the focus; StrongFocus keeps hasFocus
  // false while the wheel only passes over it.
  GruppenCombo() { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void wheelEvent(QWheelEvent* event) override {
    if (hasFocus()) {
      QComboBox::wheelEvent(event);
    } else {
      // The ignored event goes on to the parent widget, and the group stays as it was.
      event->ignore();
    }
  }
};

QString RowName(const QString& name, int row) {
  // For example, RowName("station", 3) gives "station_3".
  return name + u'_' + QString::number(row);
}

}  // namespace

CxxTexteDlg::CxxTexteDlg(const EINSTELLUNGEN& einstellungen, TextListenEintraege eintraege, QWidget* parent)
    : QDialog(parent),
      m_eintraege(std::move(eintraege)),
      m_einstellungen(einstellungen),
      m_pager(static_cast<int>(m_eintraege.size())) {}

CxxTexteDlg::~CxxTexteDlg() {
  DisconnectControls(this);
}

CxxTexteDlg::Spalte CxxTexteDlg::Feld(const QString& kopf, const QString& unterkopf, const QString& name,
                                      QString TextListenEintrag::*feld, Art art) {
  Spalte spalte;
  spalte.kopf = kopf;
  spalte.unterkopf = unterkopf;
  spalte.name = name;
  spalte.feld = feld;
  // kNurAnzeige gives a read-only column, kEditierbar an editable one, and kStation an editable
  // one whose leaving triggers normalisation.
  spalte.editierbar = art != Art::kNurAnzeige;
  spalte.station = art == Art::kStation;
  return spalte;
}

CxxTexteDlg::Spalte CxxTexteDlg::Abgeleitet(const QString& kopf, const QString& unterkopf,
                                            const QString& name,
                                            std::function<QString(const TextListenEintrag&)> ableiten) {
  Spalte spalte;
  spalte.kopf = kopf;
  spalte.unterkopf = unterkopf;
  spalte.name = name;
  // feld stays null, so ShowRows calls the function and SaveRows never writes this column back.
  spalte.abgeleitet = std::move(ableiten);
  return spalte;
}

void CxxTexteDlg::BuildRows(const QList<Spalte>& stationen, const Spalte& text) {
  m_spalten = stationen;
  m_spalten.append(text);
  // Grid columns: stations from 0, then swatch, combo and text; with two station columns the
  // swatch is in column 2, the combo in 3 and the text in 4.
  const int gruppenSpalte = static_cast<int>(stationen.size());

  auto* grid = new QGridLayout;
  AddHeadings(grid, stationen, 0);
  QLabel* darstellung = NewLabel(QStringLiteral("Textdarstellung"), QStringLiteral("kopf_darstellung"));
  darstellung->setAlignment(Qt::AlignCenter);
  // One heading spans the swatch and combo columns.
  grid->addWidget(darstellung, 0, gruppenSpalte, 1, 2);
  AddHeadings(grid, {text}, gruppenSpalte + 2);

  // Grid rows 0 and 1 hold the heading and the second heading line.
  constexpr int kErsteZeile = 2;
  for (int c = 0; c < m_spalten.size(); ++c) {
    const Spalte& spalte = m_spalten[c];
    std::array<QLineEdit*, kZeilen> felder{};
    const bool istText = c == gruppenSpalte;
    // m_felder is indexed like m_spalten, but in the grid the text column skips the two group
    // columns.
    const int column = istText ? gruppenSpalte + 2 : c;
    for (int row = 0; row < kZeilen; ++row) {
      auto* field = new QLineEdit;
      field->setObjectName(RowName(spalte.name, row));
      field->setReadOnly(!spalte.editierbar);
      if (istText) {
        KeepEscapeZeichenOut(field);
      } else {
        field->setAlignment(Qt::AlignCenter);
        field->setMaximumWidth(90);
      }
      // Only editable station columns normalise on leaving; plain editable text columns are saved
      // later, on paging or OK.
      if (spalte.station && spalte.editierbar) {
        connect(field, &QLineEdit::editingFinished, this, &CxxTexteDlg::OnKillfocusStation);
      }
      grid->addWidget(field, kErsteZeile + row, column);
      felder[row] = field;
    }
    m_felder.append(felder);
  }
  for (int row = 0; row < kZeilen; ++row) {
    auto* swatch = new ColorSwatch;
    swatch->setObjectName(RowName(QStringLiteral("farbe"), row));
    QSizePolicy policy = swatch->sizePolicy();
    // A hidden swatch of an unused row keeps its space, so the grid keeps its width.
    policy.setRetainSizeWhenHidden(true);
    swatch->setSizePolicy(policy);
    auto* combo = new GruppenCombo;
    combo->setObjectName(RowName(QStringLiteral("gruppe"), row));
    // Combo index 0 is "Gruppe 1"; the entry's gruppe holds the index, one less than the group
    // number.
    for (int gruppe = 1; gruppe <= kTextgruppen; ++gruppe)
      combo->addItem(QStringLiteral("Gruppe %1").arg(gruppe));
    // ShowRows blocks this signal while it sets the index, so it updates the swatch itself.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, row] { UpdateSwatch(row); });
    grid->addWidget(swatch, kErsteZeile + row, gruppenSpalte, Qt::AlignCenter);
    grid->addWidget(combo, kErsteZeile + row, gruppenSpalte + 1);
    m_farben[row] = swatch;
    m_gruppen[row] = combo;
  }
  // The text column takes any extra width.
  grid->setColumnStretch(gruppenSpalte + 2, 1);
  QHBoxLayout* buttons = NewOkCancelButtons(this);

  auto* rows = new QHBoxLayout;
  rows->addLayout(grid, 1);
  rows->addWidget(BuildPagingButtons());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addLayout(buttons);
  // Runs after every row control exists, since it chains all of them.
  SetRowTabOrder();

  ShowRows();
  // The paging buttons are shown only when the pager reports paging.
  for (QPushButton* button : m_paging) button->setVisible(m_pager.HasPaging());
  for (int row = 0; row < kZeilen; ++row) {
    const bool used = m_pager.IsRowUsed(row);
    for (int c = 0; c < m_spalten.size(); ++c) {
      // Enabled states are set only here, when the rows are built; display-only fields are left as
      // they are.
      if (m_spalten[c].editierbar) m_felder[c][row]->setEnabled(used);
    }
    m_gruppen[row]->setEnabled(used);
  }
}

// Tab walks along a row (stations, group, text) before it goes to the next one.
void CxxTexteDlg::SetRowTabOrder() {
  // The text column is always the last in m_spalten, as BuildRows appends it.
  const int textSpalte = static_cast<int>(m_spalten.size()) - 1;
  QWidget* previous = nullptr;
  for (int row = 0; row < kZeilen; ++row) {
    QList<QWidget*> order;
    for (int c = 0; c < textSpalte; ++c) order.append(m_felder[c][row]);
    order.append(m_gruppen[row]);
    order.append(m_felder[textSpalte][row]);
    for (QWidget* widget : order) {
      if (previous) setTabOrder(previous, widget);
      previous = widget;
    }
  }
}

void CxxTexteDlg::AddHeadings(QGridLayout* grid, const QList<Spalte>& spalten, int firstColumn) {
  for (int c = 0; c < spalten.size();) {
    int span = 1;
    while (c + span < spalten.size() && spalten[c + span].kopf == spalten[c].kopf) ++span;
    QLabel* kopf = NewLabel(spalten[c].kopf, RowName(QStringLiteral("kopf"), firstColumn + c));
    kopf->setAlignment(Qt::AlignCenter);
    grid->addWidget(kopf, 0, firstColumn + c, 1, span);
    for (int i = c; i < c + span; ++i) {
      // A column without a second heading line gets no label in row 1.
      if (spalten[i].unterkopf.isEmpty()) continue;
      QLabel* unterkopf =
          NewLabel(spalten[i].unterkopf, RowName(QStringLiteral("unterkopf"), firstColumn + i));
      unterkopf->setAlignment(Qt::AlignCenter);
      grid->addWidget(unterkopf, 1, firstColumn + i);
    }
    c += span;
  }
}

QWidget* CxxTexteDlg::BuildPagingButtons() {
  struct Knopf {
    const char* name;
    QString text;
    QString tip;
    void (TextListPager::*step)();
  };
  const Knopf knoepfe[] = {
      {"IDC_ERSTE", QStringLiteral("|▲"), QStringLiteral("Anfang"), &TextListPager::OnFirst},
      {"IDC_SEITE_HOCH", QStringLiteral("▲▲"), QStringLiteral("Seite zurück"), &TextListPager::OnPageUp},
      {"IDC_ZEILE_HOCH", QStringLiteral("▲"), QStringLiteral("Zeile zurück"), &TextListPager::OnLineUp},
      {"IDC_ZEILE_RUNTER", QStringLiteral("▼"), QStringLiteral("Zeile weiter"), &TextListPager::OnLineDown},
      {"IDC_SEITE_RUNTER", QStringLiteral("▼▼"), QStringLiteral("Seite weiter"), &TextListPager::OnPageDown},
      {"IDC_LETZTE", QStringLiteral("▼|"), QStringLiteral("Ende"), &TextListPager::OnLast},
  };
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->addStretch();
  for (const Knopf& knopf : knoepfe) {
    auto* button = new QPushButton(knopf.text);
    button->setObjectName(QString::fromLatin1(knopf.name));
    button->setToolTip(knopf.tip);
    button->setAutoDefault(false);
    button->setFixedWidth(40);
    // Each button captures its own step by value and pages with it.
    connect(button, &QPushButton::clicked, this, [this, step = knopf.step] { Page(step); });
    layout->addWidget(button);
    m_paging.append(button);
  }
  layout->addStretch();
  return column;
}

void CxxTexteDlg::Page(void (TextListPager::*step)()) {
  // The visible rows are saved before the pager moves, so edits on the page being left are kept.
  SaveRows();
  (m_pager.*step)();
  ShowRows();
}

void CxxTexteDlg::SaveRows() {
  for (int row = 0; row < kZeilen; ++row) {
    const int entry = m_pager.EntryOfRow(row);
    // Rows beyond the list have no entry and are skipped.
    if (entry < 0) continue;
    TextListenEintrag& eintrag = m_eintraege[entry];
    for (int c = 0; c < m_spalten.size(); ++c) {
      const Spalte& spalte = m_spalten[c];
      if (spalte.editierbar && spalte.feld) eintrag.*spalte.feld = m_felder[c][row]->text();
    }
    // The combo's index is stored as it stands, including -1 when nothing is selected.
    eintrag.gruppe = m_gruppen[row]->currentIndex();
  }
}

void CxxTexteDlg::ShowRows() {
  for (int row = 0; row < kZeilen; ++row) {
    const int entry = m_pager.EntryOfRow(row);
    // Rows without an entry are shown from an empty one, so their fields are cleared.
    const TextListenEintrag empty;
    const TextListenEintrag& eintrag = entry >= 0 ? m_eintraege[entry] : empty;
    for (int c = 0; c < m_spalten.size(); ++c) {
      const Spalte& spalte = m_spalten[c];
      QString text;
      // Columns with a field show it; the others show what their function derives.
      if (entry >= 0) text = spalte.feld ? eintrag.*spalte.feld : spalte.abgeleitet(eintrag);
      m_felder[c][row]->setText(text);
      // The cursor moves to the start, so a long text shows its beginning.
      m_felder[c][row]->setCursorPosition(0);
    }
    const int gruppe = entry >= 0 ? eintrag.gruppe : -1;
    // The blocker stops the index change from reaching UpdateSwatch; it is called once, below.
    const QSignalBlocker blocker(m_gruppen[row]);
    // A stored group outside 0 to kTextgruppen minus one shows an empty combo.
    m_gruppen[row]->setCurrentIndex(gruppe >= 0 && gruppe < kTextgruppen ? gruppe : -1);
    UpdateSwatch(row);
  }
}

void CxxTexteDlg::UpdateSwatch(int row) {
  ColorSwatch* swatch = m_farben[row];
  // Unused rows show no swatch at all.
  if (!m_pager.IsRowUsed(row)) {
    swatch->hide();
    return;
  }
  swatch->SetColor(
      m_einstellungen.GetTextgruppenFarbe(static_cast<unsigned>(m_gruppen[row]->currentIndex())));
  swatch->show();
}

void CxxTexteDlg::OnKillfocusStation() {
  // The edits are saved first so that normalisation sees them, and shown after so that every row
  // displays the result.
  SaveRows();
  NormalizeStations(m_eintraege);
  ShowRows();
}

void CxxTexteDlg::accept() {
  // A station confirmed with Enter while its field has the focus counts as left.
  OnKillfocusStation();
  // By now OnKillfocusStation has saved every row, so the entries hold every edit.
  WriteBack();
  QDialog::accept();
}
