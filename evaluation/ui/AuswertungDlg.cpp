/*
 * Shows a run's exceedances and excluded ranges in one list and lets the user edit them. The
 * dialog keeps the rows in m_zeilen. The model and the painting delegate both hold references to
 * that vector, so they read it directly and never copy it. A full rebuild goes through
 * AuswertungsModell::Reset, and a single-row edit is followed by RowChanged. F7 and double-click
 * edits call the Speichern callback. accept writes the rows back into the exceedance list with
 * ZeilenZurueckschreiben.
 */
#include "evaluation/ui/AuswertungDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/DlgItems.h"
#include "evaluation/ui/UeberschreitungBearbeitenDlg.h"
#include "run/UeberschreitungsListe.h"

namespace {

// Delegate colours: a white background, or blue when selected; black text, grey for rows whose
// IsGrau() is true, and white on a selected row.
const QColor kWeiss(255, 255, 255);
const QColor kBlau(0, 0, 255);
const QColor kSchwarz(0, 0, 0);
const QColor kGrau(127, 127, 127);
// Left indent of the cell text, in pixels.
constexpr int kTextEinzug = 3;

// Paints each cell itself from the shared row vector instead of from the model's data, so the
// colours follow the row's IsGrau and its selection state. The vector it refers to must outlive
// the delegate.
class ZeilenDelegate : public QStyledItemDelegate {
 public:
  ZeilenDelegate(const std::vector<LISTENZEILE>& zeilen, QObject* parent)
      : QStyledItemDelegate(parent), m_zeilen(zeilen) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // A view row beyond the vector paints nothing instead of reading past its end.
    if (index.row() < 0 || index.row() >= static_cast<int>(m_zeilen.size())) return;
    const LISTENZEILE& zeile = m_zeilen[static_cast<size_t>(index.row())];
    const bool selected = option.state & QStyle::State_Selected;
    const bool grau = zeile.IsGrau();
    painter->save();
    painter->fillRect(option.rect, selected ? kBlau : kWeiss);
    // Selection takes precedence over grey, so a selected grey row gets white text on blue.
    painter->setPen(selected ? kWeiss : grau ? kGrau : kSchwarz);
    const QRect textRect = option.rect.adjusted(kTextEinzug, 0, 0, 0);
    // The text is elided to the cell width minus the indent, so a long entry ends in an ellipsis
    // rather than spilling into the next column.
    const QString text =
        option.fontMetrics.elidedText(AnzeigeText(zeile, index.column()), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (grau) {
      // Vertical middle of the cell for the strike-through line: with top 10 and bottom 29 (height
      // 20) this gives (10+29+1)/2 = 20.
      const int y = (option.rect.top() + option.rect.bottom() + 1) / 2;
      // The one-pixel strike line spans the full cell width and turns white on a selected row so
      // it stays visible on blue.
      painter->fillRect(QRect(option.rect.left(), y, option.rect.width(), 1), selected ? kWeiss : kGrau);
    }
    painter->restore();
  }

 private:
  const std::vector<LISTENZEILE>& m_zeilen;
};

}  // namespace

// Refers to the dialog's row vector rather than copying it, so every change to that vector must be
// announced through Reset or RowChanged.
AuswertungsModell::AuswertungsModell(const std::vector<LISTENZEILE>& zeilen, QObject* parent)
    : QAbstractTableModel(parent), m_zeilen(zeilen) {}

int AuswertungsModell::rowCount(const QModelIndex& parent) const {
  // A flat table: any valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(m_zeilen.size());
}

int AuswertungsModell::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kAuswertungsSpalten;
}

// Only DisplayRole gives text, and it comes from the same AnzeigeText call the delegate paints
// with.
QVariant AuswertungsModell::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(m_zeilen.size()))
    return {};
  return AnzeigeText(m_zeilen[static_cast<size_t>(index.row())], index.column());
}

