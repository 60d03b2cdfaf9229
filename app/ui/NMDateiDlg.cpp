/*
 * Shows lines in a non-modal, always-on-top window with a title bar. Its list pulls each line on
 * demand from a FileViewerLines source through RawLinesModel. SetText and SetLines only stage new
 * lines; these reach the model when the window is shown, or when ShowText is called while it is
 * visible. A source may be tied to an owner object, and its lines are dropped once that owner is
 * destroyed, whether before or after they are applied. Ctrl+C copies every selected row, top to
 * bottom.
 */
#include "app/ui/NMDateiDlg.h"

#include <QAbstractListModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "app/Conversions.h"

namespace {

// 265 x 246 dialog units of the usual dialog font.
constexpr int kWidth = 400;
constexpr int kHeight = 400;
constexpr int kCornerGap = 4;

// Ctrl+C copies every selected line, not only the current one.
class RawLinesView : public QListView {
 public:
  RawLinesView(const CNMDateiDlg& viewer, QWidget* parent) : QListView(parent), m_viewer(viewer) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The copy key is handled and accepted here, so QListView's own handling of it does not run.
    if (event->matches(QKeySequence::Copy)) {
      m_viewer.CopySelection();
      event->accept();
      return;
    }
    QListView::keyPressEvent(event);
  }

 private:
  const CNMDateiDlg& m_viewer;
};

}  // namespace

// The lines of the viewer, each built and repaired when the list asks for it.
class RawLinesModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Resetting the model around the swap makes the view drop its rows and ask rowCount again. The
  // old owner connection is cut first, so an earlier owner's destruction cannot clear the new
  // lines.
  void Set(FileViewerLines lines, const QObject* owner) {
    beginResetModel();
    QObject::disconnect(m_ownerGone);
    m_lines = std::move(lines);
    // A source without a line function counts as empty, so Line never calls an empty function.
    if (!m_lines.line) m_lines.count = 0;
    // The lines read the owner's run: when the owner goes, nothing may ask them again.
    if (owner) m_ownerGone = connect(owner, &QObject::destroyed, this, [this] { Set({}, nullptr); });
    endResetModel();
  }
  QString Line(qsizetype row) const {
    // Out-of-range rows give an empty string; every fetched line passes through Utf8UmlauteToAnsi
    // before it is shown.
    if (row < 0 || row >= m_lines.count) return QString();
    QString line = m_lines.line(row);
    Utf8UmlauteToAnsi(line);
    return line;
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // Counts above INT_MAX are capped, since the model counts rows in int. A valid parent asks for
    // children, which this flat list answers with 0.
    return parent.isValid() ? 0 : static_cast<int>(std::min<qsizetype>(m_lines.count, INT_MAX));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Display and tooltip give the same text, so a line cut off by the ellipsis can be read whole
    // in its tooltip.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return Line(index.row());
  }

 private:
  FileViewerLines m_lines;
  // Connection to the current owner's destroyed signal, cut at each Set.
  QMetaObject::Connection m_ownerGone;
};

CNMDateiDlg::CNMDateiDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("NMDateiDlg"));
  setModal(false);
  m_model = new RawLinesModel(this);
  m_list = new RawLinesView(*this, this);
  m_list->setObjectName(QStringLiteral("text"));
  // Rows of one height let the list place any row without measuring the others.
  m_list->setUniformItemSizes(true);
  m_list->setWordWrap(false);
  m_list->setTextElideMode(Qt::ElideRight);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setModel(m_model);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(9);
  font.setBold(false);
  m_list->setFont(font);
  QPalette palette = m_list->palette();
  palette.setColor(QPalette::Base, QColor(191, 191, 191));
  m_list->setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_list);
  resize(kWidth, kHeight);
  m_list->setFocus();
}

CNMDateiDlg::~CNMDateiDlg() = default;

void CNMDateiDlg::SetText(const QString& text) {
  // Example: "a\nb\n" splits into "a", "b" and "", and the trailing empty entry is dropped,
  // leaving two lines, the same as "a\nb". An empty text gives one empty line.
  QStringList lines = text.split(QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
  const qsizetype count = lines.size();
  // The lambda holds its own copy of the list, so no owner is needed.
  SetLines({count, [lines = std::move(lines)](qsizetype index) { return lines.value(index); }}, nullptr);
}

// Only stages the lines; a later call replaces staged lines that were never shown.
void CNMDateiDlg::SetLines(FileViewerLines lines, const QObject* owner) {
  m_pending = std::move(lines);
  m_pendingOwner = owner;
  // Tells an owner that was given and has since been destroyed (its pointer now null) apart from
  // no owner at all.
  m_pendingOwned = owner != nullptr;
  m_hasPending = true;
}

void CNMDateiDlg::ShowText() {
  // A hidden viewer keeps the lines staged; showEvent applies them later.
  if (isVisible()) ApplyPending();
}

void CNMDateiDlg::ApplyPending() {
  if (!m_hasPending) return;
  m_hasPending = false;
  // An owner that went while the viewer was hidden leaves nothing to show.
  if (m_pendingOwned && !m_pendingOwner) m_pending = {};
  // std::exchange hands the staged lines over and leaves m_pending empty.
  m_model->Set(std::exchange(m_pending, {}), m_pendingOwner.data());
  m_pendingOwner.clear();
}

QString CNMDateiDlg::SelectedText() const {
  // Ranges come in the order they were selected; sorting them by top row gives the text top to
  // bottom. Example: ranges 5-7 and 2-6 sort to 2-6 and 5-7. Rows 2 to 6 are copied and next
  // becomes 7, so the second range adds only row 7.
  const QItemSelection selection = m_list->selectionModel()->selection();
  std::vector<std::pair<int, int>> ranges;
  for (const QItemSelectionRange& range : selection) ranges.emplace_back(range.top(), range.bottom());
  std::sort(ranges.begin(), ranges.end());
  QString text;
  int next = 0;  // ranges may overlap; each line is copied once
  for (const auto& [top, bottom] : ranges) {
    for (int row = std::max(top, next); row <= bottom; ++row) {
      text += m_model->Line(row);
      text += QLatin1Char('\n');
    }
    next = std::max(next, bottom + 1);
  }
  return text;
}

void CNMDateiDlg::CopySelection() const {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(SelectedText());
}

// Escape or closing hides the window instead of destroying it, and hiddenByUser reports that the
// user did so.
void CNMDateiDlg::reject() {
  hide();
  emit hiddenByUser();
}

void CNMDateiDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show places the window in the corner; later shows keep its current position.
  if (!m_placed) {
    m_placed = true;
    MoveToScreenCorner();
  }
  ApplyPending();
}

void CNMDateiDlg::MoveToScreenCorner() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  // frameGeometry includes the window frame, so the outer edge ends kCornerGap pixels from the
  // screen's right and bottom edges. For example, a 1920x1080 screen at the origin and a 410x430
  // frame give (1506, 646).
  const QSize size = frameGeometry().size();
  move(area.x() + area.width() - kCornerGap - size.width(),
       area.y() + area.height() - kCornerGap - size.height());
}
