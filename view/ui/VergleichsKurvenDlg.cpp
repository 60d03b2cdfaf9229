/*
 * Edits a fixed number of comparison-run rows, each with a file path, an offset in km, the file's
 * first and last data read-only, and a mirror check box. The dialog works on its own copy of the
 * rows; FieldsToRows and RowsToFields copy every row between that copy and the widgets, so each
 * change to the copy is framed by both calls. Browsing picks a file through m_dateiWahl, remembers
 * the last path per row in the profile and reads the file's range. Accepting copies the fields
 * back into the rows.
 */
#include "view/ui/VergleichsKurvenDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ui/DlgItems.h"
#include "platform/ProfileStore.h"

namespace {

// Profile key of a row's last chosen file, numbered from one: row 0 gives "OldVPath1".
QString LetzterPfadName(int row) {
  return QStringLiteral("OldVPath%1").arg(row + 1);
}

// An empty result means the user chose nothing, whether the dialog was cancelled or returned no
// file.
QString WaehleRunDatei(QWidget* parent, const QString& start) {
  QFileDialog dialog(parent, QString(), start,
                     QStringLiteral("Alle Dateien *.* (*);;Rilvan Dateien *.txt;*.pgm (*.txt *.pgm)"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  // The row's last path is preselected, so the dialog opens on it.
  if (!start.isEmpty()) dialog.selectFile(start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

QLineEdit* NewEdit(const QString& name, bool readOnly, int minimumWidth) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setReadOnly(readOnly);
  edit->setMinimumWidth(minimumWidth);
  return edit;
}

}  // namespace

CVergleichsKurven::CVergleichsKurven(const VergleichsfahrtZeilen& rows, ProfileStore& profile,
                                     QWidget* parent)
    : QDialog(parent), m_rows(rows), m_profile(profile), m_dateiWahl(WaehleRunDatei) {
  setObjectName(QStringLiteral("IDD_VERGLEICHSKURVEN"));
  setWindowTitle(QStringLiteral("Vergleichsfahrten"));
  BuildControls();
  // The controls must exist before RowsToFields fills them, and the ranges are read from the files
  // first so the read-only fields show them.
  ReadRunRanges(m_rows);
  RowsToFields();
}

void CVergleichsKurven::BuildControls() {
  auto* grid = new QGridLayout;
  grid->addWidget(NewLabel(QStringLiteral("Nr."), QStringLiteral("IDC_NR")), 0, 0);
  grid->addWidget(NewLabel(QStringLiteral("Dateiname"), QStringLiteral("IDC_DATEINAME")), 0, 1);
  grid->addWidget(NewLabel(QStringLiteral("Auswahl"), QStringLiteral("IDC_AUSWAHL")), 0, 2);
  grid->addWidget(NewLabel(QStringLiteral("Offset [km]"), QStringLiteral("IDC_OFFSET")), 0, 4);
  const QIcon clearIcon = style()->standardIcon(QStyle::SP_DialogResetButton);
  for (int row = 0; row < kVergleichsfahrtZeilen; ++row) {
    const QString n = QString::number(row + 1);
    RowControls& c = m_controls[row];
    c.path = NewEdit(QStringLiteral("IDC_PFAD") + n, false, 320);
    c.offset = NewEdit(QStringLiteral("IDC_OFFSET") + n, false, 80);
    // From and to are read-only because they come from the chosen file, not from the user.
    c.first = NewEdit(QStringLiteral("IDC_DATEN_VON") + n, true, 90);
    c.last = NewEdit(QStringLiteral("IDC_DATEN_BIS") + n, true, 90);
    c.mirror =
        NewCheck(QStringLiteral("Abfolge der Messwerte \"spiegeln\""), QStringLiteral("IDC_SPIEGELN") + n);
    auto* browse = new QPushButton(QStringLiteral(".."));
    browse->setObjectName(QStringLiteral("IDC_DURCHSUCHEN") + n);
    // Without auto-default, Enter in a field does not fall to a browse or clear button, which
    // would open the file dialog or empty a row.
    browse->setAutoDefault(false);
    auto* clear = new QPushButton;
    clear->setObjectName(QStringLiteral("IDC_LEEREN") + n);
    clear->setIcon(clearIcon);
    clear->setAutoDefault(false);
    // The row is captured by value, so each button acts on its own row.
    connect(browse, &QPushButton::clicked, this, [this, row] { BrowseRow(row); });
    connect(clear, &QPushButton::clicked, this, [this, row] { ClearRow(row); });

    auto* range = new QHBoxLayout;
    range->addWidget(NewLabel(QStringLiteral("Daten von:"), QStringLiteral("IDC_DATEN_VON_TEXT") + n));
    range->addWidget(c.first);
    range->addWidget(NewLabel(QStringLiteral("bis:"), QStringLiteral("IDC_DATEN_BIS_TEXT") + n));
    range->addWidget(c.last);
    range->addWidget(c.mirror);
    range->addStretch();

    const int line = 1 + 2 * row;
    grid->addWidget(NewLabel(n, QStringLiteral("IDC_NR") + n), line, 0);
    grid->addWidget(c.path, line, 1);
    grid->addWidget(browse, line, 2);
    grid->addWidget(clear, line, 3);
    grid->addWidget(c.offset, line, 4);
    grid->addLayout(range, line + 1, 1, 1, 4);
  }

  auto* buttons = NewOkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
}

void CVergleichsKurven::FieldsToRows() {
  for (int row = 0; row < kVergleichsfahrtZeilen; ++row) {
    const RowControls& c = m_controls[row];
    VergleichsfahrtZeile& zeile = m_rows[row];
    zeile.path = c.path->text();
    zeile.offset = c.offset->text();
    zeile.first = c.first->text();
    zeile.last = c.last->text();
    zeile.mirror = c.mirror->isChecked();
  }
}

void CVergleichsKurven::RowsToFields() {
  for (int row = 0; row < kVergleichsfahrtZeilen; ++row) {
    const RowControls& c = m_controls[row];
    const VergleichsfahrtZeile& zeile = m_rows[row];
    c.path->setText(zeile.path);
    c.offset->setText(zeile.offset);
    c.first->setText(zeile.first);
    c.last->setText(zeile.last);
    c.mirror->setChecked(zeile.mirror);
  }
}

void CVergleichsKurven::BrowseRow(int row) {
  // Out-of-range rows are ignored, since m_rows and m_controls are indexed by them.
  if (row < 0 || row >= kVergleichsfahrtZeilen) return;
  const QString start = m_profile.GetString(kSonstigesSection, LetzterPfadName(row), QString());
  const QString path = m_dateiWahl(this, start);
  // A cancelled choice changes neither the fields nor the profile.
  if (path.isEmpty()) return;
  // What the user typed in the other fields stays.
  FieldsToRows();
  VergleichsfahrtZeile& zeile = m_rows[row];
  zeile.path = path;
  // The new file's first and last data replace the row's old range.
  ReadRunRange(zeile.path, zeile.first, zeile.last);
  RowsToFields();
  m_profile.WriteString(kSonstigesSection, LetzterPfadName(row), path);
}

void CVergleichsKurven::ClearRow(int row) {
  if (row < 0 || row >= kVergleichsfahrtZeilen) return;
  FieldsToRows();
  ::ClearRow(m_rows[row]);
  RowsToFields();
}

void CVergleichsKurven::accept() {
  // The typed fields are taken into the rows before closing, so the rows a caller reads after
  // acceptance hold the last edits.
  FieldsToRows();
  QDialog::accept();
}