QVariant AuswertungsModell::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kAuswertungsSpalten) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kAuswertungsSpaltenTabelle[section].heading);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

// Runs the change between beginResetModel and endResetModel, so views drop their indexes and
// selection before the referenced vector is replaced.
void AuswertungsModell::Reset(const std::function<void()>& change) {
  beginResetModel();
  change();
  endResetModel();
}

void AuswertungsModell::RowChanged(int row) {
  // Signals every column of the row, 0 to kAuswertungsSpalten - 1, so the whole row is repainted.
  emit dataChanged(index(row, 0), index(row, kAuswertungsSpalten - 1));
}

CExListCtrl::CExListCtrl(const std::vector<LISTENZEILE>& zeilen, ProfileStore& profile, QWidget* parent)
    : CPersListCtrl(profile, parent) {
  // The delegate is parented to the list and reads the same vector the model is built on.
  setItemDelegate(new ZeilenDelegate(zeilen, this));
}

CAuswertungDlg::CAuswertungDlg(CUeberschreitungsListe& list, const BereichOhneErkennungListe& ranges,
                               AbschnittSuche findAbschnitt, ProfileStore& profile, QWidget* parent)
    : QDialog(parent), m_list(list), m_ranges(ranges), m_findAbschnitt(std::move(findAbschnitt)) {
  setObjectName(QStringLiteral("IDD_AUSWERTUNG"));
  setWindowTitle(QStringLiteral("Auswertung Überschreitungen und Abzüge"));
  m_liste = new CExListCtrl(m_zeilen, profile, this);
  m_liste->setObjectName(QStringLiteral("IDC_LIST"));
  // The list owns its model, so the layout is still there when the list stores it.
  m_model = new AuswertungsModell(m_zeilen, m_liste);
  m_liste->setModel(m_model);
  // The widths from kAuswertungsSpaltenTabelle are set first, and LoadColumnState is applied on
  // top of them.
  for (int i = 0; i < kAuswertungsSpalten; ++i)
    m_liste->header()->resizeSection(i, kAuswertungsSpaltenTabelle[i].width);
  m_liste->LoadColumnState(QStringLiteral("Spaltenbreiten"), QStringLiteral("AuswertungDlg"), QString());

  auto* schliessen = new QPushButton(QStringLiteral("Schließen"));
  schliessen->setObjectName(QStringLiteral("IDOK"));
  schliessen->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(NewLabel(
      QStringLiteral("Doppelklick auf einen Eintrag, um einzelne Überschreitung zu bearbeiten"), {}));
  buttons->addStretch();
  buttons->addWidget(schliessen);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_liste);
  layout->addWidget(NewLabel(
      QStringLiteral("Taste F7, um Bemerkung und Berücksichtigungsstatus der Überschreitung darüber zu "
                     "übernehmen"),
      {}));
  layout->addLayout(buttons);
  resize(820, 480);

  // Default editor, which SetUeberschreitungEditor can replace. It captures profile by reference,
  // so the profile must outlive the dialog. On cancel it leaves bemerkung and druck untouched and
  // returns false.
  m_ueberschreitungEditor = [this, &profile](const QString& station, QString& bemerkung, bool& druck) {
    CUeberschreitungBearbeitenDlg dialog(station, bemerkung, druck, profile, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    bemerkung = dialog.Bemerkung();
    druck = dialog.DruckImDiagramm();
    return true;
  };
  // EditSelectedRow works on the selected row and ignores the index the signal carries.
  connect(m_liste, &QAbstractItemView::doubleClicked, this, &CAuswertungDlg::EditSelectedRow);
  connect(schliessen, &QPushButton::clicked, this, &CAuswertungDlg::accept);
  // Runs last, once the model and the editor exist.
  FillList();
}

CAuswertungDlg::~CAuswertungDlg() {
  delete m_liste;
}

