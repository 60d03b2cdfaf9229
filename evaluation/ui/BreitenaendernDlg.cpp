/*
 * Shows the sections of one run in a list and lets the user add, edit and delete them in a working
 * copy held in m_abschnitte. Each change goes through the single-section editor in
 * m_abschnittDialog, is written into m_abschnitte together with m_run, and FillList then rebuilds
 * every row of the model. The row selection, read by SelectedRow, decides which section New
 * copies, Edit opens and Delete removes. Only accept turns the working copy back into text, so
 * cancelling leaves AbschnittText() as it was passed in.
 */
#include "evaluation/ui/BreitenaendernDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Conversions.h"
#include "app/UserMessages.h"
#include "app/ui/PersListCtrl.h"
#include "evaluation/AbschnittEditor.h"

namespace {

const QString kCaption = QStringLiteral("Rilvan");

// One column of the list: its heading, text alignment and default width in pixels.
struct Spalte {
  const char* heading;
  Qt::Alignment alignment;
  int width;
};

// The order must match the texts AbschnittZeilenTexte returns, since FillList puts texts[column]
// under heading column.
const Spalte kSpalten[kAbschnittSpalten] = {
    {"von [m]", Qt::AlignRight, 50},       {"bis [m]", Qt::AlignRight, 50},
    {"ausw.?", Qt::AlignHCenter, 50},      {"Breite [cm]", Qt::AlignRight, 70},
    {"Grenzw. [mm]", Qt::AlignRight, 80},  {"Faktor k", Qt::AlignRight, 60},
    {"Einheitspr.", Qt::AlignRight, 70},   {"Fahrbahnob.", Qt::AlignLeft, 80},
    {"Mittl. Geschw.", Qt::AlignLeft, 80}, {"VarK [%]", Qt::AlignLeft, 80},
};

// The width a cell needs for the widest station the list shows.
int StationSpaltenBreite(const QTreeView& list) {
  // One pixel more than the style's focus frame margin, added on both sides so the text does not
  // touch the cell edge.
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  return list.fontMetrics().horizontalAdvance(QStringLiteral("-12400.0")) + 2 * margin;
}

// With autoDefault off, Enter does not trigger these buttons; it goes to OK, the only default
// button.
QPushButton* NewButton(const QString& text, const QString& name) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The run start and end come in as metre texts and are kept as numbers in m_laufAnfang and
// m_laufEnde.
CBreitenaendernDlg::CBreitenaendernDlg(const QString& abschnittText, const QString& laufAnfangText,
                                       const QString& laufEndeText, const CMessFahrtDaten& run,
                                       const AbschnittKontext& kontext, ProfileStore& profile,
                                       UserMessages& messages, QWidget* parent)
    : QDialog(parent),
      m_abschnittText(abschnittText),
      m_laufAnfang(numval(laufAnfangText)),
      m_laufEnde(numval(laufEndeText)),
      m_run(run),
      m_kontext(kontext),
      m_messages(messages) {
  setObjectName(QStringLiteral("IDD_BREITEN_AENDERN"));
  setWindowTitle(QStringLiteral("Streckenabschnitte bearbeiten"));
  m_liste = new CPersListCtrl(profile, this);
  m_liste->setObjectName(QStringLiteral("IDC_LIST"));
  // The list owns its model, so the layout is still there when the list stores it.
  m_model = new QStandardItemModel(0, kAbschnittSpalten, m_liste);
  QStringList headings;
  for (const Spalte& spalte : kSpalten) headings << QString::fromUtf8(spalte.heading);
  m_model->setHorizontalHeaderLabels(headings);
  m_liste->setModel(m_model);
  // Every column first gets its default width from kSpalten.
  for (int i = 0; i < kAbschnittSpalten; ++i) m_liste->header()->resizeSection(i, kSpalten[i].width);
  // Stations of five digits before the point must not be cut.
  const int stationBreite = StationSpaltenBreite(*m_liste);
  for (int i : {0, 1}) m_liste->header()->resizeSection(i, std::max(kSpalten[i].width, stationBreite));
  // The stored widths are loaded after the defaults, so a stored width overrides a default one.
  m_liste->LoadColumnState(QStringLiteral("Spaltenbreiten"), QStringLiteral("BreitenaendernDlg"), QString());
  // A stored width never cuts a station (earlier builds stored the 50-px default at every
  // close); a wider one stays.
  for (int i : {0, 1}) {
    if (m_liste->columnWidth(i) < stationBreite) m_liste->header()->resizeSection(i, stationBreite);
  }
  BuildControls();
  // The run bounds are scaled by ten before TruncToInt, so a start of 123.4 m is passed as 1234.
  m_abschnitte.FromString(m_abschnittText, TruncToInt(m_laufAnfang * 10.0), TruncToInt(m_laufEnde * 10.0));
  // The default editor opens the section dialog modally; the values are copied back only on OK,
  // and SetAbschnittDialog can replace this callable.
  m_abschnittDialog = [this](AbschnittWerte& werte) {
    CBreiteAendernDlg dialog(werte, m_kontext, m_messages, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    werte = dialog.Werte();
    return true;
  };
  FillList();
  // The list marks its current row once it has the focus: that row is the one selected, so
  // "Bearbeiten" edits what the user sees.
  SelectRow(0);
}

void CBreitenaendernDlg::BuildControls() {
  auto* neu = NewButton(QStringLiteral("Neu"), QStringLiteral("IDC_NEU"));
  auto* edit = NewButton(QStringLiteral("Bearbeiten"), QStringLiteral("IDC_BEARBEITEN"));
  auto* remove = NewButton(QStringLiteral("Löschen"), QStringLiteral("IDC_LOESCHEN"));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setDefault(true);
  auto* cancel = NewButton(QStringLiteral("Abbrechen"), QStringLiteral("IDCANCEL"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(neu);
  buttons->addWidget(edit);
  buttons->addWidget(remove);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_liste);
  layout->addLayout(buttons);
  resize(720, 320);

  connect(neu, &QPushButton::clicked, this, &CBreitenaendernDlg::OnNew);
  connect(edit, &QPushButton::clicked, this, &CBreitenaendernDlg::OnEdit);
  connect(remove, &QPushButton::clicked, this, &CBreitenaendernDlg::OnDelete);
  connect(m_liste, &QAbstractItemView::doubleClicked, this, &CBreitenaendernDlg::OnEdit);
  connect(ok, &QPushButton::clicked, this, &CBreitenaendernDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CBreitenaendernDlg::reject);
}

// The rows follow the list exactly: normalising may have dropped a section.
void CBreitenaendernDlg::FillList() {
  // The selection is read before the row count changes, so it can be restored afterwards.
  const int selected = SelectedRow();
  m_model->setRowCount(m_abschnitte.GetCount());
  for (int row = 0; row < m_abschnitte.GetCount(); ++row) {
    const QStringList texts = AbschnittZeilenTexte(m_abschnitte.GetAt(row));
    for (int column = 0; column < kAbschnittSpalten; ++column) {
      auto* item = new QStandardItem(texts[column]);
      item->setTextAlignment(kSpalten[column].alignment | Qt::AlignVCenter);
      m_model->setItem(row, column, item);
    }
  }
  // A row beyond the new end is clamped to the last one: with row 4 selected and three sections
  // left, row 2 is selected; with none left the result is -1 and SelectRow only clears.
  if (selected >= 0) SelectRow(std::min(selected, m_abschnitte.GetCount() - 1));
}

int CBreitenaendernDlg::SelectedRow() const {
  const QModelIndexList rows = m_liste->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void CBreitenaendernDlg::SelectRow(int row) {
  // Clearing first means a row out of range leaves nothing selected.
  m_liste->selectionModel()->clearSelection();
  if (row < 0 || row >= m_model->rowCount()) return;
  m_liste->selectionModel()->select(m_model->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Setting the current index as well keeps the list's current row the same as the selected one.
  m_liste->setCurrentIndex(m_model->index(row, 0));
}

int CBreitenaendernDlg::RowCount() const {
  return m_model->rowCount();
}

QStringList CBreitenaendernDlg::RowTexts(int row) const {
  QStringList texts;
  for (int column = 0; column < kAbschnittSpalten; ++column)
    texts << m_model->index(row, column).data().toString();
  return texts;
}

void CBreitenaendernDlg::OnEdit() {
  const int row = SelectedRow();
  // No selection, or a row the section list no longer has, does nothing.
  if (row < 0 || row >= m_abschnitte.GetCount()) return;
  const Abschnitt& section = m_abschnitte.GetAt(row);
  AbschnittWerte werte;
  // The editor is told when it shows the first section.
  werte.ersterAbschnitt = row == 0;
  werte.abschnittText = section.ToString();
  werte.ersterAbschnittPosition = section.GetVonText();
  // When EditGrenzen yields no bounds, werte.grenzen keeps its default.
  if (const auto grenzen = EditGrenzen(m_abschnitte, row, m_laufEnde)) werte.grenzen = *grenzen;
  if (!m_abschnittDialog(werte)) return;
  // The edited text replaces the section at the same row.
  m_abschnitte.SetAt(m_run, row, werte.abschnittText);
  FillList();
}

// Without any section there is nothing to copy: the new one starts from the defaults.
void CBreitenaendernDlg::OnNew() {
  const int selected = SelectedRow();
  // The selected section serves as the template, or row 0 when nothing valid is selected.
  const int vorlage = selected >= 0 && selected < m_abschnitte.GetCount() ? selected : 0;
  AbschnittWerte werte;
  // The new section's position starts empty in the editor.
  werte.positionLeer = true;
  werte.abschnittText =
      vorlage < m_abschnitte.GetCount() ? m_abschnitte.GetAt(vorlage).ToString() : Abschnitt().ToString();
  werte.grenzen = NeuGrenzen(m_laufAnfang, m_laufEnde);
  if (!m_abschnittDialog(werte)) return;
  // The insertion point depends on the typed position and on whether the run goes up (end beyond
  // start) or down.
  const int index = EinfuegePosition(m_abschnitte, numval(werte.position), m_laufEnde > m_laufAnfang);
  Abschnitt section;
  section.FromString(werte.abschnittText);
  m_abschnitte.InsertAt(m_run, index, section);
  FillList();
}

void CBreitenaendernDlg::OnDelete() {
  const int row = SelectedRow();
  if (row < 0 || row >= m_abschnitte.GetCount()) return;
  // The first section cannot be deleted; an error message is shown instead.
  if (row == 0) {
    m_messages.Show(QStringLiteral("Der 1. Eintrag kann nicht gelöscht werden!"), kCaption,
                    UserMessages::Icon::Error, UserMessages::Buttons::Ok);
    return;
  }
  // Only Yes deletes; No and Cancel both leave the list unchanged.
  if (m_messages.Question(QStringLiteral("Soll der gewählte Eintrag wirklich gelöscht werden?"), kCaption,
                          UserMessages::Buttons::YesNoCancel) != UserMessages::Answer::Yes)
    return;
  m_abschnitte.RemoveAt(m_run, row);
  FillList();
}

void CBreitenaendernDlg::accept() {
  // The speed statistics are computed before serialising, so the stored text includes them.
  m_abschnitte.ComputeSpeedStatsForStations(m_run);
  m_abschnittText = m_abschnitte.ToString();
  QDialog::accept();
}