// Flags changed by F7 and remarks edited in the rows are not in the list yet: they stay with
// their stations.
void CAuswertungDlg::FillList() {
  // The new rows are built aside and moved in inside the reset, so the model and delegate never
  // see a half-built vector.
  m_model->Reset([this] {
    std::vector<LISTENZEILE> zeilen = BuildAuswertungsZeilen(m_list, m_ranges, m_findAbschnitt);
    UebernimmOffeneAenderungen(m_zeilen, zeilen);
    m_zeilen = std::move(zeilen);
  });
}

void CAuswertungDlg::Speichern() {
  // Without a callback from SetSpeichern, nothing is saved.
  if (m_speichern) m_speichern();
}

// The selection is cleared first, so an out-of-range row such as -1 leaves no row selected.
void CAuswertungDlg::SelectRow(int row) {
  m_liste->selectionModel()->clearSelection();
  if (row < 0 || row >= m_model->rowCount()) return;
  m_liste->setCurrentIndex(m_model->index(row, 0));
  m_liste->selectionModel()->select(m_model->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int CAuswertungDlg::SelectedRow() const {
  const QModelIndexList rows = m_liste->selectionModel()->selectedRows();
  // Returns -1 when nothing is selected; otherwise the first selected row.
  return rows.isEmpty() ? -1 : rows.first().row();
}

void CAuswertungDlg::CopyFromRowAbove() {
  const int row = SelectedRow();
  // The free function gets the row (possibly -1) and m_list. When it returns false, nothing is
  // repainted or saved.
  if (!::CopyFromRowAbove(m_zeilen, row, m_list)) return;
  m_model->RowChanged(row);
  Speichern();
}

void CAuswertungDlg::EditSelectedRow() {
  const int row = SelectedRow();
  if (row < 0 || row >= static_cast<int>(m_zeilen.size())) return;
  LISTENZEILE& zeile = m_zeilen[static_cast<size_t>(row)];
  // Exceedance rows edit their remark; range rows open the range editor; all other row kinds are
  // ignored.
  if (zeile.IsUeberschreitung()) {
    QString bemerkung = zeile.texte[LISTENZEILE::kBemerkung];
    // The print flag is kept in the row as text, and only "1" counts as set.
    bool druck = zeile.texte[LISTENZEILE::kDruck] == QStringLiteral("1");
    if (!m_ueberschreitungEditor ||
        !m_ueberschreitungEditor(zeile.texte[LISTENZEILE::kStation], bemerkung, druck))
      return;
    // SetZeilenBemerkung gets only the row, so m_list learns of the edit when accept runs
    // ZeilenZurueckschreiben.
    SetZeilenBemerkung(zeile, bemerkung, druck);
    m_model->RowChanged(row);
    Speichern();
    return;
  }
  if (zeile.art != LISTENZEILE::Art::Bereich) return;
  bool numeric = false;
  // The row keeps its range index as text. A non-number or an index outside m_ranges does nothing.
  const int index = zeile.texte[LISTENZEILE::kBereichIndex].toInt(&numeric);
  if (!numeric || index < 0 || index >= m_ranges.size() || !m_bereichEditor) return;
  // The editor may change the range list behind the const reference. A changed count rebuilds all
  // rows, because rows are added or removed; otherwise only this row's texts are refreshed from
  // m_ranges[index].
  const qsizetype before = m_ranges.size();
  if (!m_bereichEditor(index)) return;
  if (m_ranges.size() != before) {
    FillList();
    return;
  }
  SetBereichTexte(zeile, index, m_ranges[index]);
  m_model->RowChanged(row);
}

void CAuswertungDlg::keyPressEvent(QKeyEvent* event) {
  // F7 is handled here and is not passed on to QDialog.
  if (event->key() == Qt::Key_F7) {
    CopyFromRowAbove();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CAuswertungDlg::accept() {
  // Rows go back to m_list only here. Escape goes through reject, which skips this step.
  ZeilenZurueckschreiben(m_zeilen, m_list);
  QDialog::accept();
}
